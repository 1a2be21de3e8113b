// Phase switches of long runs, the ending with its closing ring, and the
// scripted final scene, driven through the real game step.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/gameupdate.h"
#include "game/phases.h"
#include "game/test_update_support.h"
#include "game/walltable.h"
#include "render/colourschemes.h"

using zvtest::gamefixture;
using zvtest::placeWall;
using zvtest::liveWalls;
using zvtest::scripteddraws;

namespace {

// True when the draws asked for draw(first) directly followed by draw(second).
bool askedInOrder(const std::vector<int>& asked, int first, int second) {
    for (std::size_t k = 0; k + 1 < asked.size(); ++k) {
        if (asked[k] == first && asked[k + 1] == second) return true;
    }
    return false;
}

}  // namespace

class PhaseTest : public gamefixture {
protected:
    void step(game::patterndraws& draws) { game::updateGame(*app, draws); }

    // One step on a display clock that advances by msPerStep before the step.
    void clockedStep(game::patterndraws& draws, int msPerStep) {
        app->elapsedMs += msPerStep;
        game::updateGame(*app, draws);
    }

    colourschemestate& colours() { return app->graphics.colours; }
};

// Every case steps once from `before` steps of true run time. Outcome A is the
// switch to hyper level 1's schedule, B the one to hyper level 2's.
TEST_F(PhaseTest, SwitchesHappenAboveTheSeenRunTime) {
    enum class outcome { none, a, b };
    struct row {
        int level;
        bool hyper;
        bool alreadySwitchedA;
        int before;
        bool alive;
        outcome expected;
    };
    const row rows[] = {
        {0, false, false, 10799, true, outcome::none}, {0, false, false, 10800, true, outcome::a},
        {0, true, false, 7199, true, outcome::none},   {0, true, false, 7200, true, outcome::a},
        {1, false, false, 10799, true, outcome::none}, {1, false, false, 10800, true, outcome::b},
        {1, true, false, 7200, true, outcome::b},      {0, false, true, 17999, true, outcome::none},
        {0, false, true, 18000, true, outcome::b},     {0, true, true, 14400, true, outcome::b},
        {2, false, false, 20000, true, outcome::none}, {0, false, false, 12000, false, outcome::none},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level) + (r.hyper ? " hyper" : "") +
                     (r.alreadySwitchedA ? " after A" : "") + " at " + std::to_string(r.before) +
                     (r.alive ? "" : " dead"));
        playing(r.level, r.hyper);
        gameclass& g = game();
        game::clearWalls(g);
        g.phaseSwitchA = -1;
        g.phaseSwitchB = -1;
        if (r.alreadySwitchedA) {
            g.phaseSwitchA = 1;
            g.savedLevelState = r.level;
            g.savedHyperMode = r.hyper ? 1 : 0;
        }
        if (!r.alive) {
            g.gameOverCounter = 20;
            g.wallDrift = 0;
        }
        g.runTime = r.before;
        g.bestTimes[game::levelSlot(g)] = 0;
        g.nextRankLabel = 6;
        g.sides = 5;
        g.spinSpeed = 7;
        g.spinClass = 4;
        app->sound.playMusic(1);
        render::setColourScheme(colours(), 1, true);
        placeWall(g, 0, 3, 2000, 200);
        placeWall(g, 1, 4, 900, 200);
        sounds->clear();
        scripteddraws draws({0, 0, 1});  // the spin class is drawn again until it differs from 4

        step(draws);

        // Whatever happened, the step ends on the true level and run time.
        EXPECT_EQ(g.levelState, r.level);
        EXPECT_EQ(g.hyperMode, r.hyper ? 1 : 0);
        EXPECT_EQ(g.runTime, r.alive ? r.before + 1 : r.before);
        if (r.expected == outcome::none) {
            EXPECT_EQ(g.phaseSwitchA, r.alreadySwitchedA ? 1 : -1);
            EXPECT_EQ(g.phaseSwitchB, -1);
            EXPECT_EQ(countSound("awesome"), 0);
            EXPECT_EQ(liveWalls(g), r.level == 2 ? 0 : 2);  // level 2's later phase clears them too
            continue;
        }
        const bool toA = r.expected == outcome::a;
        EXPECT_EQ(g.phaseSwitchA, toA || r.alreadySwitchedA ? 1 : -1);
        EXPECT_EQ(g.phaseSwitchB, toA ? -1 : 2);
        EXPECT_EQ(g.phaseSwitchAFresh, 0);
        EXPECT_EQ(g.phaseSwitchBFresh, 0);
        EXPECT_EQ(g.savedLevelState, r.level);
        EXPECT_EQ(g.savedHyperMode, r.hyper ? 1 : 0);
        EXPECT_EQ(app->sound.currentMusic, toA ? 2 : 3);
        EXPECT_EQ(countSound("awesome"), 1);
        EXPECT_EQ(countSound("start"), 1);
        EXPECT_EQ(colours().currentScheme, toA ? 6 : 9);
        EXPECT_EQ(g.wallSpeed, toA ? 33 : 40);
        EXPECT_EQ(g.turnStep, toA ? 7 : 9);
        EXPECT_EQ(g.sceneVariant, 1);
        EXPECT_EQ(g.spinClass, 5);
        EXPECT_EQ(g.ringFirst, 1);
        EXPECT_EQ(g.patternCounter, 51);
        EXPECT_EQ(g.sides, 6);
        EXPECT_EQ(g.spinSpeed, 0);
        EXPECT_EQ(g.flashTimer, 5);
        EXPECT_EQ(liveWalls(g), 0);
        // The true best time follows the true run time.
        EXPECT_EQ(g.bestTimes[game::levelSlot(g)], r.before + 1);

        // From the next step on the scheduling part sees the later hyper level.
        game::enterPhaseFrame(g);
        EXPECT_EQ(g.levelState, toA ? levelstate::secondLevel : levelstate::thirdLevel);
        EXPECT_EQ(g.hyperMode, 1);
        const int activeSwitches = (g.phaseSwitchA == 1 ? 1 : 0) + (g.phaseSwitchB == 2 ? 1 : 0);
        EXPECT_EQ(g.runTime, r.before + 1 + (r.hyper ? 3600 : 0) - 7200 * activeSwitches);
        game::leavePhaseFrame(g);
        EXPECT_EQ(g.levelState, r.level);
        EXPECT_EQ(g.hyperMode, r.hyper ? 1 : 0);
        EXPECT_EQ(g.runTime, r.before + 1);
    }
}

