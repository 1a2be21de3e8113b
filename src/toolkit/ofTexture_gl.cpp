/*
 * Does the GL side of ofTexture, so every method here needs a current GL context. allocate
 * reserves power-of-two storage that is at least as large as the visible size. loadScreenData
 * copies window pixels into the bottom-left corner of that storage, and draw maps only that
 * visible corner onto a quad. clear forgets the size but keeps the texture name, which the next
 * allocate reuses.
 */
#include <GL/glew.h>

#include "toolkit/ofLog.h"
#include "toolkit/ofTexture.h"

namespace {
// Returns the smallest power of two that is at least value, for example 300 gives 512; a value of
// 1 or less gives 1.
int powerOfTwoAtLeast(int value) {
    int p = 1;
    while (p < value) p <<= 1;
    return p;
}
}  // namespace

void ofTexture::allocate(int width, int height, int glFormat) {
    // Sizes below one are raised to one, so the storage is never zero-sized.
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    // The GL name is created only once and is then reused by every later allocate, including after
    // clear.
    if (textureId_ == 0) glGenTextures(1, &textureId_);
    width_ = width;
    height_ = height;
    storageWidth_ = powerOfTwoAtLeast(width);
    storageHeight_ = powerOfTwoAtLeast(height);
    glBindTexture(GL_TEXTURE_2D, textureId_);
    // Nearest filtering copies screen pixels to the screen unblended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A null data pointer only reserves the storage, leaving its contents undefined until
    // loadScreenData fills them.
    glTexImage2D(GL_TEXTURE_2D, 0, glFormat, storageWidth_, storageHeight_, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    allocated_ = true;
}

void ofTexture::loadScreenData(int x, int y, int width, int height) {
    if (!allocated_) return;
    // The check uses the visible size and not the storage size, so a copy never reaches the
    // padding beyond it.
    if (width > width_ || height > height_) {
        ofLog(OF_LOG_ERROR, "image data too big for allocated texture. not uploading...");
        return;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int windowHeight = viewport[3];
    // GL counts rows from the bottom; the texture keeps them bottom-up too.
    glBindTexture(GL_TEXTURE_2D, textureId_);
    // Converts the y-down top edge into GL's bottom-up rows; for example, with a window 600 high,
    // y 10 and height 100, the copy starts at row 490.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, windowHeight - y - height, width, height);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void ofTexture::draw(float x, float y) const {
    if (!allocated_) return;
    // Gives the fraction of the storage that holds pixels; for example, 300 visible in 512 storage
    // gives u of about 0.586.
    const float u = static_cast<float>(width_) / static_cast<float>(storageWidth_);
    const float v = static_cast<float>(height_) / static_cast<float>(storageHeight_);
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, textureId_);
    const float right = x + static_cast<float>(width_);
    const float bottom = y + static_cast<float>(height_);
    glBegin(GL_QUADS);
    // The quad's top edge samples v, which is the highest copied row, so an image stored bottom-up
    // is drawn the right way up.
    glTexCoord2f(0, v); glVertex2f(x, y);
    glTexCoord2f(u, v); glVertex2f(right, y);
    glTexCoord2f(u, 0); glVertex2f(right, bottom);
    glTexCoord2f(0, 0); glVertex2f(x, bottom);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
}

void ofTexture::clear() {
    // Keeps the GL name for reuse; only the allocation is forgotten.
    allocated_ = false;
    // The storage sizes are zeroed as well, and draw, like loadScreenData, does nothing until
    // allocate runs again.
    width_ = height_ = storageWidth_ = storageHeight_ = 0;
}
