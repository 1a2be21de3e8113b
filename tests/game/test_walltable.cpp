// The 500-slot wall table: slot reuse, trimming, clearing and a full table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/gameclass.h"
#include "game/gameobjecttest.h"
#include "game/walltable.h"

namespace {

class WallTableTest : public zvtest::gameobjecttest {
protected:
    // wallCount live walls on sides 0, 1, 2, ... with the listed slots freed.
    void fill(int count, std::initializer_list<int> holes = {}) {
        // Cleared first, so walls from the fixture or an earlier case never stay in the table.
        game::clearWalls(*game);
        // A distance argument of 0 stores 4000 and thickness 200, with sides cycling 0 to 5.
        for (int i = 0; i < count; ++i) game::spawnWall(*game, i % 6, 0, 200, 0);
        for (int hole : holes) game->walls[hole].active = false;
    }
};

TEST_F(WallTableTest, FirstSpawnTakesSlotZero) {
    ASSERT_EQ(game->wallCount, 0);
    // The stored distance is 4000 plus the argument: -1000 gives 3000. The thickness and extra
    // arguments are stored as given.
    game::spawnWall(*game, 3, -1000, 250, 0);
    EXPECT_EQ(game->wallCount, 1);
    const wallrecord& wall = game->walls[0];
    EXPECT_TRUE(wall.active);
    EXPECT_EQ(wall.side, 3);
    EXPECT_EQ(wall.distance, 3000);
    EXPECT_EQ(wall.thickness, 250);
    EXPECT_EQ(wall.extra, 0);
}

TEST_F(WallTableTest, HolesAreRefilledLowestFirstBeforeAppending) {
    fill(8, {2, 5});
    // Holes 2 and 5 take the first two walls, lowest slot first. Only the third wall is appended,
    // at slot 8, raising the count from 8 to 9.
    game::spawnWall(*game, 20, 0, 1, 0);
    game::spawnWall(*game, 21, 100, 2, 0);
    game::spawnWall(*game, 22, 200, 3, 7);
    EXPECT_EQ(game->wallCount, 9);
    EXPECT_EQ(game->walls[2].side, 20);
    EXPECT_EQ(game->walls[5].side, 21);
    EXPECT_EQ(game->walls[5].distance, 4100);
    EXPECT_EQ(game->walls[8].side, 22);
    EXPECT_EQ(game->walls[8].extra, 7);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(game->walls[i].active) << i;
}

TEST_F(WallTableTest, SlotsAboveTheCountAreIgnoredWhateverTheyHold) {
    fill(3);
    // Only slots below wallCount are searched, so slot 3 counts as free and is overwritten despite
    // its active flag.
    game->walls[3].active = true;  // stale slot beyond the live range
    game->walls[3].side = 4;
    game::spawnWall(*game, 1, 0, 200, 0);
    EXPECT_EQ(game->wallCount, 4);
    EXPECT_EQ(game->walls[3].side, 1);
}

TEST_F(WallTableTest, TrimDropsTrailingInactiveSlots) {
    struct trimcase {
        int count;
        std::vector<int> active;
        int expected;
    };
    // The count becomes one past the highest active slot: {1, 3} of 6 gives 4, {0, 250} of 500
    // gives 251, and no active slot gives 0.
    const trimcase cases[] = {
        {6, {0}, 1}, {6, {}, 0}, {6, {5}, 6}, {6, {1, 3}, 4}, {0, {}, 0}, {500, {499}, 500}, {500, {0, 250}, 251},
    };
    for (const trimcase& c : cases) {
        fill(c.count);
        for (int i = 0; i < c.count; ++i) game->walls[i].active = false;
        for (int slot : c.active) game->walls[slot].active = true;
        game::trimWallCount(*game);
        EXPECT_EQ(game->wallCount, c.expected) << "count " << c.count;
    }
}

TEST_F(WallTableTest, ClearEmptiesEverySlotButKeepsSides) {
    fill(10);
    // Clearing goes over all maxWalls slots, not just those below the count, yet leaves each
    // slot's side as it was.
    game->walls[400].side = 5;  // a slot beyond the live range is cleared too
    game->walls[400].active = true;
    game->walls[400].thickness = 99;
    game::clearWalls(*game);
    EXPECT_EQ(game->wallCount, 0);
    for (int i = 0; i < maxWalls; ++i) {
        EXPECT_FALSE(game->walls[i].active) << i;
        EXPECT_EQ(game->walls[i].distance, 0) << i;
        EXPECT_EQ(game->walls[i].thickness, 0) << i;
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(game->walls[i].side, i % 6);
    EXPECT_EQ(game->walls[400].side, 5);
}

TEST_F(WallTableTest, FullTableDropsTheWallAndStaysUnchanged) {
    fill(maxWalls);
    ASSERT_EQ(game->wallCount, maxWalls);
    const auto before = game->walls;
    // With no inactive slot below the count and the count at maxWalls, the wall is dropped and no
    // slot changes.
    game::spawnWall(*game, 4, 0, 200, 0);
    EXPECT_EQ(game->wallCount, maxWalls);
    for (int i = 0; i < maxWalls; ++i) {
        EXPECT_EQ(game->walls[i].side, before[i].side) << i;
        EXPECT_EQ(game->walls[i].distance, before[i].distance) << i;
        EXPECT_EQ(game->walls[i].thickness, before[i].thickness) << i;
        EXPECT_TRUE(game->walls[i].active) << i;
    }

    // One slot freed anywhere is found and used again.
    game->walls[321].active = false;
    // The search still finds a hole in the middle of a full table, and the count stays at
    // maxWalls.
    game::spawnWall(*game, 4, 500, 60, 0);
    EXPECT_EQ(game->wallCount, maxWalls);
    EXPECT_TRUE(game->walls[321].active);
    EXPECT_EQ(game->walls[321].side, 4);
    EXPECT_EQ(game->walls[321].distance, 4500);
}

TEST_F(WallTableTest, CorruptCountNeverWritesOutsideTheTable) {
    fill(maxWalls);
    // A count above the table acts as maxWalls, so the full table drops the wall and the count is
    // clamped back.
    game->wallCount = maxWalls + 40;
    game::spawnWall(*game, 1, 0, 200, 0);
    EXPECT_EQ(game->wallCount, maxWalls);
    // A negative count acts as an empty table: the wall goes to slot 0 and the count becomes 1.
    game->wallCount = -3;
    game::spawnWall(*game, 2, 0, 200, 0);
    EXPECT_EQ(game->wallCount, 1);
    EXPECT_EQ(game->walls[0].side, 2);
}

TEST_F(WallTableTest, ResetWallGeneratorRestartsTheSchedule) {
    fill(12);
    game->patternCounter = 17;
    game->nextPatternDelay = -4;
    game->beatPulse = 9;
    game->patternBase = 3;
    // Reset clears the walls and restarts the schedule at counter 0 with a delay of 60 and no beat
    // pulse, but keeps patternBase.
    game::resetWallGenerator(*game);
    EXPECT_EQ(game->wallCount, 0);
    EXPECT_FALSE(game->walls[0].active);
    EXPECT_EQ(game->patternCounter, 0);
    EXPECT_EQ(game->nextPatternDelay, 60);
    EXPECT_EQ(game->beatPulse, 0);
    EXPECT_EQ(game->patternBase, 3);
}

}  // namespace