// A level-0 run past 10800 steps plays on with hyper level 1's schedule at the
// true run time minus 7200, and with level 1's camera.
TEST_F(PhaseTest, LevelZeroPlaysHyperLevelOneAfterTheSwitch) {
    playing(0);
    gameclass& g = game();
    g.runTime = 10800;
    g.bestTimes[0] = 0;
    g.nextRankLabel = 6;
    g.nextPatternDelay = 60;
    g.tilt = 30;
    g.spinClass = 2;
    render::setColourScheme(colours(), 1, true);
    scripteddraws draws;
    step(draws);
    ASSERT_EQ(g.phaseSwitchA, 1);
    EXPECT_EQ(g.spinClass, 4);
    EXPECT_EQ(g.nextPatternDelay, 59);  // the scheduler of the same step counted once

    draws.asked.clear();
    for (int k = 0; k < 59; ++k) step(draws);
    // Level 1's camera: its tilt and its extra roll.
    EXPECT_EQ(g.tilt, 20);
    EXPECT_EQ(g.spinSpeed, -20);
    // The first request: the ring first, then level 1's late rule with draw(6),
    // which only a run time above 3600 asks for.
    EXPECT_EQ(g.patternCounter, 52);
    EXPECT_EQ(g.ringFirst, 0);
    EXPECT_EQ(g.wallSpeed, 33);
    EXPECT_GT(liveWalls(g), 6);
    EXPECT_TRUE(askedInOrder(draws.asked, 100, 6));
    EXPECT_FALSE(askedInOrder(draws.asked, 100, 5));
    // Shown and recorded times stay the true ones.
    EXPECT_EQ(g.runTime, 10860);
    EXPECT_EQ(g.bestTimes[0], 10860);
    EXPECT_EQ(g.levelState, levelstate::firstLevel);
    EXPECT_EQ(g.hyperMode, 0);
}

