#pragma once
// Every text of the game is the one TrueType font in five sizes. Callers place
// texts in design units of the 768x480 area (y at the top of the line); these
// operations map them to window pixels themselves while the picture is scaled
// (fullscreen, or a window kept at another size).
// Measuring and the placement arithmetic work without a window; drawing and
// releasing textures need the GL context (textdraw_gl.cpp).
#include <array>
#include <string>

class graphicsclass;

namespace render {

// Path of the game's font, relative to the working directory.
inline constexpr const char* fontFilePath = "data/bumpitup.ttf";

// Pixel sizes of fonts 0..4 in a window and fullscreen (scaleY = letterboxScaleY).
std::array<int, 5> windowedFontSizes();
std::array<int, 5> fullscreenFontSizes(double scaleY);

// Loads the five fonts at graphics.fontSizes from the game's font file.
void loadFont(graphicsclass& graphics);
// The same from any font file (tests use a system font when the game's is missing).
void loadFontFrom(graphicsclass& graphics, const std::string& path);

// Releases the label, second and digit textures (GL side).
void clearLabelTextures(graphicsclass& graphics);

// Font numbers 1..4 select fonts 1..4; any other number selects font 0.
int measuringFont(int font);
// Width and height of the text's inked box in pixels, truncated.
int textWidth(const graphicsclass& graphics, const std::string& text, int font);
int textHeight(const graphicsclass& graphics, const std::string& text, int font);
// The width in design units: divided by letterboxScaleX while the picture is scaled.
int textWidthScaled(const graphicsclass& graphics, const std::string& text, int font);

// Where a text's baseline starts in window pixels.
struct textorigin {
    int x = 0;
    int baseline = 0;
};
// The placement drawText (font 0, fontVariant false) or drawTextFont (font 1..4,
// fontVariant true) uses for a text at design (x, y).
textorigin placeText(const graphicsclass& graphics, int x, int y, const std::string& text, bool centred, int font,
                     bool fontVariant);
// Design point to window pixels for texts: truncated after the scale and again
// after the offset while the picture is scaled; unchanged otherwise.
int textPixelX(const graphicsclass& graphics, int x);
int textPixelY(const graphicsclass& graphics, int y);

// Drawing (GL side). Colours are clamped to 0..255 and drawn opaque.
// Font 0 with its top-left at (x, y); centred: x is an offset from the centre line.
void drawText(graphicsclass& graphics, int x, int y, const std::string& text, int r, int g, int b, bool centred);
// Font 0 with its right edge at x.
void drawTextRight(graphicsclass& graphics, int x, int y, const std::string& text, int r, int g, int b);
// Fonts 1..4; any other font number draws nothing (the colour is still set).
void drawTextFont(graphicsclass& graphics, int x, int y, const std::string& text, int r, int g, int b, bool centred,
                  int font);
// drawTextFont with its right edge at x.
void drawTextFontRight(graphicsclass& graphics, int x, int y, const std::string& text, int r, int g, int b,
                       bool centred, int font);

// An int divided by 255 in integer arithmetic, as a double. Nothing calls it.
double divideBy255(int value);

}  // namespace render
