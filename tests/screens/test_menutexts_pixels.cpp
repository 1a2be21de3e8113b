// The screens' texts and panels drawn in a real 768x480 GLUT window (under Xvfb
// in the test run), read back from the back buffer before any swap: text ink
// lies where the layout puts it, on top of its panel.
//
// With ZV_SCREENSHOT_DIR set, each full screen is also written there as a PPM.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "app/zarvivort.h"
#include "game/displaystate.h"
#include "render/drawpass.h"
#include "screens/panels.h"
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

// The menu view of a screen, settled: nothing slides.
void settleMenuView(gameclass& game, int screen) {
    game.levelState = levelstate::menus;
    game.menuScreen = screen;
    game.menuCursor = 0;
    game.gameOverCounter = menuViewCounter;
    game.zoom = menuZoom;
    game.slideCounter = 0;
}

class TextPixels : public ::testing::Test, public screenfixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(testwindow::open(windowWidth, windowHeight)) << testwindow::failure();
        ASSERT_TRUE(testwindow::waitForSize(windowWidth, windowHeight));
        testwindow::setUpScreen(windowWidth, windowHeight);
    }

    // One text alone on black.
    frame textAlone(const screens::screentext& item) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        screens::drawScreenText(graphics, item);
        frame f;
        f.read();
        return f;
    }
    // The ink box of one text alone on black.
    inkbox drawAlone(const screens::screentext& item) {
        return inkIn(textAlone(item), 0, 0, windowWidth, windowHeight);
    }

    const screens::screentext& pick(const std::vector<screens::screentext>& texts, const std::string& words) {
        for (const screens::screentext& t : texts)
            if (t.text == words) return t;
        ADD_FAILURE() << "no text " << words;
        static screens::screentext none;
        return none;
    }

    // The ink lies where the alignment puts it, its top 4 units below y.
    void expectPlaced(const screens::screentext& item) {
        SCOPED_TRACE(item.text);
        const inkbox box = drawAlone(item);
        ASSERT_FALSE(box.empty()) << "no ink";
        const int w = render::textWidthScaled(graphics, item.text, item.font);
        switch (item.align) {
            case screens::textalign::left:
                EXPECT_NEAR(box.left, item.x, 3);
                break;
            case screens::textalign::right:
                EXPECT_NEAR(box.right + 1, item.x, 3);
                break;
            case screens::textalign::centred:
                EXPECT_NEAR((box.left + box.right + 1) / 2, 384 + item.x, 3);
                break;
        }
        EXPECT_NEAR(box.right + 1 - box.left, w, 3) << "ink as wide as the measured text";
        EXPECT_NEAR(box.top, item.y + 4, 2);
        EXPECT_GE(box.brightest, std::max({item.r, item.g, item.b}) - 40) << "drawn in its colour";
    }
};

TEST_F(TextPixels, StageSelectTextsLandWhereLaidOut) {
    game.levelState = levelstate::ring;
    game.ringIndex = 0;
    game.bestTimes[0] = 754;
    const std::vector<screens::screentext> texts = screens::stageSelectTexts(game, graphics, trig);
    for (const char* words : {"TAB - HIGH SCORES", "VORTANE", "DIFFICULTY:", "12:34", "PRESS SPACE TO START",
                              "ESC - RETURN TO MENU"})
        expectPlaced(pick(texts, words));
}

TEST_F(TextPixels, GameOverAndTitleTextsLandWhereLaidOut) {
    game.levelState = levelstate::firstLevel;
    game.gameOverCounter = menuViewCounter;
    game.zoom = menuZoom;
    game.runTime = 754;
    game.bestTimes[0] = 1000;
    game.rankIndex = 1;
    const std::vector<screens::screentext> over = screens::gameOverTexts(game, graphics, trig);
    for (const char* words : {"LAST", "12", ":34", "LEVEL 2", "LINE", "PRESS SPACE TO RETRY", "ESC - STAGE SELECT"})
        expectPlaced(pick(over, words));

    game.levelState = levelstate::menus;
    game.menuScreen = menuscreen::title;
    game.menuCursor = 0;
    const std::vector<screens::screentext> title = screens::menuScreenTexts(game, graphics, trig);
    // "   VORTANE" is left out: its leading blanks move its ink right of the measured box, as meant.
    for (const char* words : {"ZARVI ", "START GAME", "ESC - QUIT"}) expectPlaced(pick(title, words));
}

