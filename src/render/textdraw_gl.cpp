/*
 * The GL half of text drawing. Each draw sets the clamped opaque colour, asks placeText for the
 * window-pixel origin and draws with the chosen font. The right-aligned forms first move x left by
 * the text's design-unit width. clearLabelTextures empties the three texture sets held in
 * graphicsclass.
 */
#include <algorithm>
#include <cstddef>

#include "render/graphicsclass.h"
#include "render/textdraw.h"
#include "toolkit/ofGraphics.h"

namespace render {

namespace {

void setTextColour(int r, int g, int b) {
    // Alpha is fixed at 255, so a text is opaque whatever the caller asked for.
    ofSetColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255), 255);
}

}  // namespace

void clearLabelTextures(graphicsclass& graphics) {
    for (ofTexture& texture : graphics.labelTextures) texture.clear();
    for (ofTexture& texture : graphics.secondTextures) texture.clear();
    for (ofTexture& texture : graphics.digitTextures) texture.clear();
}

void drawText(graphicsclass& graphics, int x, int y, const std::string& text, int r, int g, int b, bool centred) {
    setTextColour(r, g, b);
    const textorigin origin = placeText(graphics, x, y, text, centred, 0, false);
    graphics.fonts[0].drawString(text, static_cast<float>(origin.x), static_cast<float>(origin.baseline));
}

void drawTextRight(graphicsclass& graphics, int x, int y, const std::string& text, int r, int g, int b) {
    drawText(graphics, x - textWidthScaled(graphics, text, 0), y, text, r, g, b, false);
}

void drawTextFont(graphicsclass& graphics, int x, int y, const std::string& text, int r, int g, int b, bool centred,
                  int font) {
    setTextColour(r, g, b);
    // The colour is set before this check, so an out-of-range font still changes the current
    // colour.
    if (font < 1 || font > 4) return;
    const textorigin origin = placeText(graphics, x, y, text, centred, font, true);
    graphics.fonts[static_cast<std::size_t>(font)].drawString(text, static_cast<float>(origin.x),
                                                              static_cast<float>(origin.baseline));
}

void drawTextFontRight(graphicsclass& graphics, int x, int y, const std::string& text, int r, int g, int b,
                       bool centred, int font) {
    // With a width of 40 design units at x 700, the text starts at 660. If centred is true,
    // placeText then adds centreX and subtracts half the width.
    drawTextFont(graphics, x - textWidthScaled(graphics, text, font), y, text, r, g, b, centred, font);
}

}  // namespace render
