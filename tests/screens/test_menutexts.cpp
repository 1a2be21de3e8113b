// The texts of the stage select, the game-over and level-complete views, the
// menu screens and the credits, as laid out (no window needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "screens/menutexts.h"
#include "screens/test_panels_support.h"

namespace {

// The laid-out texts and their alignments, which every case below checks.
using screens::screentext;
using screens::textalign;

// Each case sets fields on `game` and `trig`, calls one of the layout helpers below, and then
// checks the resulting `texts` by their words. No window is opened.
class MenuTexts : public ::testing::Test, public screenfixture {
protected:
    // Each helper replaces this vector as a whole. Checks therefore only ever see the layout from
    // the last call.
    std::vector<screentext> texts;

    // Returns the first text with exactly these words, or nullptr. Where a text is laid out twice,
    // such as the black "TAB - HIGH SCORES" drawn on top, this finds the earlier one. Cases use
    // `count` or `texts.back()` to reach the later copy.
    const screentext* find(const std::string& words) const {
        for (const screentext& t : texts)
            if (t.text == words) return &t;
        return nullptr;
    }
    // Exact matches only. The letter strip's blank and the name cursor are both "_", so a count of
    // 2 means the cursor is on.
    int count(const std::string& words) const {
        return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const screentext& t) { return t.text == words; }));
    }
    // Keeps layout order, so comparing against an expected list also checks the order in which
    // texts are drawn.
    std::vector<std::string> words() const {
        std::vector<std::string> out;
        for (const screentext& t : texts) out.push_back(t.text);
        return out;
    }
    // A text at this place, in this font, alignment and colour.
    void expectText(const std::string& words, int font, int x, int y, textalign align, rgb colour) const {
        const screentext* t = find(words);
        ASSERT_NE(t, nullptr) << "missing \"" << words << "\"";
        EXPECT_EQ(t->font, font) << words;
        EXPECT_EQ(t->x, x) << words;
        EXPECT_EQ(t->y, y) << words;
        EXPECT_EQ(t->align, align) << words;
        // The colour is compared as one value so a failure prints all three channels together.
        EXPECT_EQ((rgb{t->r, t->g, t->b}), colour) << words;
    }

    // Entry numbers are positions on the stage-select ring. They are not board numbers: entry 5
    // shows VORTANER and entry 4 shows VORTANEST.
    void ring(int entry) {
        game.levelState = levelstate::ring;
        game.ringIndex = entry;
        texts = screens::stageSelectTexts(game, graphics, trig);
    }
    // Slide 0 is the resting layout. The slide case shows every larger value pushing texts 60 px
    // sideways and 15 px up or down per step.
    void gameOver(int slide = 0) {
        game.levelState = levelstate::firstLevel;
        game.endResult = 0;
        game.slideCounter = slide;
        texts = screens::gameOverTexts(game, graphics, trig);
    }
    void menu(int screen) {
        game.levelState = levelstate::menus;
        game.menuScreen = screen;
        texts = screens::menuScreenTexts(game, graphics, trig);
    }
};

const rgb whiteText{255, 255, 255};
const rgb blackText{0, 0, 0};
rgb greyText(int level) { return rgb{level, level, level}; }

// --- Stage select ---

TEST_F(MenuTexts, LockedHyperEntriesTellHowToUnlock) {
    // Entries 3, 2 and 1 are the hyper entries while nothing is unlocked. Each message names the
    // board whose completion unlocks it.
    const std::pair<int, const char*> cases[] = {
        {3, "COMPLETE VORTANE TO UNLOCK"}, {2, "COMPLETE VORTANER TO UNLOCK"}, {1, "COMPLETE VORTANEST TO UNLOCK"}};
    for (const auto& [entry, message] : cases) {
        ring(entry);
        EXPECT_EQ(words(), (std::vector<std::string>{"TAB - HIGH SCORES", "LOCKED", message, "ESC - RETURN TO MENU"}));
        expectText("LOCKED", 1, 0, 85, textalign::centred, shown(7));
        expectText(message, 0, 0, 150, textalign::centred, whiteText);
        expectText("ESC - RETURN TO MENU", 0, 758, 1, textalign::right, whiteText);
    }
    // In arcade mode the "TAB - HIGH SCORES" prompt is left out, and locked entries still show
    // their message.
    game.arcadeMode = 1;
    ring(2);
    EXPECT_EQ(words(), (std::vector<std::string>{"LOCKED", "COMPLETE VORTANER TO UNLOCK", "ESC - RETURN TO MENU"}));
}