// A death while switched: both switches are cleared once the zoom out passes
// 320, and the game-over view belongs to the true level.
TEST_F(PhaseTest, DeathClearsTheSwitches) {
    playing(0);
    gameclass& g = game();
    g.phaseSwitchA = 1;
    g.phaseSwitchB = 2;
    g.savedLevelState = 0;
    g.savedHyperMode = 0;
    g.runTime = 19000;
    g.bestTimes[0] = 25000;
    g.nextRankLabel = 6;
    g.wallSpeed = 40;
    placeWall(g, 0, 0, 150, 200);
    scripteddraws draws;
    step(draws);
    ASSERT_EQ(g.gameOverCounter, 1);
    for (int k = 0; k < 80 && g.zoom < 320; ++k) step(draws);
    step(draws);
    EXPECT_EQ(g.zoom, 320);
    EXPECT_EQ(g.phaseSwitchA, -1);
    EXPECT_EQ(g.phaseSwitchB, -1);
    EXPECT_EQ(g.levelState, levelstate::firstLevel);
    EXPECT_EQ(g.hyperMode, 0);
    EXPECT_EQ(g.runTime, 19001);  // the step of the hit still counted
}

// After the first completion of the third level, the next hit or Escape starts
// the ending instead of a death; the closing ring then always ends the run.
TEST_F(PhaseTest, EndingEventThenTheClosingRing) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "wall");
        playing(2);
        gameclass& g = game();
        game::clearWalls(g);
        g.endingPhase = 1;
        g.endResult = 2;
        g.runTime = 4000;
        g.bestTimes[2] = 9000;
        g.nextRankLabel = 5;
        g.nextPatternDelay = 60;
        g.wallSpeed = 35;
        g.spinClass = 3;
        app->graphics.clearResultVoiceDone();
        app->sound.playMusic(1);
        render::setColourScheme(colours(), 10, true);
        placeWall(g, 1, 3, 900, 200);
        if (escape) {
            g.hitCounter = 2;  // what Escape during play sets
            g.quitRequest = 1;
        } else {
            placeWall(g, 0, 0, 150, 200);
        }
        sounds->clear();
        scripteddraws draws({1});
        step(draws);

        EXPECT_EQ(g.gameOverCounter, 0);
        EXPECT_EQ(countSound("die"), 0);
        EXPECT_EQ(g.endingPhase, 2);
        EXPECT_EQ(liveWalls(g), 0);
        EXPECT_EQ(app->sound.currentMusic, 4);
        EXPECT_EQ(g.wallFreeze, 180);
        EXPECT_EQ(g.flashTimer, 10);
        EXPECT_EQ(g.spinClass, 9);
        EXPECT_EQ(g.depthPulseState, 1);
        EXPECT_EQ(colours().queuedScheme, 30);
        EXPECT_NE(colours().flashState, 0);
        const int runTimeAtEvent = g.runTime;
        EXPECT_EQ(runTimeAtEvent, 4001);

        // The run timer and the ranks are off; the closing ring comes slowly.
        int ringWalls = 0;
        int stepsToDeath = 0;
        for (; stepsToDeath < 3000 && g.gameOverCounter == 0; ++stepsToDeath) {
            // The player keeps turning, which cannot get it out of a closed ring.
            g.playerAngle = (g.previousPlayerAngle + 7) % 360;
            step(draws);
            ringWalls = std::max(ringWalls, liveWalls(g));
            if (g.gameOverCounter == 0) {
                EXPECT_EQ(g.runTime, runTimeAtEvent);
                EXPECT_EQ(g.nextRankLabel, 5);
                EXPECT_EQ(g.wallSpeed, 15);
            }
        }
        ASSERT_GT(g.gameOverCounter, 0) << "the closing ring never ended the run";
        EXPECT_GT(stepsToDeath, 180);  // not before the frozen walls move again
        EXPECT_GE(ringWalls, 6);
        EXPECT_EQ(g.endingPhase, 0);
        EXPECT_EQ(countSound("die"), 1);

        // An ordinary death with the game-complete result.
        for (int k = 0; k < 100; ++k) step(draws);
        EXPECT_EQ(countSound("gameover"), 0);
        EXPECT_EQ(countSound("wonderful"), 1);
        EXPECT_EQ(g.zoom, 320);
        EXPECT_EQ(g.endResult, 2);
        EXPECT_EQ(g.levelState, levelstate::thirdLevel);
    }
}

