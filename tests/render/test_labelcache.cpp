// Number texts and the label texture cache, the cache built in a real window.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <string>

#include "render/fonttestsupport.h"
#include "render/glwindowsupport.h"
#include "render/graphicsclass.h"
#include "render/labelcache.h"
#include "render/textdraw.h"
#include "render/trigtables.h"

// twoDigits and threeDigits pad with leading zeros up to their width but never cut a longer
// number. thousandsText puts a dollar sign in front and commas every three digits, and keeps the
// zeros inside a group, as in 1,000,005. numberWord spells out 21 but gives "Some" for 22.
TEST(NumberTexts, PaddingAndGrouping) {
    EXPECT_EQ(render::twoDigits(7), "07");
    EXPECT_EQ(render::twoDigits(10), "10");
    EXPECT_EQ(render::twoDigits(123), "123");
    EXPECT_EQ(render::twoDigits(-1), "0-1");  // only the size is tested
    EXPECT_EQ(render::threeDigits(5), "005");
    EXPECT_EQ(render::threeDigits(42), "042");
    EXPECT_EQ(render::threeDigits(1234), "1234");
    EXPECT_EQ(render::thousandsText(999), "$999");
    EXPECT_EQ(render::thousandsText(1234), "$1,234");
    EXPECT_EQ(render::thousandsText(2500300), "$2,500,300");
    EXPECT_EQ(render::thousandsText(1000005), "$1,000,005");
    EXPECT_EQ(render::numberWord(21), "Twenty One");
    EXPECT_EQ(render::numberWord(22), "Some");
    EXPECT_EQ(render::swapPairIndex(2), 3);
    EXPECT_EQ(render::swapPairIndex(7), 0);
    EXPECT_EQ(render::halfTurn64(40), 8);
    EXPECT_EQ(render::halfTurn64(-40), -8);
}

TEST(LabelTexts, SlotsAndScoreDigits) {
    auto graphics = std::make_unique<graphicsclass>();
    // The planted text in slot 40 shows that fillLabelTexts overwrites slots it has no text for,
    // leaving them empty.
    graphics->labelTexts[40] = "stale";
    render::fillLabelTexts(*graphics);
    EXPECT_EQ(graphics->labelTexts[0], "TIME");
    EXPECT_EQ(graphics->labelTexts[3], "BEST: 99999:59");
    EXPECT_EQ(graphics->labelTexts[11], "VORTANE");
    EXPECT_EQ(graphics->labelTexts[13], "NEW RECORD");
    EXPECT_EQ(graphics->labelTexts[26], "VORTANE");
    EXPECT_EQ(graphics->labelTexts[27], "");
    EXPECT_EQ(graphics->labelTexts[40], "");
    // labelSlotSpec gives each slot its font and grey level; slot 20 uses font 1 with grey 164.
    EXPECT_EQ(render::labelSlotSpec(5).grey, 164);
    EXPECT_EQ(render::labelSlotSpec(20).font, 1);
    EXPECT_EQ(render::labelSlotSpec(20).grey, 164);

    // resetLabelLayout runs after initLayoutMetrics(0); with that layout the second label sits at
    // (713, 24).
    graphics->initLayoutMetrics(0);
    render::resetLabelLayout(*graphics);
    EXPECT_EQ(graphics->secondLabelX, 713.0f);
    EXPECT_EQ(graphics->secondLabelY, 24.0f);
    EXPECT_EQ(graphics->powersOfTen[9], 1000000000);

    // With 120 the text is "120" and the digits are stored lowest first: 0, 2, 1.
    render::splitScoreDigits(*graphics, 120);
    EXPECT_EQ(graphics->digitText, "120");
    EXPECT_EQ(graphics->scoreDigitCount, 3);
    EXPECT_EQ(graphics->scoreDigits[0], 0);
    EXPECT_EQ(graphics->scoreDigits[1], 2);
    EXPECT_EQ(graphics->scoreDigits[2], 1);
}

