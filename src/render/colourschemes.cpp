/*
 * Keeps the game's colours as two nine-colour palettes, A and B, filled from a fixed table of
 * schemes, plus a blended palette lying between them that everything drawn reads. setColourScheme
 * copies a scheme's cells into A and B. stepPalette runs once per game step: it moves a shared
 * blend amount up and down between 0 and 255 and rewrites the blended palette from it. A scheme
 * change asked for with fadeToColourScheme is carried out across several of those steps: the shown
 * colours are frozen, taken as palette A, and blended toward the new scheme's palette B before the
 * scheme is set in full. The remaining setters write single cells, key colours or flat palettes by
 * hand, and deriveShades fills in the shades from the key colours.
 */
#include "render/colourschemes.h"

#include <algorithm>

namespace render {

namespace {

// Marker in the red channel of a table cell. copyCells skips such a cell, so the palette keeps
// whatever the previous scheme left there. In the table it appears only as colour 8 of palette B.
constexpr int kept = -1;  // a cell the scheme leaves as it was

struct rgb {
    int red;
    int green;
    int blue;
};

// A scheme number with its palettes A and B, colours 0..8; colour 9 of a palette is never written
// from the table.
struct schemeentry {
    int scheme;
    rgb a[9];
    rgb b[9];
};

constexpr rgb keep{kept, kept, kept};

// Palettes A and B of every scheme, colours 0..8, derived shades already worked out.
// Schemes 0 to 4 are the key colours 0, 2 (6, 7) run through deriveShades; scheme 9's
// palette B is palette A doubled. The tests check both against the rules.
constexpr schemeentry schemeTable[] = {
    {0,
     {{71, 17, 5}, {106, 25, 7}, {193, 17, 30}, {169, 14, 26}, {123, 10, 19}, {71, 6, 11}, {255, 31, 55},
      {224, 27, 48}, {88, 21, 6}},
     {{61, 51, 6}, {91, 76, 9}, {215, 189, 17}, {189, 166, 14}, {137, 120, 10}, {79, 69, 6}, {255, 255, 31},
      {224, 224, 27}, {76, 63, 7}}},
    {1,
     {{68, 0, 67}, {102, 0, 100}, {186, 15, 181}, {163, 13, 159}, {119, 9, 115}, {68, 5, 66}, {211, 18, 203},
      {185, 15, 178}, {85, 0, 83}},
     {{71, 9, 5}, {106, 13, 7}, {201, 71, 57}, {176, 62, 50}, {128, 45, 36}, {74, 26, 21}, {255, 83, 94},
      {224, 73, 82}, {88, 11, 6}}},
    {2,
     {{16, 16, 16}, {24, 24, 24}, {128, 128, 128}, {112, 112, 112}, {81, 81, 81}, {47, 47, 47},
      {235, 235, 235}, {156, 156, 156}, {20, 20, 20}},
     {{16, 16, 16}, {24, 24, 24}, {128, 128, 128}, {112, 112, 112}, {81, 81, 81}, {47, 47, 47},
      {235, 235, 235}, {206, 206, 206}, {20, 20, 20}}},
    {3,
     {{0, 69, 68}, {0, 103, 102}, {15, 186, 186}, {13, 163, 163}, {9, 119, 119}, {5, 68, 68}, {18, 209, 211},
      {15, 183, 185}, {0, 86, 85}},
     {{7, 5, 71}, {10, 7, 106}, {67, 57, 201}, {58, 50, 176}, {42, 36, 128}, {24, 21, 74}, {83, 100, 255},
      {73, 88, 224}, {8, 6, 88}}},
    {4,
     {{62, 0, 0}, {93, 0, 0}, {226, 25, 17}, {198, 22, 14}, {144, 16, 10}, {83, 9, 6}, {255, 46, 31},
      {224, 40, 27}, {77, 0, 0}},
     {{61, 51, 6}, {91, 76, 9}, {226, 226, 17}, {198, 198, 14}, {144, 144, 10}, {83, 83, 6}, {255, 255, 31},
      {224, 224, 27}, {76, 63, 7}}},
    {5,
     {{0, 0, 0}, {40, 20, 0}, {255, 128, 0}, {255, 128, 0}, {255, 128, 0}, {64, 32, 0}, {255, 128, 0},
      {255, 128, 0}, {0, 0, 0}},
     {{0, 0, 0}, {0, 40, 20}, {0, 255, 128}, {0, 255, 128}, {0, 255, 128}, {0, 64, 32}, {0, 255, 128},
      {0, 255, 128}, keep}},
    {6,
     {{255, 255, 255}, {215, 235, 255}, {0, 127, 255}, {0, 127, 255}, {0, 127, 255}, {191, 223, 255},
      {0, 127, 255}, {0, 127, 255}, {0, 0, 0}},
     {{255, 255, 255}, {255, 215, 235}, {255, 0, 127}, {255, 0, 127}, {255, 0, 127}, {255, 191, 223},
      {255, 0, 127}, {255, 0, 127}, keep}},
    {7,
     {{0, 127, 255}, {64, 111, 255}, {215, 235, 255}, {215, 235, 255}, {215, 235, 255}, {0, 127, 255},
      {191, 223, 255}, {191, 223, 255}, {255, 128, 0}},
     {{255, 0, 127}, {255, 64, 111}, {255, 215, 235}, {255, 215, 235}, {255, 215, 235}, {255, 0, 127},
      {255, 191, 223}, {255, 191, 223}, keep}},
    {9,
     {{76, 76, 76}, {96, 96, 96}, {242, 242, 242}, {242, 242, 242}, {164, 164, 164}, {242, 242, 242},
      {242, 242, 242}, {242, 242, 242}, {242, 242, 242}},
     {{152, 152, 152}, {192, 192, 192}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255},
      {255, 255, 255}, {255, 255, 255}, keep}},
    {10,
     {{11, 82, 0}, {17, 99, 0}, {70, 249, 16}, {70, 249, 16}, {31, 166, 0}, {70, 249, 16}, {70, 249, 16},
      {70, 249, 16}, {70, 249, 16}},
     {{11, 82, 0}, {17, 99, 0}, {70, 249, 16}, {70, 249, 16}, {31, 166, 0}, {70, 249, 16}, {70, 249, 16},
      {70, 249, 16}, keep}},
    {11,
     {{24, 0, 82}, {34, 0, 99}, {109, 16, 249}, {109, 16, 249}, {59, 0, 166}, {109, 16, 249}, {109, 16, 249},
      {109, 16, 249}, {109, 16, 249}},
     {{24, 0, 82}, {34, 0, 99}, {109, 16, 249}, {109, 16, 249}, {59, 0, 166}, {109, 16, 249}, {109, 16, 249},
      {109, 16, 249}, keep}},
    {12,
     {{82, 11, 0}, {99, 17, 0}, {249, 70, 16}, {249, 70, 16}, {166, 31, 0}, {249, 70, 16}, {249, 70, 16},
      {249, 70, 16}, {249, 70, 16}},
     {{82, 11, 0}, {99, 17, 0}, {249, 70, 16}, {249, 70, 16}, {166, 31, 0}, {249, 70, 16}, {249, 70, 16},
      {249, 70, 16}, keep}},
    {13,
     {{0, 78, 82}, {0, 89, 99}, {16, 215, 249}, {16, 215, 249}, {0, 148, 166}, {16, 215, 249}, {16, 215, 249},
      {16, 215, 249}, {16, 215, 249}},
     {{0, 78, 82}, {0, 89, 99}, {16, 215, 249}, {16, 215, 249}, {0, 148, 166}, {16, 215, 249}, {16, 215, 249},
      {16, 215, 249}, keep}},
    {14,
     {{82, 0, 78}, {99, 0, 89}, {249, 16, 215}, {249, 16, 215}, {166, 0, 148}, {249, 16, 215}, {249, 16, 215},
      {249, 16, 215}, {249, 16, 215}},
     {{82, 0, 78}, {99, 0, 89}, {249, 16, 215}, {249, 16, 215}, {166, 0, 148}, {249, 16, 215}, {249, 16, 215},
      {249, 16, 215}, keep}},
    {15,
     {{82, 76, 0}, {98, 96, 0}, {242, 249, 16}, {242, 249, 16}, {165, 163, 0}, {242, 249, 16}, {242, 249, 16},
      {242, 249, 16}, {242, 249, 16}},
     {{82, 76, 0}, {98, 96, 0}, {242, 249, 16}, {242, 249, 16}, {165, 163, 0}, {242, 249, 16}, {242, 249, 16},
      {242, 249, 16}, keep}},
    {30,
     {{0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255},
      {255, 255, 255}, {255, 255, 255}},
     {{0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255},
      {255, 255, 255}, {255, 255, 255}}},
    {100,
     {{38, 38, 38}, {48, 48, 48}, {121, 121, 121}, {121, 121, 121}, {82, 82, 82}, {64, 64, 64},
      {121, 121, 121}, {121, 121, 121}, {121, 121, 121}},
     {{38, 38, 38}, {48, 48, 48}, {121, 121, 121}, {121, 121, 121}, {82, 82, 82}, {64, 64, 64},
      {121, 121, 121}, {121, 121, 121}, keep}},
    {101,
     {{38, 7, 7}, {48, 9, 9}, {121, 24, 24}, {121, 24, 24}, {82, 16, 16}, {64, 6, 6}, {121, 24, 24},
      {121, 24, 24}, {121, 24, 24}},
     {{38, 7, 7}, {48, 9, 9}, {121, 24, 24}, {121, 24, 24}, {82, 16, 16}, {64, 6, 6}, {121, 24, 24},
      {121, 24, 24}, keep}},
};

// Every number without an entry: yellow into red.
constexpr schemeentry defaultScheme = {
    -1,
    {{32, 32, 0}, {48, 48, 0}, {255, 255, 0}, {225, 225, 0}, {164, 164, 0}, {96, 96, 0}, {255, 255, 0},
     {255, 255, 0}, {40, 40, 0}},
    {{32, 0, 0}, {48, 0, 0}, {255, 0, 0}, {225, 0, 0}, {164, 0, 0}, {96, 0, 0}, {255, 0, 0}, {255, 0, 0},
     {40, 0, 0}}};

// Linear search by scheme number. A number with no entry (8 or 16, for instance) yields
// defaultScheme, so a lookup always gives nine colours per palette, and currentScheme still
// records the number asked for.
const schemeentry& findScheme(int scheme) {
    for (const schemeentry& entry : schemeTable) {
        if (entry.scheme == scheme) return entry;
    }
    return defaultScheme;
}

// Indexes outside 0..9 are ignored, which keeps every caller's colour number inside the arrays.
// Channels are stored as given, without clamping.
void setColour(colourpalette& palette, int colour, int r, int g, int b) {
    if (colour < 0 || colour >= colourpalette::colourCount) return;
    palette.red[colour] = r;
    palette.green[colour] = g;
    palette.blue[colour] = b;
}

// Only the red channel is tested for the kept marker, so a kept cell is skipped as a whole.
void copyCells(colourpalette& palette, const rgb (&cells)[9]) {
    for (int k = 0; k < 9; ++k) {
        if (cells[k].red == kept) continue;
        setColour(palette, k, cells[k].red, cells[k].green, cells[k].blue);
    }
}

// Caps at the top only; a negative value passes through unchanged.
int capped(int value) { return std::min(value, 255); }

// Products in double, truncated toward zero.
int scaled(int value, double factor) { return static_cast<int>(value * factor); }

// Derives one channel's shades from colours 0 and 2. With scheme 0's palette A red (colour 0 = 71,
// colour 2 = 193) this gives 1 = 106, 3 = 169, 4 = 123, 5 = 71 and 8 = (71 + 106) / 2 = 88.
void deriveChannel(std::array<int, colourpalette::colourCount>& c, bool withHighlights, double highlightFactor) {
    c[1] = capped(scaled(c[0], 1.5));
    c[3] = scaled(c[2], 0.88);
    c[4] = scaled(c[2], 0.64);
    c[5] = scaled(c[2], 0.37);
    if (withHighlights) {
        c[6] = capped(scaled(c[2], 1.84));
        // Colour 7 is scaled from the colour 3 just derived, not from colour 2, so it must stay
        // after colour 3 is set. The factor is 1.4 for palette A and 1.84 for palette B.
        c[7] = capped(scaled(c[3], highlightFactor));
    }
    // Uses the new colour 1, so it must run after it. While colours 0 and 1 are at most 255 their
    // mean is too, so the cap does not change it.
    c[8] = capped((c[0] + c[1]) / 2);
}

void derivePalette(colourpalette& palette, bool withHighlights, double highlightFactor) {
    deriveChannel(palette.red, withHighlights, highlightFactor);
    deriveChannel(palette.green, withHighlights, highlightFactor);
    deriveChannel(palette.blue, withHighlights, highlightFactor);
}

// Used only by setPaletteBColourClamped.
int clampChannel(int value) { return std::clamp(value, 0, 255); }

// Sets the key colours 0, 2 and 6 and makes colour 7 88% of colour 6, so 255 gives 224. The other
// cells are left for deriveShades.
void setKeys(colourpalette& palette, int r0, int g0, int b0, int r2, int g2, int b2, int r6, int g6, int b6) {
    setColour(palette, 0, r0, g0, b0);
    setColour(palette, 2, r2, g2, b2);
    setColour(palette, 6, r6, g6, b6);
    setColour(palette, 7, scaled(r6, 0.88), scaled(g6, 0.88), scaled(b6, 0.88));
}

// Colours 2, 3, 5, 6, 7 and 8 share one colour; colours 0, 1 and 4 get their own.
void setFlat(colourpalette& palette, int r0, int g0, int b0, int r1, int g1, int b1, int r, int g, int b, int r4,
             int g4, int b4) {
    setColour(palette, 0, r0, g0, b0);
    setColour(palette, 1, r1, g1, b1);
    for (int k : {2, 3, 5, 6, 7, 8}) setColour(palette, k, r, g, b);
    setColour(palette, 4, r4, g4, b4);
}

}  // namespace

