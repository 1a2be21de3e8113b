// The screens' shared words: prompt texts, names, time texts, and the texts laid
// out over the play view.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "game/gameclass.h"
#include "save/savetestsupport.h"
#include "screens/menutexts.h"
#include "screens/prompttexts.h"
#include "screens/screentexts.h"
#include "screens/test_panels_support.h"

namespace {

struct gamefixture : ::testing::Test {
    TempDataHome home;
    std::unique_ptr<gameclass> gamePtr = std::make_unique<gameclass>();
    gameclass& game = *gamePtr;

    gamefixture() {
        game.scoreClient.stop();
        platformdata platform;
        screens::setPromptTexts(platform, 0, 0);
        game.promptTexts = platform.promptTexts;
    }
};

// Turns a screentext into one comparable string of the form "text fN (x,y) align r/g/b", for
// example "TIME f0 (635,2) right 255/255/255". Any alignment other than left or right is written
// as "centred".
std::string describe(const screens::screentext& t) {
    const char* align =
        t.align == screens::textalign::left ? "left" : t.align == screens::textalign::right ? "right" : "centred";
    return t.text + " f" + std::to_string(t.font) + " (" + std::to_string(t.x) + "," + std::to_string(t.y) + ") " +
           align + " " + std::to_string(t.r) + "/" + std::to_string(t.g) + "/" + std::to_string(t.b);
}

// Applies describe to each text, keeping their order, so a whole page compares as one vector and a
// failure prints readable lines.
std::vector<std::string> describeAll(const std::vector<screens::screentext>& texts) {
    std::vector<std::string> out;
    for (const screens::screentext& t : texts) out.push_back(describe(t));
    return out;
}

}  // namespace

TEST(PromptTexts, KeyboardSetAndResets) {
    platformdata platform;
    // Slot 15 is seeded so the loop over slots 12 to 19 shows that setting a variant clears slots
    // it does not write, rather than keeping stale text.
    platform.promptTexts[15] = "left over";
    screens::setPromptTexts(platform, 0, 0);
    EXPECT_EQ(platform.promptTexts[0], "ESC - RETURN TO MENU");
    EXPECT_EQ(platform.promptTexts[6], "PRESS SPACE TO RETRY");
    EXPECT_EQ(platform.promptTexts[11], "TAB - HIGH SCORES");
    for (int k = 12; k < 20; ++k) EXPECT_EQ(platform.promptTexts[k], "") << k;
    EXPECT_EQ(platform.inputKind, 0);
    EXPECT_EQ(platform.deviceProfile, 0);

    // The second argument selects the text set and is stored as inputKind. The third is stored
    // unchanged as deviceProfile.
    screens::setPromptTexts(platform, 1, 3);
    EXPECT_EQ(platform.promptTexts[1], "TAP TO START");
    EXPECT_EQ(platform.inputKind, 1);
    EXPECT_EQ(platform.deviceProfile, 3);

    // Any other variant only empties the texts.
    screens::setPromptTexts(platform, 7, 0);
    // This loop covers every slot of promptTexts, not just 12 to 19.
    for (const std::string& text : platform.promptTexts) EXPECT_EQ(text, "");
}

// Indices outside each table fall back differently. rankName gives "POLYGON" for both 6 and -1,
// and levelName gives "VORTANE" for 7 and -1. milestoneLabel gives an empty string for 6.
TEST(PromptTexts, NamesAndTheirDefaults) {
    EXPECT_EQ(screens::rankName(0), "POINT");
    EXPECT_EQ(screens::rankName(5), "VORTANE");
    EXPECT_EQ(screens::rankName(6), "POLYGON");
    EXPECT_EQ(screens::rankName(-1), "POLYGON");
    EXPECT_EQ(screens::milestoneLabel(3), "45 SECONDS");
    EXPECT_EQ(screens::milestoneLabel(5), "STAGE COMPLETE");
    EXPECT_EQ(screens::milestoneLabel(6), "");
    EXPECT_EQ(screens::levelName(4), "HYPER VORTANER");
    EXPECT_EQ(screens::levelName(7), "VORTANE");
    EXPECT_EQ(screens::levelName(-1), "VORTANE");

    const struct {
        const char* code;
        const char* text;
    } codes[] = {{"b4", "BUTTON 4"}, {"p0", "D-PAD 0"}, {"+2", "AXIS 2 +"}, {"-1", "AXIS 1 -"},
                 {"b", "BUTTON "},   {"", "???"},      {"x3", "???"}};
    for (const auto& c : codes) EXPECT_EQ(screens::joypadCodeText(c.code), c.text) << c.code;
}

