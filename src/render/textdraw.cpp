#include "render/textdraw.h"

#include <cstddef>

#include "render/graphicsclass.h"
#include "toolkit/ofLog.h"
#include "toolkit/ofUtils.h"

namespace render {

namespace {

constexpr std::array<int, 5> windowSizes = {12, 25, 38, 51, 58};
// Fullscreen sizes are these design sizes shrunk a little and scaled with the screen.
constexpr std::array<int, 5> fullscreenDesignSizes = {16, 32, 48, 64, 72};
constexpr double fullscreenShrink = 0.81;

constexpr float spaceSize = 0.4f;
constexpr float letterSpacing = 0.99f;

// A text's top lies this far below the y it was given, so lines sit clear of
// the panels above them; font 1 needs one more pixel when scaled.
constexpr int topMargin = 4;
constexpr int scaledFont1TopMargin = 5;

const ofTrueTypeFont& fontFor(const graphicsclass& graphics, int font) {
    return graphics.fonts[static_cast<std::size_t>(measuringFont(font))];
}

}  // namespace

std::array<int, 5> windowedFontSizes() { return windowSizes; }

std::array<int, 5> fullscreenFontSizes(double scaleY) {
    std::array<int, 5> sizes{};
    for (std::size_t k = 0; k < sizes.size(); ++k)
        sizes[k] = static_cast<int>(fullscreenShrink * scaleY * fullscreenDesignSizes[k]);
    return sizes;
}

void loadFont(graphicsclass& graphics) { loadFontFrom(graphics, ofToDataPath(fontFilePath)); }

void loadFontFrom(graphicsclass& graphics, const std::string& path) {
    ofLog(OF_LOG_NOTICE, "loadFont");
    for (std::size_t k = 0; k < graphics.fonts.size(); ++k) {
        // A failed load is logged by the font itself; that font then measures
        // every text as empty and draws nothing, and the game goes on.
        graphics.fonts[k].load(path, graphics.fontSizes[k], true, false, false, 0.3f, 0);
    }
    ofLog(OF_LOG_NOTICE, "loadFont - done");
    for (ofTrueTypeFont& font : graphics.fonts) font.setSpaceSize(spaceSize);
    for (ofTrueTypeFont& font : graphics.fonts) font.setLetterSpacing(letterSpacing);
}

int measuringFont(int font) { return font >= 1 && font <= 4 ? font : 0; }

int textWidth(const graphicsclass& graphics, const std::string& text, int font) {
    return static_cast<int>(fontFor(graphics, font).getStringBoundingBox(text, 0, 0).width);
}

int textHeight(const graphicsclass& graphics, const std::string& text, int font) {
    return static_cast<int>(fontFor(graphics, font).getStringBoundingBox(text, 0, 0).height);
}

int textWidthScaled(const graphicsclass& graphics, const std::string& text, int font) {
    const int width = textWidth(graphics, text, font);
    if (!graphics.scaledMode || graphics.letterboxScaleX <= 0.0) return width;
    return static_cast<int>(width / graphics.letterboxScaleX);
}

int textPixelX(const graphicsclass& graphics, int x) {
    if (!graphics.scaledMode) return x;
    return static_cast<int>(static_cast<int>(x * graphics.letterboxScaleX) + graphics.letterboxOffsetX);
}

int textPixelY(const graphicsclass& graphics, int y) {
    if (!graphics.scaledMode) return y;
    return static_cast<int>(static_cast<int>(y * graphics.letterboxScaleY) + graphics.letterboxOffsetY);
}

textorigin placeText(const graphicsclass& graphics, int x, int y, const std::string& text, bool centred, int font,
                     bool fontVariant) {
    const int measured = fontVariant ? font : 0;
    if (centred) x = x + graphics.centreX - textWidthScaled(graphics, text, measured) / 2;
    const bool scaledFont1 = fontVariant && font == 1 && graphics.scaledMode;
    y += scaledFont1 ? scaledFont1TopMargin : topMargin;
    textorigin origin;
    origin.x = textPixelX(graphics, x);
    const int top = textPixelY(graphics, y);
    // The top of the text lies at y: font 0 lines hang one capital height above
    // their baseline, the larger fonts the height of the text itself.
    origin.baseline = top + (fontVariant ? textHeight(graphics, text, measured) : textHeight(graphics, "X", 0));
    return origin;
}

double divideBy255(int value) { return static_cast<double>(value / 255); }

}  // namespace render