TEST_F(MenuTexts, StageSelectEntryShowsNameDifficultyAndBestTime) {
    // 754 seconds is laid out as "12:34" (12 × 60 + 34). Entry 4 below has no stored time and
    // reads "00:00".
    game.bestTimes[1] = 754;
    ring(5);
    expectText("TAB - HIGH SCORES", 0, 22, 1, textalign::left, whiteText);
    expectText("VORTANER", 1, 180, 85, textalign::left, rgb{196, 255, 64});
    expectText("DIFFICULTY:", 0, 200, 135, textalign::left, greyText(164));
    expectText("HARDER", 0, 400, 135, textalign::left, whiteText);
    expectText("BEST TIME:", 0, 200, 160, textalign::left, greyText(164));
    expectText("12:34", 0, 400, 160, textalign::left, whiteText);
    expectText("PRESS SPACE TO START", 0, 0, 220, textalign::centred, whiteText);
    expectText("ESC - RETURN TO MENU", 0, 758, 1, textalign::right, whiteText);
    EXPECT_EQ(find("HYPER MODE"), nullptr);

    ring(4);
    expectText("00:00", 0, 400, 160, textalign::left, whiteText);  // never played
}

TEST_F(MenuTexts, StageSelectInArcadeModeShowsTheTopScore) {
    game.arcadeMode = 1;
    game.arcadeNames[0] = "LINE";
    // 600 seconds reads "10:00". The top score line joins the name and the time as "LINE (10:00)".
    game.arcadeTimes[0] = 600;
    ring(0);
    expectText("TOP SCORE:", 0, 200, 160, textalign::left, greyText(164));
    expectText("LINE (10:00)", 0, 400, 160, textalign::left, whiteText);
    EXPECT_EQ(find("BEST TIME:"), nullptr);
    EXPECT_EQ(find("TAB - HIGH SCORES"), nullptr);

    // Index 25 is slot 5's top row, per the case's own message, which puts each slot five entries
    // apart. With the third hyper entry unlocked, entry 1 reads from that slot. 61 seconds reads
    // "01:01".
    game.unlockedHyper[2] = 1;
    game.arcadeNames[25] = "ZED";
    game.arcadeTimes[25] = 61;
    ring(1);
    EXPECT_NE(find("ZED (01:01)"), nullptr) << "slot 5's top row";
}

TEST_F(MenuTexts, NameColoursFollowThePulse) {
    // The name colour is taken from the pulse, so the same entry at a different pulse value would
    // fail these exact channel checks.
    trig.pulseValue = 62;
    ring(0);
    expectText("VORTANE", 1, 180, 85, textalign::left, rgb{193, 134, 64});
    game.unlockedHyper[0] = 1;
    ring(3);
    expectText("VORTANE", 1, 180, 85, textalign::left, rgb{64, 66, 224});
    expectText("HYPER MODE", 0, 758, 65, textalign::right, rgb{64, 66, 224});

    // At pulse value 0 the colour comes from the four-entry pattern, indexed by pulseCounter / 16.
    // Counters 0–15 give the first colour, 16–31 the second, and so on. Both ends of each band are
    // checked.
    trig.pulseValue = 0;
    const rgb pattern[4] = {{255, 255, 64}, {64, 255, 255}, {255, 64, 255}, {64, 255, 64}};
    for (int q : {0, 15, 16, 31, 32, 47, 48, 63}) {
        trig.pulseCounter = q;
        ring(4);
        expectText("VORTANEST", 1, 180, 85, textalign::left, pattern[q / 16]);
    }
}

TEST_F(MenuTexts, LastHyperEntryHasBlackPrompts) {
    // With all three unlocked, entry 1 is the last hyper entry. Its prompts turn black, and the
    // top prompt is laid out a second time, last and black.
    game.unlockedHyper = {1, 1, 1};
    ring(1);
    expectText("HARDESTESTEST", 0, 400, 135, textalign::left, whiteText);
    expectText("VORTANEST", 1, 180, 85, textalign::left, shown(7));
    expectText("PRESS SPACE TO START", 0, 0, 220, textalign::centred, blackText);
    expectText("ESC - RETURN TO MENU", 0, 758, 1, textalign::right, blackText);
    EXPECT_EQ(count("TAB - HIGH SCORES"), 2);
    EXPECT_EQ(texts.back().text, "TAB - HIGH SCORES");
    EXPECT_EQ((rgb{texts.back().r, texts.back().g, texts.back().b}), blackText) << "drawn again, black, on top";
    ring(2);
    expectText("PRESS SPACE TO START", 0, 0, 220, textalign::centred, whiteText);
}

// --- Game over and level complete ---