TEST(PromptTexts, TimeTexts) {
    // Negative counts come only from damaged save files or a hostile service:
    // they show as zero, never as digits with minus signs inside.
    const struct {
        // Counts are steps, with 60 steps to each unit before the colon. So 754 = 12*60 + 34 reads
        // "12:34". INT_MAX = 35791394*60 + 7 reads "35791394:07". timeText pads the whole part to
        // two digits, but wholeSecondsText does not ("0", not "00"). The whole part is not capped,
        // so 6000 reads "100:00".
        int steps;
        const char* text;
        const char* seconds;  // the large-font halves
        const char* step;
    } cases[] = {
        {0, "00:00", "0", ":00"},           {59, "00:59", "0", ":59"},        {60, "01:00", "1", ":00"},
        {754, "12:34", "12", ":34"},        {3600, "60:00", "60", ":00"},     {6000, "100:00", "100", ":00"},
        {-1, "00:00", "0", ":00"},          {-61, "00:00", "0", ":00"},       {INT_MIN, "00:00", "0", ":00"},
        {INT_MAX, "35791394:07", "35791394", ":07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screens::timeText(c.steps), c.text) << c.steps;
        EXPECT_EQ(screens::wholeSecondsText(c.steps), c.seconds) << c.steps;
        EXPECT_EQ(screens::stepInSecondText(c.steps), c.step) << c.steps;
    }
}

// Every place a time read from a file or the service is drawn, with the widest
// name beside it: the extreme times read as times and stay clear of their
// neighbours and inside the screen.
struct TimeLayout : ::testing::Test, screenfixture {
    // Holds the page from the most recent screen call; text() searches it.
    std::vector<screens::screentext> texts;

    // Returns the first text on the page whose words match exactly. On a miss it records a
    // non-fatal failure and returns the first entry, so the checks that follow still run.
    const screens::screentext& text(const std::string& words) {
        for (const screens::screentext& t : texts)
            if (t.text == words) return t;
        ADD_FAILURE() << "missing \"" << words << "\"";
        return texts.front();
    }
    // A right-aligned text ends at x, so its left edge is x minus its width in its own font. Every
    // other alignment is taken to start at x.
    int leftEdge(const screens::screentext& t) {
        return t.align == screens::textalign::right ? t.x - width(t.text, t.font) : t.x;
    }
    int rightEdge(const screens::screentext& t) {
        return t.align == screens::textalign::right ? t.x : t.x + width(t.text, t.font);
    }
};

// Each count is written into every best and arcade slot. INT_MIN and -1 both read "00:00", while
// INT_MAX gives the widest time text. Each screen that shows a stored time is then checked against
// its neighbours and the right edge.
TEST_F(TimeLayout, ExtremeTimesReadAsTimesAndFitTheirPlaces) {
    const std::string widestBoardName(16, 'W');
    const std::string widestArcadeName(10, 'W');
    constexpr int screenRight = 768;
    for (int steps : {INT_MIN, -1, INT_MAX}) {
        SCOPED_TRACE(steps);
        const std::string time = screens::timeText(steps);
        game.bestTimes.fill(steps);
        game.arcadeTimes.fill(steps);
        game.arcadeNames.fill(widestArcadeName);
        game.runTime = 0;

        // The stage select: the best time, and in arcade mode the top score.
        game.levelState = levelstate::ring;
        game.ringIndex = 0;
        game.arcadeMode = 0;
        texts = screens::stageSelectTexts(game, graphics, trig);
        EXPECT_LE(rightEdge(text(time)), screenRight);
        game.arcadeMode = 1;
        texts = screens::stageSelectTexts(game, graphics, trig);
        // In arcade mode the stage select shows the top entry as its name followed by the time in
        // parentheses.
        EXPECT_LE(rightEdge(text(widestArcadeName + " (" + time + ")")), screenRight);

        // The game-over view: the best time in the large font, and the arcade table.
        game.arcadeMode = 0;
        game.levelState = levelstate::firstLevel;
        game.slideCounter = 0;
        texts = screens::gameOverTexts(game, graphics, trig);
        // The game-over view splits the time. The whole part in the large font must start right of
        // the "BEST" label, and the ":ss" part must end inside the screen.
        EXPECT_GT(leftEdge(text(screens::wholeSecondsText(steps))), rightEdge(text("BEST")));
        EXPECT_LE(rightEdge(text(screens::stepInSecondText(steps))), screenRight);
        game.arcadeMode = 1;
        game.arcadeEntryRow = -1;
        texts = screens::gameOverTexts(game, graphics, trig);
        EXPECT_GT(leftEdge(text(time)), rightEdge(text(widestArcadeName)));

        // The HUD's record line, left of the run time.
        game.arcadeMode = 0;
        // Zoom 40 with gameOverCounter 0 inside a level selects the HUD page, as the
        // TextPageByViewAndScreen cases show.
        game.zoom = 40;
        game.gameOverCounter = 0;
        game.rankIndex = 5;
        texts = screens::hudTexts(game);
        EXPECT_LT(rightEdge(text("BEST: " + time)), leftEdge(text("TIME")));

        // The leaderboard list.
        game.levelState = levelstate::menus;
        game.menuScreen = menuscreen::globalLeaderboard;
        game.menuCursor = 0;
        game.scoreClient.playerCount = 1;
        // One player and one global row, so the list holds just this name and time.
        game.scoreClient.globalRows[0] = scoreentry{widestBoardName, steps, 1};
        texts = screens::menuScreenTexts(game, graphics, trig);
        EXPECT_GT(leftEdge(text(time)), rightEdge(text(widestBoardName)));
    }
}

TEST_F(gamefixture, BestTimeTextsStayInsideTheTable) {
    // In hyper mode on the third level, the record comes from the sixth slot: 3661 = 61*60 + 1
    // reads "61:01".
    game.bestTimes = {1000, 2, 3, 4, 5, 3661};
    game.levelState = levelstate::thirdLevel;
    game.hyperMode = 1;
    EXPECT_EQ(screens::bestTimeText(game), "61:01");
    // Outside a level (the ring, the final scene) the slot is still a table row.
    for (int state : {levelstate::ring, levelstate::menus, levelstate::finale}) {
        game.levelState = state;
        EXPECT_NO_FATAL_FAILURE(screens::bestTimeText(game));
    }
    // Slot 0 holds 1000 = 16*60 + 40 steps. The next two checks show that the level index is
    // clamped: 9 reads as 5 and -3 reads as 0.
    EXPECT_EQ(screens::levelBestTimeText(game, 0), "16:40");
    EXPECT_EQ(screens::levelBestTimeText(game, 9), screens::levelBestTimeText(game, 5));
    EXPECT_EQ(screens::levelBestTimeText(game, -3), screens::levelBestTimeText(game, 0));
}

// testerName returns an empty string for any index outside the list's current size. That covers 22
// and -1 on the full list, and 12 after it shrinks to 5.
TEST_F(gamefixture, TesterNamesAreReadWithinTheList) {
    ASSERT_EQ(game.testersList.size(), 22u);
    EXPECT_EQ(screens::testerName(game, 0), game.testersList[0]);
    EXPECT_EQ(screens::testerName(game, 21), game.testersList[21]);
    EXPECT_EQ(screens::testerName(game, 22), "");
    EXPECT_EQ(screens::testerName(game, -1), "");
    game.testersList.resize(5);
    EXPECT_EQ(screens::testerName(game, 12), "");
}

// Each row sets only the four fields chooseTextPage reads. Menus at counter 60 show the menu page,
// but at counter 1 show nothing. In a level, zoom 300 gives the game-over page and 299 keeps the
// HUD. endResult 1 on the third level gives the level-complete page. The ring shows nothing at
// counter 60 and zoom 320, and shows the stage select at counter 0 and zoom 40.
TEST_F(gamefixture, TextPageByViewAndScreen) {
    const struct {
        int levelState, gameOverCounter, zoom, endResult;
        screens::textpage page;
    } cases[] = {
        {levelstate::menus, 60, 320, 0, screens::textpage::menuScreen},
        {levelstate::firstLevel, 60, 300, 0, screens::textpage::gameOver},
        {levelstate::thirdLevel, 2, 320, 1, screens::textpage::levelComplete},
        {levelstate::ring, 60, 320, 0, screens::textpage::none},
        {levelstate::firstLevel, 60, 299, 0, screens::textpage::hud},  // the HUD stays through the zoom out
        {levelstate::secondLevel, 0, 40, 0, screens::textpage::hud},
        {levelstate::ring, 0, 40, 0, screens::textpage::stageSelect},
        {levelstate::menus, 1, 320, 0, screens::textpage::none},
    };
    for (const auto& c : cases) {
        game.levelState = c.levelState;
        game.gameOverCounter = c.gameOverCounter;
        game.zoom = c.zoom;
        game.endResult = c.endResult;
        EXPECT_EQ(screens::chooseTextPage(game), c.page) << c.levelState << " " << c.gameOverCounter << " " << c.zoom;
    }
}

// hudTexts returns four texts here. The first is the rank line, so only the last three are
// compared. The large-font whole part stays right-aligned at x = 709 and ":ss" stays at x = 713.
// The label ("TIME", or "HYPER MODE" in hyper) is right-aligned and moves left as the digits
// widen: 635 for "0", 600 for "10".
TEST_F(gamefixture, HudTimeBlockFollowsTheDigits) {
    game.levelState = levelstate::firstLevel;
    game.rankIndex = 0;
    game.nextRankLabel = 0;
    const struct {
        int runTime;
        bool hyper;
        std::vector<std::string> block;
    } cases[] = {
        {0, false, {"TIME f0 (635,2) right 255/255/255", "0 f1 (709,2) right 215/215/215", ":00 f0 (713,20) left 215/215/215"}},
        {600, false, {"TIME f0 (600,2) right 255/255/255", "10 f1 (709,2) right 215/215/215", ":00 f0 (713,20) left 215/215/215"}},
        {6007, true, {"HYPER MODE f0 (565,2) right 255/255/255", "100 f1 (709,2) right 215/215/215",
                      ":07 f0 (713,20) left 215/215/215"}},
    };
    for (const auto& c : cases) {
        game.runTime = c.runTime;
        game.hyperMode = c.hyper ? 1 : 0;
        const std::vector<std::string> texts = describeAll(screens::hudTexts(game));
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()), c.block) << c.runTime;
    }
}

