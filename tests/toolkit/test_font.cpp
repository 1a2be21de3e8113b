#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "save/hostilefiles.h"
#include "save/savetestsupport.h"
#include "toolkit/ofTrueTypeFont.h"

namespace {
const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

TEST(TrueTypeFont, MeasuresInkedBoxesAndSpacing) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load(kFontPath, 25));
    EXPECT_TRUE(font.isLoaded());

    const ofRectangle x = font.getStringBoundingBox("X", 0, 0);
    EXPECT_GT(x.width, 10.0f);
    // A capital sits on the baseline: its box ends at y 0 and starts one cap height above.
    EXPECT_NEAR(x.y + x.height, 0.0f, 1.0f);
    EXPECT_LT(x.y, -10.0f);

    // Trailing and leading spaces add no ink; inner spaces move the pen.
    const float plain = font.getStringBoundingBox("AB", 0, 0).width;
    EXPECT_FLOAT_EQ(font.getStringBoundingBox("AB  ", 0, 0).width, plain);
    EXPECT_GT(font.getStringBoundingBox("A B", 0, 0).width, plain);

    // Space size and letter spacing scale the advances as the factors say.
    font.setSpaceSize(0.4f);
    font.setLetterSpacing(0.99f);
    const float p = font.glyph('p')->advance;
    const float spaced = font.getStringBoundingBox("A B", 0, 0).width;
    const float unspaced = font.getStringBoundingBox("AB", 0, 0).width;
    EXPECT_NEAR(spaced - unspaced, p * 0.99f * 0.4f, 1.0f);

    // The box follows the given origin.
    const ofRectangle moved = font.getStringBoundingBox("X", 100, 50);
    EXPECT_FLOAT_EQ(moved.x, x.x + 100);
    EXPECT_FLOAT_EQ(moved.y, x.y + 50);
}

TEST(TrueTypeFont, MissingFileMeasuresEverythingAsEmpty) {
    ofTrueTypeFont font;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(font.load("data/no-such-font.ttf", 12));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[error] ofTrueTypeFont::loadFont - data/no-such-font.ttf: no such file, font not loaded\n");
    const ofRectangle box = font.getStringBoundingBox("HELLO", 3, 4);
    EXPECT_EQ(box.width, 0.0f);
    EXPECT_EQ(box.height, 0.0f);
}

TEST(TrueTypeFont, LargerSizesMeasureLarger) {
    ofTrueTypeFont small, large;
    ASSERT_TRUE(small.load(kFontPath, 12));
    ASSERT_TRUE(large.load(kFontPath, 58));
    const float a = small.getStringBoundingBox("VORTANE", 0, 0).width;
    const float b = large.getStringBoundingBox("VORTANE", 0, 0).width;
    EXPECT_NEAR(b / a, 58.0f / 12.0f, 0.6f);
}

namespace {

std::string corpusFile(const char* name) { return std::string(ZV_SOURCE_DIR) + "/tests/fuzz/corpus/font/" + name; }

// A one-strike BDF font at 16 pixels (12 points at 96 dpi) whose 'A' is 8 x 12
// pixels, column k at grey level columnLevels[k], stored at bitsPerPixel.
std::string writeStripedFont(const std::string& path, int bitsPerPixel, const std::array<int, 8>& columnLevels) {
    std::string row;
    int packed = 0;
    int bitsUsed = 0;
    for (int level : columnLevels) {
        packed = (packed << bitsPerPixel) | level;
        bitsUsed += bitsPerPixel;
        if (bitsUsed == 8) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", packed);
            row += hex;
            packed = 0;
            bitsUsed = 0;
        }
    }
    std::ofstream out(path);
    out << "STARTFONT 2.1\nFONT -test-stripes-medium-r-normal--16-120-96-96-c-80-iso10646-1\n"
        << "SIZE 12 96 96 " << bitsPerPixel << "\nFONTBOUNDINGBOX 8 16 0 -4\n"
        << "STARTPROPERTIES 3\nPIXEL_SIZE 16\nFONT_ASCENT 12\nFONT_DESCENT 4\nENDPROPERTIES\nCHARS 1\n"
        << "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 9 0\nBBX 8 12 0 0\nBITMAP\n";
    for (int r = 0; r < 12; ++r) out << row << "\n";
    out << "ENDCHAR\nENDFONT\n";
    return path;
}

}  // namespace