TEST_F(MenuTexts, GameOverComparesWithTheBestAndShowsProgress) {
    // Minutes are drawn in font 1, right-aligned, and seconds in font 0, four pixels to their
    // right. 754 gives "12" and ":34". The best of 1000 gives "16" and ":40". Rank index 1 shows
    // "LEVEL 2".
    game.runTime = 754;
    game.bestTimes[0] = 1000;
    game.rankIndex = 1;
    gameOver();
    expectText("LAST", 0, 436, 162, textalign::left, whiteText);
    expectText("12", 1, 679, 159, textalign::right, greyText(215));
    expectText(":34", 0, 683, 177, textalign::left, greyText(215));
    expectText("BEST", 0, 468, 252, textalign::left, whiteText);
    expectText("16", 1, 709, 249, textalign::right, greyText(215));
    expectText(":40", 0, 713, 267, textalign::left, greyText(215));
    // The level title is centred on x = 130 by hand, from its own width. The level's name is
    // right-aligned to the title's right end.
    const int w = width("LEVEL 2", 1);
    expectText("LEVEL 2", 1, 130 - w / 2, 162, textalign::left, whiteText);
    expectText("LINE", 0, 130 - w / 2 + w, 207, textalign::right, whiteText);
    expectText("NEXT LEVEL AT", 0, 140, 242, textalign::left, whiteText);
    expectText("20 SECONDS", 0, 200, 267, textalign::left, whiteText);
    expectText("PRESS SPACE TO RETRY", 0, 0, 450, textalign::centred, whiteText);
    expectText("ESC - STAGE SELECT", 0, 758 - width("ESC - STAGE SELECT"), 1, textalign::left, whiteText);
    expectText("TAB - HIGH SCORES", 0, 22, 1, textalign::left, whiteText);
    EXPECT_EQ(find("NEW RECORD"), nullptr);

    // A run equal to the best already counts as a record: "NEW RECORD" replaces "BEST" and its
    // time.
    game.runTime = 1000;
    gameOver();
    expectText("NEW RECORD", 0, 488, 252, textalign::left, whiteText);
    EXPECT_EQ(find("BEST"), nullptr);
}

TEST_F(MenuTexts, GameOverAtTheTopRanks) {
    // Every rank from 5 up shows the last level, VORTANE, and "STAGE COMPLETE" in place of the
    // next-level lines.
    for (int rank : {5, 6, 9}) {
        game.rankIndex = rank;
        gameOver();
        const int w = width("LEVEL 6", 1);
        expectText("LEVEL 6", 1, 130 - w / 2, 162, textalign::left, whiteText);
        expectText("VORTANE", 0, 130 - w / 2 + w, 207, textalign::right, whiteText);
        expectText("STAGE COMPLETE", 0, 135, 254, textalign::left, whiteText);
        EXPECT_EQ(find("NEXT LEVEL AT"), nullptr);
    }
}

TEST_F(MenuTexts, GameOverTextsSlideInFromTheSides) {
    game.runTime = 754;
    game.bestTimes[0] = 1000;
    game.rankIndex = 0;
    // For example, at s = 1 "LAST" sits at 496 and "NEXT LEVEL AT" at 80. The top prompts move up
    // 15 px while the retry prompt moves down 15 px.
    for (int s : {10, 1, 0}) {
        gameOver(s);
        EXPECT_EQ(find("LAST")->x, 436 + 60 * s);
        EXPECT_EQ(find(":40")->x, 713 + 60 * s);
        EXPECT_EQ(find("NEXT LEVEL AT")->x, 140 - 60 * s);
        EXPECT_EQ(find("PRESS SPACE TO RETRY")->y, 450 + 15 * s);
        EXPECT_EQ(find("ESC - STAGE SELECT")->y, 1 - 15 * s);
        EXPECT_EQ(find("TAB - HIGH SCORES")->y, 1 - 15 * s);
    }
}

// As on the last hyper entry of the stage select, the third hyper level blackens the top prompts
// and repeats the high-scores prompt last.
TEST_F(MenuTexts, GameOverOnTheLastHyperLevelHasBlackTopPrompts) {
    game.levelState = levelstate::thirdLevel;
    game.hyperMode = 1;
    game.slideCounter = 0;
    texts = screens::gameOverTexts(game, graphics, trig);
    EXPECT_EQ(count("TAB - HIGH SCORES"), 2);
    const screentext* stage = find("ESC - STAGE SELECT");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ((rgb{stage->r, stage->g, stage->b}), blackText);
    EXPECT_EQ(texts.back().text, "TAB - HIGH SCORES");
    EXPECT_EQ((rgb{texts.back().r, texts.back().g, texts.back().b}), blackText);
}

