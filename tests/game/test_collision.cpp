/*
 * Checks collisions, wall motion and the death sequence of the game step. Walls are placed
 * directly, then either one piece runs alone (collisionStep, normalWallMotion, driftWallMotion) or
 * the whole updateGame runs with scripted draws that answer 0. The results are read from the game
 * object, the sound log, the queued requests and whether the records file exists. The death tests
 * follow the game-over counter step by step, checking zoom, drift, voices, saving and the return
 * to the title.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/collision.h"
#include "game/gameupdate.h"
#include "game/test_update_support.h"
#include "game/walltable.h"
#include "save/datafolder.h"

using zvtest::gamefixture;
using zvtest::placeWall;
using zvtest::scripteddraws;

class CollisionTest : public gamefixture {};

TEST_F(CollisionTest, WindowAndBlocking) {
    struct row {
        int speed;
        int distance;
        int thickness;
        bool hit;
        bool blocked;
    };
    // With speed 25 the hit window runs from 120 to 150: 151 and 119 miss. With speed 40 it
    // reaches down to 105, so its lower edge moves with the speed. Below the window a thick wall
    // blocks the turn instead; at 119 a thickness of 199 neither hits nor blocks, while 200
    // blocks.
    const row rows[] = {
        {25, 151, 200, false, false}, {25, 150, 200, true, false},  {25, 120, 15, true, false},
        {25, 119, 199, false, false}, {25, 119, 200, false, true},  {40, 105, 15, true, false},
        {40, 104, 400, false, true},  {22, 0, 3000, false, true},
    };
    for (const row& r : rows) {
        playing(0);
        gameclass& g = game();
        g.wallSpeed = r.speed;
        game::clearWalls(g);
        // With six sides of 60 degrees, 50 is on side 0 and 65 on side 1, so the turn crosses into
        // the wall's side.
        g.previousPlayerAngle = 50;  // side 0
        g.playerAngle = 65;          // turned into side 1
        g.turnDirection = 1;
        placeWall(g, 0, 1, r.distance, r.thickness);
        game::collisionStep(g);
        const std::string what = "speed " + std::to_string(r.speed) + " distance " + std::to_string(r.distance) +
                                 " thickness " + std::to_string(r.thickness);
        EXPECT_EQ(g.hitCounter > 0, r.hit) << what;
        EXPECT_EQ(g.playerAngle, r.blocked ? 50 : 65) << what;
        EXPECT_EQ(g.turnDirection, r.blocked ? 0 : 1) << what;
        // The previous angle follows the final angle, whether or not the turn was blocked.
        EXPECT_EQ(g.previousPlayerAngle, g.playerAngle) << what;
    }
}

TEST_F(CollisionTest, OnlyLiveWallsOnThePlayersSideCount) {
    playing(0);
    gameclass& g = game();
    placeWall(g, 0, 1, 140, 200);  // another side
    placeWall(g, 1, 0, 140, 200);
    g.walls[1].active = false;     // a hole
    placeWall(g, 3, 0, 140, 200);  // beyond the live range
    // The count bounds the scan, so wall 3 is left out and only walls 0 to 2 are checked.
    g.wallCount = 3;
    game::collisionStep(g);
    EXPECT_EQ(g.hitCounter, 0);
    // Five sides: 72 degrees each, so angle 70 is side 0 and 75 side 1.
    g.sides = 5;
    g.playerAngle = g.previousPlayerAngle = 75;
    game::collisionStep(g);
    EXPECT_EQ(g.hitCounter, 1);
}

TEST_F(CollisionTest, TwoWallsGiveOneDeath) {
    playing(0);
    gameclass& g = game();
    g.wallSpeed = 25;
    placeWall(g, 0, 0, 175, 200);
    placeWall(g, 1, 0, 170, 200);
    g.nextPatternDelay = 1000;
    scripteddraws draws;
    game::updateGame(*app, draws);  // walls move to 150 and 145
    EXPECT_EQ(g.gameOverCounter, 0);
    // Both walls are now in the window, yet the death starts once: one die sound, a flash of 5 and
    // a music fade of 46 steps.
    game::updateGame(*app, draws);
    EXPECT_EQ(g.gameOverCounter, 1);
    EXPECT_EQ(countSound("die"), 1);
    EXPECT_EQ(g.flashTimer, 5);
    EXPECT_EQ(g.wallDrift, 0);
    EXPECT_EQ(app->sound.fadeOutSteps, 46);
    game::updateGame(*app, draws);
    EXPECT_EQ(g.gameOverCounter, 2);
    EXPECT_EQ(countSound("die"), 1);
}

// What happens at each value of the death counter, outside the tutorial.
TEST_F(CollisionTest, DeathTimeline) {
    playing(0);
    gameclass& g = game();
    g.runTime = 700;
    g.bestTimes[0] = 700;  // this run set the record
    g.endResult = 1;
    app->graphics.resultVoiceDone = 0;
    placeWall(g, 0, 0, 150, 200);
    // The file is removed first, so its existence later shows that the death step wrote it.
    const std::string records = save::saveFilePath("/zarvort.dat");
    std::filesystem::remove(records);
    const std::size_t requestsBefore = queuedRequests();
    scripteddraws draws;

    struct expectation {
        int counter;
        int zoom;
        int wallDrift;
    };
    // Zoom holds at 40 through counter 59. From 60 it grows 20 a step (60, then 180 at 66, 200 at
    // 67) up to 320 at 73, where it stays. The drift is -40 from counter 60 on.
    const expectation timeline[] = {{1, 40, 0},    {9, 40, 0},    {10, 40, 0},   {59, 40, 0},  {60, 60, -40},
                                    {66, 180, -40}, {67, 200, -40}, {73, 320, -40}, {74, 320, -40}, {100, 320, -40}};
    int steps = 0;
    for (const expectation& e : timeline) {
        while (g.gameOverCounter < e.counter) {
            game::updateGame(*app, draws);
            // The bound of 200 steps makes a stalled counter fail the test instead of hanging it.
            ASSERT_LT(++steps, 200);
        }
        EXPECT_EQ(g.zoom, e.zoom) << "counter " << e.counter;
        EXPECT_EQ(g.wallDrift, e.wallDrift) << "counter " << e.counter;
        if (e.counter == 1) {
            EXPECT_EQ(countSound("die"), 1);
            EXPECT_EQ(g.flashTimer, 5);
        }
        if (e.counter == 9) {
            EXPECT_FALSE(std::filesystem::exists(records));
            EXPECT_EQ(queuedRequests(), requestsBefore);
            EXPECT_EQ(g.walls[0].distance, 150) << "walls hold still until the zoom out";
        }
        if (e.counter == 10) {
            EXPECT_EQ(countSound("gameover"), 0) << "a run with a result has no game-over voice";
            EXPECT_TRUE(std::filesystem::exists(records)) << "the record is saved at the tenth step";
            EXPECT_EQ(queuedRequests(), requestsBefore + 1) << "the board's best time is posted";
        }
        if (e.counter == 60) {
            EXPECT_EQ(g.walls[0].distance, 350) << "walls fly out during the zoom out";
        }
        if (e.counter == 66) {
            EXPECT_EQ(countSound("wonderful"), 0);
        }
        if (e.counter == 67) {
            EXPECT_EQ(countSound("wonderful"), 1);
            EXPECT_EQ(app->graphics.resultVoiceDone, 1);
        }
        if (e.counter == 73) {
            EXPECT_EQ(g.menuScreen, menuscreen::title);
        }
        if (e.counter == 74) {
            EXPECT_EQ(g.spinClass, 1);
            EXPECT_EQ(g.phaseSwitchA, -1);
            EXPECT_EQ(app->sound.currentMusic, 0);
        }
    }
    // One more step leaves the counter at 100 and does not play the voice again.
    game::updateGame(*app, draws);
    EXPECT_EQ(g.gameOverCounter, 100);
    EXPECT_EQ(countSound("wonderful"), 1);
}

// The voice at the tenth step of a death and at the zoom out, by how the run
// ended; none of these runs set a record, so the records file stays unwritten.
struct runending {
    const char* name;
    int level;
    int arcadeMode;
    int runTime;
    int bestTime;
    int quitRequest;  // 1: ended by Escape
    int gameOverVoices;
    // Read as arcadeEntryRow >= 0 once the counter reaches 10.
    bool arcadeRow;
    // Counted once the zoom reaches 200, where the timeline test hears the wonderful voice.
    int wonderfulVoices;
};

const runending runEndings[] = {
    {"EscapeHasNoVoice", 1, 0, 500, 900, 1, 0, false, 0},
    {"HitWithoutARecordHasTheGameOverVoice", 2, 0, 300, 900, 0, 1, false, 0},
    // 2000 beats the default "SQUARE" row.
    {"ArcadeRowWonPlaysWonderfulInsteadOfGameOver", 0, 1, 2000, 2000, 0, 0, true, 1},
};

using RunEndingTest = zvtest::gamecases<runending>;

TEST_P(RunEndingTest, ResultVoicesAndSaves) {
    const runending& e = GetParam();
    playing(e.level);
    gameclass& g = game();
    g.arcadeMode = e.arcadeMode;
    g.runTime = e.runTime;
    g.bestTimes[e.level] = e.bestTime;
    g.hitCounter = 2;  // as a hit or Escape leaves it
    g.quitRequest = e.quitRequest;
    const std::string records = save::saveFilePath("/zarvort.dat");
    std::filesystem::remove(records);
    scripteddraws draws;
    // With hitCounter at 2 the first update starts the death, so nine more updates bring the
    // counter to 10.
    game::updateGame(*app, draws);
    EXPECT_EQ(g.gameOverCounter, 1);
    for (int k = 0; k < 9; ++k) game::updateGame(*app, draws);
    EXPECT_EQ(g.gameOverCounter, 10);
    EXPECT_EQ(countSound("gameover"), e.gameOverVoices);
    EXPECT_EQ(g.arcadeEntryRow >= 0, e.arcadeRow);
    EXPECT_EQ(g.quitRequest, 0);
    EXPECT_FALSE(std::filesystem::exists(records));
    while (g.zoom < 200) game::updateGame(*app, draws);
    EXPECT_EQ(countSound("wonderful"), e.wonderfulVoices);
}

INSTANTIATE_TEST_SUITE_P(CollisionTest, RunEndingTest, ::testing::ValuesIn(runEndings), zvtest::casename{});

TEST_F(CollisionTest, TutorialDeathReturnsToTheWallLesson) {
    playing(0);
    gameclass& g = game();
    g.tutorialActive = 1;
    g.tutorialStep = 3;
    g.hitCounter = 2;
    scripteddraws draws;
    int highestZoom = 0;
    // k == 0 lets the first update start the death; after that the loop runs only while the
    // counter is above 0, at most 80 steps.
    for (int k = 0; k < 80 && (g.gameOverCounter > 0 || k == 0); ++k) {
        game::updateGame(*app, draws);
        highestZoom = std::max(highestZoom, g.zoom);
    }
    // The tutorial's zoom peaks at 180 instead of 320, and the counter falls back to 0 with the
    // lesson moved back to step 2.
    EXPECT_EQ(highestZoom, 180);
    EXPECT_EQ(g.gameOverCounter, 0);
    EXPECT_EQ(g.tutorialStep, 2);
    EXPECT_EQ(app->sound.fadeOutSteps, 0) << "the tutorial keeps its music";
}

TEST_F(CollisionTest, NormalMotionDrainsAndFiresEventWalls) {
    playing(0);
    gameclass& g = game();
    g.wallSpeed = 30;
    placeWall(g, 0, 2, 20, 50);
    placeWall(g, 1, 20, 25, 1);  // shrink event
    placeWall(g, 2, 22, 10, 1);  // depth pulse event
    g.shapeChangeQueued = 1;
    // Speed 30 takes wall 0 from 20 to distance 0, and its thickness drops by 30, from 50 to 20.
    // Event walls 1 and 2 pass 0 and fire: the shrink starts morph state 1 and clears the queued
    // shape change, and the pulse event sets state 1.
    game::normalWallMotion(g);
    EXPECT_EQ(g.walls[0].distance, 0);
    EXPECT_EQ(g.walls[0].thickness, 20);
    EXPECT_TRUE(g.walls[0].active);
    EXPECT_FALSE(g.walls[1].active);
    EXPECT_EQ(g.morphState, 1);
    EXPECT_EQ(g.shapeChangeQueued, 0);
    EXPECT_EQ(g.depthPulseState, 1);
    // A second move of 30 leaves wall 0 no thickness, so it goes inactive.
    game::normalWallMotion(g);
    EXPECT_FALSE(g.walls[0].active);

    // While frozen, walls hold their distance and the pattern delay grows by one instead of
    // counting down.
    g.wallFreeze = 3;
    g.nextPatternDelay = 7;
    placeWall(g, 3, 1, 500, 200);
    game::normalWallMotion(g);
    EXPECT_EQ(g.walls[3].distance, 500);
    EXPECT_EQ(g.nextPatternDelay, 8);
}

TEST_F(CollisionTest, DriftingWallsSaturateAndFireNothing) {
    playing(0);
    gameclass& g = game();
    placeWall(g, 0, 1, INT_MAX - 100, 200);
    placeWall(g, 1, 21, 100, 1);
    g.wallDrift = -40;
    // Drift -40 moves walls out 200 a call, so wall 1 goes from 100 to 1100 over five calls. Wall
    // 0 stops at INT_MAX instead of overflowing, and event wall 1 never fires.
    for (int k = 0; k < 5; ++k) game::driftWallMotion(g);
    EXPECT_EQ(g.walls[0].distance, INT_MAX);
    EXPECT_EQ(g.walls[1].distance, 1100);
    g.wallDrift = 1;
    placeWall(g, 2, 3, 3, 4);
    // Drift 1 pulls the wall at 3 in to 0 and takes it out, and morph state stays at 0.
    game::driftWallMotion(g);
    EXPECT_EQ(g.walls[2].distance, 0);
    EXPECT_FALSE(g.walls[2].active);
    EXPECT_EQ(g.morphState, 0);
}
