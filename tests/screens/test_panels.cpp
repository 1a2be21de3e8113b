// Panel shapes and the screens' panels, read back from the batch renderer.
#include <gtest/gtest.h>

#include <functional>

#include "game/displaystate.h"
#include "screens/panels.h"
#include "screens/panelshapes.h"
#include "screens/test_panels_support.h"

namespace {

// Checks the panel-drawing routines by drawing into the fixture's batch renderer and comparing the
// quads read back with expected ones. Each quad is written as eight corner coordinates plus a
// colour. The PanelShapes tests call each shape routine directly, including under the outline flag
// and the letterboxed scaled mode. The ScreenPanels tests set game state and run applyDisplayState
// followed by drawMenuPanels through display(), then look for particular quads or count quads of
// one colour. HudPanels fixes the in-play level state, zoom and hyper mode in SetUp. Many expected
// corners are derived from measured text widths and game.panelSlant, so they follow the font and
// slant rather than fixed numbers.
class PanelShapes : public ::testing::Test, public screenfixture {};

// One table row: a trace label, the drawing call to make, and the quads it must produce in the
// order they are drawn.
struct shapecase {
    const char* name;
    std::function<void(const gameclass&, graphicsclass&)> draw;
    // Corners are four x,y pairs; colour -1 is what the unframed shapes such as drawQuad emit.
    std::vector<std::pair<std::array<int, 8>, int>> expected;  // corners, colour
};

// For a height of 60 the slant offset is 28, so a widening panel's bottom runs from 72 to 328 and
// a narrowing one's from 128 to 272. Framed shapes emit the colour-7 frame before the face, so the
// face lands on top. Pressed badges shift frame, face and marks by 3 units sideways (left badge
// -3, right +3) and 6 down, while the shadow quad stays put.
TEST_F(PanelShapes, CornersOfEveryShape) {
    const std::vector<shapecase> cases = {
        {"panel widening", [](auto& g, auto& gr) { screens::drawPanel(g, gr, 100, 200, 300, 260, 1); },
         {{{100, 200, 72, 260, 328, 260, 300, 200}, -1}}},
        {"panel narrowing", [](auto& g, auto& gr) { screens::drawPanel(g, gr, 100, 200, 300, 260, -1); },
         {{{100, 200, 128, 260, 272, 260, 300, 200}, -1}}},
        {"panel rectangle", [](auto& g, auto& gr) { screens::drawPanel(g, gr, 100, 200, 300, 260, 0); },
         {{{100, 200, 100, 260, 300, 260, 300, 200}, -1}}},
        {"framed panel", [](auto& g, auto& gr) { screens::drawFramedPanel(g, gr, 100, 200, 300, 260, 1); },
         {{{94, 196, 62, 264, 338, 264, 306, 196}, 7}, {{100, 200, 72, 260, 328, 260, 300, 200}, 4}}},
        {"box left", [](auto& g, auto& gr) { screens::drawBoxLeft(g, gr, 100, 200, 300, 260); },
         {{{72, 200, 100, 260, 328, 260, 300, 200}, -1}}},
        {"outlined box left", [](auto& g, auto& gr) { screens::drawOutlinedBoxLeft(g, gr, 100, 200, 300, 260); },
         {{{68, 198, 98, 262, 332, 262, 302, 198}, 7}, {{72, 200, 100, 260, 328, 260, 300, 200}, -1}}},
        {"box right", [](auto& g, auto& gr) { screens::drawBoxRight(g, gr, 100, 200, 300, 260); },
         {{{100, 200, 72, 260, 300, 260, 328, 200}, -1}}},
        {"outlined box right", [](auto& g, auto& gr) { screens::drawOutlinedBoxRight(g, gr, 100, 200, 300, 260); },
         {{{98, 198, 68, 262, 302, 262, 332, 198}, 7}, {{100, 200, 72, 260, 300, 260, 328, 200}, -1}}},
        {"outlined panel", [](auto& g, auto& gr) { screens::drawOutlinedPanel(g, gr, 100, 200, 300, 260, -1); },
         {{{98, 198, 128, 262, 272, 262, 302, 198}, 7}, {{100, 200, 128, 260, 272, 260, 300, 200}, -1}}},
        {"rectangle frame", [](auto& g, auto& gr) { screens::drawRectFrame(g, gr, 100, 200, 300, 260, 5, 3); },
         {{{100, 200, 100, 203, 300, 203, 300, 200}, 5},
          {{100, 257, 100, 260, 300, 260, 300, 257}, 5},
          {{100, 200, 103, 200, 103, 260, 100, 260}, 5},
          {{300, 200, 303, 200, 303, 260, 300, 260}, 5}}},
        {"bar", [](auto& g, auto& gr) { screens::drawBar(g, gr, 100, 200, 300, 200, 7); },
         {{{99, 199, 99, 201, 301, 201, 301, 199}, 7}}},
        {"black quad", [](auto& g, auto& gr) { screens::drawQuad(g, gr, 1, 2, 3, 4, 5, 6, 7, 8); },
         {{{1, 2, 3, 4, 5, 6, 7, 8}, -1}}},
        {"left badge", [](auto& g, auto& gr) { screens::drawBadgeLeft(g, gr, 80, 330, false); },
         {{{37, 338, 75, 418, 193, 418, 155, 338}, -1},
          {{42, 330, 80, 410, 198, 410, 160, 330}, 7},
          {{50, 334, 84, 406, 190, 406, 156, 334}, 4},
          {{93, 354, 108, 386, 163, 386, 148, 354}, -1},
          {{90, 342, 116, 398, 84, 370, 90, 342}, -1}}},
        {"right badge", [](auto& g, auto& gr) { screens::drawBadgeRight(g, gr, 608, 330, false); },
         {{{613, 338, 575, 418, 693, 418, 731, 338}, -1},
          {{608, 330, 570, 410, 688, 410, 726, 330}, 7},
          {{612, 334, 578, 406, 684, 406, 718, 334}, 4},
          {{620, 354, 605, 386, 660, 386, 675, 354}, -1},
          {{668, 342, 642, 398, 684, 370, 668, 342}, -1}}},
        {"pressed left badge", [](auto& g, auto& gr) { screens::drawBadgeLeft(g, gr, 80, 330, true); },
         {{{37, 338, 75, 418, 193, 418, 155, 338}, -1},
          {{39, 336, 77, 416, 195, 416, 157, 336}, 7},
          {{47, 340, 81, 412, 187, 412, 153, 340}, 4},
          {{90, 360, 105, 392, 160, 392, 145, 360}, -1},
          {{87, 348, 113, 404, 81, 376, 87, 348}, -1}}},
        {"pressed right badge", [](auto& g, auto& gr) { screens::drawBadgeRight(g, gr, 608, 330, true); },
         {{{613, 338, 575, 418, 693, 418, 731, 338}, -1},
          {{611, 336, 573, 416, 691, 416, 729, 336}, 7},
          {{615, 340, 581, 412, 687, 412, 721, 340}, 4},
          {{623, 360, 608, 392, 663, 392, 678, 360}, -1},
          {{671, 348, 645, 404, 687, 376, 671, 348}, -1}}},
    };
    // Every case starts from empty layers, so quads() holds only that case's output.
    for (const shapecase& c : cases) {
        SCOPED_TRACE(c.name);
        graphics.batchRenderer.clearLayers();
        c.draw(game, graphics);
        std::vector<batchquad> want;
        for (const auto& e : c.expected) want.push_back(quad(e.first, e.second));
        // Comparing whole vectors checks the count and the draw order as well as the corners.
        EXPECT_EQ(quads(), want);
    }
}

// With the flag set, drawBoxLeft, drawPanel and drawBoxRight each draw their outlined two-quad
// form, and drawFramedPanel draws its usual two, giving eight quads. got[2] and got[3] are the
// panel's outline and face, and got[6] and got[7] are the framed panel unchanged.
TEST_F(PanelShapes, OutlineFlagSwitchesTheOutlinedVariants) {
    graphics.outlineFlag = 1;
    screens::drawBoxLeft(game, graphics, 100, 200, 300, 260);
    screens::drawPanel(game, graphics, 100, 200, 300, 260, 1);
    screens::drawBoxRight(game, graphics, 100, 200, 300, 260);
    screens::drawFramedPanel(game, graphics, 100, 200, 300, 260, 1);  // not affected
    const std::vector<batchquad> got = quads();
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[0], quad({68, 198, 98, 262, 332, 262, 302, 198}, 7));
    EXPECT_EQ(got[2], quad({98, 198, 68, 262, 332, 262, 302, 198}, 7));
    EXPECT_EQ(got[3], quad({100, 200, 72, 260, 328, 260, 300, 200}, -1));
    EXPECT_EQ(got[6], quad({94, 196, 62, 264, 338, 264, 306, 196}, 7));
    EXPECT_EQ(got[7], quad({100, 200, 72, 260, 328, 260, 300, 200}, 4));
}