TEST_F(TextPixels, BlackPromptIsInvisibleOnBlack) {
    screens::screentext item;
    item.text = "ESC - STAGE SELECT";
    item.x = 600;
    item.y = 10;
    item.r = item.g = item.b = 0;
    EXPECT_TRUE(drawAlone(item).empty());
}

// Whether the texts fit the fixed panels the screens lay under them, in the
// shipped font: panels drawn alone over a key colour give the panel mask, each
// text drawn alone on black gives its ink.
class FitPixels : public TextPixels {
protected:
    static constexpr std::array<int, 3> key{255, 0, 255};  // no palette colour of the fixture

    void SetUp() override {
        TextPixels::SetUp();
        if (HasFatalFailure()) return;
        game.scoreClient.userName = "WWWWWWWW";
        menuView(0);
    }

    void menuView(int screen) { settleMenuView(game, screen); }
    void gameOverView(int rank) {
        game.levelState = levelstate::firstLevel;
        game.endResult = 0;
        game.gameOverCounter = menuViewCounter;
        game.zoom = menuZoom;
        game.slideCounter = 0;
        game.rankIndex = rank;
        game.runTime = 754;
        game.bestTimes[0] = 1000;
    }

    // What the draw pass's display step did before the panels: the HUD shows its
    // "LEVEL UP" box while the count runs.
    game::displaychanges displayFor() const {
        game::displaychanges display;
        display.hudDrawn = screens::choosePanelPage(game) == screens::panelpage::hud;
        display.levelUpBoxShown = display.hudDrawn && game.levelUpTimer > 0;
        return display;
    }

    // The game-over panels alone for every rank up to `lastRank`, with the rank
    // icon at every 15 degrees it turns through.
    void forEveryIconPose(int lastRank, const std::function<void(int rank, const frame& f)>& check) {
        for (int rank = 0; rank <= lastRank; ++rank) {
            gameOverView(rank);
            for (int angle = 0; angle < 360; angle += 15) {
                SCOPED_TRACE("rank " + std::to_string(rank) + ", angle " + std::to_string(angle));
                game.cameraAngle = angle;
                check(rank, panelsAlone());
            }
        }
    }

