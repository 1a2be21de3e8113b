// Font sizes, measuring and text placement with a real font, and the ink of drawn
// texts read back from a real window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/platformcalls.h"
#include "app/windowmode.h"
#include "game/gameclass.h"
#include "render/fonttestsupport.h"
#include "render/glwindowsupport.h"
#include "render/graphicsclass.h"
#include "render/textdraw.h"
#include "save/savetestsupport.h"
#include "toolkit/ofUtils.h"

namespace {

// Each fixture owns a fresh graphics object with windowed layout, windowed font sizes and the test
// font, so tests share no font state.
struct textfixture {
    // Declared before graphics so the reference binds to an object already built; members
    // initialise in declaration order.
    std::unique_ptr<graphicsclass> graphicsPtr = std::make_unique<graphicsclass>();
    graphicsclass& graphics = *graphicsPtr;

    textfixture() {
        graphics.initLayoutMetrics(0);
        // letterbox repeats this pair: sizes first, then a reload of the font.
        graphics.fontSizes = render::windowedFontSizes();
        render::loadFontFrom(graphics, testFont());
    }

    // A fullscreen letterbox: design units scaled and offset.
    void letterbox(double scale, double offsetX, double offsetY) {
        graphics.letterboxScaleX = graphics.letterboxScaleY = scale;
        graphics.letterboxOffsetX = offsetX;
        graphics.letterboxOffsetY = offsetY;
        // With scaledMode 1, textWidthScaled and placeText map design units through the scale and
        // offsets set here.
        graphics.scaledMode = 1;
        graphics.fontSizes = render::fullscreenFontSizes(scale);
        render::loadFontFrom(graphics, testFont());
    }

    // The box is measured with its baseline at y 0, so y plus height is how far the ink reaches
    // below the baseline. Font numbers go through measuringFont to pick the font array index.
    int inkBelowBaseline(const std::string& text, int font) const {
        const ofRectangle box =
            graphics.fonts[static_cast<std::size_t>(render::measuringFont(font))].getStringBoundingBox(text, 0, 0);
        return static_cast<int>(box.y + box.height);
    }

    // The box's x is the gap between the x a text is drawn at and its first inked column, which
    // the ink checks add to their expected edges.
    int inkLeft(const std::string& text, int font) const {
        return static_cast<int>(graphics.fonts[static_cast<std::size_t>(render::measuringFont(font))]
                                    .getStringBoundingBox(text, 0, 0)
                                    .x);
    }
};

// Placement needs only loaded fonts and arithmetic, no window.
struct TextPlacement : ::testing::Test, textfixture {};

}  // namespace

TEST(FontSizes, WindowAndFullscreen) {
    EXPECT_EQ(render::windowedFontSizes(), (std::array<int, 5>{12, 25, 38, 51, 58}));
    // At scale 1 the fullscreen sizes equal the windowed ones.
    EXPECT_EQ(render::fullscreenFontSizes(1.0), (std::array<int, 5>{12, 25, 38, 51, 58}));
    EXPECT_EQ(render::fullscreenFontSizes(2.25), (std::array<int, 5>{29, 58, 87, 116, 131}));
}