class FinaleTest : public PhaseTest {
protected:
    // A first completion of the third hyper level dies and zooms out into the
    // final scene. Returns false if it never starts.
    bool reachFinale(game::patterndraws& draws, int msPerStep) {
        playing(2, true);
        gameclass& g = game();
        game::clearWalls(g);
        g.endResult = 3;
        g.runTime = 4000;
        g.bestTimes[5] = 4000;
        g.nextRankLabel = 5;
        g.wallSpeed = 40;
        g.spinClass = 3;
        app->graphics.clearResultVoiceDone();
        app->elapsedMs = 5000;
        placeWall(g, 0, 0, 150, 200);
        for (int k = 0; k < 100 && g.levelState != levelstate::finale; ++k) clockedStep(draws, msPerStep);
        return g.levelState == levelstate::finale;
    }
};

TEST_F(FinaleTest, StartsFromTheGameOverZoom) {
    scripteddraws draws;
    ASSERT_TRUE(reachFinale(draws, 16));
    gameclass& g = game();
    EXPECT_EQ(g.zoom, 200);  // the zoom out stops where the scene takes over
    EXPECT_EQ(g.gameOverCounter, 0);
    EXPECT_EQ(g.runTime, 0);
    EXPECT_EQ(g.hitCounter, 0);
    EXPECT_EQ(liveWalls(g), 0);
    EXPECT_EQ(g.patternCounter, 0);
    // The scene's first step ran in the same game step.
    EXPECT_EQ(g.finalePhase, 1);
    EXPECT_EQ(g.wallSpeed, 0);
    EXPECT_EQ(g.nextPatternDelay, 59);
    EXPECT_EQ(g.flashTimer, 10);
    EXPECT_EQ(app->sound.currentMusic, 5);
    EXPECT_EQ(countSound("start"), 1);
    EXPECT_EQ(countSound("wonderful"), 0);
    EXPECT_EQ(countSound("gameover"), 0);
    EXPECT_EQ(colours().currentScheme, 30);
    EXPECT_EQ(g.spinClass, 8);
    EXPECT_EQ(g.sceneVariant, 1);
    EXPECT_EQ(g.turnStep, 7);
    EXPECT_EQ(g.tilt, 0);
    EXPECT_EQ(g.finaleStartMs, app->elapsedMs);
    EXPECT_EQ(app->graphics.finaleFlag, 1);
    EXPECT_EQ(g.endResult, 3);
    EXPECT_EQ(g.hyperMode, 1);
}

