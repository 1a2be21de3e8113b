#pragma once
// A TrueType font rasterised once at a pixel size. Measuring works without a
// window; drawing (ofTrueTypeFont_gl.cpp) uploads the glyph atlas to a GL
// texture on first use and draws textured quads in the current colour.
#include <array>
#include <string>
#include <vector>

#include "toolkit/ofRectangle.h"

class ofTrueTypeFont {
public:
    static constexpr int firstChar = 32;   // the default character range: printable ASCII
    static constexpr int charCount = 95;
    static constexpr int defaultDpi = 96;
    // Limits that keep a damaged font from exhausting memory: no glyph larger
    // than a few times the pixel size on either side, and one atlas texture of
    // at most atlasLimit pixels square (what any GL driver can hold).
    static constexpr int glyphSizeFactor = 4;
    static constexpr int atlasLimit = 4096;
    static constexpr int maxSize = 2048;    // in points; no screen needs more
    static constexpr int maxDpi = 2400;

    ofTrueTypeFont() = default;
    // The GL texture is not released here: at exit the context is already gone.
    ~ofTrueTypeFont() = default;
    ofTrueTypeFont(const ofTrueTypeFont&) = delete;
    ofTrueTypeFont& operator=(const ofTrueTypeFont&) = delete;

    // Loads the file at a size in pixels (dpi 0 means the default 96), read as a
    // font (toolkit/ofFileRead.h: a regular file of at most 16 MiB). On failure
    // (no file, not a regular file, too large, not a font, no glyphs at that
    // size, glyphs or atlas past the limits above) logs one line saying why,
    // and the font measures every text as empty and draws nothing, silently.
    bool load(const std::string& path, int size, bool antialiased = true, bool fullCharacterSet = false,
              bool makeContours = false, float simplifyAmount = 0.3f, int dpi = 0);
    bool isLoaded() const { return loaded_; }
    int getSize() const { return size_; }

    void setLetterSpacing(float spacing) { letterSpacing_ = spacing; }
    float getLetterSpacing() const { return letterSpacing_; }
    // A space advances by the advance of 'p' x letter spacing x space size.
    void setSpaceSize(float size) { spaceSize_ = size; }
    float getSpaceSize() const { return spaceSize_; }
    float getLineHeight() const { return lineHeight_; }

    // Box of the inked pixels of the text drawn with its baseline at (x, y), y down.
    ofRectangle getStringBoundingBox(const std::string& text, float x, float y) const;
    // Draws the text with its baseline starting at (x, y) in window pixels (y down).
    // A font that is not loaded logs that once, unless its load already said why.
    void drawString(const std::string& text, float x, float y);

    // Glyph metrics in pixels, for tests and layout.
    struct Glyph {
        int width = 0, height = 0;     // bitmap size
        int left = 0, top = 0;         // bearing: left of the origin, top above the baseline
        float advance = 0.0f;          // pen advance before letter spacing
        int atlasX = 0, atlasY = 0;    // position in the atlas
    };
    const Glyph* glyph(char c) const;
    // Coverage 0..255 of one pixel of a glyph's bitmap (0 outside it), for tests.
    int coverage(char c, int column, int row) const;
    int getAtlasWidth() const { return atlasWidth_; }
    int getAtlasHeight() const { return atlasHeight_; }

private:
    float advanceOf(char c) const;
    // Walks the text as it is set: calls inked(glyph, penX, penY) for every glyph
    // with pixels, pen at its origin; a newline returns the pen to x, one line down.
    template <typename Inked>
    void layOut(const std::string& text, float x, float y, Inked inked) const {
        float penX = x;
        float penY = y;
        for (char c : text) {
            if (c == '\n') {
                penX = x;
                penY += lineHeight_;
                continue;
            }
            const Glyph* g = glyph(c);
            if (g && c != ' ' && g->width > 0 && g->height > 0) inked(*g, penX, penY);
            penX += advanceOf(c);
        }
    }

    bool loaded_ = false;
    bool failureLogged_ = false;     // why the font is not loaded has been logged
    int size_ = 0;
    float letterSpacing_ = 1.0f;
    float spaceSize_ = 1.0f;
    float lineHeight_ = 0.0f;
    std::array<Glyph, charCount> glyphs_{};
    // One-channel coverage atlas, rows top to bottom.
    std::vector<unsigned char> atlas_;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    unsigned atlasVersion_ = 0;      // bumped on every load so drawing re-uploads
    unsigned uploadedVersion_ = 0;
    unsigned textureId_ = 0;         // GL texture name, 0 until first drawn
};