// The held-colours case copies only colours 0..7 from the blended palette, so palette A's colour 8
// and all of palette B stay as they were. Any other number overwrites the non-kept cells of both
// palettes. Without blendNow the blended palette changes only at the next blend, so the old
// colours stay on screen until then.
void setColourScheme(colourschemestate& colours, int scheme, bool blendNow) {
    if (scheme == heldColoursScheme) {
        // Hold what is on screen: palette A takes the shown colours 0..7.
        for (int k = 0; k < 8; ++k) {
            setColour(colours.paletteA, k, colours.blendedPalette.red[k], colours.blendedPalette.green[k],
                      colours.blendedPalette.blue[k]);
        }
    } else {
        const schemeentry& entry = findScheme(scheme);
        copyCells(colours.paletteA, entry.a);
        copyCells(colours.paletteB, entry.b);
    }
    // Copies the whole palette, colour 9 included.
    if (blendNow) colours.blendedPalette = colours.paletteA;
    colours.currentScheme = scheme;
}

// Only records the target; the palettes are untouched until stepPalette handles flash state 1.
// Calling it again during a transition replaces the target and returns the transition to its
// holding stage.
void fadeToColourScheme(colourschemestate& colours, int scheme) {
    colours.queuedScheme = scheme;
    colours.flashState = 1;
}