// The whole scene at 16 ms a step: its phases come at their clock marks, the
// player cannot die, and at the end an ordinary death shows the game-complete
// result.
TEST_F(FinaleTest, PhasesFollowTheClock) {
    scripteddraws draws;
    ASSERT_TRUE(reachFinale(draws, 16));
    gameclass& g = game();

    struct change {
        int phase;
        int clock;
        int wallSpeed;
        int spinClass;
        int queuedScheme;
    };
    std::vector<change> changes;
    std::vector<int> cycledSchemes;
    std::vector<int> rampSpeeds;
    int maxWalls = 0;
    int lastPhase = g.finalePhase;
    int lastQueued = colours().queuedScheme;
    bool escapeTried = false;
    while (g.levelState == levelstate::finale) {
        ASSERT_LT(g.finaleClock, 200000) << "the scene did not end";
        if (!escapeTried && g.finaleClock > 50000) {
            g.hitCounter = 2;  // Escape does nothing here
            escapeTried = true;
        }
        clockedStep(draws, 16);
        ASSERT_EQ(g.gameOverCounter, 0) << "died at " << g.finaleClock;
        maxWalls = std::max(maxWalls, liveWalls(g));
        if (g.finalePhase == 1 || (g.finalePhase == 2 && lastPhase == 1)) rampSpeeds.push_back(g.wallSpeed);
        if (g.finalePhase != lastPhase) {
            changes.push_back({g.finalePhase, g.finaleClock, g.wallSpeed, g.spinClass, colours().queuedScheme});
            lastPhase = g.finalePhase;
        } else if (g.finalePhase == 5 && colours().queuedScheme != lastQueued) {
            cycledSchemes.push_back(colours().queuedScheme);
        }
        lastQueued = colours().queuedScheme;
    }
    const int endClock = g.finaleClock;

    const change expected[] = {
        {2, 0, 5, 8, -1},        {3, 24499, 20, 1, 9},   {4, 24499, 20, 1, 9},
        {5, 35499, 35, 2, 10},     {6, 46499, 35, 3, 7},    {7, 57599, 45, 4, 6},   {8, 68599, 45, 3, 5},
        {9, 96199, 45, 5, 1},      {10, 107499, 45, 6, 3},  {11, 113999, 45, 6, 3}, {101, 117999, 30, 5, 0},
        {12, 132499, 30, 5, 0},    {13, 139999, 20, 2, 200}, {14, 151299, 40, 8, 30}, {15, 163499, 40, 8, 30},
    };
    ASSERT_EQ(changes.size(), std::size(expected));
    for (std::size_t k = 0; k < changes.size(); ++k) {
        const change& got = changes[k];
        const change& want = expected[k];
        SCOPED_TRACE("phase " + std::to_string(want.phase));
        EXPECT_EQ(got.phase, want.phase);
        EXPECT_EQ(got.wallSpeed, want.wallSpeed);
        EXPECT_EQ(got.spinClass, want.spinClass);
        if (want.queuedScheme >= 0) {
            EXPECT_EQ(got.queuedScheme, want.queuedScheme);
        }
        if (want.phase > 2 && want.phase != 4) {
            // On the first step past its mark.
            EXPECT_GT(got.clock, want.clock);
            EXPECT_LE(got.clock, want.clock + 16);
        }
    }
    // The slow start: one more unit every sixth step, from 0 up to 5.
    const std::vector<int> ramp = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3,
                                   4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5};
    EXPECT_EQ(rampSpeeds, ramp);
    // Phase 5 cycles its colours once a second.
    EXPECT_EQ(cycledSchemes, (std::vector<int>{11, 12, 13, 14, 15, 10, 11, 12, 13, 14}));
    EXPECT_GT(maxWalls, 6);
    EXPECT_EQ(app->sound.currentMusic, 0);

    // The end: the first request after 168 s, the requests coming every 30 steps.
    EXPECT_GT(endClock, 167999);
    EXPECT_LE(endClock, 167999 + 31 * 16);
    EXPECT_EQ(g.endResult, 2);
    sounds->clear();
    clockedStep(draws, 16);
    EXPECT_EQ(g.gameOverCounter, 1);
    EXPECT_EQ(countSound("die"), 1);
    for (int k = 0; k < 100; ++k) clockedStep(draws, 16);
    EXPECT_EQ(countSound("gameover"), 0);
    EXPECT_EQ(countSound("wonderful"), 1);
    EXPECT_EQ(g.zoom, 320);
    EXPECT_EQ(g.levelState, levelstate::thirdLevel);
}

// The scene lasts 168 s of clock however many steps that takes.
TEST_F(FinaleTest, LastsTheSameTimeAtAnyStepRate) {
    for (const int msPerStep : {7, 16, 48, 250}) {
        SCOPED_TRACE(std::to_string(msPerStep) + " ms per step");
        scripteddraws draws;
        ASSERT_TRUE(reachFinale(draws, msPerStep));
        gameclass& g = game();
        long steps = 0;
        while (g.levelState == levelstate::finale && steps < 100000) {
            clockedStep(draws, msPerStep);
            ++steps;
        }
        ASSERT_EQ(g.levelState, levelstate::thirdLevel);
        EXPECT_GT(g.finaleClock, 167999);
        EXPECT_LE(g.finaleClock, 167999 + 31 * msPerStep);
        EXPECT_GE(steps, 167999 / msPerStep);
        EXPECT_LE(steps, 167999 / msPerStep + 31);
    }
}

// The display clock wrapping past the int range in a long session does not
// throw the scene's own clock off.
TEST_F(FinaleTest, ClockSurvivesAWrap) {
    gameclass& g = game();
    game::startFinale(g, app->graphics, app->sound, INT_MAX - 100);
    scripteddraws draws;
    game::finaleStep(g, app->graphics, app->sound, INT_MIN + 100, draws);
    EXPECT_EQ(g.finaleClock, 201);
    EXPECT_EQ(g.finalePhase, 1);
}
