/*
 * Checks that a freshly constructed gameclass starts from its listed defaults: view and wall
 * settings, the wall table, the arcade name and time tables, the precomputed sine and cosine
 * tables, the tester names, and the mapping from level state and hyper mode to a table slot. Every
 * test creates a TempDataHome before the game, so construction runs against a temporary data
 * folder.
 */
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "game/gameclass.h"
#include "save/savetestsupport.h"

namespace {

TEST(GameClass, ConstructionLeavesTheListedDefaults) {
    // Declared before the game, so the temporary home exists for the whole construction and
    // outlives the game object.
    TempDataHome home;
    gameclass game;
    EXPECT_EQ(game.lastArcadeName, "PLAYER");
    EXPECT_EQ(game.levelState, levelstate::menus);
    EXPECT_EQ(game.zoom, 40);
    EXPECT_EQ(game.sides, 6);
    EXPECT_EQ(game.polygonBorder, 6);
    EXPECT_EQ(game.wallSpeed, 25);
    EXPECT_EQ(game.turnStep, 7);
    EXPECT_EQ(game.phaseSwitchA, -1);
    EXPECT_EQ(game.phaseSwitchB, -1);
    EXPECT_EQ(game.arcadeEntryRow, -1);
    EXPECT_EQ(game.viewDistance, 3500);
    EXPECT_EQ(game.baseViewDistance, 3500);
    EXPECT_DOUBLE_EQ(game.panelSlant, std::sin(0.5));
    EXPECT_EQ(game.focalLengths[0], 1.0);
    EXPECT_EQ(game.focalLengths[1], 1.0);
    EXPECT_EQ(game.rankThresholds, (std::array<int, 6>{600, 1200, 1800, 2700, 3600, 7200}));
    EXPECT_EQ(game.wallCount, 0);
    EXPECT_EQ(game.gameOverCounter, 0);
    EXPECT_EQ(game.menuCursor, 0);
    // Probes both ends of the wall table: the last slot's distance and the first slot's thickness.
    // No slot starts active.
    EXPECT_EQ(game.walls[499].distance, 160);
    EXPECT_EQ(game.walls[0].thickness, 15);
    EXPECT_FALSE(game.walls[0].active);
    // The scene point buffer holds 40 points plus four for every possible wall.
    EXPECT_EQ(game.scenePoints.x.size(), static_cast<size_t>(40 + 4 * maxWalls));
    // The arcade tables are read in blocks of five entries per slot across six slots, so entry
    // 5*slot is a slot's first name and 5*slot+4 its fifth.
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(game.arcadeNames[5 * slot], "VORTANE");
        EXPECT_EQ(game.arcadeNames[5 * slot + 4], "LINE");
        EXPECT_EQ(game.arcadeTimes[5 * slot + 1], 2700);
    }
}

TEST(GameClass, SineAndCosineTables) {
    TempDataHome home;
    gameclass game;
    EXPECT_EQ(game.sincosTables.sine.size(), 360u);
    // Exact equality only where the value is exact in double; entries 180 and 30 need a tolerance.
    EXPECT_EQ(game.sincosTables.sine[90], 1.0);
    EXPECT_EQ(game.sincosTables.cosine[0], 1.0);
    EXPECT_NEAR(game.sincosTables.cosine[180], -1.0, 1e-15);
    EXPECT_NEAR(game.sincosTables.sine[30], 0.5, 1e-15);
}

TEST(GameClass, TwentyTwoDistinctUpperCaseTesters) {
    TempDataHome home;
    gameclass game;
    ASSERT_EQ(game.testersList.size(), 22u);
    std::set<std::string> distinct(game.testersList.begin(), game.testersList.end());
    EXPECT_EQ(distinct.size(), 22u);
    for (const std::string& name : game.testersList) {
        EXPECT_FALSE(name.empty());
        // Only lower-case ASCII letters fail this, so digits, spaces and punctuation pass.
        for (char c : name) EXPECT_FALSE(c >= 'a' && c <= 'z') << name;
    }
}

TEST(GameClass, LevelSlotStaysInsideTheTables) {
    TempDataHome home;
    gameclass game;
    struct Case {
        int levelState;
        int hyper;
        int slot;
    };
    // Without hyper mode, the first to third levels take slots 0 to 2, and hyper mode adds 3. The
    // finale shares the third level's slot (2 or 5), menus give 0, and the ring in hyper mode
    // gives 3.
    const Case cases[] = {
        {levelstate::firstLevel, 0, 0}, {levelstate::secondLevel, 0, 1}, {levelstate::thirdLevel, 0, 2},
        {levelstate::firstLevel, 1, 3}, {levelstate::thirdLevel, 1, 5},  {levelstate::finale, 1, 5},
        {levelstate::finale, 0, 2},     {levelstate::menus, 0, 0},       {levelstate::ring, 1, 3},
    };
    for (const Case& c : cases) {
        game.levelState = c.levelState;
        game.hyperMode = static_cast<uint8_t>(c.hyper);
        EXPECT_EQ(game::levelSlot(game), c.slot) << c.levelState << " " << c.hyper;
    }
    // Out-of-range slots are clamped to the table, so -3 becomes 0 and 9 becomes 5.
    EXPECT_EQ(game::checkedSlot(-3), 0);
    EXPECT_EQ(game::checkedSlot(9), 5);
}

}  // namespace
