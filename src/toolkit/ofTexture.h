#pragma once
// A GL texture that holds a copy of a screen region. The size bookkeeping is
// plain data; allocating, copying and drawing need the GL context
// (ofTexture_gl.cpp). The destructor releases nothing: at exit the context is
// already gone, and a live texture is reused by the next allocate.
class ofTexture {
public:
    ofTexture() = default;
    ofTexture(const ofTexture&) = delete;
    ofTexture& operator=(const ofTexture&) = delete;

    void allocate(int width, int height, int glFormat);
    // Copies the window region whose top-left corner is (x, y) (y down) into the
    // texture; refused with a log line when larger than the allocation.
    void loadScreenData(int x, int y, int width, int height);
    // Draws at its own pixel size with its top-left at (x, y), y down.
    void draw(float x, float y) const;
    void clear();

    bool isAllocated() const { return allocated_; }
    float getWidth() const { return static_cast<float>(width_); }
    float getHeight() const { return static_cast<float>(height_); }

private:
    unsigned textureId_ = 0;
    bool allocated_ = false;
    int width_ = 0;
    int height_ = 0;
    int storageWidth_ = 0;   // power-of-two storage behind the visible size
    int storageHeight_ = 0;
};