// Integer arithmetic that truncates toward zero. With A red 71, B red 61 and amount 128: 71 + (-10
// * 128) / 255 = 71 - 5 = 66. An amount of 0 gives A exactly and 255 gives B exactly.
void blendColour(colourschemestate& colours, int colour, int amount) {
    if (colour < 0 || colour >= colourpalette::colourCount) return;
    const colourpalette& a = colours.paletteA;
    const colourpalette& b = colours.paletteB;
    colourpalette& out = colours.blendedPalette;
    out.red[colour] = a.red[colour] + (b.red[colour] - a.red[colour]) * amount / 255;
    out.green[colour] = a.green[colour] + (b.green[colour] - a.green[colour]) * amount / 255;
    out.blue[colour] = a.blue[colour] + (b.blue[colour] - a.blue[colour]) * amount / 255;
}

// Covers colours 0..8; blended colour 9 is left alone.
void blendPalette(colourschemestate& colours, int amount) {
    for (int k = 0; k < 9; ++k) blendColour(colours, k, amount);
}

// Palette B's colour 7 uses the larger factor, so with highlights on it comes out brighter than
// A's from the same colour 3.
void deriveShades(colourschemestate& colours, bool withHighlights) {
    derivePalette(colours.paletteA, withHighlights, 1.4);
    derivePalette(colours.paletteB, withHighlights, 1.84);
}

