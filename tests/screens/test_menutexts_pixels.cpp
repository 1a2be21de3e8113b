// The screens' texts and panels drawn in a real 768x480 GLUT window (under Xvfb
// in the test run), read back from the back buffer before any swap: text ink
// lies where the layout puts it, on top of its panel.
//
// With ZV_SCREENSHOT_DIR set, each full screen is also written there as a PPM.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/zarvivort.h"
#include "render/drawpass.h"
#include "render/glwindowsupport.h"
#include "screens/menutexts.h"
#include "screens/test_panels_support.h"

namespace {

constexpr int windowWidth = 768;
constexpr int windowHeight = 480;

// The whole back buffer, rows from the top.
struct frame {
    std::vector<unsigned char> rgb = std::vector<unsigned char>(windowWidth * windowHeight * 3);

    // Row by row: a whole-window read makes the GL driver keep a frame-sized
    // staging buffer that it never frees.
    void read() {
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        for (int y = 0; y < windowHeight; ++y)
            glReadPixels(0, windowHeight - 1 - y, windowWidth, 1, GL_RGB, GL_UNSIGNED_BYTE,
                         rgb.data() + static_cast<std::size_t>(y) * windowWidth * 3);
    }
    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = static_cast<std::size_t>((y * windowWidth + x) * 3);
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    void writePpm(const std::string& path) const {
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fprintf(f, "P6\n%d %d\n255\n", windowWidth, windowHeight);
            std::fwrite(rgb.data(), 1, rgb.size(), f);
            std::fclose(f);
        }
    }
};

// Box of the pixels brighter than the background in a region.
struct inkbox {
    int left = 100000, top = 100000, right = -1, bottom = -1;
    int brightest = 0;
    bool empty() const { return right < 0; }
};

inkbox inkIn(const frame& f, int x0, int y0, int x1, int y1, int threshold = 80) {
    inkbox box;
    for (int y = std::max(0, y0); y < std::min(windowHeight, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(windowWidth, x1); ++x) {
            const auto p = f.at(x, y);
            const int level = std::max({p[0], p[1], p[2]});
            if (level < threshold) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
            box.brightest = std::max(box.brightest, level);
        }
    return box;
}

class TextPixels : public ::testing::Test, public screenfixture {
protected:
    void SetUp() override {
        if (!testwindow::open(windowWidth, windowHeight)) GTEST_SKIP() << "no display to open a window on";
        ASSERT_TRUE(testwindow::waitForSize(windowWidth, windowHeight));
        testwindow::setUpScreen(windowWidth, windowHeight);
    }

    // One text alone on black; returns the ink box of the whole window.
    inkbox drawAlone(const screentext& item) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        drawScreenText(graphics, item);
        frame f;
        f.read();
        return inkIn(f, 0, 0, windowWidth, windowHeight);
    }

    const screentext& pick(const std::vector<screentext>& texts, const std::string& words) {
        for (const screentext& t : texts)
            if (t.text == words) return t;
        ADD_FAILURE() << "no text " << words;
        static screentext none;
        return none;
    }

    // The ink lies where the alignment puts it, its top 4 units below y.
    void expectPlaced(const screentext& item) {
        SCOPED_TRACE(item.text);
        const inkbox box = drawAlone(item);
        ASSERT_FALSE(box.empty()) << "no ink";
        const int w = textWidthScaled(graphics, item.text, item.font);
        switch (item.align) {
            case textalign::left:
                EXPECT_NEAR(box.left, item.x, 3);
                break;
            case textalign::right:
                EXPECT_NEAR(box.right + 1, item.x, 3);
                break;
            case textalign::centred:
                EXPECT_NEAR((box.left + box.right + 1) / 2, 384 + item.x, 3);
                break;
        }
        EXPECT_NEAR(box.right + 1 - box.left, w, 3) << "ink as wide as the measured text";
        EXPECT_NEAR(box.top, item.y + 4, 2);
        EXPECT_GE(box.brightest, std::max({item.r, item.g, item.b}) - 40) << "drawn in its colour";
    }
};

TEST_F(TextPixels, StageSelectTextsLandWhereLaidOut) {
    game.levelState = -2;
    game.ringIndex = 0;
    game.bestTimes[0] = 754;
    const std::vector<screentext> texts = stageSelectTexts(game, graphics, trig);
    for (const char* words : {"TAB - HIGH SCORES", "VORTANE", "DIFFICULTY:", "12:34", "PRESS SPACE TO START",
                              "ESC - RETURN TO MENU"})
        expectPlaced(pick(texts, words));
}

