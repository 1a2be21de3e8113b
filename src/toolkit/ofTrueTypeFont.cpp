#include "toolkit/ofTrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "toolkit/ofLog.h"

namespace {
const char* freetypeErrorText(FT_Error error) {
    const char* text = FT_Error_String(error);
    return text ? text : "unknown error";
}
}  // namespace

bool ofTrueTypeFont::load(const std::string& path, int size, bool antialiased, bool /*fullCharacterSet*/,
                          bool /*makeContours*/, float /*simplifyAmount*/, int dpi) {
    loaded_ = false;
    size_ = size;
    glyphs_ = {};
    atlas_.clear();
    atlasWidth_ = atlasHeight_ = 0;
    lineHeight_ = 0.0f;
    ++atlasVersion_;
    if (dpi <= 0) dpi = defaultDpi;

    FT_Library library = nullptr;
    FT_Error error = FT_Init_FreeType(&library);
    if (error) {
        ofLog(OF_LOG_ERROR, ofVAString("ofTrueTypeFont::loadFont - %s: %s: FT_Error = %d", path.c_str(),
                                       freetypeErrorText(error), error));
        return false;
    }
    FT_Face face = nullptr;
    error = FT_New_Face(library, path.c_str(), 0, &face);
    if (!error && size > 0) error = FT_Set_Char_Size(face, size * 64, size * 64, dpi, dpi);
    if (error || size <= 0) {
        ofLog(OF_LOG_ERROR, ofVAString("ofTrueTypeFont::loadFont - %s: %s: FT_Error = %d", path.c_str(),
                                       size <= 0 ? "invalid size" : freetypeErrorText(error), error));
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }
    lineHeight_ = static_cast<float>(face->size->metrics.height) / 64.0f;

    // Render every glyph, then pack them in rows into one atlas.
    std::array<std::vector<unsigned char>, charCount> bitmaps;
    const FT_Int32 flags = FT_LOAD_RENDER | (antialiased ? FT_LOAD_TARGET_NORMAL : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME));
    for (int i = 0; i < charCount; ++i) {
        Glyph& g = glyphs_[i];
        if (FT_Load_Char(face, static_cast<FT_ULong>(firstChar + i), flags)) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        g.width = static_cast<int>(bitmap.width);
        g.height = static_cast<int>(bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        std::vector<unsigned char>& pixels = bitmaps[i];
        pixels.assign(static_cast<size_t>(g.width) * g.height, 0);
        for (int row = 0; row < g.height; ++row) {
            const unsigned char* source = bitmap.buffer + row * bitmap.pitch;
            for (int col = 0; col < g.width; ++col) {
                unsigned char value;
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                    value = (source[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
                else
                    value = source[col];
                pixels[static_cast<size_t>(row) * g.width + col] = value;
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const int maxWidth = 1024;
    int penX = 1, penY = 1, rowHeight = 0, widest = 0;
    for (int i = 0; i < charCount; ++i) {
        Glyph& g = glyphs_[i];
        if (penX + g.width + 1 > maxWidth) {
            penX = 1;
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        g.atlasX = penX;
        g.atlasY = penY;
        penX += g.width + 1;
        rowHeight = std::max(rowHeight, g.height);
        widest = std::max(widest, penX);
    }
    // Power-of-two sizes keep old GL drivers happy.
    auto roundUp = [](int v) { int p = 1; while (p < v) p <<= 1; return p; };
    atlasWidth_ = roundUp(std::max(widest, 1));
    atlasHeight_ = roundUp(std::max(penY + rowHeight + 1, 1));
    atlas_.assign(static_cast<size_t>(atlasWidth_) * atlasHeight_, 0);
    for (int i = 0; i < charCount; ++i) {
        const Glyph& g = glyphs_[i];
        for (int row = 0; row < g.height; ++row)
            std::copy_n(bitmaps[i].data() + static_cast<size_t>(row) * g.width, g.width,
                        atlas_.data() + static_cast<size_t>(g.atlasY + row) * atlasWidth_ + g.atlasX);
    }
    loaded_ = true;
    return true;
}

const ofTrueTypeFont::Glyph* ofTrueTypeFont::glyph(char c) const {
    const int index = static_cast<unsigned char>(c) - firstChar;
    if (index < 0 || index >= charCount) return nullptr;
    return &glyphs_[static_cast<size_t>(index)];
}

float ofTrueTypeFont::advanceOf(char c) const {
    if (c == ' ') {
        const Glyph* p = glyph('p');
        return (p ? p->advance : 0.0f) * letterSpacing_ * spaceSize_;
    }
    const Glyph* g = glyph(c);
    return g ? g->advance * letterSpacing_ : 0.0f;
}

ofRectangle ofTrueTypeFont::getStringBoundingBox(const std::string& text, float x, float y) const {
    ofRectangle box;
    box.x = x;
    box.y = y;
    if (!loaded_) return box;
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    layOut(text, x, y, [&](const Glyph& g, float penX, float penY) {
        const float left = penX + g.left;
        const float top = penY - g.top;
        const float right = left + g.width;
        const float bottom = top + g.height;
        if (!any) {
            minX = left; minY = top; maxX = right; maxY = bottom;
            any = true;
        } else {
            minX = std::min(minX, left);
            minY = std::min(minY, top);
            maxX = std::max(maxX, right);
            maxY = std::max(maxY, bottom);
        }
    });
    if (any) {
        box.x = minX;
        box.y = minY;
        box.width = maxX - minX;
        box.height = maxY - minY;
    }
    return box;
}
