/*
 * Checks the camera and view effects of a game step apart from walls and the full update: the side
 * morph, the flip, spin and settling, the tilt effect, the depth pulse, the countdowns and the
 * steppers of tilt and spin speed. Each test sets fields of the game object, advances them through
 * the fixture's steps helper and reads the same fields back, so the tests rest on exact step
 * counts.
 */
#include <gtest/gtest.h>

#include "game/cameraeffects.h"
#include "game/gameclass.h"
#include "game/test_update_support.h"
#include "render/trigtables.h"

using zvtest::gamefixture;

class CameraTest : public gamefixture {
protected:
    // One step runs updateEffects and then tickPulse, as a game step does, so counts like the
    // eleven steps of a morph or the 55 of a flip are game steps.
    void steps(int count) {
        for (int k = 0; k < count; ++k) {
            game::updateEffects(game(), app->trigtables);
            render::tickPulse(app->trigtables);
        }
    }
};

TEST_F(CameraTest, SideMorphTakesElevenSteps) {
    gameclass& g = game();
    g.morphState = 1;
    int stepsTaken = 0;
    // The cap of 50 keeps a morph that never ends from hanging the test; the side count stays at 6
    // until the morph is over.
    while (g.morphState != 0 && stepsTaken < 50) {
        steps(1);
        ++stepsTaken;
        if (g.morphState != 0) {
            EXPECT_EQ(g.sides, 6);
        }
    }
    EXPECT_EQ(stepsTaken, 11);
    EXPECT_EQ(g.sides, 5);
    EXPECT_EQ(g.morphFraction, 0.0);
    EXPECT_EQ(g.wallFreeze, 20);

    // State 2 gives the side back on its first step with the fraction at 1.0, then needs eleven
    // more steps to finish.
    g.morphState = 2;  // regaining, after an event wall: the side comes back at once
    steps(1);
    EXPECT_EQ(g.sides, 6);
    EXPECT_EQ(g.morphFraction, 1.0);
    stepsTaken = 0;
    while (g.morphState != 0 && stepsTaken < 50) {
        steps(1);
        ++stepsTaken;
    }
    EXPECT_EQ(stepsTaken, 11);
    EXPECT_EQ(g.sides, 6);

    g.morphState = 2;  // already six sides: ends at once
    g.wallFreeze = 0;
    steps(1);
    EXPECT_EQ(g.morphState, 0);
    EXPECT_EQ(g.sides, 6);

    // State 4 adds the side in its first step and moves on to state 5, leaving the wall freeze at
    // 0 where state 1 set it to 20.
    g.sides = 4;
    g.morphState = 4;  // after a death: no freeze
    g.wallFreeze = 0;
    steps(1);
    EXPECT_EQ(g.sides, 5);
    EXPECT_EQ(g.morphState, 5);
    EXPECT_EQ(g.wallFreeze, 0);
}

TEST_F(CameraTest, FlipTurns286DegreesIn55Steps) {
    struct row {
        int spinClass;
        int direction;
    };
    // Spin classes 3 and 7 flip forward, 2 and 8 backward.
    for (row r : {row{3, 1}, row{2, -1}, row{7, 1}, row{8, -1}}) {
        gameclass& g = game();
        g.spinClass = r.spinClass;
        g.cameraAngle = 100;
        g.flipCounter = 0;
        g.flipMode = 1;
        steps(1);
        EXPECT_EQ(g.cameraAngle, 100) << "no motion on the request step";
        EXPECT_EQ(g.flipMode, r.direction > 0 ? 2 : 5);
        int stepsTaken = 0;
        while (g.flipMode != 0 && stepsTaken < 100) {
            steps(1);
            ++stepsTaken;
        }
        EXPECT_EQ(stepsTaken, 55) << r.spinClass;
        // The turn wraps into 0..359: 100 + 286 = 386 gives 26, and 100 - 286 = -186 gives 174.
        EXPECT_EQ(g.cameraAngle, ((100 + r.direction * 286) % 360 + 360) % 360) << r.spinClass;
        EXPECT_EQ(g.flipCounter, 0);
    }
}