TEST(FontSizes, ToggledTwiceComesBackToTheWindowSizes) {
    TempDataHome home;
    ofDisableDataPath();  // as the game runs: asset paths relative to the working directory
    auto game = std::make_unique<gameclass>();
    game->scoreClient.stop();
    textfixture text;
    // With both scales at 2.25 the switch to fullscreen takes the sizes fullscreenFontSizes(2.25)
    // gives.
    text.graphics.letterboxScaleY = text.graphics.letterboxScaleX = 2.25;

    // What the switch asks of the window, in order.
    std::vector<std::string> calls;
    // Each platform call is replaced by a lambda that only records its name, so no real window
    // changes and the order of calls can be checked.
    platformcalls platform;
    platform.clearLabelTextures = [&](graphicsclass&) { calls.push_back("labels"); };
    platform.flipFullscreen = [&] { calls.push_back("flip"); };
    platform.concealPointer = [&] { calls.push_back("conceal"); };
    platform.revealPointer = [&] { calls.push_back("reveal"); };

    game->fullscreen = 1;
    // Clearing the flag first shows that the switch itself marks cached text dirty.
    text.graphics.textCacheDirty = 0;
    app::changeWindowMode(text.graphics, *game, platform, true);
    EXPECT_EQ(text.graphics.fontSizes, (std::array<int, 5>{29, 58, 87, 116, 131}));
    // The reloaded fonts follow the new sizes: font 4 takes the fifth, 131.
    EXPECT_EQ(text.graphics.fonts[4].getSize(), 131);
    EXPECT_EQ(text.graphics.scaledMode, 1);
    EXPECT_EQ(text.graphics.textCacheDirty, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"labels", "flip", "conceal"}));

    calls.clear();
    game->fullscreen = 0;
    text.graphics.textCacheDirty = 0;
    app::changeWindowMode(text.graphics, *game, platform, true);
    EXPECT_EQ(text.graphics.fontSizes, render::windowedFontSizes());
    EXPECT_EQ(text.graphics.fonts[0].getSize(), 12);
    EXPECT_EQ(text.graphics.scaledMode, 0);
    EXPECT_EQ(text.graphics.textCacheDirty, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"labels", "flip", "reveal"}));

    // At start-up the mode is applied without flipping the window.
    calls.clear();
    // False skips the flip but still clears labels and handles the pointer; with fullscreen 0 the
    // pointer is revealed.
    app::changeWindowMode(text.graphics, *game, platform, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"labels", "reveal"}));
}

TEST_F(TextPlacement, WidthsIgnoreOuterSpacesAndFontNumbersFallBack) {
    ASSERT_TRUE(graphics.fonts[0].isLoaded());
    const int plain = render::textWidth(graphics, "DEL", 0);
    EXPECT_GT(plain, 10);
    // Leading and trailing spaces don't count, but inner ones do, so DEL  END is wider than DEL
    // and END measured apart.
    EXPECT_EQ(render::textWidth(graphics, "DEL  ", 0), plain);
    EXPECT_EQ(render::textWidth(graphics, "  DEL", 0), plain);
    EXPECT_GT(render::textWidth(graphics, "DEL  END", 0), plain + render::textWidth(graphics, "END", 0));
    // Font numbers out of range, 5 and -1, measure as font 0.
    EXPECT_EQ(render::textWidth(graphics, "VORTANE", 5), render::textWidth(graphics, "VORTANE", 0));
    EXPECT_EQ(render::textWidth(graphics, "VORTANE", -1), render::textWidth(graphics, "VORTANE", 0));
    EXPECT_GT(render::textWidth(graphics, "VORTANE", 4), 4 * render::textWidth(graphics, "VORTANE", 0));
    // Without a letterbox, scaled and pixel widths agree.
    EXPECT_EQ(render::textWidthScaled(graphics, "VORTANE", 2), render::textWidth(graphics, "VORTANE", 2));
}

TEST_F(TextPlacement, CentredAndTopInTheWindow) {
    const std::string text = "PRESS SPACE TO RETRY";
    const int w = render::textWidthScaled(graphics, text, 0);
    const render::textorigin centred = render::placeText(graphics, 0, 0, text, true, 0, false);
    // x is added to the design centre 384 and half the width, by integer division, is taken off; x
    // -10 gives 374, and y has no effect on x.
    EXPECT_EQ(centred.x, 384 - w / 2);
    // Font 0 hangs by the height of X from 4 below y, so the baseline is y + 4 + that height.
    EXPECT_EQ(centred.baseline, 4 + render::textHeight(graphics, "X", 0));
    const render::textorigin offset = render::placeText(graphics, -10, 210, text, true, 0, false);
    EXPECT_EQ(offset.x, 374 - w / 2);

    // The larger fonts hang by the height of the text itself.
    const render::textorigin big = render::placeText(graphics, 15, 24, "TRIANGLE", false, 1, true);
    EXPECT_EQ(big.x, 15);
    // With the last argument true the text's own height is used: 24 + 4 = 28.
    EXPECT_EQ(big.baseline, 28 + render::textHeight(graphics, "TRIANGLE", 1));
}

