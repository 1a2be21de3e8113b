#pragma once
// Colour schemes: two nine-colour palettes A and B and the blend between them
// that colours everything drawn. Plain arithmetic, no GL: the game step runs the
// palette step, the draw pass only reads blendedPalette.
#include <array>

struct colourpalette {
    static constexpr int colourCount = 10;  // colours 0..8 are used, 9 stays black
    std::array<int, colourCount> red{};
    std::array<int, colourCount> green{};
    std::array<int, colourCount> blue{};
};

struct colourschemestate {
    colourpalette paletteA;
    colourpalette paletteB;
    colourpalette blendedPalette;
    int flashState = 0;     // 0 steady, 1 holding the shown colours, 2 moving to the new scheme
    int currentScheme = 0;  // last number given to setColourScheme, with or without a table entry
    int queuedScheme = 0;   // where a running transition goes
};

namespace render {

// Scheme number that copies the colours shown right now into palette A.
constexpr int heldColoursScheme = 1000;
// Schemes the screens and scenes name: the menu views (also a locked ring entry),
// the delete warning, and the white scenes of the ending and the final scene.
constexpr int menuScheme = 100;
constexpr int warningScheme = 101;
constexpr int whiteScheme = 30;

// Sets palettes A and B from the scheme table; with blendNow the blended palette
// becomes palette A at once. currentScheme := scheme; the transition state is untouched.
void setColourScheme(colourschemestate& colours, int scheme, bool blendNow);
// Starts a timed transition to the scheme; the palette step carries it out.
void fadeToColourScheme(colourschemestate& colours, int scheme);
// A transition is under way (holding the shown colours or moving to the new scheme).
inline bool fadeRunning(const colourschemestate& colours) { return colours.flashState != 0; }
// blended k := A + (B - A) * amount / 255 per channel (integer, truncating toward zero).
void blendColour(colourschemestate& colours, int colour, int amount);
void blendPalette(colourschemestate& colours, int amount);
// Works colours 1, 3, 4, 5, 8 (and 6, 7 with the flag) out of 0 and 2, on both palettes.
void deriveShades(colourschemestate& colours, bool withHighlights);
// Blended colours 0..8 := white; palettes A and B stay as they are.
void whitePalette(colourschemestate& colours);

// One game step of the blend pulse and of any running transition. blendAmount
// (0..255) and blendDirection (0 about to rise, 1 rising, 2 falling) live in the game object.
void stepPalette(colourschemestate& colours, int& blendAmount, int& blendDirection);

// Single-colour setters kept for experimenting with palettes; the game itself does not use them.
void setPaletteAColour(colourschemestate& colours, int colour, int r, int g, int b);
void setPaletteBColour(colourschemestate& colours, int colour, int r, int g, int b);
void setPaletteBColourClamped(colourschemestate& colours, int colour, int r, int g, int b);
void setPaletteAKeys(colourschemestate& colours, int r0, int g0, int b0, int r2, int g2, int b2, int r6,
                     int g6, int b6);
void setPaletteBKeys(colourschemestate& colours, int r0, int g0, int b0, int r2, int g2, int b2, int r6,
                     int g6, int b6);
void setPalettesFlat(colourschemestate& colours, int r0, int g0, int b0, int r1, int g1, int b1, int r,
                     int g, int b, int r4, int g4, int b4);
void setPaletteBFlat(colourschemestate& colours, int r0, int g0, int b0, int r1, int g1, int b1, int r,
                     int g, int b, int r4, int g4, int b4);

}  // namespace render