// Each corner is scaled by 2 and shifted by the offset: the bar's 99 becomes 99*2+96 = 294, 301
// becomes 698, and y 199 becomes 398.
TEST_F(PanelShapes, ScaledPictureTakesCornersThroughTheLetterbox) {
    graphics.scaledMode = 1;
    graphics.letterboxScaleX = graphics.letterboxScaleY = 2.0;
    graphics.letterboxOffsetX = 96.0;
    graphics.letterboxOffsetY = 0.0;
    screens::drawBar(game, graphics, 100, 200, 300, 200, 7);
    EXPECT_EQ(quads(), std::vector<batchquad>{quad({294, 398, 294, 402, 698, 402, 698, 398}, 7)});
}

// --- The screens' panels ---

class ScreenPanels : public ::testing::Test, public screenfixture {
protected:
    // applyDisplayState runs first because drawMenuPanels takes the changes it returns. It can
    // also update game state such as timers and thresholds, so each call advances one display.
    game::displaychanges display() {
        graphics.batchRenderer.clearLayers();
        const game::displaychanges changes = game::applyDisplayState(game, graphics, trig);
        screens::drawMenuPanels(game, graphics, trig, changes);
        return changes;
    }
    // Puts the game on a menu screen at the menu view, with the view counter and zoom at their
    // menu values.
    void menu(int screen) {
        game.levelState = levelstate::menus;
        game.menuScreen = screen;
        game.gameOverCounter = menuViewCounter;
        game.zoom = menuZoom;
    }
    // Shows the game-over page for the given level state. The slide counter sets how far its boxes
    // are from their resting places.
    void gameOver(int level, int slide) {
        game.levelState = level;
        game.gameOverCounter = menuViewCounter;
        game.zoom = menuZoom;
        game.endResult = 0;
        game.slideCounter = slide;
    }
    // The colour-4 face of a framed tab hanging from the top (direction -1).
    batchquad tabFace(int x0, int y0, int x1, int y1) const {
        // Casting the negative product truncates toward zero, so j is minus the truncated slant
        // offset. Subtracting it from x0 narrows the bottom edge: for a height of 60 that gives
        // 128 from 100, matching the narrowing panel case.
        const int j = static_cast<int>(-1 * ((y1 - y0) * game.panelSlant));
        return quad({x0, y0, x0 - j, y1, x1 + j, y1, x1, y0}, 4);
    }
    batchquad boxLeft(int x0, int y0, int x1, int y1) const {
        // Corner order mirrors drawBoxLeft: the top-left corner sits j to the left and the
        // bottom-right corner j to the right.
        const int j = static_cast<int>((y1 - y0) * game.panelSlant);
        return quad({x0 - j, y0, x0, y1, x1 + j, y1, x1, y0}, -1);
    }
};