TEST_F(TextPlacement, LetterboxedPositionsAndWidths) {
    letterbox(2.25, 96.0, 0.0);  // a 1920x1080 screen
    const int pixelWidth = render::textWidth(graphics, "BEST: 16:40", 0);
    // The scaled width is the pixel width divided by the scale, truncated.
    EXPECT_EQ(render::textWidthScaled(graphics, "BEST: 16:40", 0), static_cast<int>(pixelWidth / 2.25));

    EXPECT_EQ(render::textPixelX(graphics, 100), 321);  // trunc(trunc(225) + 96)
    EXPECT_EQ(render::textPixelY(graphics, 3), 6);      // trunc(trunc(6.75) + 0)
    const render::textorigin line = render::placeText(graphics, 100, 0, "TIME", false, 0, false);
    EXPECT_EQ(line.x, 321);
    // The baseline pixel is textPixelY(0 + 4): trunc(4 × 2.25) = 9.
    EXPECT_EQ(line.baseline, 9 + render::textHeight(graphics, "X", 0));

    // Font 1 sits one design unit lower while scaled.
    const render::textorigin font1 = render::placeText(graphics, 0, 0, "NEW RECORD", false, 1, true);
    // Font 1 uses y + 5, trunc(5 × 2.25) = 11, while font 2 keeps y + 4, which gives 9.
    EXPECT_EQ(font1.baseline, 11 + render::textHeight(graphics, "NEW RECORD", 1));
    const render::textorigin font2 = render::placeText(graphics, 0, 0, "NEW RECORD", false, 2, true);
    EXPECT_EQ(font2.baseline, 9 + render::textHeight(graphics, "NEW RECORD", 2));

    // A centred text at x 0 is centred on the design area's centre line.
    const std::string text = "LEADERBOARDS";
    const render::textorigin centred = render::placeText(graphics, 0, 40, text, true, 1, true);
    const int leftDesign = 384 - render::textWidthScaled(graphics, text, 1) / 2;
    // Centring is worked out in design units first and only then mapped to pixels.
    EXPECT_EQ(centred.x, render::textPixelX(graphics, leftDesign));
    const double middle = centred.x + render::textWidth(graphics, text, 1) / 2.0;
    // 96 + 864 = 960; the tolerance covers the truncations along the way.
    EXPECT_NEAR(middle, 96 + 384 * 2.25, 3.0);
}

// Draws into a real 768 by 480 window; the ASSERT in SetUp ends the test with the window's failure
// message if it can't open, and each test starts on black.
class TextInk : public ::testing::Test, public textfixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(testwindow::open(768, 480)) << testwindow::failure();
        testwindow::setUpScreen(768, 480);
        ofClear(0, 0, 0);
    }

    // First and last inked column and row inside a region, and the brightest
    // red value met there; read back in one go.
    struct box {
        int left = 100000, top = 100000, right = -1, bottom = -1;
        int brightest = 0;
    };
    // Scans the half-open region x0 to x1, y0 to y1 in window coordinates; with no ink found, left
    // stays 100000 and right -1, which FontZeroThroughTheFontVariantDrawsNothing checks.
    static box ink(int x0, int y0, int x1, int y1) {
        const int width = x1 - x0;
        const int height = y1 - y0;
        std::vector<unsigned char> rgb(static_cast<std::size_t>(width * height * 3));
        // glFinish waits for pending drawing, and pack alignment 1 keeps each row at width × 3
        // bytes with no padding, matching the vector's size.
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        const int windowHeight = glutGet(GLUT_WINDOW_HEIGHT);
        // GL counts rows from the bottom, so the region's lower edge y1 becomes windowHeight - y1.
        glReadPixels(x0, windowHeight - y1, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        box b;
        for (int row = 0; row < height; ++row) {
            const int y = y1 - 1 - row;  // GL rows count from the bottom
            for (int col = 0; col < width; ++col) {
                const unsigned char* p = &rgb[static_cast<std::size_t>((row * width + col) * 3)];
                // A pixel counts as ink only when some channel exceeds 100, so dim edge pixels are
                // left out.
                if (p[0] <= 100 && p[1] <= 100 && p[2] <= 100) continue;
                const int x = x0 + col;
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
                b.brightest = std::max(b.brightest, static_cast<int>(p[0]));
            }
        }
        return b;
    }
};