// FreeType hands bitmap fonts over at the depth their file stores: each depth
// comes out as full-range coverage, and no row is read past its stored width.
TEST(TrueTypeFont, BitmapGlyphsOfEveryDepthBecomeFullRangeCoverage) {
    struct depthcase {
        int bits;
        std::array<int, 8> levels;
    };
    const depthcase cases[] = {{1, {1, 0, 1, 1, 0, 0, 0, 1}},
                               {2, {0, 1, 2, 3, 3, 2, 1, 0}},
                               {4, {0, 1, 5, 9, 15, 3, 0, 7}},
                               {8, {0, 17, 100, 200, 255, 1, 0, 64}}};
    const std::string path = testing::TempDir() + "stripes.bdf";
    for (const depthcase& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits");
        ofTrueTypeFont font;
        ASSERT_TRUE(font.load(writeStripedFont(path, c.bits, c.levels), 12));
        const ofTrueTypeFont::Glyph* a = font.glyph('A');
        ASSERT_EQ(a->width, 8);
        ASSERT_EQ(a->height, 12);
        const int top = (1 << c.bits) - 1;
        for (int row = 0; row < 12; ++row)
            for (int col = 0; col < 8; ++col)
                ASSERT_EQ(font.coverage('A', col, row), c.levels[static_cast<std::size_t>(col)] * 255 / top)
                    << col << "," << row;
    }
    std::remove(path.c_str());
}

// The font that once read out of bounds: 2-bit grey glyphs 32 pixels wide.
TEST(TrueTypeFont, TwoBitGreyFontLoadsItsOwnSize) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load(corpusFile("repro_gray2.bdf"), 12));
    const ofTrueTypeFont::Glyph* a = font.glyph('A');
    ASSERT_EQ(a->width, 32);
    ASSERT_EQ(a->height, 16);
    for (int row = 0; row < a->height; ++row)
        for (int col = 0; col < a->width; ++col) ASSERT_EQ(font.coverage('A', col, row), 170);
    // Its only strike is 16 pixels: the larger sizes fail and log why.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(font.load(corpusFile("repro_gray2.bdf"), 25));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("invalid pixel size"), std::string::npos);
}

TEST(TrueTypeFont, MonochromeRenderingGivesFullCoverageOnly) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load(kFontPath, 25, false));
    const ofTrueTypeFont::Glyph* o = font.glyph('O');
    ASSERT_GT(o->width, 10);
    int inked = 0;
    for (int row = 0; row < o->height; ++row)
        for (int col = 0; col < o->width; ++col) {
            const int value = font.coverage('O', col, row);
            ASSERT_TRUE(value == 0 || value == 255) << value;
            inked += value == 255;
        }
    EXPECT_GT(inked, o->width * 2);
}

// A damaged font whose glyphs are tens of thousands of pixels at 12 px once took
// gigabytes; it is refused at every size the game loads, before any glyph is
// rendered, and the same font object loads a sound font afterwards.
TEST(TrueTypeFont, HugeGlyphsAreRefusedWithOneLogLine) {
    ofTrueTypeFont font;
    for (int size : {12, 25, 38, 51, 58}) {
        SCOPED_TRACE(size);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(font.load(corpusFile("repro_huge_glyph.ttf"), size));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("damaged font: glyph"), std::string::npos) << log;
        EXPECT_NE(log.find("font not loaded"), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(font.getStringBoundingBox("HELLO", 0, 0).width, 0.0f);
        EXPECT_EQ(font.getAtlasWidth(), 0);
    }
    ASSERT_TRUE(font.load(kFontPath, 12));
    EXPECT_GT(font.getStringBoundingBox("HELLO", 0, 0).width, 20.0f);
}