    // The current screen's panels alone, over the key colour.
    frame panelsAlone(int pulse = 0) {
        trig.pulseCounter = pulse;
        glClearColor(key[0] / 255.0f, key[1] / 255.0f, key[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        graphics.batchRenderer.clearLayers();
        screens::drawMenuPanels(game, graphics, trig, displayFor());
        graphics.batchRenderer.render();
        frame f;
        f.read();
        return f;
    }
    std::vector<screens::screentext> screenTexts() const {
        switch (screens::chooseTextPage(game)) {
            case screens::textpage::menuScreen: return screens::menuScreenTexts(game, graphics, trig);
            case screens::textpage::gameOver: return screens::gameOverTexts(game, graphics, trig);
            case screens::textpage::levelComplete: return screens::levelCompleteTexts(game, trig);
            case screens::textpage::stageSelect: return screens::stageSelectTexts(game, graphics, trig);
            case screens::textpage::hud: return screens::hudTexts(game);
            case screens::textpage::none: break;
        }
        return {};
    }

    // Which panel quad shows at each pixel: the quads of the current screen
    // drawn again, each in a colour of its own (index + 1 in red and green,
    // 0 where no panel is).
    std::vector<int> panelIndexMap() {
        graphics.batchRenderer.clearLayers();
        screens::drawMenuPanels(game, graphics, trig, displayFor());
        const std::vector<batchquad> laid = quads();
        ShapeBatchRender& batch = graphics.batchRenderer;
        batch.clearLayers();
        for (std::size_t k = 0; k < laid.size(); ++k) {
            const int id = static_cast<int>(k) + 1;
            const batchcolour c{id & 255, id >> 8, 200, 255};
            const std::array<int, 8>& q = laid[k].corners;
            auto point = [&](int n) {
                return shapepoint{static_cast<float>(q[static_cast<std::size_t>(2 * n)]),
                                  static_cast<float>(q[static_cast<std::size_t>(2 * n + 1)]), 0.0f};
            };
            batch.addTriangle(point(0), point(1), point(3), c, c, c, 0);
            batch.addTriangle(point(1), point(2), point(3), c, c, c, 0);
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        batch.render();
        frame f;
        f.read();
        std::vector<int> map(static_cast<std::size_t>(windowWidth * windowHeight), 0);
        for (int y = 0; y < windowHeight; ++y)
            for (int x = 0; x < windowWidth; ++x) {
                const auto p = f.at(x, y);
                if (p[2] == 200) map[static_cast<std::size_t>(y * windowWidth + x)] = p[0] + 256 * p[1];
            }
        return map;
    }

    // Every text of the current screen that stands on a panel but runs off it,
    // onto the scene or onto another panel. A text's panel is the one under
    // most of its ink.
    std::vector<std::string> overflows(const std::string& screen) {
        const std::vector<int> panels = panelIndexMap();
        std::vector<std::string> found;
        for (const screens::screentext& item : screenTexts()) {
            const frame ink = textAlone(item);
            std::vector<int> inkOnPanel(1 + static_cast<std::size_t>(*std::max_element(panels.begin(), panels.end())));
            int total = 0;
            for (int y = 0; y < windowHeight; ++y)
                for (int x = 0; x < windowWidth; ++x) {
                    const auto p = ink.at(x, y);
                    if (std::max({p[0], p[1], p[2]}) < 100) continue;
                    ++inkOnPanel[static_cast<std::size_t>(panels[static_cast<std::size_t>(y * windowWidth + x)])];
                    ++total;
                }
            if (total == 0 || inkOnPanel[0] == total) continue;  // unseen, or wholly on the scene
            const auto own = std::max_element(inkOnPanel.begin() + 1, inkOnPanel.end());
            const int off = total - *own;
            if (off > 0)
                found.push_back(screen + ": \"" + item.text + "\" has " + std::to_string(off) + " of " +
                                std::to_string(total) + " ink pixels off its panel");
        }
        return found;
    }

    // Columns and rows a cursor frame (palette colour 6) covers.
    inkbox cursorFrame(const frame& f) const {
        const rgb c = shown(6);
        inkbox box;
        for (int y = 0; y < windowHeight; ++y)
            for (int x = 0; x < windowWidth; ++x) {
                if (f.at(x, y) != std::array<int, 3>{c.r, c.g, c.b}) continue;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        return box;
    }
};

// The ink boxes of the 29 cells of the name entry's letter strip, "DEL  END"
// split into its two words at the widest gap between inked columns.
struct stripcell {
    int left = 0, right = 0, top = 0, bottom = 0;
};

class StripPixels : public FitPixels {
protected:
    std::vector<stripcell> cells;

    void SetUp() override {
        FitPixels::SetUp();
        if (HasFatalFailure()) return;
        menuView(9);
        std::vector<screens::screentext> strip;
        screens::addLetterStripTexts(strip);
        for (const screens::screentext& item : strip) {
            const frame f = textAlone(item);
            const inkbox all = inkIn(f, 0, 320, windowWidth, 400, 100);
            ASSERT_FALSE(all.empty()) << item.text;
            if (item.text != "DEL  END") {
                cells.push_back({all.left, all.right, all.top, all.bottom});
                continue;
            }
            int gapStart = -1, gapEnd = -1, run = -1;
            for (int x = all.left; x <= all.right + 1; ++x) {
                const bool inked = !inkIn(f, x, all.top, x + 1, all.bottom + 1, 100).empty();
                if (!inked && run < 0) run = x;
                if (inked && run >= 0) {
                    if (x - run > gapEnd - gapStart) gapStart = run, gapEnd = x;
                    run = -1;
                }
            }
            ASSERT_GT(gapEnd, gapStart) << "no gap between DEL and END";
            cells.push_back({all.left, gapStart - 1, all.top, all.bottom});
            cells.push_back({gapEnd, all.right, all.top, all.bottom});
        }
        ASSERT_EQ(cells.size(), 29u);
    }

    // The cursor frame on cell c, small and large, holds the cell's word inside
    // its two-unit bands and takes in nothing of the cells beside it.
    void expectFrameHolds(int c, bool neighboursToo) {
        for (int pulse : {0, 20}) {  // the small frame, then the large one
            SCOPED_TRACE("cell " + std::to_string(c) + (pulse ? ", large frame" : ", small frame"));
            game.letterCursor = c;
            const inkbox frameBox = cursorFrame(panelsAlone(pulse));
            ASSERT_FALSE(frameBox.empty());
            const stripcell& w = cells[static_cast<std::size_t>(c)];
            EXPECT_GE(w.left, frameBox.left + 2);
            EXPECT_LE(w.right, frameBox.right - 2);
            EXPECT_GE(w.top, frameBox.top + 2);
            EXPECT_LE(w.bottom, frameBox.bottom - 2);
            if (!neighboursToo) continue;
            for (int other : {c - 1, c + 1}) {
                if (other < 0 || other >= 29) continue;
                const stripcell& n = cells[static_cast<std::size_t>(other)];
                const bool apart = n.right < frameBox.left || n.left > frameBox.right || n.bottom < frameBox.top ||
                                   n.top > frameBox.bottom;
                EXPECT_TRUE(apart) << "the frame takes in part of cell " << other;
            }
        }
    }
};

// The name entry is the first screen a new player sees: the blinking cursor
// frame of each letter and of the blank holds its letter alone; the END frame
// holds all of END.
TEST_F(StripPixels, LetterFramesHoldTheirLetters) {
    for (int c = 0; c <= 26; ++c) expectFrameHolds(c, true);
    expectFrameHolds(28, false);
}

// DEL and END share one text, "DEL  END", so their frames are placed from the
// measured words: each holds its own word and none of the other.
TEST_F(StripPixels, DelAndEndFramesHoldTheirWords) {
    expectFrameHolds(27, true);
    expectFrameHolds(28, true);
}

// The rank icon of the game-over view turns with the camera; at no angle and for
// no rank does it reach into the box behind "LAST".
TEST_F(FitPixels, RankIconClearOfTheLastBox) {
    forEveryIconPose(5, [&](int, const frame& f) {
        // The LAST box: drawBoxLeft(431, 157, 768, 192) leans 16 units left at its top.
        const rgb icon = shown(7);
        int inside = 0;
        for (int y = 157; y < 192; ++y)
            for (int x = 415 + (y - 157) * 16 / 35; x < windowWidth; ++x)
                inside += f.at(x, y) == std::array<int, 3>{icon.r, icon.g, icon.b};
        EXPECT_EQ(inside, 0);
    });
}

// The rank icon of the game-over view stands in the left block, clear right of
// the level line, for every rank and at every angle it turns through.
TEST_F(FitPixels, RankIconInsideTheLeftBlockRightOfItsLine) {
    std::array<inkbox, 7> lines;
    for (int rank = 0; rank <= 6; ++rank) {
        gameOverView(rank);
        const std::string levelLine = "LEVEL " + std::to_string(rank < 5 ? rank + 1 : 6);
        lines[static_cast<std::size_t>(rank)] =
            inkIn(textAlone(pick(screenTexts(), levelLine)), 0, 0, windowWidth, windowHeight);
        ASSERT_FALSE(lines[static_cast<std::size_t>(rank)].empty()) << levelLine;
    }
    forEveryIconPose(6, [&](int rank, const frame& f) {
        const rgb icon = shown(7);
        int iconPixels = 0;
        int leftmost = windowWidth;
        int outside = 0;
        // Between the framed tabs at the top and the retry panel at the bottom
        // nothing else is drawn in colour 7 on the first level.
        for (int y = 60; y < 400; ++y)
            for (int x = 0; x < windowWidth; ++x) {
                if (f.at(x, y) != std::array<int, 3>{icon.r, icon.g, icon.b}) continue;
                ++iconPixels;
                leftmost = std::min(leftmost, x);
                // The block, drawBoxLeft(0, 157, 340, 300), and its slanted right edge.
                const bool inBlock = y >= 157 && y < 300 && x < 340 + (y - 157) * 68 / 143;
                outside += !inBlock;
            }
        EXPECT_GT(iconPixels, 0) << "no icon";
        EXPECT_EQ(outside, 0) << "icon pixels off the left block";
        EXPECT_GT(leftmost, lines[static_cast<std::size_t>(rank)].right) << "the icon reaches back over its line";
    });
}

// No text of any screen runs over the edge of the box it stands on.
TEST_F(FitPixels, NoTextRunsOverItsBox) {
    std::vector<std::string> found;
    auto check = [&](const std::string& screen) {
        const std::vector<std::string> more = overflows(screen);
        found.insert(found.end(), more.begin(), more.end());
    };
    for (int cursor = 0; cursor < 3; ++cursor) {
        menuView(0);
        game.menuCursor = cursor;
        game.arcadeMode = cursor == 2;
        check("title " + std::to_string(cursor));
    }
    game.arcadeMode = 0;
    for (int page = 0; page < 2; ++page) {
        menuView(1);
        game.ringIndex = page;
        check("credits " + std::to_string(page));
    }
    menuView(2);
    check("delete warning");
    for (int flipped = 0; flipped < 2; ++flipped)
        for (int cursor = 0; cursor < 6; ++cursor) {
            menuView(4);
            game.menuCursor = cursor;
            game.fullscreen = game.arcadeMode = flipped;
            game.soundEnabled = game.vsyncSetting = 1 - flipped;
            check("options " + std::to_string(cursor) + (flipped ? " flipped" : ""));
        }
    game.fullscreen = game.arcadeMode = 0;
    game.soundEnabled = game.vsyncSetting = 1;
    menuView(5);
    check("leaderboard waiting");
    menuView(7);
    game.scoreClient.playerCount = 12;
    for (int k = 0; k < 12; ++k) {
        scoreentry& row = game.scoreClient.globalRows[static_cast<std::size_t>(k)];
        row.name = "WWWWWWWW";
        row.score = 599999;
        row.rank = 100 + k;
    }
    check("leaderboard list");
    menuView(9);
    check("name entry");

    for (int ring = 0; ring < 6; ++ring) {
        game.levelState = levelstate::ring;
        game.gameOverCounter = 0;
        game.zoom = playZoom;
        game.ringIndex = ring;
        game.unlockedHyper = {1, 1, 1};
        check("stage select " + std::to_string(ring));
    }
    game.unlockedHyper = {0, 0, 0};
    for (int ring : {1, 2, 3}) {
        game.levelState = levelstate::ring;
        game.ringIndex = ring;
        check("stage select locked " + std::to_string(ring));
    }

    game.levelState = levelstate::firstLevel;
    game.gameOverCounter = 0;
    game.zoom = playZoom;
    game.tutorialActive = 1;
    game.tutorialStep = 1;
    check("tutorial");
    game.tutorialActive = 0;
    for (int rank = 0; rank <= 5; ++rank)
        for (int seconds : {9, 59, 100, 999}) {
            game.levelState = levelstate::firstLevel;
            game.gameOverCounter = 0;
            game.zoom = playZoom;
            game.rankIndex = rank;
            game.nextRankLabel = rank < 5 ? rank : 5;
            game.runTime = seconds * 60 + 59;
            game.previousThreshold = 0;
            game.nextThreshold = 99999;
            game.hyperMode = seconds == 100;
            game.levelUpTimer = seconds == 59 && rank > 0 ? 50 : 0;  // only after a rank-up
            game.newBestFlash = seconds == 999 ? 50 : 0;
            check("hud rank " + std::to_string(rank) + " at " + std::to_string(seconds) + " s");
        }
    game.hyperMode = 0;
    game.levelUpTimer = game.newBestFlash = 0;

    for (int rank = 0; rank <= 6; ++rank) {
        gameOverView(rank);
        game.runTime = rank == 6 ? 59999 : 754;
        game.bestTimes[0] = rank == 3 ? game.runTime : 59999;
        check("game over rank " + std::to_string(rank));
    }
    gameOverView(2);
    game.arcadeMode = 1;
    game.arcadeFirstRow = 0;
    for (int k = 0; k < 5; ++k) {
        game.arcadeNames[static_cast<std::size_t>(k)] = "WWWWWWWW";
        game.arcadeTimes[static_cast<std::size_t>(k)] = 59999;
    }
    for (int entry : {-1, 0, 4}) {
        game.arcadeEntryRow = entry;
        check("arcade game over, entry row " + std::to_string(entry));
    }
    game.arcadeMode = 0;
    game.arcadeEntryRow = -1;
    for (int result : {1, 2}) {
        gameOverView(5);
        game.endResult = result;
        game.resultFrames = 60;
        for (int hyper = 0; hyper < 2; ++hyper) {
            game.hyperMode = hyper;
            check("level complete " + std::to_string(result) + (hyper ? " hyper" : ""));
        }
    }
    for (const std::string& line : found) ADD_FAILURE() << line;
}

// Whole displays through the draw pass with the application's hooks: the scene,
// the panels flushed with it, then the texts on top.
class ScreenPixels : public ::testing::Test {
protected:
    TempDataHome home;
    std::unique_ptr<zarvivort> appPtr;

    void SetUp() override {
        ASSERT_TRUE(testwindow::open(windowWidth, windowHeight)) << testwindow::failure();
        ASSERT_TRUE(testwindow::waitForSize(windowWidth, windowHeight));
        testwindow::setUpScreen(windowWidth, windowHeight);
        appPtr = std::make_unique<zarvivort>();
        zarvivort& app = *appPtr;
        render::buildTrigTables(app.trigtables);
        screens::setPromptTexts(app.platforminfo, 0, 0);
        app.game.promptTexts = app.platforminfo.promptTexts;
        app.graphics.initLayoutMetrics(0);
        app.graphics.fontSizes = render::windowedFontSizes();
        render::loadFontFrom(app.graphics, testFont());
        render::fillLabelTexts(app.graphics);
        render::setColourScheme(app.graphics.colours, 100, false);
        app.game.deviceProfile = 0;
        render::setCameraConstants(app.game);
        app.graphics.textCacheDirty = 0;
    }

    frame display(const char* name) {
        zarvivort& app = *appPtr;
        render::drawDisplay(app.game, app.graphics, app.trigtables, &app);
        frame f;
        f.read();
        if (const char* dir = std::getenv("ZV_SCREENSHOT_DIR")) f.writePpm(std::string(dir) + "/" + name + ".ppm");
        return f;
    }
    void menuView(int screen) { settleMenuView(appPtr->game, screen); }
};

TEST_F(ScreenPixels, GameOverTextsLieOnTheirBoxes) {
    gameclass& game = appPtr->game;
    game.levelState = levelstate::firstLevel;
    game.gameOverCounter = menuViewCounter;
    game.zoom = menuZoom;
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
    EXPECT_EQ(f.at(384 - render::textWidthScaled(appPtr->graphics, "CHANGE TO FULLSCREEN", 0) / 2 - 10, 270), face);
    const inkbox item = inkIn(f, 200, 262, 568, 280, 230);
    ASSERT_FALSE(item.empty()) << "DISABLE VSYNC";
    EXPECT_NEAR((item.left + item.right + 1) / 2, 384, 3);
}

TEST_F(ScreenPixels, HudTimeOnItsBoxes) {
    gameclass& game = appPtr->game;
    game.levelState = levelstate::firstLevel;
    game.gameOverCounter = 0;
    game.zoom = playZoom;
    game.runTime = 754;
    game.rankIndex = 1;
    game.nextRankLabel = 1;
    game.previousThreshold = 600;
    game.nextThreshold = 1200;
    render::setColourScheme(appPtr->graphics.colours, 0, true);  // the first level's colours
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
    const int end = 18 + (render::textWidthScaled(appPtr->graphics, "LINE", 0) - 2) * 154 / 600;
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
    game.letterCursor = 27;  // DEL
    f = display("nameentry");
    EXPECT_FALSE(inkIn(f, 30, 332, 50, 352, 150).empty()) << "the letter A on its strip";
    const colourpalette& shown = appPtr->graphics.colours.blendedPalette;
    // The DEL frame's left band, five units before the word (the small frame at this pulse).
    const int delLeft = 748 - render::textWidthScaled(appPtr->graphics, "DEL  END", 0);
    EXPECT_EQ(f.at(delLeft - 4, 370), (std::array<int, 3>{shown.red[6], shown.green[6], shown.blue[6]}))
        << "DEL frame";

    game.levelState = levelstate::ring;
    game.gameOverCounter = 0;
    game.zoom = playZoom;
    game.ringIndex = 3;
    f = display("ringlocked");
    EXPECT_FALSE(inkIn(f, 0, 150, 768, 175, 200).empty()) << "the unlock message";

    game.levelState = levelstate::firstLevel;
    game.gameOverCounter = menuViewCounter;
    game.zoom = menuZoom;
    game.arcadeMode = 1;
    game.arcadeEntryRow = 1;
    game.arcadeFirstRow = 0;
    game.letterCursor = 4;
    f = display("arcadeentry");
    EXPECT_FALSE(inkIn(f, 0, 92, 300, 125, 200).empty()) << "HIGH SCORES";
    EXPECT_EQ(appPtr->graphics.outlineFlag, 0);
}

}  // namespace
