/*
 * Renders HUD label, second and digit texts into textures. Each text is drawn on a black patch at
 * the design origin in the window, and that region is copied back with loadScreenData. The
 * textures are later drawn at design positions mapped through the letterbox. Because captures draw
 * into the window, buildTextCache must run before the display clears it, which is why drawDisplay
 * calls it first through refreshTextCache whenever textCacheDirty is set. While scaledMode is set,
 * captures start at the letterbox offset. labelRefreshDone allows only one drawCachedLabel capture
 * until buildTextCache resets it.
 */
#include <GL/glew.h>

#include <cstddef>

#include "app/zarvivort.h"
#include "render/graphicsclass.h"
#include "render/labelcache.h"
#include "render/textdraw.h"
#include "toolkit/ofGraphics.h"

namespace render {

namespace {

constexpr int numberGrey = 215;
constexpr float labelLeftX = 15.0f;
constexpr float labelTopY = 6.0f;
constexpr int topRightPosition = 17;
constexpr int digitRightPosition = 19;

bool validSlot(int slot) { return slot >= 0 && slot < graphicsclass::labelTextureCount; }

// Window pixel of the design origin, where a capture's text starts.
int captureX(const graphicsclass& graphics) {
    // Truncates the offset: with letterboxOffsetX 96.0 the capture starts at window x 96.
    return graphics.scaledMode ? static_cast<int>(graphics.letterboxOffsetX) : 0;
}
int captureY(const graphicsclass& graphics) {
    return graphics.scaledMode ? static_cast<int>(graphics.letterboxOffsetY) : 0;
}

// Texture positions while fullscreen are mapped without truncation.
float texturePixelX(const graphicsclass& graphics, float x) {
    // Example: design x 15 with scale 2.25 and offset 96 maps to 129.75.
    return graphics.scaledMode ? static_cast<float>(graphics.toScreenX(x)) : x;
}
float texturePixelY(const graphicsclass& graphics, float y) {
    return graphics.scaledMode ? static_cast<float>(graphics.toScreenY(y)) : y;
}

void drawCaptureText(graphicsclass& graphics, const std::string& text, int font, int grey) {
    // The design point (0, -4) puts the text's top on the design origin.
    if (font == 0)
        drawText(graphics, 0, -4, text, grey, grey, grey, false);
    else
        drawTextFont(graphics, 0, -4, text, grey, grey, grey, false, font);
}

// Black under the region a capture copies; only that region reaches the texture,
// so clearing the rest of the window would only cost time.
void blackBackground(const graphicsclass& graphics, int width, int height) {
    ofSetColor(0, 0, 0);
    ofDrawRectangle(static_cast<float>(captureX(graphics)), static_cast<float>(captureY(graphics)),
                    static_cast<float>(width), static_cast<float>(height));
}

// The text on black, two pixels larger than its box each way.
void captureText(graphicsclass& graphics, ofTexture& texture, const std::string& text, int font, int grey) {
    const int width = textWidth(graphics, text, font) + 2;
    const int height = textHeight(graphics, text, font) + 2;
    // The texture is allocated and the black patch is drawn before the text, so the copied region
    // holds only this text. The copy reads from the same origin the text was drawn at.
    texture.allocate(width, height, GL_RGB);
    blackBackground(graphics, width, height);
    drawCaptureText(graphics, text, font, grey);
    texture.loadScreenData(captureX(graphics), captureY(graphics), width, height);
}

void drawTextureAt(const graphicsclass& graphics, const ofTexture& texture, float x, float y) {
    ofSetColor(255, 255, 255);
    texture.draw(texturePixelX(graphics, x), texturePixelY(graphics, y));
}

}  // namespace

void buildTextCache(graphicsclass& graphics, const trigtabledata& /*trig*/) {
    // The dirty flag is cleared first, so the next display does not rebuild again.
    graphics.textCacheDirty = 0;
    graphics.labelRefreshDone = 0;
    fillLabelTexts(graphics);
    // Texture k is captured from labelTexts[k], which fillLabelTexts has just set from slot k of
    // the table.
    for (int slot = 0; slot < builtLabelCount; ++slot) {
        const labelslot& shape = labelSlotSpec(slot);
        captureText(graphics, graphics.labelTextures[static_cast<std::size_t>(slot)],
                    graphics.labelTexts[static_cast<std::size_t>(slot)], shape.font, shape.grey);
    }

    // Every second texture shares the size of the widest-looking one.
    const int secondWidth = textWidth(graphics, ":66", 0) + 2;
    const int secondHeight = textHeight(graphics, ":66", 0) + 2;
    graphics.secondTextureSize = ofRectangle{0.0f, 0.0f, static_cast<float>(secondWidth),
                                             static_cast<float>(secondHeight)};
    // Texture i shows ":" plus two digits, so i = 7 shows ":07".
    for (int i = 0; i < graphicsclass::secondTextureCount; ++i) {
        ofTexture& texture = graphics.secondTextures[static_cast<std::size_t>(i)];
        texture.allocate(secondWidth, secondHeight, GL_RGB);
        blackBackground(graphics, secondWidth, secondHeight);
        drawText(graphics, 0, -4, ":" + twoDigits(i), numberGrey, numberGrey, numberGrey, false);
        texture.loadScreenData(captureX(graphics), captureY(graphics), secondWidth, secondHeight);
    }

    // Sets the layout numbers and powers of ten before the digits are captured in font 1 at grey
    // 215.
    resetLabelLayout(graphics);
    for (int digit = 0; digit < graphicsclass::digitTextureCount; ++digit)
        captureText(graphics, graphics.digitTextures[static_cast<std::size_t>(digit)], std::to_string(digit), 1,
                    numberGrey);
    graphics.labelRefreshDone = 0;
}

void refreshTextCache(zarvivort& app) { buildTextCache(app.graphics, app.trigtables); }

void drawCachedLabel(graphicsclass& graphics, int slot, const std::string& text) {
    // After one capture this does nothing until buildTextCache clears labelRefreshDone.
    if (graphics.labelRefreshDone || !validSlot(slot)) return;
    graphics.labelTexts[static_cast<std::size_t>(slot)] = text;
    int x = 15;
    int y = 6;
    // Scaled: the text is drawn at design (0, -4) and copied from the letterbox offset. Unscaled:
    // it is drawn at (15, 2) and copied from (15, 6), the same 4-pixel gap as a capture at y -4
    // read from 0.
    if (graphics.scaledMode) {
        drawText(graphics, 0, -4, text, 255, 255, 255, false);
        x = captureX(graphics);
        y = captureY(graphics);
    } else {
        drawText(graphics, 15, 2, text, 255, 255, 255, false);
    }
    // The copied size is measured with font 0, which is the font the text was drawn in.
    graphics.labelTextures[static_cast<std::size_t>(slot)].loadScreenData(x, y, textWidth(graphics, text, 0) + 2,
                                                                          textHeight(graphics, text, 0) + 2);
    graphics.labelRefreshDone = 1;
}

void drawLabelLeft(graphicsclass& graphics, int slot, int y) {
    if (!validSlot(slot)) return;
    drawTextureAt(graphics, graphics.labelTextures[static_cast<std::size_t>(slot)], labelLeftX,
                  static_cast<float>(y + 4));
}

void drawLabelTop(graphicsclass& graphics, int slot, int x) {
    if (!validSlot(slot)) return;
    drawTextureAt(graphics, graphics.labelTextures[static_cast<std::size_t>(slot)], static_cast<float>(x) + labelLeftX,
                  labelTopY);
}

void drawLabelTopRight(graphicsclass& graphics, int slot, int offset) {
    if (!validSlot(slot)) return;
    const ofTexture& texture = graphics.labelTextures[static_cast<std::size_t>(slot)];
    // The label's right edge ends here. On profile 0, position 17 is 133, which gives 635 minus
    // offset.
    const float right =
        static_cast<float>(graphics.layoutWidth - graphics.layoutPositions[topRightPosition] - offset);
    ofSetColor(255, 255, 255);
    // The texture width is subtracted after mapping, because the texture is sized in window
    // pixels.
    texture.draw(texturePixelX(graphics, right) - texture.getWidth(), texturePixelY(graphics, labelTopY));
}

void drawScoreDigits(graphicsclass& graphics, int number) {
    splitScoreDigits(graphics, number);
    // Right-aligns the number: layoutWidth minus position 19 minus the width of the number in font
    // 1, minus 4 more.
    graphics.scoreDigitsX = static_cast<float>(graphics.layoutWidth - graphics.layoutPositions[digitRightPosition] -
                                               textWidthScaled(graphics, graphics.digitText, 1) - 4);
    // On profile 0, position 21 is 35, so the digits step 36 design units apart.
    const float pitch = static_cast<float>(graphics.layoutPositions[digitPitchPosition] + 1);
    const int count = graphics.scoreDigitCount;
    for (int i = 0; i < count && i < static_cast<int>(graphics.scoreDigits.size()); ++i) {
        // scoreDigits is least significant first, so count - 1 - i walks from the most significant
        // digit: for 407, i = 0 reads index 2, which holds 4.
        const int digit = graphics.scoreDigits[static_cast<std::size_t>(count - 1 - i)];
        drawTextureAt(graphics, graphics.digitTextures[static_cast<std::size_t>(digit)],
                      graphics.scoreDigitsX + static_cast<float>(i) * pitch, labelTopY);
    }
}

}  // namespace render