TEST_F(TextPixels, GameOverAndTitleTextsLandWhereLaidOut) {
    game.levelState = 0;
    game.gameOverCounter = 60;
    game.zoom = 320;
    game.runTime = 754;
    game.bestTimes[0] = 1000;
    game.rankIndex = 1;
    const std::vector<screentext> over = gameOverTexts(game, graphics, trig);
    for (const char* words : {"LAST", "12", ":34", "LEVEL 2", "LINE", "PRESS SPACE TO RETRY", "ESC - STAGE SELECT"})
        expectPlaced(pick(over, words));

    game.levelState = -1;
    game.menuScreen = 0;
    game.menuCursor = 0;
    const std::vector<screentext> title = menuScreenTexts(game, graphics, trig);
    // "   VORTANE" is left out: its leading blanks move its ink right of the measured box, as meant.
    for (const char* words : {"ZARVI ", "START GAME", "ESC - QUIT"}) expectPlaced(pick(title, words));
}

TEST_F(TextPixels, BlackPromptIsInvisibleOnBlack) {
    screentext item;
    item.text = "ESC - STAGE SELECT";
    item.x = 600;
    item.y = 10;
    item.r = item.g = item.b = 0;
    EXPECT_TRUE(drawAlone(item).empty());
}

// Whole displays through the draw pass with the application's hooks: the scene,
// the panels flushed with it, then the texts on top.
class ScreenPixels : public ::testing::Test {
protected:
    TempDataHome home;
    std::unique_ptr<zarvivort> appPtr;

    void SetUp() override {
        if (!testwindow::open(windowWidth, windowHeight)) GTEST_SKIP() << "no display to open a window on";
        ASSERT_TRUE(testwindow::waitForSize(windowWidth, windowHeight));
        testwindow::setUpScreen(windowWidth, windowHeight);
        appPtr = std::make_unique<zarvivort>();
        zarvivort& app = *appPtr;
        buildTrigTables(app.trigtables);
        setPromptTexts(app.platforminfo, 0, 0);
        app.game.promptTexts = app.platforminfo.promptTexts;
        app.graphics.initLayoutMetrics(0);
        app.graphics.fontSizes = windowedFontSizes();
        loadFontFrom(app.graphics, screenTestFont());
        fillLabelTexts(app.graphics);
        setColourScheme(app.graphics.colours, 100, false);
        app.game.deviceProfile = 0;
        setCameraConstants(app.game);
        app.graphics.textCacheDirty = 0;
    }

    frame display(const char* name) {
        zarvivort& app = *appPtr;
        drawDisplay(app.game, app.graphics, app.trigtables, &app);
        frame f;
        f.read();
        if (const char* dir = std::getenv("ZV_SCREENSHOT_DIR")) f.writePpm(std::string(dir) + "/" + name + ".ppm");
        return f;
    }
    void menuView(int screen) {
        gameclass& game = appPtr->game;
        game.levelState = -1;
        game.menuScreen = screen;
        game.menuCursor = 0;
        game.gameOverCounter = 60;
        game.zoom = 320;
    }
};

TEST_F(ScreenPixels, GameOverTextsLieOnTheirBoxes) {
    gameclass& game = appPtr->game;
    game.levelState = 0;
    game.gameOverCounter = 60;
    game.zoom = 320;
    game.slideCounter = 0;
    game.runTime = 754;
    game.bestTimes[0] = 1000;
    game.rankIndex = 1;
    const frame f = display("gameover");
    // "LAST" sits in its black box: white ink, and black box pixels around it.
    const inkbox last = inkIn(f, 430, 160, 520, 190, 200);
    ASSERT_FALSE(last.empty());
    EXPECT_NEAR(last.left, 436, 3);
    EXPECT_EQ(f.at(470, 190), (std::array<int, 3>{0, 0, 0})) << "the LAST box below the word";
    EXPECT_EQ(f.at(760, 200), (std::array<int, 3>{0, 0, 0})) << "the seconds box";
    // The large seconds end at 679, the small :34 starts at 683.
    const inkbox seconds = inkIn(f, 600, 160, 682, 200, 150);
    ASSERT_FALSE(seconds.empty());
    EXPECT_NEAR(seconds.right + 1, 679, 3);
    EXPECT_FALSE(inkIn(f, 683, 180, 720, 200, 150).empty()) << ":34";
    // The retry prompt lies on its bottom panel, centred.
    const inkbox retry = inkIn(f, 200, 452, 568, 470, 200);
    ASSERT_FALSE(retry.empty());
    EXPECT_NEAR((retry.left + retry.right + 1) / 2, 384, 3);
}