// An entry row of -1 means no name is being entered. Slide 2 moves the table 120 px left and the
// retry prompt 30 px down.
TEST_F(MenuTexts, ArcadeTableWithoutANewEntry) {
    game.arcadeMode = 1;
    game.arcadeEntryRow = -1;
    game.arcadeFirstRow = 0;
    game.runTime = 100;
    game.bestTimes[0] = 200;
    gameOver(2);
    expectText("HIGH SCORES", 1, 30 - 120, 92, textalign::left, whiteText);
    const char* names[5] = {"VORTANE", "PENTAGON", "SQUARE", "TRIANGLE", "LINE"};
    const char* times[5] = {"60:00", "45:00", "30:00", "20:00", "10:00"};
    for (int k = 0; k < 5; ++k) {
        // Each row shifts right by 27 × its index × panelSlant. The result is truncated to int, so
        // the expected x is computed the same way.
        const double e = 27 * k * game.panelSlant;
        expectText(names[k], 0, static_cast<int>(198 - 120 + e), 162 + 27 * k, textalign::right, whiteText);
        expectText(times[k], 0, static_cast<int>(328 - 120 + e), 162 + 27 * k, textalign::right, greyText(215));
    }
    EXPECT_EQ(find("LEVEL 1"), nullptr) << "no progress block in arcade mode";
    EXPECT_EQ(find("TAB - HIGH SCORES"), nullptr);
    EXPECT_EQ(find("A"), nullptr) << "no letter strip";
    expectText("PRESS SPACE TO RETRY", 0, 0, 450 + 30, textalign::centred, whiteText);
    EXPECT_NE(find("BEST"), nullptr);
}

// The row shown third (entry row 2 from first row 5) reads name slot 7. 1500 seconds is "25:00".
// The slant offset is 54 × panelSlant, two rows' worth.
TEST_F(MenuTexts, ArcadeTableWhileANameIsEntered) {
    game.arcadeMode = 1;
    game.arcadeFirstRow = 5;
    game.arcadeEntryRow = 2;
    game.arcadeNames[7] = "ANNA";
    game.arcadeTimes[7] = 1500;
    trig.pulseCounter = 16;
    gameOver();
    const rgb entry = shown(6);
    const double e = 54 * game.panelSlant;
    // While entered, the name carries two trailing blanks. It is moved left by the width of "W"
    // plus five pixels, which leaves room for the cursor at the row's usual name position.
    expectText("ANNA  ", 0, static_cast<int>(198 + e - width("W") - 5), 216, textalign::right, entry);
    expectText("25:00", 0, static_cast<int>(328 + e), 216, textalign::right, entry);
    EXPECT_EQ(count("_"), 1) << "only the strip's blank while the cursor is off";
    expectText("NEW HIGH SCORE", 0, 488, 252, textalign::left, whiteText);
    expectText("CONGRATULATIONS", 0, 0, 390, textalign::centred, greyText(164));
    expectText("ENTER YOUR NAME", 0, 0, 415, textalign::centred, greyText(164));
    EXPECT_EQ(find("PRESS SPACE TO RETRY"), nullptr);
    // The letter strip starts at x = 32 with a 26 px step, so "Z", the 26th letter, sits at 32 +
    // 26 × 25.
    expectText("A", 0, 32, 330, textalign::left, greyText(215));
    expectText("Z", 0, 32 + 26 * 25, 330, textalign::left, greyText(215));
    expectText("DEL  END", 0, 748, 360, textalign::right, greyText(215));

    // Counter 16 leaves the cursor off and 17 turns it on. The "CONGRATULATIONS" line also changes
    // grey level with it.
    trig.pulseCounter = 17;
    gameOver();
    EXPECT_EQ(count("_"), 2) << "the cursor after the name";
    const auto cursor = std::find_if(texts.begin(), texts.end(), [](const screentext& t) { return t.text == "_"; });
    EXPECT_EQ(cursor->x, static_cast<int>(198 + e));
    EXPECT_EQ(cursor->y, 216);
    expectText("CONGRATULATIONS", 0, 0, 390, textalign::centred, whiteText);
}

TEST_F(MenuTexts, ArcadeTableStaysInsideTheTable) {
    game.arcadeMode = 1;
    game.arcadeEntryRow = -1;
    // Only three of the five rows can be drawn. The count over all five name texts therefore shows
    // whether any row beyond the table was laid out.
    game.arcadeFirstRow = 27;  // a corrupt first row: only rows 27..29 exist
    gameOver();
    EXPECT_EQ(count("VORTANE") + count("PENTAGON") + count("SQUARE") + count("TRIANGLE") + count("LINE"), 3);
}