// Each row pairs a level state with a view (counter and zoom), end result and tutorial flag. An
// unknown state such as -3 must fall through to none.
TEST_F(ScreenPanels, DispatchFollowsTheViewAndTheLevelState) {
    struct dispatchcase {
        int levelState, gameOverCounter, zoom, endResult, tutorial;
        screens::panelpage page;
    };
    const dispatchcase cases[] = {
        {levelstate::menus, 60, 320, 0, 0, screens::panelpage::menuScreen},
        {levelstate::firstLevel, 60, 320, 0, 0, screens::panelpage::gameOver},
        {levelstate::thirdLevel, 60, 300, 1, 0, screens::panelpage::levelComplete},
        {levelstate::ring, 60, 320, 0, 0, screens::panelpage::none},
        {levelstate::ring, 0, 40, 0, 0, screens::panelpage::stageSelect},
        {levelstate::firstLevel, 60, 299, 0, 0, screens::panelpage::hud},
        {levelstate::secondLevel, 0, 40, 0, 1, screens::panelpage::tutorial},
        {levelstate::menus, 1, 320, 0, 0, screens::panelpage::none},
        {-3, 0, 40, 0, 0, screens::panelpage::none},  // no such state
    };
    for (const dispatchcase& c : cases) {
        game.levelState = c.levelState;
        game.gameOverCounter = c.gameOverCounter;
        game.zoom = c.zoom;
        game.endResult = c.endResult;
        game.tutorialActive = static_cast<uint8_t>(c.tutorial);
        EXPECT_EQ(screens::choosePanelPage(game), c.page) << "level state " << c.levelState << " zoom " << c.zoom;
    }
}

