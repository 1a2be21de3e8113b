/*
 * Rasterises the 95 printable ASCII characters of a font file once, with FreeType, into a single
 * one-byte-per-pixel coverage atlas. load reads the whole file, opens a face from memory, and
 * checks the line height and every glyph's advance, size and bearing against a limit derived from
 * the pixel size. Each glyph's bitmap is first kept in its own buffer, then packRows places the
 * glyphs in rows and the buffers are copied into the atlas. glyph, coverage, advanceOf and
 * getStringBoundingBox read that result; any failed load leaves loaded_ false and every glyph
 * empty.
 */
#include "toolkit/ofTrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "toolkit/ofFileRead.h"
#include "toolkit/ofLog.h"

namespace {

// FreeType's own messages; its error-string option is off in distribution builds.
const char* freetypeErrorText(FT_Error error) {
#undef FTERRORS_H_
// These macros turn FreeType's error list header into an initializer of {code, message} pairs that
// ends with a null message, which the loop below uses as its end marker.
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
    static const struct {
        int code;
        const char* message;
    } messages[] =
#include FT_ERRORS_H
    for (const auto& entry : messages)
        if (entry.message && entry.code == error) return entry.message;
    return "unknown error";
}

void logFreetypeFailure(const std::string& path, FT_Error error) {
    ofLog(OF_LOG_ERROR, ofVAString("ofTrueTypeFont::loadFont - %s: %s: FT_Error = %d", path.c_str(),
                                   freetypeErrorText(error), error));
}

void logRefusal(const std::string& path, const std::string& reason) {
    ofLog(OF_LOG_ERROR, ofVAString("ofTrueTypeFont::loadFont - %s: %s", path.c_str(), reason.c_str()));
}

// The FreeType library and face of one load, released however the load ends.
struct freetypeface {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    freetypeface() = default;
    freetypeface(const freetypeface&) = delete;
    freetypeface& operator=(const freetypeface&) = delete;
    ~freetypeface() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// Pixels of a bitmap of any pixel mode as one byte of coverage 0..255 each, rows
// top to bottom. FreeType hands out mono, 2- and 4-bit grey, 8-bit grey and BGRA
// bitmaps (bitmap fonts keep whatever depth their file has); FT_Bitmap_Convert
// brings them all to one byte a pixel with num_grays levels, scaled here to 255.
bool copyCoverage(FT_Library library, const FT_Bitmap& source, int& width, int& height,
                  std::vector<unsigned char>& pixels) {
    width = 0;
    height = 0;
    pixels.clear();
    // An empty glyph, such as a space, succeeds with a 0 x 0 result and no pixels.
    if (source.width == 0 || source.rows == 0 || source.buffer == nullptr) return true;
    FT_Bitmap grey;
    FT_Bitmap_Init(&grey);
    if (FT_Bitmap_Convert(library, &source, &grey, 1) != 0 || grey.buffer == nullptr) {
        FT_Bitmap_Done(library, &grey);
        return false;
    }
    width = static_cast<int>(grey.width);
    height = static_cast<int>(grey.rows);
    // Scales each level to 0..255; for example, a mono bitmap converts to 2 levels so 1 becomes
    // 255, and 8-bit grey has 256 levels so 128 stays 128.
    const int levels = grey.num_grays >= 2 ? grey.num_grays : 256;
    const std::ptrdiff_t pitch = grey.pitch;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int row = 0; row < height; ++row) {
        // A negative pitch stores the bottom row first.
        const std::ptrdiff_t line = pitch >= 0 ? row : height - 1 - row;
        // Rows are addressed by the absolute pitch, so padding at the end of each source row is
        // skipped and never copied.
        const unsigned char* source = grey.buffer + line * (pitch >= 0 ? pitch : -pitch);
        unsigned char* target = pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        for (int col = 0; col < width; ++col)
            target[col] = static_cast<unsigned char>(std::min(255, source[col] * 255 / (levels - 1)));
    }
    FT_Bitmap_Done(library, &grey);
    return true;
}

// Packs glyph boxes (with a one-pixel gutter) in rows no wider than rowWidth.
// Returns the height used; writes each glyph's atlas position.
int packRows(std::array<ofTrueTypeFont::Glyph, ofTrueTypeFont::charCount>& glyphs, int rowWidth, int& widest) {
    // Starting at 1 leaves a one-pixel border around the atlas, and each glyph is followed by a
    // one-pixel gap in both directions.
    int penX = 1, penY = 1, rowHeight = 0;
    widest = 1;
    for (ofTrueTypeFont::Glyph& g : glyphs) {
        // A glyph that does not fit starts a new row below the tallest glyph of the current row.
        if (penX + g.width + 1 > rowWidth) {
            penX = 1;
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        g.atlasX = penX;
        g.atlasY = penY;
        penX += g.width + 1;
        rowHeight = std::max(rowHeight, g.height);
        // widest records the pen's end, including the gap, and gives the atlas its used width.
        widest = std::max(widest, penX);
    }
    // For example, two 10 x 12 glyphs at 1024 are placed at x 1 and 12 in one row, giving widest
    // 23 and height 1 + 12 + 1 = 14.
    return penY + rowHeight + 1;
}

int powerOfTwoAtLeast(int value) {
    int p = 1;
    while (p < value) p <<= 1;
    return p;
}

std::string glyphName(int code) {
    // A quote or backslash is escaped, so names read as character literals, for example '\'' in
    // the log.
    if (code == '\'' || code == '\\') return ofVAString("'\\%c'", code);
    return ofVAString("'%c'", code);
}

}  // namespace

bool ofTrueTypeFont::load(const std::string& path, int size, bool antialiased, bool /*fullCharacterSet*/,
                          bool /*makeContours*/, float /*simplifyAmount*/, int dpi) {
    loaded_ = false;
    // Holding this true until success stops drawString from logging a second time for a load that
    // has already logged why it failed.
    failureLogged_ = true;  // each way out below but success logs why
    size_ = size;
    // Everything is reset before any check, so a failed reload leaves nothing from the previous
    // font in place.
    glyphs_ = {};
    atlas_.clear();
    atlasWidth_ = atlasHeight_ = 0;
    lineHeight_ = 0.0f;
    // The version changes even when the load fails, so the atlas is uploaded again after any load.
    ++atlasVersion_;
    if (dpi <= 0) dpi = defaultDpi;
    // dpi has already been defaulted here, so only sizes outside 1..maxSize and a dpi above maxDpi
    // are refused.
    if (size <= 0 || size > maxSize || dpi > maxDpi) {
        logRefusal(path, ofVAString("invalid size %d at %d dpi, font not loaded", size, dpi));
        return false;
    }

    // The file is read whole through the one checked way (never a FIFO or a
    // device, never more than the limit) and handed to FreeType from memory;
    // the bytes outlive the face.
    std::string bytes;
    ofReadableFile file(path, ofFileKind::font);
    if (!file.isOpen() || !file.readAll(bytes)) {
        // A missing file is reported as "no such file"; every other open or read failure uses the
        // file's own explanation.
        const std::string problem = file.opening() == ofFileOpening::missing ? "no such file" : file.problem();
        logRefusal(path, problem + ", font not loaded");
        return false;
    }
    // Because ft is declared after bytes, it is destroyed first, so the face is closed while its
    // memory still exists; every return below releases both.
    freetypeface ft;
    FT_Error error = FT_Init_FreeType(&ft.library);
    if (!error) {
        error = FT_New_Memory_Face(ft.library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                   static_cast<FT_Long>(bytes.size()), 0, &ft.face);
    }
    // FreeType takes character sizes in 1/64 point, so size 12 is passed as 768.
    if (!error) error = FT_Set_Char_Size(ft.face, size * 64, size * 64, static_cast<FT_UInt>(dpi),
                                         static_cast<FT_UInt>(dpi));
    if (error) {
        logFreetypeFailure(path, error);
        return false;
    }

    // Everything a glyph measures must stay within a few times the pixel size;
    // a font that asks for more is damaged and is refused whole, with one log line.
    const int pixelSize = static_cast<int>(std::ceil(size * static_cast<double>(dpi) / 72.0));
    // The cap of atlasLimit - 2 leaves room for the atlas's one-pixel border on both sides.
    const int limit = std::min(glyphSizeFactor * pixelSize, atlasLimit - 2);
    auto refuse = [&](const std::string& why) {
        logRefusal(path, why + ", font not loaded");
        // Clearing the glyphs on refusal drops metrics from glyphs that were measured before the
        // damaged one.
        glyphs_ = {};
        return false;
    };
    auto refuseDamaged = [&](const std::string& what) {
        return refuse(ofVAString("damaged font: %s at size %d, limit %d pixels", what.c_str(), size, limit));
    };
    auto refuseAtlas = [&] {
        return refuse(ofVAString("glyphs need more than a %d x %d atlas at size %d", atlasLimit, atlasLimit, size));
    };
    // The metrics are in 1/64 pixel, and a negative line height or one above the limit is refused.
    const double lineHeight = static_cast<double>(ft.face->size->metrics.height) / 64.0;
    if (!(lineHeight >= 0.0 && lineHeight <= limit))
        return refuseDamaged(ofVAString("line height %.0f pixels", lineHeight));
    lineHeight_ = static_cast<float>(lineHeight);

    // The load target and the render mode must match, or FreeType would hint the outline for one
    // output and render it as the other.
    const FT_Int32 loadFlags = antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
    const FT_Render_Mode renderMode = antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
    const double atlasArea = static_cast<double>(atlasLimit) * atlasLimit;
    double glyphArea = 0.0;
    std::array<std::vector<unsigned char>, charCount> bitmaps;
    for (int i = 0; i < charCount; ++i) {
        const int code = firstChar + i;
        const std::string name = glyphName(code);
        Glyph& g = glyphs_[static_cast<std::size_t>(i)];
        // A character the face cannot load keeps its all-zero glyph, so it neither draws nor
        // advances.
        if (FT_Load_Char(ft.face, static_cast<FT_ULong>(code), loadFlags)) continue;
        const FT_GlyphSlot slot = ft.face->glyph;
        const double advance = static_cast<double>(slot->advance.x) / 64.0;
        if (!(advance >= 0.0 && advance <= limit))
            return refuseDamaged(ofVAString("glyph %s advances %.0f pixels", name.c_str(), advance));
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // Measured before rendering: rendering allocates the whole bitmap.
            FT_BBox box;
            FT_Outline_Get_CBox(&slot->outline, &box);
            // Edges are rounded outward to whole pixels; for example, xMin -40 and xMax 600
            // (-0.625 and 9.375) give 10 - (-1) = 11 pixels.
            const double width = std::ceil(box.xMax / 64.0) - std::floor(box.xMin / 64.0);
            const double height = std::ceil(box.yMax / 64.0) - std::floor(box.yMin / 64.0);
            if (width > limit || height > limit)
                return refuseDamaged(ofVAString("glyph %s is %.0f x %.0f pixels", name.c_str(), width, height));
            // Slots that are not outlines are already bitmaps, so only their size is checked
            // below.
            if (FT_Render_Glyph(slot, renderMode)) continue;
        }
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.width > static_cast<unsigned>(limit) || bitmap.rows > static_cast<unsigned>(limit))
            return refuseDamaged(ofVAString("glyph %s is %u x %u pixels", name.c_str(), bitmap.width, bitmap.rows));
        // The bearings are checked as well so that drawing and bounding boxes stay within a few
        // glyph sizes of the pen.
        if (std::llabs(slot->bitmap_left) > limit || std::llabs(slot->bitmap_top) > limit)
            return refuseDamaged(ofVAString("glyph %s lies %d, %d pixels from its origin", name.c_str(),
                                            slot->bitmap_left, slot->bitmap_top));
        std::vector<unsigned char>& pixels = bitmaps[static_cast<std::size_t>(i)];
        // If conversion fails, copyCoverage has already zeroed the size, so the glyph stays empty
        // with no bearing and no advance.
        if (!copyCoverage(ft.library, bitmap, g.width, g.height, pixels)) continue;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = static_cast<float>(advance);
        // The running area includes the one-pixel gaps, so fonts that could never fit are refused
        // before packing starts.
        glyphArea += static_cast<double>(g.width + 1) * (g.height + 1);
        if (glyphArea > atlasArea) return refuseAtlas();
    }

    // Rows as narrow as lets the atlas fit: 1024 wide for the usual sizes.
    int widest = 1;
    int usedHeight = 0;
    // Tries rows 1024, 2048 and then 4096 wide, keeping the first width whose packed height fits.
    for (int rowWidth = 1024; rowWidth <= atlasLimit; rowWidth *= 2) {
        usedHeight = packRows(glyphs_, rowWidth, widest);
        if (usedHeight <= atlasLimit) break;
    }
    // Reached only when rows 4096 wide still need more than 4096 rows.
    if (usedHeight > atlasLimit) return refuseAtlas();
    // Power-of-two sizes keep old GL drivers happy.
    atlasWidth_ = powerOfTwoAtLeast(widest);
    atlasHeight_ = powerOfTwoAtLeast(usedHeight);
    atlas_.assign(static_cast<std::size_t>(atlasWidth_) * static_cast<std::size_t>(atlasHeight_), 0);
    for (int i = 0; i < charCount; ++i) {
        const Glyph& g = glyphs_[static_cast<std::size_t>(i)];
        const std::vector<unsigned char>& pixels = bitmaps[static_cast<std::size_t>(i)];
        // Empty glyphs have zero height, so nothing is copied for them, and atlas pixels outside
        // the glyphs stay 0.
        for (int row = 0; row < g.height; ++row)
            std::copy_n(pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(g.width), g.width,
                        atlas_.data() + static_cast<std::size_t>(g.atlasY + row) * static_cast<std::size_t>(atlasWidth_) +
                            static_cast<std::size_t>(g.atlasX));
    }
    loaded_ = true;
    failureLogged_ = false;
    return true;
}