TEST_F(MenuTexts, LevelCompleteTexts) {
    game.levelState = levelstate::firstLevel;
    game.endResult = 1;
    // At 59 result frames the continue prompt is not yet laid out. From 60 on it is.
    game.resultFrames = 59;
    trig.pulseValue = 0;
    texts = screens::levelCompleteTexts(game, trig);
    EXPECT_EQ(words(), (std::vector<std::string>{"CONGRATULATIONS", "LEVEL COMPLETE", "A NEW HYPER MODE IS AVAILABLE"}));
    expectText("CONGRATULATIONS", 1, 0, 180, textalign::centred, whiteText);
    expectText("LEVEL COMPLETE", 0, 0, 225, textalign::centred, whiteText);

    game.resultFrames = 60;
    trig.pulseValue = 16;
    game.hyperMode = 1;
    game.unlockedHyper = {1, 1, 0};
    game.finishedHyper = {1, 0, 0};
    texts = screens::levelCompleteTexts(game, trig);
    // The figure 3 here matches two unlocked plus one finished hyper mode, out of six sides.
    expectText("3/6 SIDES COMPLETE", 0, 0, 271, textalign::centred, greyText(200));
    expectText("PRESS SPACE TO CONTINUE", 0, 0, 320, textalign::centred, whiteText);

    game.levelState = levelstate::thirdLevel;
    // Finishing the third level shows "GAME COMPLETE" in font 1. Its continue prompt is black, and
    // no hyper-mode line appears.
    game.endResult = 2;
    texts = screens::levelCompleteTexts(game, trig);
    EXPECT_EQ(words(), (std::vector<std::string>{"CONGRATULATIONS", "GAME COMPLETE", "PRESS SPACE TO CONTINUE"}));
    expectText("GAME COMPLETE", 1, 0, 250, textalign::centred, greyText(200));
    expectText("PRESS SPACE TO CONTINUE", 0, 0, 320, textalign::centred, blackText);

    // Result 3 keeps only the heading and the continue prompt.
    game.endResult = 3;
    texts = screens::levelCompleteTexts(game, trig);
    EXPECT_EQ(words(), (std::vector<std::string>{"CONGRATULATIONS", "PRESS SPACE TO CONTINUE"}));
}

// --- Menu screens ---

TEST_F(MenuTexts, TitleWritesOnlyTheChosenEntry) {
    // With the cursor on entry 1, the game mode line is padded with leading blanks and laid out in
    // font 2. "OPTIONS" takes a grey level.
    game.scoreClient.userName = "ANNA";
    game.menuCursor = 1;
    trig.pulseValue = 20;
    game.slideCounter = 2;
    menu(0);
    EXPECT_EQ(words(), (std::vector<std::string>{"USERNAME: ANNA", "ZARVI ", "   VORTANE", "OPTIONS",
                                                 "PRESS SPACE TO SELECT", "ESC - QUIT"}));
    expectText("USERNAME: ANNA", 0, 5, 2, textalign::left, whiteText);
    expectText("ZARVI ", 4, 0, 124, textalign::centred, whiteText);
    expectText("   VORTANE", 2, -10, 210, textalign::centred, whiteText);
    expectText("OPTIONS", 0, 0, 355, textalign::centred, greyText(205));
    expectText("PRESS SPACE TO SELECT", 0, 0, 480, textalign::centred, whiteText);
    expectText("ESC - QUIT", 0, 758, 1, textalign::right, whiteText);
    // In arcade mode, cursor 2 shows "ARCADE MODE" right-aligned at 600, and "CREDITS" is also
    // laid out.
    game.arcadeMode = 1;
    game.menuCursor = 2;
    menu(0);
    expectText("ARCADE MODE", 0, 600, 270, textalign::right, whiteText);
    EXPECT_NE(find("CREDITS"), nullptr);
}