// The band's slant is taken over a height of 125 and its outline's over 129, so the outline
// reaches two units past the band on every side.
TEST_F(ScreenPanels, StageSelectBandByRingEntry) {
    game.levelState = levelstate::ring;
    game.gameOverCounter = 0;
    const int S59 = static_cast<int>(125 * game.panelSlant);
    const int S61 = static_cast<int>(129 * game.panelSlant);
    const batchquad band = quad({0, 75, -S59, 200, 768 + S59, 200, 768, 75}, -1);
    const batchquad outline = quad({-2, 73, -S61 - 2, 202, 770 + S61, 202, 770, 73}, 7);
    const batchquad hyperBox = boxLeft(733 - width("HYPER MODE"), 60, 768, 105);
    const int h = width(game.promptTexts[1]) / 2 + 40;
    const batchquad startTab = tabFace(384 - h, 215, 384 + h, 250);

    struct ringcase {
        int entry;
        std::array<int, 3> unlocked;
        bool outlined, hyper, start;
    };
    // Entries 0, 4 and 5 always show the start tab. Entries 3, 2 and 1 show the hyper box and
    // start tab only when unlockedHyper[0], [1] or [2] is set, respectively. Only entries 5 and 2
    // draw the outlined band.
    const ringcase cases[] = {
        {0, {0, 0, 0}, false, false, true}, {5, {0, 0, 0}, true, false, true},
        {4, {0, 0, 0}, false, false, true}, {3, {0, 0, 0}, false, false, false},
        {2, {0, 0, 0}, false, false, false}, {1, {0, 0, 0}, false, false, false},
        {3, {1, 0, 0}, false, true, true},  {2, {1, 1, 0}, true, true, true},
        {1, {1, 1, 1}, false, true, true},  {1, {1, 1, 0}, false, false, false},
    };
    for (const ringcase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ring entry " << c.entry);
        game.ringIndex = c.entry;
        for (int k = 0; k < 3; ++k) game.unlockedHyper[static_cast<std::size_t>(k)] = c.unlocked[static_cast<std::size_t>(k)];
        display();
        EXPECT_TRUE(has(band));
        EXPECT_EQ(has(outline), c.outlined);
        EXPECT_EQ(has(hyperBox), c.hyper);
        EXPECT_EQ(has(startTab), c.start);
        // The outline flag must be back at 0 after every display, including the outlined entries.
        EXPECT_EQ(graphics.outlineFlag, 0);
    }
}

TEST_F(ScreenPanels, StageSelectTabsAndBadges) {
    game.levelState = levelstate::ring;
    game.gameOverCounter = 0;
    game.ringIndex = 0;
    // A held left button draws the left badge in its pressed position (frame at 39,336), while the
    // right badge keeps its up position (608,330).
    game.virtualButtons[buttonLeft] = 1;
    display();
    EXPECT_TRUE(has(tabFace(-30, -5, width(game.promptTexts[11]) + 52, 30))) << "scores tab";
    EXPECT_TRUE(has(tabFace(738 - width(game.promptTexts[0]), 0, 798, 30))) << "return tab";
    EXPECT_TRUE(has(quad({39, 336, 77, 416, 195, 416, 157, 336}, 7))) << "left key pressed";
    EXPECT_TRUE(has(quad({608, 330, 570, 410, 688, 410, 726, 330}, 7))) << "right key up";

    game.arcadeMode = 1;
    display();
    EXPECT_FALSE(has(tabFace(-30, -5, width(game.promptTexts[11]) + 52, 30))) << "no scores in arcade mode";
}

class HudPanels : public ScreenPanels {
protected:
    // Sets only the HUD's state and calls no base SetUp; each test then adds the rank and time
    // values it checks.
    void SetUp() override {
        game.levelState = levelstate::firstLevel;
        game.hyperMode = 0;
        game.gameOverCounter = 0;
        game.zoom = playZoom;
    }
    // Rank box, bar track and bar fill for a label width b.
    batchquad rankBox(int b, int flash = 0) const {
        // The box spans 30 units of label margin plus a 23-unit slant from top to bottom. flash
        // moves both right-hand corners by the same amount.
        return quad({53 + b + flash, 0, 30 + b + flash, 32, 0, 32, 0, 0}, -1);
    }
    // The track is drawn in colour 1 and the fill in colour 7; both run from x 17 to end+1 between
    // y 26 and 28.
    batchquad bar(int end, int colour) const { return quad({17, 26, 17, 28, end + 1, 28, end + 1, 26}, colour); }
};