class LabelCacheWindow : public ::testing::Test {
protected:
    // The window, screen, profile-0 layout, windowed font sizes, loaded font and trig tables are
    // all set up before any texture is built, because building draws text into GL textures.
    void SetUp() override {
        ASSERT_TRUE(testwindow::open(768, 480)) << testwindow::failure();
        testwindow::setUpScreen(768, 480);
        graphics->initLayoutMetrics(0);
        graphics->fontSizes = render::windowedFontSizes();
        render::loadFontFrom(*graphics, testFont());
        render::buildTrigTables(trig);
    }
    std::unique_ptr<graphicsclass> graphics = std::make_unique<graphicsclass>();
    trigtabledata trig;
};

TEST_F(LabelCacheWindow, BuildsEveryTextureAtItsTextsSize) {
    // Both flags are set beforehand so that the checks can show buildTextCache clearing them.
    graphics->textCacheDirty = 1;
    graphics->labelRefreshDone = 1;
    render::buildTextCache(*graphics, trig);
    EXPECT_EQ(graphics->textCacheDirty, 0);
    EXPECT_EQ(graphics->labelRefreshDone, 0);
    for (int slot = 0; slot < render::builtLabelCount; ++slot) {
        const std::string& text = graphics->labelTexts[static_cast<std::size_t>(slot)];
        const int font = render::labelSlotSpec(slot).font;
        const ofTexture& texture = graphics->labelTextures[static_cast<std::size_t>(slot)];
        ASSERT_TRUE(texture.isAllocated()) << slot;
        // Each built texture is its text measured in the slot's font, plus 2 pixels on each axis.
        EXPECT_EQ(texture.getWidth(), render::textWidth(*graphics, text, font) + 2) << slot;
        EXPECT_EQ(texture.getHeight(), render::textHeight(*graphics, text, font) + 2) << slot;
    }
    // Slots from builtLabelCount up to labelTextureCount get no texture.
    for (int slot = render::builtLabelCount; slot < graphicsclass::labelTextureCount; ++slot)
        EXPECT_FALSE(graphics->labelTextures[static_cast<std::size_t>(slot)].isAllocated()) << slot;
    // All sixty second textures share the size measured on ":66".
    const float width = static_cast<float>(render::textWidth(*graphics, ":66", 0) + 2);
    EXPECT_EQ(graphics->secondTextureSize.width, width);
    for (const ofTexture& texture : graphics->secondTextures) EXPECT_EQ(texture.getWidth(), width);
    // The digit textures are measured in font 1.
    EXPECT_EQ(graphics->digitTextures[7].getWidth(), render::textWidth(*graphics, "7", 1) + 2);

    // A mode change releases them all and asks for a rebuild.
    render::clearLabelTextures(*graphics);
    // After clearLabelTextures no label texture and no digit texture is allocated.
    for (const ofTexture& texture : graphics->labelTextures) EXPECT_FALSE(texture.isAllocated());
    for (const ofTexture& texture : graphics->digitTextures) EXPECT_FALSE(texture.isAllocated());
}

TEST_F(LabelCacheWindow, TexturesHoldTheirTextOnBlack) {
    render::buildTextCache(*graphics, trig);
    // Draw label 0 ("TIME", white) where the texture HUD puts the left labels.
    ofClear(40, 40, 40);
    render::drawLabelLeft(*graphics, 0, 100);
    const ofTexture& texture = graphics->labelTextures[0];
    const int w = static_cast<int>(texture.getWidth());
    const int h = static_cast<int>(texture.getHeight());
    int white = 0;
    int black = 0;
    // drawLabelLeft at y 100 is checked over the region starting at (15, 104), the size of the
    // texture.
    for (int y = 104; y < 104 + h; ++y) {
        for (int x = 15; x < 15 + w; ++x) {
            const auto p = testwindow::pixel(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++black;
        }
    }
    EXPECT_GT(white, 20) << "the text's ink";
    // More than a third of the region must be pure black, which makes it the texture's background
    // and not the grey clear colour.
    EXPECT_GT(black, w * h / 3) << "the black background";
    // Two pixels past the texture's right edge, at half its height, the grey clear colour still
    // shows.
    EXPECT_EQ(testwindow::pixel(15 + w + 2, 104 + h / 2), (std::array<int, 3>{40, 40, 40})) << "nothing beyond";
}