TEST_F(MenuTexts, OptionWordsNameTheAction) {
    struct settings {
        int fullscreen;
        int soundEnabled;
        int vsyncSetting;
        int arcadeMode;
        int menuCursor;
        int pulseValue;
        const char* toggles[4];  // the words of the first four items, top down
        int hintGrey;            // the line under the items while the cursor is on arcade mode; 0: none
    };
    // The first row shows the words for turning each setting on or off from its current state. The
    // second row shows the opposite words. vsyncSetting 1 reads as "DISABLE VSYNC" and 2 as
    // "ENABLE VSYNC". Only the second row has the cursor on arcade mode (item 3), so only it gets
    // the hint, at grey 138 for pulse value 10.
    const settings rows[] = {
        {0, 1, 1, 0, 0, 0, {"CHANGE TO FULLSCREEN", "DISABLE SOUND", "DISABLE VSYNC", "ENABLE ARCADE MODE"}, 0},
        {1, 0, 2, 1, 3, 10, {"CHANGE TO WINDOW", "ENABLE SOUND", "ENABLE VSYNC", "DISABLE ARCADE MODE"}, 138},
    };
    const std::string hint = "FOR ARCADES, TOURNAMENTS, PARTIES AND EVENTS!";
    for (const settings& r : rows) {
        SCOPED_TRACE(r.toggles[0]);
        game.fullscreen = r.fullscreen;
        game.soundEnabled = r.soundEnabled;
        game.vsyncSetting = r.vsyncSetting;
        game.arcadeMode = r.arcadeMode;
        game.menuCursor = r.menuCursor;
        trig.pulseValue = r.pulseValue;
        menu(4);
        // The exit prompt and the heading come before the items, so the expected list starts with
        // them.
        std::vector<std::string> expected{"ESC - RETURN TO MENU", "OPTIONS"};
        expected.insert(expected.end(), std::begin(r.toggles), std::end(r.toggles));
        expected.insert(expected.end(), {"DELETE RECORDS", "CHANGE USERNAME"});
        if (r.hintGrey > 0) expected.push_back(hint);
        EXPECT_EQ(words(), expected);
        expectText("OPTIONS", 2, 0, 90, textalign::centred, whiteText);
        // The items are 40 px apart from y = 180. "CHANGE USERNAME" comes after "DELETE RECORDS"
        // at 380.
        for (int k = 0; k < 4; ++k) expectText(r.toggles[k], 0, 0, 180 + 40 * k, textalign::centred, whiteText);
        expectText("CHANGE USERNAME", 0, 0, 380, textalign::centred, whiteText);
        if (r.hintGrey > 0) expectText(hint, 0, 0, 440, textalign::centred, greyText(r.hintGrey));
    }
}

TEST_F(MenuTexts, DeleteWarningBlinksYellow) {
    // 16 has bit 4 set and 46 has it clear. The two layouts are checked on different lines, each
    // at the colour its pulse gives.
    trig.pulseValue = 16;
    menu(2);
    expectText("ESC - CANCEL", 0, 758, 1, textalign::right, whiteText);
    expectText("WARNING", 2, 0, 135, textalign::centred, rgb{200, 200, 0});
    expectText("ARE YOU SURE?", 0, 0, 275, textalign::centred, rgb{200, 200, 0});
    expectText("PRESS SPACE TO CONFIRM", 0, 0, 320, textalign::centred, whiteText);
    trig.pulseValue = 46;  // bit 4 clear
    menu(2);
    expectText("THIS WILL DELETE YOUR PROGRESS", 0, 0, 225, textalign::centred, rgb{255, 255, 0});
}

TEST_F(MenuTexts, LeaderboardWaitingScreen) {
    game.ringIndex = 5;
    // "PLEASE WAIT" moves left by pulse / 10 in integer division. At 62 that is 6, giving x = 544.
    // Entry 5 names VORTANER in the subtitle.
    for (int p : {0, 62}) {
        trig.pulseValue = p;
        menu(5);
        expectText("LEADERBOARDS", 1, 0, 40, textalign::centred, whiteText);
        expectText("VORTANER GLOBAL HIGHSCORES", 0, 0, 85, textalign::centred, whiteText);
        expectText("FETCHING DATA FROM SCOREOID", 0, 550, 240, textalign::right, whiteText);
        expectText("PLEASE WAIT", 0, 550 - p / 10, 265, textalign::right, greyText(192));
    }
    EXPECT_EQ(find("PLEASE WAIT")->x, 544);
}

class LeaderboardList : public MenuTexts {
protected:
    // Rows 0..n-1 get names P0, P1, …, descending scores 100 × (n - i) and ranks i + 1. Rows from
    // n on keep whatever an earlier case left in them.
    void fillRows(int n) {
        scoreclass& scores = game.scoreClient;
        for (int i = 0; i < n; ++i) {
            scoreentry& row = scores.globalRows[static_cast<std::size_t>(i)];
            row.name = "P" + std::to_string(i);
            row.score = 100 * (n - i);
            row.rank = i + 1;
        }
        scores.playerCount = n;
    }
    // Name texts of the rows ("P" and the row number).
    int rowLines() const {
        return static_cast<int>(std::count_if(texts.begin(), texts.end(), [](const screentext& t) {
            return t.text.size() > 1 && t.text[0] == 'P' && std::isdigit(static_cast<unsigned char>(t.text[1]));
        }));
    }
};