// nextRankLabel 0 sizes the box for "POINT". The fill grows linearly with runTime between the
// thresholds 0 and 600.
TEST_F(HudPanels, RankLineSizedForTheNextRankWithAGrowingBar) {
    game.rankIndex = 0;
    game.nextRankLabel = 0;
    game.previousThreshold = 0;
    game.nextThreshold = 600;
    const int b = width("POINT");
    for (int t : {0, 150, 300, 599, 600}) {
        game.runTime = t;
        display();
        EXPECT_TRUE(has(rankBox(b)));
        EXPECT_TRUE(has(bar(b + 16, 1))) << "track";
        // The fill starts at 18 and reaches b+16, the track's end, at t = 600. For a width of 60
        // it would be 18+58*0.5 = 47 at t = 300.
        const int fill = static_cast<int>(18.0f + static_cast<float>(b - 2) * (static_cast<float>(t) / 600.0f));
        EXPECT_TRUE(has(bar(fill, 7))) << "fill at " << t;
    }
    game.nextRankLabel = 2;
    game.rankFlash = 12;
    display();
    // Label 2 is measured as "TRIANGLE", and rankFlash 12 moves the box's right corners 12 units
    // right.
    EXPECT_TRUE(has(rankBox(width("TRIANGLE"), 12))) << "label 8 with the sliding rank line";
}

TEST_F(HudPanels, RecordLineFillsTheBarAndBestLineKeepsLabel3) {
    game.rankIndex = 5;
    game.bestTimes[0] = 4000;
    game.runTime = 4000;
    game.previousThreshold = 3600;
    game.nextThreshold = 7200;
    // At rank 5, a run time equal to the best time resets the thresholds to 0 and the best time,
    // so the bar is full and the label is "NEW RECORD".
    display();
    EXPECT_EQ(game.previousThreshold, 0);
    EXPECT_EQ(game.nextThreshold, 4000);
    const int b = width("NEW RECORD");
    EXPECT_TRUE(has(rankBox(b)));
    EXPECT_TRUE(has(bar(b + 16, 7))) << "fill reaches the track's end";

    game.runTime = 3700;
    game.previousThreshold = 3600;
    game.nextThreshold = 7200;
    graphics.labelRefreshDone = 1;
    display();
    EXPECT_EQ(graphics.labelTexts[3], "BEST: " + screens::bestTimeText(game));
    // 4000 seconds shows as 66:40, since 66*60+40 = 4000.
    EXPECT_EQ(graphics.labelTexts[3], "BEST: 66:40");
    // labelRefreshDone is cleared only when label 3's text actually changes.
    EXPECT_EQ(graphics.labelRefreshDone, 0) << "a changed text is captured again";
    EXPECT_TRUE(has(rankBox(width("BEST: 66:40"))));
    graphics.labelRefreshDone = 1;
    display();
    EXPECT_EQ(graphics.labelRefreshDone, 1) << "an unchanged text is left alone";
}

// With a zero best time and zero run time, the fill must still reach the track's end, b+16.
TEST_F(HudPanels, RecordAtTimeZeroDrawsAFullBar) {
    game.rankIndex = 5;
    game.bestTimes[0] = 0;
    game.runTime = 0;
    display();
    const int b = width("NEW RECORD");
    EXPECT_TRUE(has(bar(b + 16, 7)));
}

TEST_F(HudPanels, LevelUpBoxLastsNinetyDisplays) {
    game.rankIndex = 2;
    game.nextRankLabel = 2;
    game.levelUpTimer = 90;
    // The level-up box is 72 high with a 23-unit slant, and its width comes from the measured rank
    // name plus 30.
    const batchquad levelUp = [&] {
        const int b = width("TRIANGLE", 1) + 30;
        return quad({23 + b, 0, b, 72, 0, 72, 0, 0}, -1);
    }();
    for (int k = 0; k < 90; ++k) {
        display();
        ASSERT_TRUE(has(levelUp)) << "display " << k;
    }
    // Each display counts the timer down by one, so after 90 displays it is 0 and the next display
    // shows only the rank box.
    EXPECT_EQ(game.levelUpTimer, 0);
    display();
    EXPECT_FALSE(has(levelUp));
    EXPECT_TRUE(has(rankBox(width("TRIANGLE"))));

    // A rank outside 1..5 has no name box width.
    game.rankIndex = 6;
    // With rank 6 the box keeps only its slant, so b is 0 and the top edge ends at 23.
    game.levelUpTimer = 5;
    display();
    EXPECT_TRUE(has(quad({23, 0, 0, 72, 0, 72, 0, 0}, -1)));
}

