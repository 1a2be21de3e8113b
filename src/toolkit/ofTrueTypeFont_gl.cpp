/*
 * Draws text from the font's coverage atlas with the fixed-function GL pipeline, and so needs a
 * current context. The texture name is created on first draw, and the atlas is uploaded again
 * whenever load has changed its version. Glyph positions come from the same layOut walk that
 * getStringBoundingBox uses, so boxes and drawing agree, except that drawing rounds each pen x
 * down to a whole pixel.
 */
#include <GL/glew.h>

#include "toolkit/ofLog.h"
#include "toolkit/ofTrueTypeFont.h"

void ofTrueTypeFont::drawString(const std::string& text, float x, float y) {
    if (!loaded_) {
        // Once, not on every display: a game without its font draws hundreds of
        // texts a second.
        if (!failureLogged_) {
            ofLog(OF_LOG_ERROR, ofVAString("ofTrueTypeFont::drawString - Error : font not allocated -- line %d in %s",
                                           __LINE__, __FILE__));
            failureLogged_ = true;
        }
        return;
    }
    // The name is created lazily because a font may be loaded and measured before any GL context
    // exists.
    if (textureId_ == 0) glGenTextures(1, &textureId_);
    glBindTexture(GL_TEXTURE_2D, textureId_);
    // Each load bumps atlasVersion_, so a reloaded font, including one that then failed and drew
    // nothing, is uploaded only on its next draw.
    if (uploadedVersion_ != atlasVersion_) {
        // Rows are one byte per pixel, so an alignment of 1 stops GL from expecting padding at the
        // end of rows narrower than four bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Coverage goes to alpha; the quad's colour comes from the current colour.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, atlasWidth_, atlasHeight_, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                     atlas_.data());
        uploadedVersion_ = atlasVersion_;
    }
    // The pushed bits restore the texture, blend and environment settings changed below.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Coverage then acts as opacity over what is already drawn.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const float inverseWidth = 1.0f / static_cast<float>(atlasWidth_);
    const float inverseHeight = 1.0f / static_cast<float>(atlasHeight_);
    // One begin/end pair covers the whole string, with one quad for each inked glyph.
    glBegin(GL_QUADS);
    layOut(text, x, y, [&](const Glyph& g, float penX, float penY) {
        // Whole-pixel columns keep the glyphs crisp.
        const float left = static_cast<float>(static_cast<int>(penX) + g.left);
        const float top = penY - static_cast<float>(g.top);
        const float right = left + static_cast<float>(g.width);
        const float bottom = top + static_cast<float>(g.height);
        // The atlas is uploaded with its top row first, so v0 belongs to the glyph's top edge.
        const float u0 = static_cast<float>(g.atlasX) * inverseWidth;
        const float v0 = static_cast<float>(g.atlasY) * inverseHeight;
        const float u1 = static_cast<float>(g.atlasX + g.width) * inverseWidth;
        const float v1 = static_cast<float>(g.atlasY + g.height) * inverseHeight;
        glTexCoord2f(u0, v0); glVertex2f(left, top);
        glTexCoord2f(u1, v0); glVertex2f(right, top);
        glTexCoord2f(u1, v1); glVertex2f(right, bottom);
        glTexCoord2f(u0, v1); glVertex2f(left, bottom);
    });
    glEnd();
    glPopAttrib();
    // The unbind comes after the pop because GL_TEXTURE_BIT restores the binding that was current
    // at the push.
    glBindTexture(GL_TEXTURE_2D, 0);
}