// Lasts only until the next blendPalette, which stepPalette calls in flash states 0 and 2.
void whitePalette(colourschemestate& colours) {
    for (int k = 0; k < 9; ++k) setColour(colours.blendedPalette, k, 255, 255, 255);
}

// The pulse: direction 0 waits one step with the amount unchanged. The amount then climbs by 4 a
// step from 0 until it passes 254 (64 steps, ending at 255), and falls by 4 until it reaches 0
// (another 64 steps), so a full cycle takes 129 steps. The transition below works on the same
// amount, so both changes land in one step.
void stepPalette(colourschemestate& colours, int& blendAmount, int& blendDirection) {
    switch (blendDirection) {
        case 0:
            blendDirection = 1;
            break;
        case 1:
            blendAmount += 4;
            if (blendAmount > 254) {
                blendAmount = 255;
                blendDirection = 2;
            }
            break;
        case 2:
            blendAmount -= 4;
            if (blendAmount <= 0) {
                blendAmount = 0;
                blendDirection = 0;
            }
            break;
        default:
            break;
    }

    // Flash state 0 is the steady pulse: the blended palette follows the amount.
    switch (colours.flashState) {
        case 0:
            blendPalette(colours, blendAmount);
            break;
        case 1:
            // Hold the shown colours until the amount is used up, then switch with
            // the held colours as palette A and the new scheme as palette B.
            blendAmount -= 25;
            // blendPalette is not called in this state, so the shown colours stay frozen. The drop
            // of 25 comes on top of the pulse's own change; for example, 200 while rising becomes
            // 179 and then 158.
            if (blendAmount > 0) break;
            blendAmount = 0;
            // The order matters. The queued scheme first fills both palettes from the table, then
            // the held-colours scheme overwrites A's colours 0..7 with what is on screen. The
            // blend therefore starts exactly from the shown colours and ends at the new scheme's
            // palette B. currentScheme reads 1000 until the transition ends.
            setColourScheme(colours, colours.queuedScheme, false);
            setColourScheme(colours, heldColoursScheme, false);
            colours.flashState = 2;
            break;
        // Blends first, then advances by 4; the pulse above has already moved the amount in this
        // same step.
        case 2:
            blendPalette(colours, blendAmount);
            blendAmount += 4;
            // On reaching 255 the pulse is set falling and the queued scheme is set again, which
            // restores its own palette A. The steady pulse then carries on from the new scheme's B
            // side.
            if (blendAmount > 254) {
                blendAmount = 255;
                blendDirection = 2;
                colours.flashState = 0;
                setColourScheme(colours, colours.queuedScheme, false);
            }
            break;
        default:
            break;
    }
}