TEST_F(HudPanels, NewRecordFlashBox) {
    // The new-record box is 50 high, shorter than the 72-high level-up box.
    game.newBestFlash = 45;
    display();
    const int b = width("NEW RECORD", 1) + 30;
    EXPECT_TRUE(has(quad({23 + b, 0, b, 50, 0, 50, 0, 0}, -1)));
}

// At 540 and 599 the boxes stay at 534 and 639. From 600 both move 35 left, and from 6000 another
// 35. Hyper mode moves only the label box, 100 further left, and leaves the seconds box.
TEST_F(HudPanels, TimeBoxesMoveLeftWithTheDigits) {
    struct timecase {
        int runTime, hyper, labelLeft, secondsLeft;
    };
    const timecase cases[] = {
        {540, 0, 534, 639}, {599, 0, 534, 639}, {600, 0, 499, 604}, {6000, 0, 464, 569}, {540, 1, 434, 639},
    };
    for (const timecase& c : cases) {
        game.runTime = c.runTime;
        game.hyperMode = static_cast<uint8_t>(c.hyper);
        display();
        const int l = c.labelLeft;
        const int s = c.secondsLeft;
        EXPECT_TRUE(has(quad({l, 0, l + 23, 32, 768, 32, 768, 0}, -1))) << c.runTime << " hyper " << c.hyper;
        EXPECT_TRUE(has(quad({s, 0, s + 28, 52, 768, 52, 768, 0}, -1))) << c.runTime;
    }
}

TEST_F(HudPanels, TutorialPanelSlidesWithTheInstructions) {
    game.tutorialActive = 1;
    game.tutorialStep = 1;
    const int h = width(game.promptTexts[4]) / 2 + 20;
    // The tutorial panel is 61 high, and its slant is taken over that height.
    const int j = static_cast<int>(61 * game.panelSlant);
    for (int s : {10, 0}) {
        game.slideCounter = s;
        display();
        // Each slide step moves the panel 8 units up, so slide 10 puts its top at 25-80 = -55.
        EXPECT_TRUE(has(quad({384 - h, 25 - 8 * s, 384 - h - j, 86 - 8 * s, 384 + h + j, 86 - 8 * s, 384 + h, 25 - 8 * s},
                             -1)))
            << "slide " << s;
        EXPECT_EQ(quads().size(), 11u) << "panel and two badges of five quads";
    }
    // Step 2 draws no panel, leaving the two five-quad badges.
    game.tutorialStep = 2;
    display();
    EXPECT_EQ(quads().size(), 10u) << "only the badges";
}

TEST_F(ScreenPanels, OptionsCursorBarMovesFortyUnitsPerItem) {
    menu(4);
    const int h = width("CHANGE TO FULLSCREEN") / 2 + 20;
    for (int c = 0; c < 6; ++c) {
        game.menuCursor = c;
        display();
        // The colour-4 bar is 30 high and steps 40 units per item, starting at 177.
        const int y = 177 + 40 * c;
        EXPECT_TRUE(has(quad({384 - h, y, 384 - h, y + 30, 384 + h, y + 30, 384 + h, y}, 4))) << c;
    }
    menu(8);
    game.menuCursor = 2;
    display();
    // On screen 8, cursor 2 puts the bar at y 187.
    EXPECT_TRUE(has(quad({384 - h, 187, 384 - h, 217, 384 + h, 217, 384 + h, 187}, 4)));
}

