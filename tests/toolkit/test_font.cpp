#include <gtest/gtest.h>

#include <cmath>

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
    EXPECT_NE(err.find("ofTrueTypeFont::loadFont - data/no-such-font.ttf:"), std::string::npos) << err;
    EXPECT_NE(err.find("FT_Error = "), std::string::npos);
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