TEST_F(TextInk, TopLeftRightAndCentred) {
    render::drawText(graphics, 20, 0, "HEXAGON", 255, 255, 255, false);
    const box left = ink(0, 0, 300, 40);
    EXPECT_NEAR(left.top, 4, 1) << "the top of a capital line lies 4 below the y given";
    EXPECT_NEAR(left.left, 20 + inkLeft("HEXAGON", 0), 1);

    ofClear(0, 0, 0);
    render::drawTextRight(graphics, 700, 100, "TIME", 255, 255, 255);
    const box right = ink(500, 90, 768, 140);
    // The right ink edge lands at x plus the text's left bearing.
    EXPECT_NEAR(right.right, 700 + inkLeft("TIME", 0), 2) << "right edge at x";

    ofClear(0, 0, 0);
    render::drawTextFont(graphics, 0, 200, "VORTANE", 255, 255, 255, true, 2);
    const box centred = ink(0, 190, 768, 280);
    // Font 2 centred at x 0 puts the middle of the ink at 384.
    EXPECT_NEAR((centred.left + centred.right) / 2.0, 384.0, 3.0);
    // The larger fonts hang by the height of the text's whole box: round letters
    // that dip below the baseline move the ink down by as much.
    EXPECT_NEAR(centred.top, 204 + inkBelowBaseline("VORTANE", 2), 1);

    ofClear(0, 0, 0);
    render::drawTextFontRight(graphics, 709, 2, "100", 215, 215, 215, false, 1);
    const box seconds = ink(500, 0, 768, 60);
    EXPECT_NEAR(seconds.right, 709 + inkLeft("100", 1), 2);
    // The grey 215 reaches the screen unchanged in the core of the glyphs.
    EXPECT_EQ(seconds.brightest, 215);
}

TEST_F(TextInk, FontZeroThroughTheFontVariantDrawsNothing) {
    // Through drawTextFont both font 0 and the out-of-range 5 draw nothing, unlike textWidth,
    // where they fall back to font 0.
    render::drawTextFont(graphics, 0, 100, "NOTHING", 255, 255, 255, true, 0);
    render::drawTextFont(graphics, 0, 100, "NOTHING", 255, 255, 255, true, 5);
    const box none = ink(0, 90, 768, 150);
    EXPECT_EQ(none.right, -1);
}

TEST_F(TextInk, ColoursAreClamped) {
    // Font 4 is large, so the middle of the I's ink box is solid stroke; 400 clamps to 255, -20 to
    // 0, and 128 stays.
    render::drawTextFont(graphics, 50, 50, "I", 400, -20, 128, false, 4);
    const box b = ink(0, 40, 200, 160);
    ASSERT_GE(b.right, 0);
    const auto p = testwindow::pixel((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    EXPECT_EQ(p, (std::array<int, 3>{255, 0, 128}));
    EXPECT_EQ(b.brightest, 255);
}

TEST_F(TextInk, LetterboxedTextLandsInsideTheBars) {
    // A design area at half size, offset 20 and 30 pixels into the window.
    letterbox(0.5, 20.0, 30.0);
    render::drawText(graphics, 100, 0, "HEXAGON", 255, 255, 255, false);
    const box b = ink(0, 0, 768, 100);
    EXPECT_NEAR(b.left, 70 + inkLeft("HEXAGON", 0), 1);  // trunc(100 x 0.5) + 20
    EXPECT_NEAR(b.top, 32, 1);                           // trunc(4 x 0.5) + 30

    ofClear(0, 0, 0);
    render::drawTextRight(graphics, 758, 1, "ESC - QUIT", 255, 255, 255);
    const box r = ink(0, 0, 768, 100);
    // The right edge ends at design 758 (about 399 pixels) whatever the scale.
    EXPECT_NEAR(r.right, 20 + 758 * 0.5 + inkLeft("ESC - QUIT", 0), 3);
}