TEST_F(CameraTest, SpinAndSettle) {
    gameclass& g = game();
    g.flipMode = 0;
    g.spinClass = 0;
    g.cameraAngle = 1;
    // Class 0 turns back a degree a step and wraps: 1, 0, 359; class 7 then goes forward four, to
    // 3.
    steps(2);
    EXPECT_EQ(g.cameraAngle, 359);
    g.spinClass = 7;
    steps(1);
    EXPECT_EQ(g.cameraAngle, 3);

    // Settling lands exactly on 30 from either side, without wrapping.
    for (int start : {350, 33, 31, 27, 0, 29}) {
        g.spinClass = 8;
        g.cameraAngle = start;
        int previous = start;
        for (int k = 0; k < 100; ++k) {
            steps(1);
            // A jump of at most 4 a step also proves the angle never wraps across 0 on its way to
            // 30.
            EXPECT_LE(std::abs(g.cameraAngle - previous), 4);
            previous = g.cameraAngle;
        }
        EXPECT_EQ(g.cameraAngle, 30) << start;
    }
    g.spinClass = -1;
    g.cameraAngle = 350;
    steps(1);
    EXPECT_EQ(g.cameraAngle, 346);
}

TEST_F(CameraTest, TiltEffectAndDepthPulse) {
    gameclass& g = game();
    g.tiltFxState = 1;
    int stepsOut = 0;
    while (g.tiltFxState == 1 && stepsOut < 500) {
        steps(1);
        ++stepsOut;
        EXPECT_EQ(g.viewDistance, 100000);
    }
    // The outward swing takes about 96 steps and holds the view distance at 100000 the whole time.
    EXPECT_NEAR(stepsOut, 96, 4);
    EXPECT_EQ(g.tiltFxAngle, 24);
    int held = 0;
    while (g.tiltFxState == 20) {
        steps(1);
        ++held;
    }
    EXPECT_EQ(held, 60);
    while (g.tiltFxState != 0) steps(1);
    EXPECT_EQ(g.tiltFxAngle, 0);
    EXPECT_EQ(g.viewDistance, g.baseViewDistance);

    g.tiltFxState = 3;  // the quick swing, through to -32 and back
    int lowest = 0;
    while (g.tiltFxState != 0) {
        steps(1);
        lowest = std::min(lowest, g.tiltFxAngle);
    }
    EXPECT_EQ(lowest, -32);

    g.depthPulseState = 1;
    steps(20);
    EXPECT_EQ(g.depthPulseOffset, 400);
    EXPECT_EQ(g.depthPulseState, 2);
    steps(5);
    g.depthPulseState = 1;  // a new pulse turns around at once
    // A new request while sinking climbs from the current offset, so one step gives 320, not the
    // 20 of a fresh start.
    steps(1);
    EXPECT_EQ(g.depthPulseOffset, 320);
    steps(5);
    EXPECT_EQ(g.depthPulseState, 2);
    steps(20);
    EXPECT_EQ(g.depthPulseState, 0);
    EXPECT_EQ(g.depthPulseOffset, 0);
    EXPECT_EQ(g.viewDistance, g.baseViewDistance);
}

TEST_F(CameraTest, CountdownsSteppersAndMenuView) {
    gameclass& g = game();
    g.flashTimer = 1;
    g.rankFlash = 2;
    g.newBestFlash = 3;
    steps(1);
    EXPECT_EQ(g.flashTimer, 0);
    EXPECT_EQ(g.rankFlash, 0);
    EXPECT_EQ(g.newBestFlash, 2);

    g.tilt = 28;
    // The tilt moves toward 30 without overshooting: three steps from 28 end on 30.
    game::stepTilt(g, 30);
    game::stepTilt(g, 30);
    game::stepTilt(g, 30);
    EXPECT_EQ(g.tilt, 30);
    g.spinClass = 1;
    g.spinSpeed = 9;
    // Class 1 caps the speed at 10 and class 6 at -20; decay moves it one toward 0.
    game::stepSpinSpeed(g);
    game::stepSpinSpeed(g);
    EXPECT_EQ(g.spinSpeed, 10);
    g.spinClass = 6;
    for (int k = 0; k < 40; ++k) game::stepSpinSpeed(g);
    EXPECT_EQ(g.spinSpeed, -20);
    game::decaySpinSpeed(g);
    EXPECT_EQ(g.spinSpeed, -19);

    g.sides = 6;
    game::resetMenuView(g);
    EXPECT_EQ(g.gameOverCounter, 50);
    EXPECT_EQ(g.zoom, 320);
    EXPECT_EQ(g.spinClass, 1);
    EXPECT_EQ(g.playerAngle, 30);
    EXPECT_EQ(g.previousPlayerAngle, 30);
}

TEST_F(CameraTest, SpinClassDrawsAreBounded) {
    zvtest::stuckdraws stuck(1);
    // A source stuck on one value still ends within 64 draws, with 4 as the answer.
    EXPECT_EQ(game::drawSpinClass(4, 5, stuck), 4);
    EXPECT_LE(stuck.count, 64);
    zvtest::scripteddraws draws({1, 1, 0});
    EXPECT_EQ(game::drawSpinClass(0, 1, draws), 0);
    EXPECT_EQ(draws.asked.size(), 3u);
}