TEST_F(ScreenPanels, MenuScreensTheirTabs) {
    struct menucase {
        int screen;
        int quadCount;
    };
    // Framed tabs are two quads, badges five each, the loading hexagon six edges.
    const menucase cases[] = {{0, 2 + 2 + 10 + 2}, {1, 10 + 2}, {2, 2 + 2}, {3, 2}, {4, 2 + 2},
                              {5, 2 + 6},          {6, 2},      {7, 2},     {8, 2 + 2}, {10, 0}};
    for (const menucase& c : cases) {
        menu(c.screen);
        game.menuCursor = 0;
        display();
        EXPECT_EQ(static_cast<int>(quads().size()), c.quadCount) << "screen " << c.screen;
    }
    menu(0);
    game.scoreClient.userName = "ANNA";
    display();
    // The username tab is sized from the full "USERNAME: " text plus 42.
    EXPECT_TRUE(has(tabFace(-30, -5, width("USERNAME: ANNA") + 42, 30)));
    const int h = width("STAGE SELECT XX") / 2 + 20;
    EXPECT_TRUE(has(tabFace(384 - h, 350, 384 + h, 390)));
    EXPECT_TRUE(has(tabFace(738 - width("ESC - QUIT"), 0, 798, 30)));

    menu(5);
    display();
    EXPECT_EQ(countColour(7), 1 + 6) << "frame of the tab and the hexagon's edges";
}

TEST_F(ScreenPanels, NameEntryCursorFrameBlinksAndFollowsTheCell) {
    menu(9);
    struct cellcase {
        int cell, pulse;
        std::array<int, 4> frame;  // x0, y0, x1, y1
    };
    // DEL and END: five units around each measured word of "DEL  END", whose
    // right end is at 748, where the gap between the words leaves room for it.
    const int delLeft = 748 - width("DEL  END");
    const int delRight = delLeft + width("DEL");
    const int endLeft = 748 - width("END");
    ASSERT_GE(endLeft - delRight, 5 + 4) << "the shipped font leaves five units and the frame between the words";
    // Letter cells are 26 units apart on one row starting at x 30. Cells 27 and 28 are DEL and END
    // on the row below. The frame grows two units on each side at pulses 17, 20, 31 and 63, and
    // keeps its size at 0, 5, 16 and 48.
    const cellcase cases[] = {
        {0, 0, {30, 330, 52, 355}},
        {3, 16, {108, 330, 130, 355}},
        {3, 17, {106, 328, 132, 357}},
        {3, 48, {108, 330, 130, 355}},
        {26, 63, {704, 328, 730, 357}},
        {27, 5, {delLeft - 5, 360, delRight + 5, 385}},
        {27, 20, {delLeft - 7, 358, delRight + 7, 387}},
        {28, 5, {endLeft - 5, 360, 753, 385}},
        {28, 31, {endLeft - 7, 358, 755, 387}},
    };
    for (const cellcase& c : cases) {
        game.letterCursor = c.cell;
        trig.pulseCounter = c.pulse;
        display();
        const auto [x0, y0, x1, y1] = c.frame;
        // Only the top and right strips are checked; together with the count of four colour-6
        // quads they fix the frame.
        EXPECT_TRUE(has(quad({x0, y0, x0, y0 + 2, x1, y0 + 2, x1, y0}, 6))) << "cell " << c.cell << " q " << c.pulse;
        EXPECT_TRUE(has(quad({x1, y0, x1 + 2, y0, x1 + 2, y1, x1, y1}, 6))) << "cell " << c.cell;
        EXPECT_EQ(countColour(6), 4);
    }
    EXPECT_TRUE(has(boxLeft(-30, 325, 798, 360)));
    EXPECT_TRUE(has(boxLeft(733 - width("DEL  END"), 360, 798, 390)));
    game.letterCursor = 29;
    display();
    // Cell 29 leaves only the letter strip and the DEL END box.
    EXPECT_EQ(quads().size(), 2u) << "no frame for a cell that does not exist";
}

TEST_F(ScreenPanels, LevelCompletePromptTabAfterSixtyFrames) {
    gameOver(0, 0);
    game.endResult = 1;
    game.resultFrames = 59;
    display();
    // Before 60 result frames only the level-complete box is drawn.
    EXPECT_EQ(quads(), std::vector<batchquad>{boxLeft(0, 175, 768, 300)});
    game.resultFrames = 60;
    display();
    const int h = width(game.promptTexts[5]) / 2 + 20;
    EXPECT_TRUE(has(tabFace(384 - h, 315, 384 + h, 350)));
}