// Writes straight into palette A without deriving shades; the blended palette shows the change
// only at the next blend.
void setPaletteAColour(colourschemestate& colours, int colour, int r, int g, int b) {
    setColour(colours.paletteA, colour, r, g, b);
}

// Writes straight into palette B without deriving shades; the blended palette shows the change
// only at the next blend.
void setPaletteBColour(colourschemestate& colours, int colour, int r, int g, int b) {
    setColour(colours.paletteB, colour, r, g, b);
}

// Channels are clamped into 0..255 before storing, so 300 becomes 255 and -5 becomes 0.
void setPaletteBColourClamped(colourschemestate& colours, int colour, int r, int g, int b) {
    setColour(colours.paletteB, colour, clampChannel(r), clampChannel(g), clampChannel(b));
}

// deriveShades runs on both palettes with highlights off. Colours 1, 3, 4, 5 and 8 of palette B
// are therefore rewritten from B's own colours 0 and 2 as well, while colours 6 and 7 keep the
// values setKeys gave.
void setPaletteAKeys(colourschemestate& colours, int r0, int g0, int b0, int r2, int g2, int b2, int r6, int g6,
                     int b6) {
    setKeys(colours.paletteA, r0, g0, b0, r2, g2, b2, r6, g6, b6);
    deriveShades(colours, false);
}

// Shades are derived on both palettes here too, so palette A's colours 1, 3, 4, 5 and 8 are
// rewritten from its own colours 0 and 2.
void setPaletteBKeys(colourschemestate& colours, int r0, int g0, int b0, int r2, int g2, int b2, int r6, int g6,
                     int b6) {
    setKeys(colours.paletteB, r0, g0, b0, r2, g2, b2, r6, g6, b6);
    deriveShades(colours, false);
}

// Palette B receives A's colours 0..7, while B's colours 8 and 9 keep their values.
void setPalettesFlat(colourschemestate& colours, int r0, int g0, int b0, int r1, int g1, int b1, int r, int g, int b,
                     int r4, int g4, int b4) {
    setFlat(colours.paletteA, r0, g0, b0, r1, g1, b1, r, g, b, r4, g4, b4);
    for (int k = 0; k < 8; ++k) {
        setColour(colours.paletteB, k, colours.paletteA.red[k], colours.paletteA.green[k], colours.paletteA.blue[k]);
    }
}

// Palette A is untouched and no shades are derived.
void setPaletteBFlat(colourschemestate& colours, int r0, int g0, int b0, int r1, int g1, int b1, int r, int g, int b,
                     int r4, int g4, int b4) {
    setFlat(colours.paletteB, r0, g0, b0, r1, g1, b1, r, g, b, r4, g4, b4);
}

}  // namespace render
