/*
 * Checks the colour-scheme code against a reference table and checks its palette machinery.
 * setColourScheme fills palettes A and B for a scheme number and, when asked, copies A into the
 * shown blendedPalette. deriveShades rebuilds the non-key colours, and blendColour and
 * blendPalette mix A and B by an amount from 0 to 255. stepPalette drives a pulse of that amount
 * and also the fades queued by fadeToColourScheme. The fade tests read flashState as 0 idle, 1
 * holding the shown colours and 2 moving to the queued scheme, and follow it step by step through
 * small helper routines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "render/colourschemes.h"

namespace {

// One reference row gives the nine colours that one palette of one scheme must hold after
// setColourScheme; each scheme has two rows, A and B.
struct tablerow {
    // rowFor falls back to the -1 rows, so every number tested without its own entry must get
    // these colours.
    int scheme;  // -1: every number without an entry
    char palette;
    // "kept" marks a cell the scheme leaves as it was; expectPalette then expects the sentinel
    // that the test wrote there first.
    const char* colours;  // colours 0..8 as "r g b | ...", "kept" for an untouched cell
};

// The scheme table as published, palette by palette.
const tablerow publishedTable[] = {
    {0, 'A', "71 17 5 | 106 25 7 | 193 17 30 | 169 14 26 | 123 10 19 | 71 6 11 | 255 31 55 | 224 27 48 | 88 21 6"},
    {0, 'B', "61 51 6 | 91 76 9 | 215 189 17 | 189 166 14 | 137 120 10 | 79 69 6 | 255 255 31 | 224 224 27 | 76 63 7"},
    {1, 'A', "68 0 67 | 102 0 100 | 186 15 181 | 163 13 159 | 119 9 115 | 68 5 66 | 211 18 203 | 185 15 178 | 85 0 83"},
    {1, 'B', "71 9 5 | 106 13 7 | 201 71 57 | 176 62 50 | 128 45 36 | 74 26 21 | 255 83 94 | 224 73 82 | 88 11 6"},
    {2, 'A', "16 16 16 | 24 24 24 | 128 128 128 | 112 112 112 | 81 81 81 | 47 47 47 | 235 235 235 | 156 156 156 | 20 20 20"},
    {2, 'B', "16 16 16 | 24 24 24 | 128 128 128 | 112 112 112 | 81 81 81 | 47 47 47 | 235 235 235 | 206 206 206 | 20 20 20"},
    {3, 'A', "0 69 68 | 0 103 102 | 15 186 186 | 13 163 163 | 9 119 119 | 5 68 68 | 18 209 211 | 15 183 185 | 0 86 85"},
    {3, 'B', "7 5 71 | 10 7 106 | 67 57 201 | 58 50 176 | 42 36 128 | 24 21 74 | 83 100 255 | 73 88 224 | 8 6 88"},
    {4, 'A', "62 0 0 | 93 0 0 | 226 25 17 | 198 22 14 | 144 16 10 | 83 9 6 | 255 46 31 | 224 40 27 | 77 0 0"},
    {4, 'B', "61 51 6 | 91 76 9 | 226 226 17 | 198 198 14 | 144 144 10 | 83 83 6 | 255 255 31 | 224 224 27 | 76 63 7"},
    {5, 'A', "0 0 0 | 40 20 0 | 255 128 0 | 255 128 0 | 255 128 0 | 64 32 0 | 255 128 0 | 255 128 0 | 0 0 0"},
    {5, 'B', "0 0 0 | 0 40 20 | 0 255 128 | 0 255 128 | 0 255 128 | 0 64 32 | 0 255 128 | 0 255 128 | kept"},
    {6, 'A', "255 255 255 | 215 235 255 | 0 127 255 | 0 127 255 | 0 127 255 | 191 223 255 | 0 127 255 | 0 127 255 | 0 0 0"},
    {6, 'B', "255 255 255 | 255 215 235 | 255 0 127 | 255 0 127 | 255 0 127 | 255 191 223 | 255 0 127 | 255 0 127 | kept"},
    {7, 'A', "0 127 255 | 64 111 255 | 215 235 255 | 215 235 255 | 215 235 255 | 0 127 255 | 191 223 255 | 191 223 255 | 255 128 0"},
    {7, 'B', "255 0 127 | 255 64 111 | 255 215 235 | 255 215 235 | 255 215 235 | 255 0 127 | 255 191 223 | 255 191 223 | kept"},
    {9, 'A', "76 76 76 | 96 96 96 | 242 242 242 | 242 242 242 | 164 164 164 | 242 242 242 | 242 242 242 | 242 242 242 | 242 242 242"},
    {9, 'B', "152 152 152 | 192 192 192 | 255 255 255 | 255 255 255 | 255 255 255 | 255 255 255 | 255 255 255 | 255 255 255 | kept"},
    {10, 'A', "11 82 0 | 17 99 0 | 70 249 16 | 70 249 16 | 31 166 0 | 70 249 16 | 70 249 16 | 70 249 16 | 70 249 16"},
    {10, 'B', "11 82 0 | 17 99 0 | 70 249 16 | 70 249 16 | 31 166 0 | 70 249 16 | 70 249 16 | 70 249 16 | kept"},
    {11, 'A', "24 0 82 | 34 0 99 | 109 16 249 | 109 16 249 | 59 0 166 | 109 16 249 | 109 16 249 | 109 16 249 | 109 16 249"},
    {11, 'B', "24 0 82 | 34 0 99 | 109 16 249 | 109 16 249 | 59 0 166 | 109 16 249 | 109 16 249 | 109 16 249 | kept"},
    {12, 'A', "82 11 0 | 99 17 0 | 249 70 16 | 249 70 16 | 166 31 0 | 249 70 16 | 249 70 16 | 249 70 16 | 249 70 16"},
    {12, 'B', "82 11 0 | 99 17 0 | 249 70 16 | 249 70 16 | 166 31 0 | 249 70 16 | 249 70 16 | 249 70 16 | kept"},
    {13, 'A', "0 78 82 | 0 89 99 | 16 215 249 | 16 215 249 | 0 148 166 | 16 215 249 | 16 215 249 | 16 215 249 | 16 215 249"},
    {13, 'B', "0 78 82 | 0 89 99 | 16 215 249 | 16 215 249 | 0 148 166 | 16 215 249 | 16 215 249 | 16 215 249 | kept"},
    {14, 'A', "82 0 78 | 99 0 89 | 249 16 215 | 249 16 215 | 166 0 148 | 249 16 215 | 249 16 215 | 249 16 215 | 249 16 215"},
    {14, 'B', "82 0 78 | 99 0 89 | 249 16 215 | 249 16 215 | 166 0 148 | 249 16 215 | 249 16 215 | 249 16 215 | kept"},
    {15, 'A', "82 76 0 | 98 96 0 | 242 249 16 | 242 249 16 | 165 163 0 | 242 249 16 | 242 249 16 | 242 249 16 | 242 249 16"},
    {15, 'B', "82 76 0 | 98 96 0 | 242 249 16 | 242 249 16 | 165 163 0 | 242 249 16 | 242 249 16 | 242 249 16 | kept"},
    {30, 'A', "0 0 0 | 0 0 0 | 255 255 255 | 255 255 255 | 255 255 255 | 255 255 255 | 255 255 255 | 255 255 255 | 255 255 255"},
    {30, 'B', "0 0 0 | 0 0 0 | 255 255 255 | 255 255 255 | 255 255 255 | 255 255 255 | 255 255 255 | 255 255 255 | 255 255 255"},
    {100, 'A', "38 38 38 | 48 48 48 | 121 121 121 | 121 121 121 | 82 82 82 | 64 64 64 | 121 121 121 | 121 121 121 | 121 121 121"},
    {100, 'B', "38 38 38 | 48 48 48 | 121 121 121 | 121 121 121 | 82 82 82 | 64 64 64 | 121 121 121 | 121 121 121 | kept"},
    {101, 'A', "38 7 7 | 48 9 9 | 121 24 24 | 121 24 24 | 82 16 16 | 64 6 6 | 121 24 24 | 121 24 24 | 121 24 24"},
    {101, 'B', "38 7 7 | 48 9 9 | 121 24 24 | 121 24 24 | 82 16 16 | 64 6 6 | 121 24 24 | 121 24 24 | kept"},
    {-1, 'A', "32 32 0 | 48 48 0 | 255 255 0 | 225 225 0 | 164 164 0 | 96 96 0 | 255 255 0 | 255 255 0 | 40 40 0"},
    {-1, 'B', "32 0 0 | 48 0 0 | 255 0 0 | 225 0 0 | 164 0 0 | 96 0 0 | 255 0 0 | 255 0 0 | 40 0 0"},
};

// One parsed cell: either kept, or a red, green and blue value.
struct cell {
    bool kept = false;
    int r = 0, g = 0, b = 0;
};

// Splits a row on '|' into cells; a piece containing "kept" becomes a kept cell and any other
// piece is read as three integers, so a well-formed row gives the nine cells expectPalette
// asserts.
std::vector<cell> parseRow(const char* text) {
    std::vector<cell> cells;
    std::stringstream all(text);
    std::string piece;
    while (std::getline(all, piece, '|')) {
        cell c;
        if (piece.find("kept") != std::string::npos) {
            c.kept = true;
        } else {
            std::stringstream channels(piece);
            channels >> c.r >> c.g >> c.b;
        }
        cells.push_back(c);
    }
    return cells;
}

// Returns the row for the scheme and palette letter, or else the -1 row for the same letter; the
// recursive call ends at once because the table has -1 rows for both A and B.
const tablerow& rowFor(int scheme, char palette) {
    for (const tablerow& row : publishedTable) {
        if (row.scheme == scheme && row.palette == palette) return row;
    }
    return rowFor(-1, palette);
}

// Marks every colour so untouched cells show.
void fillWith(colourpalette& palette, int value) {
    // The channels get value, value + 1 and value + 2 so that a swapped channel shows; each
    // palette also gets its own sentinel (11, 21 and 31 in the first test), so a stray cell
    // reveals which palette it came from.
    palette.red.fill(value);
    palette.green.fill(value + 1);
    palette.blue.fill(value + 2);
}

// Compares colours 0..8 of a palette to a row; a kept cell must still hold the sentinel from
// fillWith, e.g. with sentinel 21 a kept colour 8 in palette B must read (21, 22, 23).
void expectPalette(const colourpalette& palette, const tablerow& row, int sentinel, const std::string& what) {
    const std::vector<cell> cells = parseRow(row.colours);
    ASSERT_EQ(cells.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        const int r = cells[k].kept ? sentinel : cells[k].r;
        const int g = cells[k].kept ? sentinel + 1 : cells[k].g;
        const int b = cells[k].kept ? sentinel + 2 : cells[k].b;
        EXPECT_EQ(palette.red[k], r) << what << " colour " << k;
        EXPECT_EQ(palette.green[k], g) << what << " colour " << k;
        EXPECT_EQ(palette.blue[k], b) << what << " colour " << k;
    }
}

}  // namespace

// Each scheme with an entry is tested first, then numbers without one, which must all get the
// fallback row. Every palette starts filled with sentinels and the fade fields with markers, so
// the test fails if the call touches anything beyond palettes A and B and currentScheme.
TEST(ColourSchemes, EverySchemeMatchesThePublishedTable) {
    const int schemes[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 30, 100, 101,
                           8, 16, 29, 31, 99, 102, 200, 999, 1001, -5};
    for (int scheme : schemes) {
        colourschemestate colours;
        fillWith(colours.paletteA, 11);
        fillWith(colours.paletteB, 21);
        fillWith(colours.blendedPalette, 31);
        colours.flashState = 2;
        colours.queuedScheme = 77;
        // With the last argument false, the call must leave blendedPalette, flashState and
        // queuedScheme as they were.
        render::setColourScheme(colours, scheme, false);
        const std::string name = "scheme " + std::to_string(scheme);
        expectPalette(colours.paletteA, rowFor(scheme, 'A'), 11, name + " A");
        expectPalette(colours.paletteB, rowFor(scheme, 'B'), 21, name + " B");
        EXPECT_EQ(colours.currentScheme, scheme);
        EXPECT_EQ(colours.blendedPalette.red[0], 31) << "shown colours change only with blend now";
        EXPECT_EQ(colours.flashState, 2);
        EXPECT_EQ(colours.queuedScheme, 77);
        // With the last argument true, the shown palette becomes palette A at once; only red and
        // blue are compared here.
        render::setColourScheme(colours, scheme, true);
        EXPECT_EQ(colours.blendedPalette.red, colours.paletteA.red) << name;
        EXPECT_EQ(colours.blendedPalette.blue, colours.paletteA.blue) << name;
    }
}

// For schemes 0 to 4 only some colours are stated, and deriveShades must rebuild all nine colours
// in both palettes from those keys alone. Scheme 2 uses the highlight variant and only keys 0 and
// 2; the others use keys 0, 2, 6 and 7.
TEST(ColourSchemes, KeyColourSchemesFollowTheShadeRule) {
    struct keyed {
        int scheme;
        bool withHighlights;
        std::vector<int> keys;  // colours stated by the scheme; the rest is derived
    };
    const keyed cases[] = {{0, false, {0, 2, 6, 7}}, {1, false, {0, 2, 6, 7}}, {2, true, {0, 2}},
                           {3, false, {0, 2, 6, 7}}, {4, false, {0, 2, 6, 7}}};
    for (const keyed& c : cases) {
        colourschemestate stated;
        render::setColourScheme(stated, c.scheme, false);
        colourschemestate derived;
        for (int k : c.keys) {
            render::setPaletteAColour(derived, k, stated.paletteA.red[k], stated.paletteA.green[k],
                                      stated.paletteA.blue[k]);
            render::setPaletteBColour(derived, k, stated.paletteB.red[k], stated.paletteB.green[k],
                                      stated.paletteB.blue[k]);
        }
        // Only the key colours were set on derived, so every other colour must come from
        // deriveShades.
        render::deriveShades(derived, c.withHighlights);
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(derived.paletteA.red[k], stated.paletteA.red[k]) << c.scheme << " A " << k;
            EXPECT_EQ(derived.paletteA.green[k], stated.paletteA.green[k]) << c.scheme << " A " << k;
            EXPECT_EQ(derived.paletteA.blue[k], stated.paletteA.blue[k]) << c.scheme << " A " << k;
            EXPECT_EQ(derived.paletteB.red[k], stated.paletteB.red[k]) << c.scheme << " B " << k;
            EXPECT_EQ(derived.paletteB.green[k], stated.paletteB.green[k]) << c.scheme << " B " << k;
            EXPECT_EQ(derived.paletteB.blue[k], stated.paletteB.blue[k]) << c.scheme << " B " << k;
        }
    }
    // Scheme 9's palette B is palette A doubled and capped.
    colourschemestate nine;
    render::setColourScheme(nine, 9, false);
    // Only colours 0..7 are checked, because colour 8 of palette B is kept in the table. For
    // example, colour 0 red 76 doubles to 152, while 242 would double to 484 and is capped at 255.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(nine.paletteB.red[k], std::min(255, nine.paletteA.red[k] * 2)) << k;
    }
}

// Scheme 1000, unlike the other numbers without a table entry, copies the colours shown at that
// moment into palette A. Here scheme 0 is blended halfway; colours 0..7 of A take the blended
// values, while colour 8 of A and all of palette B stay as they were, and currentScheme still
// becomes 1000.
TEST(ColourSchemes, HeldColoursGoIntoPaletteA) {
    colourschemestate colours;
    render::setColourScheme(colours, 0, false);
    render::blendPalette(colours, 128);
    const colourpalette shown = colours.blendedPalette;
    const colourpalette oldB = colours.paletteB;
    const int oldA8 = colours.paletteA.red[8];
    render::setColourScheme(colours, 1000, false);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(colours.paletteA.green[k], shown.green[k]) << k;
    EXPECT_EQ(colours.paletteA.red[8], oldA8);
    EXPECT_EQ(colours.paletteB.red, oldB.red);
    EXPECT_EQ(colours.currentScheme, 1000);
}

// A linear mix of 71 and 61 at 128/255 is about 65.98; flooring would give 65, so 66 shows
// truncation toward zero. Amount 0 must then give palette A exactly and amount 255 palette B
// exactly.
TEST(ColourSchemes, BlendTruncatesTowardZero) {
    colourschemestate colours;
    render::setColourScheme(colours, 0, false);  // colour 0 red: A 71, B 61
    render::blendColour(colours, 0, 128);
    EXPECT_EQ(colours.blendedPalette.red[0], 66);
    render::blendPalette(colours, 0);
    EXPECT_EQ(colours.blendedPalette.red, colours.paletteA.red);
    render::blendPalette(colours, 255);
    EXPECT_EQ(colours.blendedPalette.green, colours.paletteB.green);
    // The palettes hold at least ten entries; entry 9 lies outside the scheme's nine colours and
    // stays 0 even after a full blend.
    EXPECT_EQ(colours.blendedPalette.red[9], 0);
}

// whitePalette writes white into colours 0..8 of the shown palette only. Entry 9 stays 0 and
// palette A is untouched, so a later blend at 0 brings back the scheme's colours.
TEST(ColourSchemes, WhitePaletteLeavesThePalettes) {
    colourschemestate colours;
    render::setColourScheme(colours, 3, true);
    const colourpalette a = colours.paletteA;
    render::whitePalette(colours);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(colours.blendedPalette.blue[k], 255);
    EXPECT_EQ(colours.blendedPalette.red[9], 0);
    EXPECT_EQ(colours.paletteA.red, a.red);
    render::blendPalette(colours, 0);
    EXPECT_EQ(colours.blendedPalette.red, a.red);
}

// From amount 0 and direction 0, the pulse stays at 0 on the first step and reaches 255 at step
// 65, about 4 a step over 64 steps. It stays above 0 on the way down, and after step 129 it is
// back at 0 with direction 0 and the shown colours equal to palette A.
TEST(PaletteStep, PulseCycleLasts129Steps) {
    colourschemestate colours;
    render::setColourScheme(colours, 0, true);
    int amount = 0;
    int direction = 0;
    int highest = 0;
    for (int step = 1; step <= 129; ++step) {
        render::stepPalette(colours, amount, direction);
        highest = std::max(highest, amount);
        if (step == 1) {
            EXPECT_EQ(amount, 0);
        } else if (step == 65) {
            EXPECT_EQ(amount, 255);
        } else if (step < 129) {
            EXPECT_GT(amount, 0) << step;
        }
    }
    EXPECT_EQ(highest, 255);
    EXPECT_EQ(amount, 0);
    EXPECT_EQ(direction, 0);
    colourschemestate expected;
    render::setColourScheme(expected, 0, true);
    render::blendPalette(expected, 0);
    EXPECT_EQ(colours.blendedPalette.red, expected.blendedPalette.red);
}

namespace {

// Runs the palette step while a fade holds; the shown colours must stay as they
// were. Returns the steps the hold took.
int stepThroughHold(colourschemestate& colours, int& amount, int& direction) {
    // Snapshot of the shown colours when the hold begins; each step that leaves flashState at 1
    // must leave red and green unchanged.
    const colourpalette held = colours.blendedPalette;
    int steps = 0;
    // The 100-step cap stops a state that never leaves 1 from looping forever; the check after the
    // loop reports that case.
    while (colours.flashState == 1 && steps < 100) {
        render::stepPalette(colours, amount, direction);
        ++steps;
        // The step that ends the hold may already change the shown colours, so it is not compared.
        if (colours.flashState == 1) {
            EXPECT_EQ(colours.blendedPalette.red, held.red) << "held step " << steps;
            EXPECT_EQ(colours.blendedPalette.green, held.green) << "held step " << steps;
        }
    }
    EXPECT_LT(steps, 100) << "the hold never ended";
    return steps;
}

// Runs the palette step while a fade moves; returns the steps it took.
int stepThroughMove(colourschemestate& colours, int& amount, int& direction) {
    int steps = 0;
    // Uses the same cap as the hold; the returned count lets a test expect a fixed length of move.
    while (colours.flashState == 2 && steps < 100) {
        render::stepPalette(colours, amount, direction);
        ++steps;
    }
    EXPECT_LT(steps, 100) << "the move never ended";
    return steps;
}

// At the end of a hold: the held colours 0..7 in palette A, the new scheme in B.
void expectSwitchedFrom(const colourschemestate& colours, const colourpalette& held, int scheme) {
    // Setting the target scheme without blending gives the reference palette B. Palette A must
    // instead hold the colours shown when the hold began, not the scheme's own A.
    colourschemestate target;
    render::setColourScheme(target, scheme, false);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(colours.paletteA.red[k], held.red[k]) << "A " << k;
        EXPECT_EQ(colours.paletteA.green[k], held.green[k]) << "A " << k;
        EXPECT_EQ(colours.paletteA.blue[k], held.blue[k]) << "A " << k;
        EXPECT_EQ(colours.paletteB.red[k], target.paletteB.red[k]) << "B " << k;
        EXPECT_EQ(colours.paletteB.green[k], target.paletteB.green[k]) << "B " << k;
        EXPECT_EQ(colours.paletteB.blue[k], target.paletteB.blue[k]) << "B " << k;
    }
}

// At the end of a move: the scheme itself, palette A included.
void expectArrivedAt(const colourschemestate& colours, int scheme) {
    // Arrival requires flashState back at 0, currentScheme switched, and palette A replaced by the
    // scheme's own colours.
    colourschemestate target;
    render::setColourScheme(target, scheme, false);
    EXPECT_EQ(colours.flashState, 0);
    EXPECT_EQ(colours.currentScheme, scheme);
    EXPECT_EQ(colours.paletteA.red, target.paletteA.red);
    EXPECT_EQ(colours.paletteA.green, target.paletteA.green);
}

// Scheme 0 shown at the top of the pulse (blend 255, about to fall): where the
// fades below start.
struct pulsetop {
    // Starts from scheme 0 fully blended to palette B, with amount 255 and direction 2, which is
    // the state just after the pulse's peak.
    pulsetop() {
        render::setColourScheme(colours, 0, false);
        render::blendPalette(colours, 255);
    }
    colourschemestate colours;
    int amount = 255;
    int direction = 2;
};

}  // namespace

TEST(PaletteStep, FadeHoldsThenMovesToTheNewScheme) {
    pulsetop top;
    colourschemestate& colours = top.colours;
    int& amount = top.amount;
    int& direction = top.direction;
    const colourpalette shown = colours.blendedPalette;
    // fadeToColourScheme only queues the change: flashState goes to 1 and currentScheme stays 0
    // until the move ends.
    render::fadeToColourScheme(colours, 5);
    EXPECT_EQ(colours.flashState, 1);
    EXPECT_EQ(colours.currentScheme, 0);

    // The hold drains amount from 255 to 0 in nine steps; then palette A holds the colours that
    // were shown and palette B the new scheme.
    EXPECT_EQ(stepThroughHold(colours, amount, direction), 9);
    EXPECT_EQ(amount, 0);
    expectSwitchedFrom(colours, shown, 5);

    // The move takes 33 steps and leaves amount 255 with direction 2, the same point in the pulse
    // where the fade started.
    EXPECT_EQ(stepThroughMove(colours, amount, direction), 33);
    expectArrivedAt(colours, 5);
    EXPECT_EQ(amount, 255);
    EXPECT_EQ(direction, 2);
}

// A second request while the first still holds: the hold goes on from the amount
// it had reached (nothing refills it) and the switch goes to the new target.
TEST(PaletteStep, NewFadeDuringHoldOnlyChangesTheTarget) {
    colourschemestate colours;
    render::setColourScheme(colours, 0, true);
    int amount = 200;
    int direction = 1;
    render::fadeToColourScheme(colours, 5);
    render::stepPalette(colours, amount, direction);
    EXPECT_EQ(amount, 179);  // +4 pulse, -25 hold
    const colourpalette shown = colours.blendedPalette;
    // The second request keeps flashState at 1 and only replaces queuedScheme.
    render::fadeToColourScheme(colours, 9);
    EXPECT_EQ(colours.flashState, 1);
    EXPECT_EQ(colours.queuedScheme, 9);

    // Traced: 158, 137, 116, 95, 74, 53, 32, 11, then clamped to 0 on the ninth step.
    EXPECT_EQ(stepThroughHold(colours, amount, direction), 9);  // 179 down by 21 a step
    expectSwitchedFrom(colours, shown, 9);
    stepThroughMove(colours, amount, direction);
    expectArrivedAt(colours, 9);
}

// A request while a fade is moving stops it where it is: those colours are held,
// then become palette A for the move to the new scheme.
TEST(PaletteStep, NewFadeWhileMovingHoldsTheColoursReached) {
    pulsetop top;
    colourschemestate& colours = top.colours;
    int& amount = top.amount;
    int& direction = top.direction;
    render::fadeToColourScheme(colours, 5);
    stepThroughHold(colours, amount, direction);
    // Twelve move steps from amount 0 reach 88 with direction 1, partway into the move.
    for (int k = 0; k < 12; ++k) render::stepPalette(colours, amount, direction);
    ASSERT_EQ(colours.flashState, 2);
    ASSERT_EQ(amount, 88);
    ASSERT_EQ(direction, 1);
    const colourpalette reached = colours.blendedPalette;
    colourschemestate five;
    render::setColourScheme(five, 5, false);
    // Guards the premise: the colours reached must differ from scheme 5's palette A, or the test
    // could not tell held colours from arrived ones.
    ASSERT_NE(reached.red, five.paletteA.red) << "the first fade is still under way";

    render::fadeToColourScheme(colours, 9);
    EXPECT_EQ(colours.flashState, 1);
    EXPECT_EQ(colours.queuedScheme, 9);
    // Traced: 67, 46, 25, 4, then 0 on the fifth step.
    EXPECT_EQ(stepThroughHold(colours, amount, direction), 5);  // 88 down by 21 a step
    EXPECT_EQ(amount, 0);
    // Palette A must take the partway colours, not those of scheme 0 or scheme 5.
    expectSwitchedFrom(colours, reached, 9);
    stepThroughMove(colours, amount, direction);
    expectArrivedAt(colours, 9);
}

// Checks single entries written by setters that no other test here uses. setPaletteBColourClamped
// raises -20 to 0 and lowers 300 to 255. After setPaletteAKeys with keys 10, 100 and 200, colours
// 7 and 3 read 176 and 88, which is 0.88 of 200 and 0.88 of 100.
TEST(PaletteStep, UnusedSettersFillThePalettes) {
    colourschemestate colours;
    render::setPalettesFlat(colours, 1, 2, 3, 4, 5, 6, 100, 110, 120, 7, 8, 9);
    EXPECT_EQ(colours.paletteA.red[1], 4);
    EXPECT_EQ(colours.paletteA.red[4], 7);
    EXPECT_EQ(colours.paletteA.red[8], 100);
    EXPECT_EQ(colours.paletteB.green[7], 110);
    EXPECT_EQ(colours.paletteB.green[8], 0);
    render::setPaletteBColourClamped(colours, 3, -20, 300, 128);
    EXPECT_EQ(colours.paletteB.red[3], 0);
    EXPECT_EQ(colours.paletteB.green[3], 255);
    render::setPaletteAKeys(colours, 10, 10, 10, 100, 100, 100, 200, 200, 200);
    EXPECT_EQ(colours.paletteA.red[7], 176);
    EXPECT_EQ(colours.paletteA.red[3], 88);
}