TEST_F(ScreenPanels, GameOverBoxesSlideInFromTheSides) {
    game.runTime = 754;
    game.bestTimes[0] = 1000;
    game.rankIndex = 1;
    const int b = width(game.promptTexts[2]) + 10;
    // Each slide step moves the right-hand boxes 60 right, the left block 60 left, the tabs 15 up
    // and the retry panel 15 down; slide 0 is the resting layout.
    for (int s : {10, 3, 0}) {
        SCOPED_TRACE(::testing::Message() << "slide " << s);
        gameOver(0, s);
        display();
        EXPECT_TRUE(has(boxLeft(431 + 60 * s, 157, 768, 192))) << "LAST";
        EXPECT_TRUE(has(boxLeft(674 - 70 + 60 * s, 157, 768, 207))) << "two-digit seconds";
        EXPECT_TRUE(has(boxLeft(463 + 60 * s, 247, 768, 282))) << "BEST";
        EXPECT_TRUE(has(boxLeft(704 - 70 + 60 * s, 247, 768, 297))) << "best seconds";
        EXPECT_TRUE(has(boxLeft(-60 * s, 157, 340 - 60 * s, 300))) << "left block";
        EXPECT_TRUE(has(tabFace(738 - b, -15 * s, 808, 30 - 15 * s))) << "stage-select tab";
        EXPECT_TRUE(has(tabFace(-30, -5 - 15 * s, width(game.promptTexts[11]) + 52, 30 - 15 * s))) << "scores tab";
        const int h = width(game.promptTexts[6]) / 2 + 20;
        const int j = static_cast<int>(35 * game.panelSlant);
        EXPECT_TRUE(has(quad({384 - h, 445 + 15 * s, 384 - h - j, 480 + 15 * s, 384 + h + j, 480 + 15 * s, 384 + h,
                              445 + 15 * s},
                             -1)))
            << "retry panel";
        // Rank 1's icon is a bar, counted as the third colour-7 quad.
        EXPECT_EQ(countColour(7), 2 + 1) << "two tab frames and the rank icon, a bar for rank 1";
    }
    // A record run has no best-time seconds box.
    game.runTime = 1000;
    display();
    EXPECT_FALSE(has(boxLeft(704 - 70, 247, 768, 297)));
}

TEST_F(ScreenPanels, GameOverOnTheSecondLevelIsOutlinedAndLeavesTheFlagCleared) {
    gameOver(1, 0);
    game.runTime = 100;
    game.bestTimes[1] = 200;
    game.rankIndex = 0;
    display();
    // The second level draws outlined boxes, yet the flag must be cleared afterwards.
    EXPECT_EQ(graphics.outlineFlag, 0);
    // Five outlined boxes and the outlined retry panel, plus the two tab frames and
    // the rank icon (a square for rank 0).
    EXPECT_EQ(countColour(7), 5 + 1 + 2 + 1);
    gameOver(0, 0);
    display();
    // The first level is not outlined, leaving only the two tab frames and the rank icon.
    EXPECT_EQ(countColour(7), 2 + 1);
}

TEST_F(ScreenPanels, GameOverInArcadeMode) {
    gameOver(0, 0);
    game.arcadeMode = 1;
    // A row of -1 means no high-score entry is in progress.
    game.arcadeEntryRow = -1;
    game.runTime = 100;
    game.bestTimes[0] = 200;
    display();
    EXPECT_TRUE(has(boxLeft(0, 87, 440, 142))) << "high scores box";
    EXPECT_TRUE(has(boxLeft(704 - 35, 247, 768, 297))) << "best seconds";
    EXPECT_FALSE(has(tabFace(-30, -5, width(game.promptTexts[11]) + 52, 30))) << "no scores tab";
    // Only one tab frame is left, since arcade mode drops both the scores tab and the rank icon.
    EXPECT_EQ(countColour(7), 1) << "no rank icon in arcade mode";

    // Entering a name on row 2 adds the name strip, the cursor frame and a 60-high congratulation
    // panel from 234 to 534.
    game.arcadeEntryRow = 2;
    game.letterCursor = 0;
    display();
    EXPECT_FALSE(has(boxLeft(704 - 35, 247, 768, 297))) << "the high-score line has no seconds box";
    EXPECT_TRUE(has(boxLeft(-30, 325, 798, 360))) << "name strip";
    EXPECT_EQ(countColour(6), 4) << "cursor frame";
    const int j = static_cast<int>(60 * game.panelSlant);
    EXPECT_TRUE(has(quad({234, 385, 234 - j, 445, 534 + j, 445, 534, 385}, -1))) << "congratulation panel";
}

}  // namespace
