// Run resets, stage-select entry and the small helpers of the game object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/gameclass.h"
#include "game/gameobjecttest.h"
#include "game/resets.h"
#include "game/walltable.h"

namespace {

class ResetTest : public zvtest::gameobjecttest {};

// A marker that a table entry uses to mean the reset must leave the scribbled value in place; the
// check at the field loop swaps it for the scribble before comparing.
constexpr int untouched = 0x7eadbeef;

// One field: how to read and scribble it, and what each reset leaves in it
// (untouched: the scribbled value stays).
struct resetfield {
    const char* name;
    // Returns a reference, so the same accessor writes the scribble before the reset and reads the
    // result after it.
    std::function<int&(gameclass&)> field;
    // Written before the reset; where a reset does set the field, this must differ from the value
    // the reset writes, or a missed write would pass unseen.
    int scribble;
    int afterResetRun;
    int afterRestartPatterns;
    int afterEnterStageSelect;
};

// Built anew on each call; the last group lists fields that no reset may touch.
std::vector<resetfield> resetFields() {
    return {
        {"levelState", [](gameclass& g) -> int& { return g.levelState; }, 1, untouched, untouched, levelstate::ring},
        {"patternCounter", [](gameclass& g) -> int& { return g.patternCounter; }, 44, 0, 0, 0},
        {"nextPatternDelay", [](gameclass& g) -> int& { return g.nextPatternDelay; }, -3, 60, 60, 60},
        {"beatPulse", [](gameclass& g) -> int& { return g.beatPulse; }, 12, 0, 0, 0},
        {"runTime", [](gameclass& g) -> int& { return g.runTime; }, 2345, 0, untouched, 0},
        {"hitCounter", [](gameclass& g) -> int& { return g.hitCounter; }, 1, 0, 0, 0},
        {"gameOverCounter", [](gameclass& g) -> int& { return g.gameOverCounter; }, 57, 0, 0, 0},
        {"sides", [](gameclass& g) -> int& { return g.sides; }, 4, 6, 6, 6},
        {"morphState", [](gameclass& g) -> int& { return g.morphState; }, 3, 0, untouched, 0},
        {"shapeChangeQueued", [](gameclass& g) -> int& { return g.shapeChangeQueued; }, 1, 0, 0, 0},
        {"nextRankLabel", [](gameclass& g) -> int& { return g.nextRankLabel; }, 4, untouched, 0, -1},
        {"ringTurn", [](gameclass& g) -> int& { return g.ringTurn; }, 30, untouched, untouched, 0},
        {"menuScreen", [](gameclass& g) -> int& { return g.menuScreen; }, 7, untouched, untouched,
         menuscreen::credits},
        {"pointerLayout", [](gameclass& g) -> int& { return g.pointerLayout; }, 2, untouched, untouched,
         pointerlayout::ring},
        // Run set-up that the run start chooses itself, and camera effects that keep running.
        {"spinSpeed", [](gameclass& g) -> int& { return g.spinSpeed; }, 5, untouched, untouched, untouched},
        {"wallSpeed", [](gameclass& g) -> int& { return g.wallSpeed; }, 33, untouched, untouched, untouched},
        {"spinClass", [](gameclass& g) -> int& { return g.spinClass; }, 2, untouched, untouched, untouched},
        {"turnStep", [](gameclass& g) -> int& { return g.turnStep; }, 9, untouched, untouched, untouched},
        {"sceneVariant", [](gameclass& g) -> int& { return g.sceneVariant; }, 1, untouched, untouched, untouched},
        {"cameraAngle", [](gameclass& g) -> int& { return g.cameraAngle; }, 45, untouched, untouched, untouched},
        {"tiltFxState", [](gameclass& g) -> int& { return g.tiltFxState; }, 2, untouched, untouched, untouched},
        {"depthPulseState", [](gameclass& g) -> int& { return g.depthPulseState; }, 1, untouched, untouched,
         untouched},
        {"flipMode", [](gameclass& g) -> int& { return g.flipMode; }, 1, untouched, untouched, untouched},
        {"patternBase", [](gameclass& g) -> int& { return g.patternBase; }, 3, untouched, untouched, untouched},
        {"zoom", [](gameclass& g) -> int& { return g.zoom; }, 320, untouched, untouched, untouched},
    };
}

struct resetkind {
    const char* name;
    void (*run)(gameclass&);
    // Picks which of the three columns of resetfield holds this kind's expected values; it is read
    // through f.*kind.expected in the check below.
    int resetfield::*expected;
    bool clearsMorphFraction;
    int inputLatch;  // expected afterwards; the scribbled value is 0
};

TEST_F(ResetTest, EachResetSetsExactlyItsFields) {
    const resetkind kinds[] = {
        {"resetRun", game::resetRun, &resetfield::afterResetRun, true, 0},
        {"restartPatterns", game::restartPatterns, &resetfield::afterRestartPatterns, false, 0},
        {"enterStageSelect", game::enterStageSelect, &resetfield::afterEnterStageSelect, true, 1},
    };
    // One table serves all three kinds; only the column chosen by kind.expected differs.
    const std::vector<resetfield> fields = resetFields();
    for (const resetkind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // A fresh game object per kind, so the scribbles and walls of one kind never carry over
        // into the next.
        game = std::make_unique<gameclass>();
        for (const resetfield& f : fields) f.field(*game) = f.scribble;
        game->morphFraction = 0.625;
        game->inputLatch = 0;
        // Forty walls on sides i % 6 at distances 0, 100, 200 and so on; every one must come back
        // inactive with distance and thickness 0.
        for (int i = 0; i < 40; ++i) game::spawnWall(*game, i % 6, 100 * i, 200, 0);
        game->walls[450].active = true;  // beyond the live range: cleared all the same
        game->walls[450].side = 3;

        kind.run(*game);

        for (const resetfield& f : fields) {
            // An untouched entry expects the scribble itself, so the field must not have been
            // written.
            const int expected = f.*kind.expected == untouched ? f.scribble : f.*kind.expected;
            EXPECT_EQ(f.field(*game), expected) << f.name;
        }
        EXPECT_EQ(game->morphFraction, kind.clearsMorphFraction ? 0.0 : 0.625);
        EXPECT_EQ(game->inputLatch, kind.inputLatch);
        // The wall count and every slot up to maxWalls are checked, not only the forty that were
        // spawned.
        EXPECT_EQ(game->wallCount, 0);
        for (int i = 0; i < maxWalls; ++i) {
            EXPECT_FALSE(game->walls[i].active) << i;
            EXPECT_EQ(game->walls[i].distance, 0) << i;
            EXPECT_EQ(game->walls[i].thickness, 0) << i;
        }
        // Wall 7 was spawned on side 7 % 6 = 1, so reading 1 shows that the reset cleared the wall
        // but kept its side.
        EXPECT_EQ(game->walls[7].side, 1);  // sides stay as they were
        EXPECT_EQ(game->walls[450].side, 3);
    }
}

TEST_F(ResetTest, HyperRingOffsetFollowsTheCompletedLevel) {
    const int expected[] = {0, 3, 4, 5, 3, 4, 5, 0, 0};  // completedLevel -1 .. 7
    // The level runs from -1, so it is shifted by one to index the table; level 0 gives 3, and -1,
    // 6 and 7 give 0.
    for (int level = -1; level <= 7; ++level) {
        game->completedLevel = level;
        EXPECT_EQ(game::hyperRingOffset(*game), expected[level + 1]) << level;
    }
}

TEST_F(ResetTest, SmallHelpers) {
    // Each value is written as seconds times 100 plus the leftover steps at 60 a second: 125 is 2
    // s and 5 steps, so 205; 3600 is 60 s, so 6000.
    EXPECT_EQ(game::timeCode(125), 205);
    EXPECT_EQ(game::timeCode(3600), 6000);
    EXPECT_EQ(game::timeCode(59), 59);
    EXPECT_EQ(game::wholeSeconds(125), 2);
    EXPECT_EQ(game::wholeSeconds(59), 0);

    game->unlockedHyper = {1, 0, 1};
    game->finishedHyper = {1, 0, 0};
    // Three set flags in all, two in the unlocked list and one in the finished list.
    EXPECT_EQ(game::countHyperFlags(*game), 3);

    int counter = 2;
    // The counter steps down by one on each call and stays at 0 once it gets there, as the third
    // call shows.
    game::decrementToZero(counter);
    EXPECT_EQ(counter, 1);
    game::decrementToZero(counter);
    game::decrementToZero(counter);
    EXPECT_EQ(counter, 0);

    // Only ranks 0 to 4 have a target; rank 5 and -1 give 0, and the seventh entry is never read.
    const int targets[] = {600, 1200, 1800, 2700, 3600, 0, 0};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(game::setMilestoneTarget(*game, k), targets[k]);
        EXPECT_EQ(game->milestoneTarget, targets[k]);
    }
    EXPECT_EQ(game::setMilestoneTarget(*game, -1), 0);

    game->rankIndex = 2;
    game->runTime = 1000;
    // With rank 2 the target is 1800, so 1800 - 1000 = 800 steps, which split into 13 s and 800 -
    // 780 = 20 steps.
    EXPECT_EQ(game::framesToMilestone(*game), 800);
    EXPECT_EQ(game::milestoneSeconds(*game), 13);
    EXPECT_EQ(game::milestoneFrames(*game), 20);
    game->rankIndex = 5;  // past the last threshold: the stored target stands in
    game->milestoneTarget = 7200;
    game->runTime = 7000;
    // The stored 7200 minus the run time of 7000 gives 200.
    EXPECT_EQ(game::framesToMilestone(*game), 200);

    game->previousThreshold = 600;
    game->nextThreshold = 1200;
    game->runTime = 900;
    // The run time of 900 lies halfway from 600 to 1200, since (900 - 600) / (1200 - 600) = 0.5.
    EXPECT_FLOAT_EQ(game::rankProgress(*game), 0.5f);
    game->nextThreshold = 600;  // equal ends give 0 instead of dividing by zero
    EXPECT_EQ(game::rankProgress(*game), 0.0f);
}

}  // namespace