TEST_F(LeaderboardList, TwelveRowsFromTheCursorWithTheOwnRowPulsing) {
    // Cursor 15 on 30 rows shows rows 15 to 26, twelve in all. Rows step 25 px from y = 120, so
    // own row 25, ten rows down, sits at 370 in its own colour. Row 15 scores 100 × 15 = 1500 and
    // ranks 16.
    fillRows(30);
    game.scoreClient.ownRow = 25;
    game.menuCursor = 15;
    game.slideCounter = 0;
    trig.pulseValue = 40;
    menu(7);
    expectText("PRESS UP AND DOWN TO SCROLL", 0, 0, 430, textalign::centred, whiteText);
    EXPECT_EQ(find("ERROR: SCORES UNAVAILABLE"), nullptr);
    EXPECT_EQ(rowLines(), 12);
    EXPECT_EQ(find("P14"), nullptr);
    EXPECT_EQ(find("P27"), nullptr);
    expectText("P15", 0, 185, 120, textalign::left, greyText(192));
    expectText("16", 0, 170, 120, textalign::right, greyText(192));
    expectText(screens::timeText(1500), 0, 598, 120, textalign::right, greyText(192));
    expectText("P25", 0, 185, 120 + 250, textalign::left, rgb{215, 128, 128});
    expectText("26", 0, 170, 370, textalign::right, rgb{215, 128, 128});
    expectText("P26", 0, 185, 395, textalign::left, greyText(192));

    // Slide 5 moves names and ranks 250 px left and times 250 px right, 50 px per step.
    game.slideCounter = 5;
    menu(7);
    expectText("P15", 0, 185 - 250, 120, textalign::left, greyText(192));
    expectText("16", 0, 170 - 250, 120, textalign::right, greyText(192));
    expectText(screens::timeText(1500), 0, 598 + 250, 120, textalign::right, greyText(192));
}

TEST_F(LeaderboardList, FewRowsAndNoRows) {
    fillRows(5);
    game.menuCursor = 0;
    menu(7);
    EXPECT_EQ(rowLines(), 5);

    // With no rows, only the error line stands in place of the table, at grey 158 for pulse value
    // 30.
    fillRows(0);
    trig.pulseValue = 30;
    menu(7);
    EXPECT_EQ(rowLines(), 0);
    expectText("ERROR: SCORES UNAVAILABLE", 0, 0, 240, textalign::centred, greyText(158));
}

TEST_F(LeaderboardList, StaysWithinTheTable) {
    // A cursor three rows short of the end leaves three rows to draw, not twelve.
    fillRows(scoreclass::maxRows);
    game.menuCursor = scoreclass::maxRows - 3;
    menu(7);
    EXPECT_EQ(rowLines(), 3);
    game.menuCursor = -4;  // the layout starts at row 0
    menu(7);
    expectText("P0", 0, 185, 120, textalign::left, greyText(192));
}

TEST_F(MenuTexts, NameEntryCursorBlinksBesideTheName) {
    game.scoreClient.userName = "ANNA";
    int shownCount = 0;
    // The cursor is on for 15 of the 32 counter values. It is counted as a second "_" beside the
    // strip's blank.
    for (int q = 0; q < 32; ++q) {
        trig.pulseCounter = q;
        menu(9);
        const int blanks = count("_");
        if (blanks == 2) ++shownCount;
    }
    EXPECT_EQ(shownCount, 15);
    trig.pulseCounter = 20;
    menu(9);
    expectText("ENTER YOUR NAME FOR ONLINE LEADERBOARDS", 0, 0, 110, textalign::centred, greyText(196));
    expectText("ANNA", 1, 0, 210, textalign::centred, whiteText);
    // `find` returns the first "_", and the cursor is expected here in font 1, so the cursor comes
    // before the strip's blank in layout order. Its x is 394 plus half the name's font-1 width,
    // just past the centred name.
    expectText("_", 1, 394 + width("ANNA", 1) / 2, 238, textalign::left, whiteText);
    // "M" is letter index 12 on the strip.
    expectText("M", 0, 32 + 26 * 12, 330, textalign::left, greyText(215));
    expectText("DEL  END", 0, 748, 360, textalign::right, greyText(215));
    // The heading, the name and the cursor make 3 texts. The 26 letters, the blank and "DEL  END"
    // make the other 28.
    EXPECT_EQ(texts.size(), 3u + 28u);
}

