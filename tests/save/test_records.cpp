/*
 * Checks the record-keeping calls of save against a gameclass whose data folder is a fresh
 * temporary one: arcade table inserts, level completion and its unlocks, arcade mode setting the
 * records aside and giving them back, deleting records, best-time reports and joypad code parsing.
 * Each test uses the Records fixture, whose TempDataHome is built before its gameclass because
 * members are built in declaration order, so the game starts with XDG_DATA_HOME and HOME already
 * pointing at the temporary folders. Results are checked in the game's fields and in the text of
 * zarvort.dat and scores.dat read back from that folder.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/gameclass.h"
#include "save/records.h"
#include "save/savefiles.h"
#include "save/savetestsupport.h"

namespace {

// The default records file, with the tutorial marked as finished.
std::string golden_records_with_tutorial() {
    // ZV_SOURCE_DIR is not defined in this file, so the build must supply it for this line to
    // compile.
    std::string text = readFileText(std::string(ZV_SOURCE_DIR) + "/tests/save/golden/zarvort.dat");
    const std::string off = "<tutorialflag>0</tutorialflag>";
    // Only the first occurrence is replaced; when the off flag is absent, the text comes back
    // exactly as read.
    const size_t at = text.find(off);
    if (at != std::string::npos) text.replace(at, off.size(), "<tutorialflag>1</tutorialflag>");
    return text;
}

class Records : public testing::Test {
protected:
    // Declared before game so that the environment points at the temporary folders when gameclass
    // is built, and destroyed after it, so the folders are removed only once the game is gone.
    TempDataHome home;
    gameclass game;

    // An ifstream that fails to open yields no characters, so a missing file reads as an empty
    // string.
    std::string recordsFile() const { return readFileText(home.file("zarvort.dat")); }
    std::string scoresFile() const { return readFileText(home.file("scores.dat")); }
    // Sets the level, hyper flag and run time of the run that the next save call judges; hyper is
    // stored as 1 or 0.
    void playing(int level, bool hyper, int runTime) {
        game.levelState = level;
        game.hyperMode = hyper ? 1 : 0;
        game.runTime = runTime;
    }
};

TEST_F(Records, ArcadeInsertsPlaceTheRunBelowEqualTimes) {
    struct Case {
        int level;
        bool hyper;
        int runTime;
        int entryRow;  // -1: the run does not enter
        // The slot's five times after the insert, highest first.
        std::vector<int> times;
    };
    // Worked from the defaults 3600, 2700, 1800, 1200, 600: 2000 falls between 2700 and 1800, so
    // it enters at row 2 and 600 drops off the end. 1800 ties the 1800 already there and goes
    // below it, at row 3. 600 ties the last row, would go below it past row 4, and so does not
    // enter. 601 beats 600 and takes row 4.
    const Case cases[] = {
        {0, false, 2000, 2, {3600, 2700, 2000, 1800, 1200}},
        {0, false, 1800, 3, {3600, 2700, 1800, 1800, 1200}},
        {0, false, 600, -1, {3600, 2700, 1800, 1200, 600}},
        {0, false, 601, 4, {3600, 2700, 1800, 1200, 601}},
        {2, false, 9000, 0, {9000, 3600, 2700, 1800, 1200}},
        {1, true, 2700, 2, {3600, 2700, 2700, 1800, 1200}},
        {4, true, 5000, 0, {5000, 3600, 2700, 1800, 1200}},  // the final scene counts as the third hyper level
    };
    // Each case starts from a reset table with arcadeEntryRow and letterCursor cleared, so an
    // earlier case's entry cannot satisfy this case's checks.
    for (const Case& c : cases) {
        save::resetArcadeTable(game);
        game.arcadeEntryRow = -1;
        game.letterCursor = 0;
        playing(c.level, c.hyper, c.runTime);
        save::insertArcadeScore(game);
        // The slot's five rows start at 5 * slot in the flat arcade arrays.
        const int slot = game::levelSlot(game);
        EXPECT_EQ(game.arcadeFirstRow, 5 * slot) << c.runTime;
        EXPECT_EQ(game.arcadeEntryRow, c.entryRow) << c.runTime;
        for (int k = 0; k < 5; ++k) EXPECT_EQ(game.arcadeTimes[5 * slot + k], c.times[k]) << c.runTime << " row " << k;
        if (c.entryRow >= 0) {
            // No name was set before the loop, so the name written is the last entered one,
            // PLAYER.
            EXPECT_EQ(game.arcadeNames[5 * slot + c.entryRow], "PLAYER");  // the last entered name
            EXPECT_EQ(game.letterCursor, 27);
        } else {
            // A run that does not enter leaves the cursor where it was cleared above.
            EXPECT_EQ(game.letterCursor, 0);
        }
        // Other slots untouched.
        EXPECT_EQ(game.arcadeTimes[5 * ((slot + 1) % 6)], 3600);
    }
    // Names move with their times.
    save::resetArcadeTable(game);
    // 2000 enters at row 2 of slot 0, so the names that stood at rows 2 and 3 are expected one row
    // lower, at 3 and 4.
    playing(0, false, 2000);
    game.lastArcadeName = "ANN";
    save::insertArcadeScore(game);
    EXPECT_EQ(game.arcadeNames[2], "ANN");
    EXPECT_EQ(game.arcadeNames[3], "SQUARE");
    EXPECT_EQ(game.arcadeNames[4], "TRIANGLE");
}

TEST_F(Records, CompletingLevelsUnlocksOnceAndAlwaysSaves) {
    struct Case {
        int level;
        bool hyper;
        int endResult;
        int endingPhase;
    };
    // Each case gives the level, the hyper flag, the endResult of a first completion and the
    // endingPhase it sets; level 2 without hyper is the only case with an ending phase.
    const Case cases[] = {{0, false, 1, 0}, {1, false, 1, 0}, {2, false, 2, 1}, {0, true, 1, 0}, {2, true, 3, 0}};
    for (const Case& c : cases) {
        // Both are cleared so that each case's checks come only from its own completion.
        game.endResult = 0;
        game.endingPhase = 0;
        playing(c.level, c.hyper, 3601);
        save::completeLevel(game);
        EXPECT_EQ(game.endResult, c.endResult);
        EXPECT_EQ(game.completedLevel, c.level);
        EXPECT_EQ(game.endingPhase, c.endingPhase);
        // A normal completion sets unlockedHyper for the level; a hyper completion sets
        // finishedHyper.
        EXPECT_EQ((c.hyper ? game.finishedHyper : game.unlockedHyper)[c.level], 1);
        // A second completion changes no result but still saves.
        game.endResult = 0;
        // A changed best time makes the second save visible: its value must be in zarvort.dat even
        // though that completion gives no result.
        game.bestTimes[0] = 100 + c.level;
        save::completeLevel(game);
        EXPECT_EQ(game.endResult, 0);
        EXPECT_NE(recordsFile().find("<besttime0>" + std::to_string(100 + c.level) + "</besttime0>"),
                  std::string::npos);
    }
    // Hyper completions ran for levels 0 and 2 only, so hyper level 2 is unlocked and finished,
    // while finishedhyper1 stays 0.
    EXPECT_NE(recordsFile().find("<unlockedhyper2>1</unlockedhyper2>"), std::string::npos);
    EXPECT_NE(recordsFile().find("<finishedhyper2>1</finishedhyper2>"), std::string::npos);
    EXPECT_NE(recordsFile().find("<finishedhyper1>0</finishedhyper1>"), std::string::npos);
}

TEST_F(Records, ArcadeModeOnAndOffSetsTheRecordsAsideAndGivesThemBack) {
    game.bestTimes = {100, 200, 300, 400, 500, 600};
    game.unlockedHyper = {1, 0, 0};
    game.tutorialFlag = 1;
    save::saveRecords(game);
    // The later checks compare zarvort.dat with this text byte for byte.
    const std::string storedRecords = recordsFile();

    // Switching on moves bestTimes into arcadeBest, zeroes bestTimes and opens every hyper level,
    // as the checks below expect.
    save::switchArcadeMode(game, true);
    EXPECT_EQ(game.arcadeMode, 1);
    EXPECT_EQ(game.arcadeBest, (std::array<int, 6>{100, 200, 300, 400, 500, 600}));
    EXPECT_EQ(game.bestTimes, (std::array<int, 6>{}));
    EXPECT_EQ(game.unlockedHyper, (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(game.finishedHyper, (std::array<int, 3>{1, 1, 1}));
    // The scores file was written while the best times still stood in the fields.
    EXPECT_NE(scoresFile().find("<b0>0</b0>"), std::string::npos);

    // Arcade runs: a new best and a completion write the scores file only.
    playing(1, false, 4000);
    game.bestTimes[1] = 4000;
    // The test expects endResult 0, zarvort.dat unchanged, and b1 in scores.dat at 200, the
    // arcadeBest value, rather than the 4000 just set.
    save::completeLevel(game);
    EXPECT_EQ(game.endResult, 0);
    EXPECT_EQ(recordsFile(), storedRecords);
    EXPECT_NE(scoresFile().find("<b1>200</b1>"), std::string::npos);

    // Switching off brings back the stored best times, unlocks and tutorial flag without rewriting
    // zarvort.dat.
    save::switchArcadeMode(game, false);
    EXPECT_EQ(game.arcadeMode, 0);
    EXPECT_EQ(game.bestTimes, (std::array<int, 6>{100, 200, 300, 400, 500, 600}));
    EXPECT_EQ(game.unlockedHyper, (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(game.finishedHyper, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(game.tutorialFlag, 1);
    EXPECT_EQ(recordsFile(), storedRecords);

    // A restart with the setting off sees the same.
    save::saveSettings(game);
    // saveSettings stored arcadeMode 0, so this second game reads the records as they are, not set
    // aside.
    gameclass restarted;
    EXPECT_EQ(restarted.bestTimes, game.bestTimes);
    EXPECT_EQ(restarted.arcadeMode, 0);
}

TEST_F(Records, ArcadeModeOffWithAnUnreadableRecordsFileStillRestoresTheBestTimes) {
    game.bestTimes = {7, 0, 0, 0, 0, 0};
    save::saveRecords(game);
    save::switchArcadeMode(game, true);
    ::unlink(home.file("zarvort.dat").c_str());
    // zarvort.dat was removed while arcade mode was on, so there is no file to read back; the test
    // still expects the 7 set aside at switch-on in bestTimes and in a newly written zarvort.dat.
    save::switchArcadeMode(game, false);
    EXPECT_EQ(game.bestTimes[0], 7);
    EXPECT_NE(recordsFile().find("<besttime0>7</besttime0>"), std::string::npos);
}

TEST_F(Records, DeletingOutsideArcadeModeKeepsTheTutorialFlagAndTheTables) {
    game.bestTimes = {1, 2, 3, 4, 5, 6};
    game.unlockedHyper = {1, 1, 0};
    game.finishedHyper = {1, 0, 0};
    game.tutorialFlag = 1;
    game.runTime = 50;
    game.rankIndex = 2;
    game.arcadeNames[0] = "ANN";
    // Outside arcade mode, deleting zeroes best times, unlocks, runTime and rankIndex but keeps
    // tutorialFlag, and the arcade table keeps ANN.
    save::deleteRecords(game);
    EXPECT_EQ(game.bestTimes, (std::array<int, 6>{}));
    EXPECT_EQ(game.unlockedHyper, (std::array<int, 3>{}));
    EXPECT_EQ(game.finishedHyper, (std::array<int, 3>{}));
    EXPECT_EQ(game.runTime, 0);
    EXPECT_EQ(game.rankIndex, 0);
    EXPECT_EQ(game.tutorialFlag, 1);
    EXPECT_NE(recordsFile().find("<tutorialflag>1</tutorialflag>"), std::string::npos);
    EXPECT_NE(recordsFile().find("<besttime5>0</besttime5>"), std::string::npos);
    EXPECT_NE(scoresFile().find("<n0>ANN</n0>"), std::string::npos);
}

TEST_F(Records, DeletingInArcadeModeZeroesTheStoredRecordsAndResetsTheTables) {
    game.bestTimes = {10, 20, 30, 40, 50, 60};
    save::saveRecords(game);
    save::switchArcadeMode(game, true);
    game.arcadeNames[3] = "ANN";
    game.arcadeTimes[3] = 1500;
    // In arcade mode, deleting zeroes arcadeBest, resets the arcade tables (row 3 is back to
    // TRIANGLE) and writes zarvort.dat as the default file with only the tutorial flag set; the
    // game stays in arcade mode with every hyper level open.
    save::deleteRecords(game);
    EXPECT_EQ(game.arcadeMode, 1);
    EXPECT_EQ(game.arcadeBest, (std::array<int, 6>{}));
    EXPECT_EQ(game.unlockedHyper, (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(game.tutorialFlag, 1);
    EXPECT_EQ(game.arcadeNames[3], "TRIANGLE");
    EXPECT_EQ(recordsFile(), golden_records_with_tutorial());
    EXPECT_NE(scoresFile().find("<n3>TRIANGLE</n3>"), std::string::npos);
    // Switching off then gives back zeros.
    save::switchArcadeMode(game, false);
    EXPECT_EQ(game.bestTimes, (std::array<int, 6>{}));
    EXPECT_EQ(game.unlockedHyper, (std::array<int, 3>{}));
}

TEST_F(Records, ReportBestTimePostsTheSlotsStoredTime) {
    game.bestTimes[4] = 1234;
    // Hyper level 1 maps to slot 4, so the first report posts the 1234 stored there, and level 0
    // without hyper posts slot 0's 0.
    playing(1, true, 0);
    // The reports print to standard output, which is captured to check the posted slot and time.
    testing::internal::CaptureStdout();
    save::reportBestTime(game);
    playing(0, false, 0);
    save::reportBestTime(game);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("reportScore: t=4, tim=1234"), std::string::npos) << out;
    EXPECT_NE(out.find("reportScore: t=0, tim=0"), std::string::npos) << out;
}

TEST_F(Records, JoypadCodes) {
    // One code per joypad action: p and b codes take the number after their letter, and an
    // unreadable code such as x gives 0.
    game.joypadCodes = {"p0", "p1", "b4", "b5", "b0", "b1", "x"};
    save::parseJoypadCodes(game, 0);
    EXPECT_EQ(game.joypadNumbers, (std::array<int, 7>{0, 1, 4, 5, 0, 1, 0}));
    // The first argument is a button index, not a joypad index: 2 stores into joyLeft and 8 into
    // joyDown, each also setting its virtual button to 1.
    save::setJoypadCode(game, 2, "+3");
    EXPECT_EQ(game.joypadCodes[joyLeft], "+3");
    EXPECT_EQ(game.joypadNumbers[joyLeft], 3);
    EXPECT_EQ(game.virtualButtons[buttonLeft], 1);
    save::setJoypadCode(game, 8, "b12");
    EXPECT_EQ(game.joypadCodes[joyDown], "b12");
    EXPECT_EQ(game.virtualButtons[buttonDown], 1);
    const auto before = game.joypadCodes;
    game.joypadCodes[joyScores] = "b9";  // not parsed yet
    save::setJoypadCode(game, 9, "b7");        // stores nothing, parses again
    // joyUp keeps its code, and joyScores gets its number only through the parse that index 9
    // runs.
    EXPECT_EQ(game.joypadCodes[joyUp], before[joyUp]);
    EXPECT_EQ(game.joypadNumbers[joyScores], 9);
    save::parseJoypadCodes(game, 1);  // only flag 0 works
    EXPECT_EQ(game.joypadNumbers[joyScores], 9);
}

}  // namespace
