/*
 * Tests the per-step game update: the run timer and its record tracking, rank-ups and their
 * voices, the phase-frame overrides of run time, level and hyper mode, the pattern scheduler's
 * draws, and one full update step. Each test uses playing() to put the fixture's game into a live
 * level, sets fields directly, calls one game:: function, then checks the fields and the sound
 * names the recording players logged. The scheduler tests do not write out wall layouts. They
 * place the expected pattern ids again with spawnPattern, fed only the draws marked for the
 * pattern, and compare the two wall tables slot by slot.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "game/gameupdate.h"
#include "game/test_update_support.h"
#include "game/walltable.h"

using zvtest::gamefixture;
using zvtest::scripteddraws;

class UpdateTest : public gamefixture {};

TEST_F(UpdateTest, BoardWithoutRecordFollowsTheRunFromTheFirstStep) {
    playing(1);
    gameclass& g = game();
    // A best time of 0 counts as no record: each step copies the run time into the best time, with
    // no "excellent" cue and no flash.
    g.bestTimes[1] = 0;
    game::runTimerStep(g, app->sound);
    EXPECT_EQ(g.runTime, 1);
    EXPECT_EQ(g.bestTimes[1], 1);
    game::runTimerStep(g, app->sound);
    EXPECT_EQ(g.bestTimes[1], 2);
    EXPECT_EQ(countSound("excellent"), 0);
    EXPECT_EQ(g.newBestFlash, 0);
}

TEST_F(UpdateTest, EquallingTheRecordCuesOnce) {
    playing(0, true);
    gameclass& g = game();
    // Run time 98 is two steps short of the record, so the first step (to 99) must stay silent and
    // the second (to 100) must cue.
    g.bestTimes[3] = 100;  // hyper level 0's board
    g.runTime = 98;
    game::runTimerStep(g, app->sound);
    EXPECT_EQ(countSound("excellent"), 0);
    game::runTimerStep(g, app->sound);
    EXPECT_EQ(g.runTime, 100);
    EXPECT_EQ(countSound("excellent"), 1);
    EXPECT_EQ(countSound("start"), 1);
    // Equalling the record, not only passing it, plays "excellent" and "start" once and sets the
    // flash to 45. At 101 the best time follows the run without a second cue, and the non-hyper
    // board 0 is left alone.
    EXPECT_EQ(g.newBestFlash, 45);
    game::runTimerStep(g, app->sound);
    EXPECT_EQ(g.bestTimes[3], 101);
    EXPECT_EQ(countSound("excellent"), 1);
    EXPECT_EQ(g.bestTimes[0], 0);
}

TEST_F(UpdateTest, TimerStopsOutsidePlay) {
    struct row {
        int levelState;
        int gameOverCounter;
        int tutorialActive;
        int endingPhase;
    };
    // Each row leaves the level otherwise playing and changes one thing: a non-play level state, a
    // running game-over count, an active tutorial, or ending phase 2. Any of these must freeze the
    // timer.
    const row rows[] = {
        {levelstate::menus, 0, 0, 0},      {levelstate::ring, 0, 0, 0},       {levelstate::finale, 0, 0, 0},
        {levelstate::firstLevel, 5, 0, 0}, {levelstate::firstLevel, 0, 1, 0}, {levelstate::thirdLevel, 0, 0, 2},
    };
    for (const row& r : rows) {
        playing(0);
        gameclass& g = game();
        g.levelState = r.levelState;
        g.gameOverCounter = r.gameOverCounter;
        g.tutorialActive = r.tutorialActive;
        g.endingPhase = r.endingPhase;
        g.runTime = 10;
        game::runTimerStep(g, app->sound);
        EXPECT_EQ(g.runTime, 10) << "level state " << r.levelState;
    }
}

TEST_F(UpdateTest, RankUpsAndVoices) {
    struct row {
        int threshold;
        int labelBefore;
        int rankBefore;
        const char* voice;
        int rankAfter;
        int nextThreshold;
    };
    // Thresholds go 600, 1200, 1800, 2700, 3600, 7200. Reaching one raises the shown label by one,
    // the rank (capped at 5) and the next threshold.
    const row rows[] = {
        {600, 0, 0, "line", 1, 1200},     {1200, 1, 1, "triangle", 2, 1800}, {1800, 2, 2, "square", 3, 2700},
        {2700, 3, 3, "pentagon", 4, 3600}, {3600, 4, 4, "vortane", 5, 7200},  {7200, 5, 5, "awesome", 5, 9999},  // shown rank and bar stay
        {600, 0, 4, "line", 4, 9999},  // the board's best rank is higher: voices only
    };
    for (const row& r : rows) {
        playing(0);
        gameclass& g = game();
        // A far-off record keeps the record cue out of the log, so the log holds only the "rankup"
        // and voice pair checked below.
        g.bestTimes[0] = 100000;
        g.runTime = r.threshold;
        g.nextRankLabel = r.labelBefore;
        g.rankIndex = r.rankBefore;
        g.nextThreshold = 9999;
        g.levelUpTimer = 0;
        game::runTimerStep(g, app->sound);
        EXPECT_EQ(g.nextRankLabel, r.labelBefore + 1) << r.voice;
        EXPECT_EQ(g.rankIndex, r.rankAfter) << r.voice;
        EXPECT_EQ(g.nextThreshold, r.nextThreshold) << r.voice;
        EXPECT_EQ(g.rankFlash, 30) << r.voice;
        ASSERT_EQ(sounds->size(), 2u) << r.voice;
        EXPECT_EQ((*sounds)[0], "rankup");
        EXPECT_EQ((*sounds)[1], r.voice);
        sounds->clear();
        // The run time is now one past the threshold, so a second rank-up here would mean the
        // check fires on more than the exact threshold step.
        game::runTimerStep(g, app->sound);
        EXPECT_TRUE(sounds->empty()) << "one rank-up per threshold";
    }
}

TEST_F(UpdateTest, RankForTimeAndSetRank) {
    gameclass& g = game();
    // A threshold itself still maps to the lower rank (600 gives 0, 601 gives 1), and 7201 gives
    // 6, one past the cap the rank-ups keep.
    const int times[] = {0, 600, 601, 1201, 2701, 3601, 7200, 7201};
    const int ranks[] = {0, 0, 1, 2, 4, 5, 5, 6};
    for (int k = 0; k < 8; ++k) {
        game::rankForTime(g, times[k]);
        EXPECT_EQ(g.rankIndex, ranks[k]) << times[k];
    }
    // setRank(3) restarts the level-up timer at 90 and sets the bracket to the thresholds on
    // either side of rank 3: 1800 and 2700.
    game::setRank(g, 3);
    EXPECT_EQ(g.levelUpTimer, 90);
    EXPECT_EQ(g.previousThreshold, 1800);
    EXPECT_EQ(g.nextThreshold, 2700);
}

TEST_F(UpdateTest, HyperShiftAndPhaseOverridesAreUndone) {
    playing(0, true);
    gameclass& g = game();
    g.runTime = 4000;
    // In hyper mode the phase frame adds 3600 to the run time (4000 to 7600), and leaving it takes
    // the same amount off again.
    game::enterPhaseFrame(g);
    EXPECT_EQ(g.runTime, 7600);
    game::leavePhaseFrame(g);
    EXPECT_EQ(g.runTime, 4000);

    playing(0);
    g.runTime = 12000;
    g.phaseSwitchA = 1;
    g.savedLevelState = 0;
    g.savedHyperMode = 0;
    // With phaseSwitchA set and zero saved fields, the frame switches to the second level in hyper
    // mode and takes 7200 off the run time (12000 to 4800). Leaving restores the level, the mode
    // and the time.
    game::enterPhaseFrame(g);
    EXPECT_EQ(g.levelState, levelstate::secondLevel);
    EXPECT_EQ(g.hyperMode, 1);
    EXPECT_EQ(g.runTime, 4800);
    game::leavePhaseFrame(g);
    EXPECT_EQ(g.levelState, levelstate::firstLevel);
    EXPECT_EQ(g.hyperMode, 0);
    EXPECT_EQ(g.runTime, 12000);

    // The step of a switch: nothing was subtracted yet, so nothing is added.
    g.phaseSwitchAFresh = 1;
    game::leavePhaseFrame(g);
    EXPECT_EQ(g.runTime, 12000);
    EXPECT_EQ(g.phaseSwitchAFresh, 0);
}

// One scheduler request against scripted draws: the order of the draws, the
// patterns placed (checked by placing the expected ids again with the pattern's
// own draws) and the camera requests.
TEST_F(UpdateTest, SchedulerDrawOrderPerLevel) {
    // n is the range the scheduler asks of the source, which scripteddraws records in asked. value
    // is the scripted answer, and forPattern marks the answers that placing the pattern consumes.
    struct draw {
        int n;
        int value;
        bool forPattern;
    };
    // The scheduler state before the request, the draws and pattern ids expected, and the speed,
    // spin and camera effects expected after it.
    struct request {
        const char* name;
        int level;
        int p;
        int t;
        int sides;
        int morphState;
        int speed;
        int sideEventCount;
        int ringFirst;
        int spinClass;
        std::vector<draw> draws;
        std::vector<int> ids;
        int speedAfter;
        int spinAfter;  // -1: unchanged
        int tiltFx;
        int depthPulse;
        int flip;
    };
    const std::vector<request> requests = {
        {"level 0 opening ring", 0, 0, 0, 6, 0, 25, 0, 0, 0, {{6, 1, true}, {6, 2, true}, {11, 3, true}}, {100, 200},
         22, -1, 0, 0, 0},
        {"level 0 tilt at 10", 0, 10, 300, 6, 0, 22, 5, 0, 0, {{2, 1, false}}, {}, 22, -1, 2, 0, 0},
        {"level 0 ring of five at 20, spin redrawn", 0, 20, 700, 6, 0, 24, 2, 0, 2,
         {{2, 0, false}, {2, 1, false}, {6, 4, true}}, {101}, 25, 3, 0, 0, 0},
        {"level 0 tilt at 40 with a spin change", 0, 40, 4000, 6, 0, 27, 2, 0, 2, {{2, 0, false}, {2, 0, false}}, {}, 29,
         4, 1, 0, 0},
        {"level 0 opening single", 0, 7, 200, 6, 0, 22, 0, 0, 0, {{100, 5, false}, {3, 2, false}, {6, 3, true}}, {105},
         22, -1, 0, 0, 0},
        {"level 0 side count", 0, 13, 900, 6, 0, 24, 1, 0, 0, {{100, 80, false}, {4, 1, true}, {6, 2, true}}, {202}, 25,
         -1, 0, 0, 0},
        {"level 0 shape change", 0, 14, 900, 6, 0, 24, 3, 0, 0, {{100, 60, false}}, {400}, 25, -1, 0, 0, 0},
        {"level 0 losing a side", 0, 15, 900, 6, 1, 24, 0, 0, 0, {{100, 10, false}, {5, 1, true}, {5, 3, true}}, {300},
         25, -1, 0, 0, 0},
        {"level 0 multiple of 4 while morphing", 0, 24, 900, 6, 1, 24, 0, 0, 0, {{2, 1, false}}, {}, 25, 3, 0, 0, 0},
        {"hyper level 0 first request", 0, 31, 3600, 6, 0, 33, 0, 1, 4,
         {{6, 0, true}, {6, 3, true}, {100, 90, false}, {4, 2, true}, {6, 5, true}}, {100, 202}, 33, -1, 0, 0, 0},
        {"level 1 depth pulse at 20", 1, 20, 900, 6, 0, 26, 0, 0, 0,
         {{2, 1, false}, {4, 3, false}, {100, 40, false}, {6, 0, true}}, {113}, 27, 3, 0, 1, 0},
        {"level 1 request without a pattern", 1, 17, 900, 6, 0, 26, 0, 0, 0, {{100, 20, false}, {6, 5, false}}, {}, 27,
         -1, 0, 0, 0},
        {"level 1 late choice", 1, 54, 3000, 6, 0, 28, 0, 0, 0,
         {{100, 60, false}, {5, 4, false}, {100, 70, false}, {6, 1, true}}, {109}, 28, -1, 0, 0, 0},
        {"level 1 late choice after 3600", 1, 54, 4000, 6, 0, 28, 0, 0, 0, {{100, 60, false}, {6, 5, false}, {6, 2, true}},
         {123}, 29, -1, 0, 0, 0},
        {"level 2 flip at 48", 2, 48, 8000, 6, 0, 35, 0, 0, 0, {{2, 1, false}, {6, 0, true}}, {101}, 40, 9, 0, 0, 1},
        {"level 2 late flip", 2, 55, 9000, 6, 0, 40, 0, 0, 0,
         {{100, 10, false}, {7, 6, false}, {100, 51, false}, {6, 4, true}}, {123}, 40, -1, 0, 0, 1},
        {"level 2 depth pulse at 40", 2, 40, 1000, 6, 0, 35, 0, 0, 0, {{2, 1, false}, {4, 2, false}, {6, 1, true}}, {104},
         35, 5, 0, 1, 0},
    };

    for (const request& r : requests) {
        playing(r.level);
        gameclass& g = game();
        game::clearWalls(g);
        g.patternCounter = r.p;
        g.runTime = r.t;
        g.sides = r.sides;
        g.morphState = r.morphState;
        g.wallSpeed = r.speed;
        g.sideEventCount = r.sideEventCount;
        g.ringFirst = r.ringFirst;
        g.spinClass = r.spinClass;
        // A delay of 1 makes this call a request, as in the delay rows of the scheduler-call table
        // below.
        g.nextPatternDelay = 1;
        g.tiltFxState = 0;
        g.depthPulseState = 0;
        g.flipMode = 0;
        g.shapeChangeQueued = 0;

        std::deque<int> script;
        std::deque<int> patternScript;
        std::vector<int> expectedAsks;
        // All answers go to the scheduler in order. Only the pattern's answers are kept for the
        // replay, so its ids can be placed again without the scheduler's own choices.
        for (const draw& d : r.draws) {
            script.push_back(d.value);
            expectedAsks.push_back(d.n);
            if (d.forPattern) patternScript.push_back(d.value);
        }
        scripteddraws draws(script);
        game::schedulePatterns(g, draws);

        // The whole sequence of ranges asked must match, so one extra or missing draw anywhere
        // fails the row.
        EXPECT_EQ(draws.asked, expectedAsks) << r.name;
        EXPECT_EQ(g.patternCounter, r.p + 1) << r.name;
        EXPECT_EQ(g.wallSpeed, r.speedAfter) << r.name;
        EXPECT_EQ(g.spinClass, r.spinAfter < 0 ? r.spinClass : r.spinAfter) << r.name;
        EXPECT_EQ(g.tiltFxState, r.tiltFx) << r.name;
        EXPECT_EQ(g.depthPulseState, r.depthPulse) << r.name;
        EXPECT_EQ(g.flipMode, r.flip) << r.name;
        // Every row expects ringFirst cleared after a request, whatever it was before.
        EXPECT_EQ(g.ringFirst, 0) << r.name;

        // Copied before the table is cleared for the replay below.
        std::vector<wallrecord> placed(g.walls.begin(), g.walls.begin() + g.wallCount);
        game::clearWalls(g);
        scripteddraws replay(patternScript);
        for (int id : r.ids) game::spawnPattern(g, id, replay);
        // Asserted first, so the slot loop never indexes past the replayed walls.
        ASSERT_EQ(placed.size(), static_cast<size_t>(g.wallCount)) << r.name;
        for (size_t k = 0; k < placed.size(); ++k) {
            EXPECT_EQ(placed[k].side, g.walls[k].side) << r.name << " slot " << k;
            EXPECT_EQ(placed[k].distance, g.walls[k].distance) << r.name << " slot " << k;
            EXPECT_EQ(placed[k].thickness, g.walls[k].thickness) << r.name << " slot " << k;
        }
    }
}

// One scheduler call in states the request table above does not reach: the delay
// count on its own, a tilt request, and a spin redraw against a source that is
// stuck. Every draw here answers 0.
struct schedulercall {
    const char* name;
    int level;
    int shapeChangeQueued;
    int patternCounter;
    int spinClass;
    int delayBefore;
    // -1 skips the delay check: the pattern placed sets the delay, and no pattern is scripted
    // here.
    int delayAfter;  // -1: set by the pattern placed
    int spinAfter;
    bool tilt;
    // An upper bound on the draws asked. For the stuck source, 199 shows the spin redraws stop
    // even though every answer repeats the class already shown.
    std::size_t mostDraws;
};

const schedulercall schedulerCalls[] = {
    {"LevelZeroWaitsForTheShapeChange", 0, 1, 0, 0, 3, 3, 0, false, 0},
    {"LevelOneAlwaysCounts", 1, 1, 0, 0, 3, 2, 0, false, 0},
    // No pattern: the next request comes five steps later.
    {"LevelZeroTiltAtSixty", 0, 0, 60, 0, 1, 5, 2, true, 2},
    // 2 + 0 is the class already shown, for ever: the redraws still end.
    {"SpinRedrawsEndOnAStuckSource", 2, 0, 5, 2, 1, -1, 3, false, 199},
};

using SchedulerCallTest = zvtest::gamecases<schedulercall>;

TEST_P(SchedulerCallTest, DelaySpinAndTilt) {
    const schedulercall& c = GetParam();
    playing(c.level);
    gameclass& g = game();
    g.shapeChangeQueued = c.shapeChangeQueued;
    g.patternCounter = c.patternCounter;
    g.spinClass = c.spinClass;
    g.nextPatternDelay = c.delayBefore;
    // A script-less source. The table's comment says every answer is 0, so each row sees the same
    // draws.
    scripteddraws draws;
    game::schedulePatterns(g, draws);
    if (c.delayAfter >= 0) {
        EXPECT_EQ(g.nextPatternDelay, c.delayAfter);
    }
    EXPECT_EQ(g.spinClass, c.spinAfter);
    // Only whether a tilt started is checked, not its state value.
    EXPECT_EQ(g.tiltFxState > 0, c.tilt);
    EXPECT_LE(draws.asked.size(), c.mostDraws);
}

// casename gives each instance its row's name, which is why those names keep to letters and
// digits.
INSTANTIATE_TEST_SUITE_P(UpdateTest, SchedulerCallTest, ::testing::ValuesIn(schedulerCalls), zvtest::casename{});

TEST_F(UpdateTest, StepOrderZoomsInAndRunsThePaletteStep) {
    playing(0);
    gameclass& g = game();
    g.zoom = menuZoom;
    g.blendDirection = 1;
    g.blendAmount = 100;
    scripteddraws draws;
    // One step zooms from the menu zoom straight to 300, moves the blend by 4 in its direction,
    // and advances the timer by one.
    game::updateGame(*app, draws);
    EXPECT_EQ(g.zoom, 300);
    EXPECT_EQ(g.blendAmount, 104);
    EXPECT_EQ(g.runTime, 1);
    for (int k = 0; k < 20; ++k) game::updateGame(*app, draws);
    // The zoom reaches the play zoom of 40 within 20 further steps, while the timer keeps counting
    // one per step.
    EXPECT_EQ(g.zoom, 40);
    EXPECT_EQ(g.runTime, 21);
}