TEST_F(MenuTexts, ScreensNeverEnteredStillDraw) {
    // Screens 3, 6, 8 and 12 are laid out from defaults without any entry step. Screen 12 gives no
    // texts at all.
    menu(3);
    EXPECT_NE(find("ACHIEVEMENTS"), nullptr);
    EXPECT_EQ(count("LOCKED..."), 6);
    game.unlockedHyper[0] = 1;
    menu(3);
    EXPECT_EQ(count("UNLOCKED!"), 1);
    EXPECT_NE(find("POINT"), nullptr);

    menu(6);
    EXPECT_NE(find("VORTANE TOP 500 - VERSUS FRIENDS"), nullptr);
    EXPECT_NE(find("ADD FRIENDS ON STEAM TO"), nullptr);

    game.joypadProfile = 1;
    game.joypadCodes[joyLeft] = "b4";
    game.joypadCapture = 1;
    game.menuCursor = 3;  // the RIGHT binding
    menu(8);
    EXPECT_NE(find("LEFT: BUTTON 4"), nullptr);
    EXPECT_NE(find("RIGHT: ???"), nullptr);
    game.joypadProfile = 0;
    menu(8);
    EXPECT_NE(find("JOYPAD IS AUTO CONFIGURED"), nullptr);

    menu(12);
    EXPECT_TRUE(texts.empty());
}

// --- Credits ---

TEST_F(MenuTexts, CreditsPages) {
    game.levelState = levelstate::menus;
    game.menuScreen = menuscreen::credits;
    ASSERT_EQ(game.testersList.size(), 22u);

    game.ringIndex = 0;
    texts = screens::menuScreenTexts(game, graphics, trig);
    expectText("CREDITS", 1, 0, 330, textalign::centred, whiteText);
    expectText("ESC - RETURN TO MENU", 0, 758, 1, textalign::right, whiteText);
    expectText("THANK YOU FOR PLAYING", 0, 0, 450, textalign::centred, whiteText);
    expectText("PAGE 1/3", 0, 0, 380, textalign::centred, greyText(164));
    // Each credit block starts at one of these tops. Its role sits 18 px below the top,
    // right-aligned at 180, and its address 45 px below, left-aligned at 250.
    const int tops[3] = {50, 140, 230};
    for (int k = 0; k < screens::creditLineCount; ++k) {
        expectText(screens::creditLine(k).role, 0, 180, tops[k] + 18, textalign::right, greyText(196));
        expectText(screens::creditLine(k).address, 0, 250, tops[k] + 45, textalign::left, greyText(128));
    }
    EXPECT_EQ(find(screens::creditLine(0).name)->font, 1);

    game.ringIndex = 1;
    texts = screens::menuScreenTexts(game, graphics, trig);
    expectText("TESTING AND FEEDBACK BY", 0, 0, 60, textalign::centred, greyText(196));
    expectText("PAGE 2/3", 0, 0, 380, textalign::centred, greyText(164));
    // Page 2 shows testers 0–11 in two columns of six, 35 px apart. The left column is
    // right-aligned at 334 and the right column left-aligned at 374.
    for (int i = 0; i < 6; ++i) {
        expectText(game.testersList[static_cast<std::size_t>(i)], 0, 334, 110 + 35 * i, textalign::right, whiteText);
        expectText(game.testersList[static_cast<std::size_t>(6 + i)], 0, 374, 110 + 35 * i, textalign::left,
                   whiteText);
    }
    EXPECT_EQ(find(game.testersList[12]), nullptr);

    game.ringIndex = 2;
    texts = screens::menuScreenTexts(game, graphics, trig);
    expectText("PAGE 3/3", 0, 0, 380, textalign::centred, greyText(164));
    // Page 3 shows testers 12–21, five per column, starting 17 px lower than page 2.
    for (int i = 0; i < 5; ++i) {
        expectText(game.testersList[static_cast<std::size_t>(12 + i)], 0, 334, 127 + 35 * i, textalign::right,
                   whiteText);
        expectText(game.testersList[static_cast<std::size_t>(17 + i)], 0, 374, 127 + 35 * i, textalign::left,
                   whiteText);
    }

    // A page past the third keeps only the frame: heading, exit prompt and thanks line.
    game.ringIndex = 3;
    texts = screens::menuScreenTexts(game, graphics, trig);
    EXPECT_EQ(words(), (std::vector<std::string>{"CREDITS", "ESC - RETURN TO MENU", "THANK YOU FOR PLAYING"}));
}

TEST_F(MenuTexts, CreditsWithAShortTestersList) {
    game.testersList.resize(3);
    game.levelState = levelstate::menus;
    game.menuScreen = menuscreen::credits;
    game.ringIndex = 2;
    // All ten tester slots of page 3 lie past a three-name list. Each one is laid out as an empty
    // text.
    texts = screens::menuScreenTexts(game, graphics, trig);  // testers 12..21 are missing: empty lines, no crash
    EXPECT_EQ(count(""), 10);
}

}  // namespace