TEST_F(ScreenPixels, OptionsCursorBarBehindTheChosenItem) {
    menuView(4);
    gameclass& game = appPtr->game;
    game.menuCursor = 2;
    const frame f = display("options");
    const colourpalette& shown = appPtr->graphics.colours.blendedPalette;
    const std::array<int, 3> face{shown.red[4], shown.green[4], shown.blue[4]};
    // The bar's face shows left of the item text and its ink lies on the bar.
    EXPECT_EQ(f.at(384 - textWidthScaled(appPtr->graphics, "CHANGE TO FULLSCREEN", 0) / 2 - 10, 270), face);
    const inkbox item = inkIn(f, 200, 262, 568, 280, 230);
    ASSERT_FALSE(item.empty()) << "DISABLE VSYNC";
    EXPECT_NEAR((item.left + item.right + 1) / 2, 384, 3);
}

TEST_F(ScreenPixels, HudTimeOnItsBoxes) {
    gameclass& game = appPtr->game;
    game.levelState = 0;
    game.gameOverCounter = 0;
    game.zoom = 40;
    game.runTime = 754;
    game.rankIndex = 1;
    game.nextRankLabel = 1;
    game.previousThreshold = 600;
    game.nextThreshold = 1200;
    setColourScheme(appPtr->graphics.colours, 0, true);  // the first level's colours
    const frame f = display("hud");
    // Two-digit seconds: the label box starts at 499, the seconds box at 604.
    EXPECT_EQ(f.at(530, 26), (std::array<int, 3>{0, 0, 0})) << "label box";
    EXPECT_NE(f.at(490, 26), (std::array<int, 3>{0, 0, 0})) << "left of the label box";
    EXPECT_EQ(f.at(640, 48), (std::array<int, 3>{0, 0, 0})) << "seconds box below the label box";
    const inkbox seconds = inkIn(f, 620, 0, 712, 52, 150);
    ASSERT_FALSE(seconds.empty());
    EXPECT_NEAR(seconds.right + 1, 709, 3);
    // The rank bar's fill (colour 7) runs from 18 part of the way along the track.
    const colourpalette& shown = appPtr->graphics.colours.blendedPalette;
    const std::array<int, 3> fill{shown.red[7], shown.green[7], shown.blue[7]};
    const std::array<int, 3> track{shown.red[1], shown.green[1], shown.blue[1]};
    ASSERT_NE(fill, track);
    const int end = 18 + (textWidthScaled(appPtr->graphics, "LINE", 0) - 2) * 154 / 600;
    EXPECT_EQ(f.at(20, 27), fill);
    EXPECT_EQ(f.at(end - 2, 27), fill);
    EXPECT_EQ(f.at(end + 3, 27), track);
}

TEST_F(ScreenPixels, OtherScreensDraw) {
    gameclass& game = appPtr->game;
    game.scoreClient.userName = "TESTER";
    menuView(0);
    frame f = display("title");
    EXPECT_FALSE(inkIn(f, 0, 0, 300, 25, 200).empty()) << "USERNAME: TESTER";

    menuView(1);
    game.ringIndex = 1;
    f = display("credits2");
    EXPECT_FALSE(inkIn(f, 200, 110, 334, 130, 200).empty()) << "first tester, right-aligned at 334";
    EXPECT_TRUE(inkIn(f, 336, 110, 372, 130, 200).empty()) << "the gap between the columns";

    menuView(9);
    f = display("nameentry");
    EXPECT_FALSE(inkIn(f, 30, 332, 50, 352, 150).empty()) << "the letter A on its strip";

    game.levelState = -2;
    game.gameOverCounter = 0;
    game.zoom = 40;
    game.ringIndex = 3;
    f = display("ringlocked");
    EXPECT_FALSE(inkIn(f, 0, 150, 768, 175, 200).empty()) << "the unlock message";

    game.levelState = 0;
    game.gameOverCounter = 60;
    game.zoom = 320;
    game.arcadeMode = 1;
    game.arcadeEntryRow = 1;
    game.arcadeFirstRow = 0;
    game.letterCursor = 4;
    f = display("arcadeentry");
    EXPECT_FALSE(inkIn(f, 0, 92, 300, 125, 200).empty()) << "HIGH SCORES";
    EXPECT_EQ(appPtr->graphics.outlineFlag, 0);
}

}  // namespace