TEST_F(gamefixture, HudRankBox) {
    game.levelState = levelstate::firstLevel;
    game.hyperMode = 0;
    game.bestTimes[0] = 4000;

    // A level-up: the word pair starts grey (90 has bit 3 set) and turns white at 87.
    game.rankIndex = 2;
    game.levelUpTimer = 90;
    std::vector<std::string> texts = describeAll(screens::hudTexts(game));
    EXPECT_EQ(texts[0], "LEVEL UP f0 (15,2) left 164/164/164");
    EXPECT_EQ(texts[1], "TRIANGLE f1 (15,24) left 164/164/164");
    game.levelUpTimer = 87;
    EXPECT_EQ(describeAll(screens::hudTexts(game))[1], "TRIANGLE f1 (15,24) left 255/255/255");
    game.rankIndex = 6;
    EXPECT_EQ(describeAll(screens::hudTexts(game))[1], "POLYGON f1 (15,24) left 255/255/255");

    game.levelUpTimer = 0;
    // 45 = 32+8+4+1, so bit 3 is set and "NEW RECORD" is grey.
    game.newBestFlash = 45;  // bit 3 set
    EXPECT_EQ(describeAll(screens::hudTexts(game))[0], "NEW RECORD f1 (15,2) left 164/164/164");

    // The rank line slides with rankFlash.
    game.newBestFlash = 0;
    game.rankIndex = 1;
    game.nextRankLabel = 2;
    // With rankFlash 30 the rank line moves from x = 15 to x = 45.
    game.rankFlash = 30;
    EXPECT_EQ(describeAll(screens::hudTexts(game))[0], "TRIANGLE f0 (45,2) left 255/255/255");

    game.rankFlash = 0;
    game.rankIndex = 5;
    // Below the best of 4000 steps the line reads "BEST: 66:40" (4000 = 66*60 + 40). An equal run
    // time of 4000 already counts as a new record.
    game.runTime = 3700;
    EXPECT_EQ(describeAll(screens::hudTexts(game))[0], "BEST: 66:40 f0 (15,2) left 255/255/255");
    game.runTime = 4000;
    EXPECT_EQ(describeAll(screens::hudTexts(game))[0], "NEW RECORD f0 (15,2) left 255/255/255");
}

TEST_F(gamefixture, TutorialShowsOnlyItsLinesInTheTurningLesson) {
    game.levelState = levelstate::firstLevel;
    game.tutorialActive = 1;
    game.tutorialStep = 1;
    // slideCounter 10 puts the two tutorial lines at y = -50 and -25, and 0 puts them at 30 and
    // 55. Every other tutorial step has no HUD texts at all.
    game.slideCounter = 10;
    EXPECT_EQ(describeAll(screens::hudTexts(game)),
              (std::vector<std::string>{"PRESS LEFT AND RIGHT KEYS f0 (0,-50) centred 255/255/255",
                                        "TO MOVE AROUND THE VORTANE f0 (0,-25) centred 255/255/255"}));
    game.slideCounter = 0;
    EXPECT_EQ(screens::hudTexts(game)[0].y, 30);
    EXPECT_EQ(screens::hudTexts(game)[1].y, 55);
    for (int step : {0, 2, 3, 4}) {
        game.tutorialStep = step;
        EXPECT_TRUE(screens::hudTexts(game).empty()) << step;
    }
}