TEST(TrueTypeFont, SizesOutsideTheLimitsAreRefused) {
    for (int size : {0, -12, ofTrueTypeFont::maxSize + 1}) {
        ofTrueTypeFont font;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(font.load(kFontPath, size)) << size;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("invalid size"), std::string::npos) << size;
    }
}

// Fullscreen sizes grow with the screen: the atlas rows widen so that a 4K
// screen's largest font still fits one 4096 x 4096 texture, and a size whose
// glyphs cannot fit is refused rather than allocated.
TEST(TrueTypeFont, AtlasGrowsToTheLimitAndNoFurther) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.load(kFontPath, 262));  // font 4 on a 3840x2160 screen
    EXPECT_GT(font.getAtlasWidth(), 1024);
    EXPECT_LE(font.getAtlasWidth(), ofTrueTypeFont::atlasLimit);
    EXPECT_LE(font.getAtlasHeight(), ofTrueTypeFont::atlasLimit);
    EXPECT_GT(font.getStringBoundingBox("W", 0, 0).width, 250.0f);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(font.load(kFontPath, 1000));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("atlas"), std::string::npos);
}

namespace {

// In a child: five fonts loaded from `path` at the game's window sizes, each
// drawn a hundred times, as a hundred displays would. The number of fonts
// that loaded.
int loadAtEverySizeAndDraw(const std::string& path) {
    std::array<ofTrueTypeFont, 5> fonts;
    const int sizes[] = {12, 25, 38, 51, 58};
    int loaded = 0;
    for (std::size_t k = 0; k < fonts.size(); ++k) loaded += fonts[k].load(path, sizes[k]) ? 1 : 0;
    for (int display = 0; display < 100; ++display)
        for (ofTrueTypeFont& font : fonts) font.drawString("VORTANE", 10, 20);
    return loaded;
}

}  // namespace

// A font that failed once logged "font not allocated" on every draw, hundreds
// of lines a second, and a FIFO in its place hung the game. Whatever stands in
// its place, the load says why once per size and never blocks.
TEST(TrueTypeFont, AFontThatCannotLoadSaysSoOncePerSizeAndNeverBlocks) {
    TempDataHome home;
    std::vector<hostilefiles::placement> places = hostilefiles::nonRegularPlacements();
    places.push_back({"missing", [](const std::string&, std::string&) { return true; }});
    places.push_back({"empty", [](const std::string& path, std::string&) {
                          writeFileText(path, "");
                          return true;
                      }});
    places.push_back({"larger than a font may be", [](const std::string& path, std::string&) {
                          return hostilefiles::makeSparseFile(path, 17 << 20);
                      }});
    const std::string reasons[] = {"is a FIFO, not a regular file",
                                   "is a character device, not a regular file",
                                   "is a character device, not a regular file",
                                   "is a folder, not a regular file",
                                   "is a socket, not a regular file",
                                   "no such file",
                                   "invalid stream operation: FT_Error = 85",
                                   "holds 17825792 bytes, more than the 16 MiB a font may hold"};
    ASSERT_EQ(places.size(), std::size(reasons));
    for (std::size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(places[i].what);
        const std::string path = home.root + "/font" + std::to_string(i) + ".ttf";
        if (!places[i].makeAt(path)) continue;
        const std::string logPath = home.root + "/font.log";
        EXPECT_EQ(hostilefiles::runInChild(logPath, 20, [&] { return loadAtEverySizeAndDraw(path); }), 0);
        const std::string log = readFileText(logPath);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5) << log.substr(0, 2000);
        EXPECT_EQ(hostilefiles::linesHolding(log, "[error] ofTrueTypeFont::loadFont - " + path + ": " + reasons[i]), 5)
            << log.substr(0, 2000);
    }

    // A font never loaded says so on its first draw only.
    ofTrueTypeFont never;
    testing::internal::CaptureStderr();
    for (int display = 0; display < 100; ++display) never.drawString("X", 0, 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("ofTrueTypeFont::drawString - Error : font not allocated"), std::string::npos) << log;
}