const ofTrueTypeFont::Glyph* ofTrueTypeFont::glyph(char c) const {
    // The cast to unsigned char keeps bytes above 127 positive, so they fall past the range and
    // return null; for example, 'A' (65) maps to index 33.
    const int index = static_cast<unsigned char>(c) - firstChar;
    if (index < 0 || index >= charCount) return nullptr;
    return &glyphs_[static_cast<std::size_t>(index)];
}

int ofTrueTypeFont::coverage(char c, int column, int row) const {
    const Glyph* g = glyph(c);
    // Returns 0 when not loaded, when the character is outside the range, or when the pixel lies
    // outside the glyph's bitmap.
    if (!loaded_ || !g || column < 0 || row < 0 || column >= g->width || row >= g->height) return 0;
    return atlas_[static_cast<std::size_t>(g->atlasY + row) * static_cast<std::size_t>(atlasWidth_) +
                  static_cast<std::size_t>(g->atlasX + column)];
}
float ofTrueTypeFont::advanceOf(char c) const {
    // The space's own advance is ignored; for example, 'p' advancing 9 with letter spacing 1 and
    // space size 2 moves the pen 18.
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
    // Not loaded, or no inked glyph, gives a box of zero size at (x, y).
    if (!loaded_) return box;
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    layOut(text, x, y, [&](const Glyph& g, float penX, float penY) {
        const float left = penX + g.left;
        // The bearing counts upward from the baseline, so with y pointing down the top edge is the
        // pen's y minus the bearing.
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
