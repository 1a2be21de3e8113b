/*
 * These tests cover how a run starts and how play is controlled. screens::startRun resets a run
 * from the ring or game-over view and sets its level values, colour scheme, rank line and sounds.
 * runStartWanted decides whether held buttons start a run. turnAndEscape turns the player with
 * momentum and handles the back button. applyDisplayState sets the palette and HUD timers each
 * display. The shared fixture supplies the game, the app and the list of played sounds.
 * scripteddraws supplies fixed draw values to startRun.
 */
#include <gtest/gtest.h>

#include "game/displaystate.h"
#include "game/gameupdate.h"
#include "game/test_update_support.h"
#include "game/walltable.h"
#include "screens/runcontrol.h"

using zvtest::gamefixture;
using zvtest::scripteddraws;

// Puts the game in the menu zoom and view counter that the ring or game-over view leaves. It also
// empties the recorded sounds, so a check sees only what startRun plays.
class RunControlTest : public gamefixture {
protected:
    // As the ring or the game-over view leaves the game before a run start.
    void menuViewOf(int level, bool hyper) {
        gameclass& g = game();
        g.levelState = level;
        g.hyperMode = hyper ? 1 : 0;
        g.zoom = menuZoom;
        g.gameOverCounter = menuViewCounter;
        sounds->clear();
    }
};

TEST_F(RunControlTest, StartValuesPerLevel) {
    struct row {
        int level;
        bool hyper;
        const char* music;
        int turnStep;
        int sceneVariant;
        // This column holds only when every draw returns 1, as the scripteddraws below do.
        int spinClass;  // with a draw of 1
        int patternCounter;
        int wallSpeed;
        int scheme;  // shown at once (hyper) or queued (normal)
    };
    const row rows[] = {
        {0, false, "music1", 7, 0, 1, 0, 25, 0},  {1, false, "music2", 7, 1, 1, 0, 25, 5},
        {2, false, "music3", 9, 1, 3, 0, 25, 10}, {0, true, "music1", 7, 0, 5, 31, 33, 3},
        {1, true, "music2", 7, 1, 5, 51, 33, 6},  {2, true, "music3", 9, 1, 5, 51, 40, 9},
    };
    for (const row& r : rows) {
        menuViewOf(r.level, r.hyper);
        gameclass& g = game();
        // These fields are set to values startRun must reset or keep. Normal runs keep wallSpeed
        // 25, spinClass 0 must change, and the leftover quitRequest 1 must be cleared.
        g.wallSpeed = 25;
        g.spinClass = 0;
        g.quitRequest = 1;  // left by an earlier Escape
        app->graphics.colours.currentScheme = 3;
        app->graphics.colours.flashState = 0;
        app->sound.currentMusic = 0;
        // One wall is spawned so that wallCount 0 afterwards shows startRun clears the walls.
        game::spawnWall(g, 0, 0, 200, 0);
        scripteddraws draws({1});
        screens::startRun(g, app->graphics, app->sound, draws);
        const std::string what = "level " + std::to_string(r.level) + (r.hyper ? " hyper" : "");
        EXPECT_EQ(g.gameOverCounter, 0) << what;
        EXPECT_EQ(g.wallCount, 0) << what;
        EXPECT_EQ(g.runTime, 0) << what;
        EXPECT_EQ(g.nextRankLabel, 0) << what;
        EXPECT_EQ(g.quitRequest, 0) << what;
        EXPECT_EQ(g.turnStep, r.turnStep) << what;
        EXPECT_EQ(g.sceneVariant, r.sceneVariant) << what;
        EXPECT_EQ(g.spinClass, r.spinClass) << what;
        EXPECT_EQ(g.patternCounter, r.patternCounter) << what;
        EXPECT_EQ(g.wallSpeed, r.wallSpeed) << what;
        EXPECT_EQ(g.ringFirst, r.hyper ? 1 : 0) << what;
        // Hyper applies the level's scheme at once with no flash. A normal run queues the scheme
        // and sets flashState to 1.
        if (r.hyper) {
            EXPECT_EQ(app->graphics.colours.currentScheme, r.scheme) << what;
            EXPECT_EQ(app->graphics.colours.flashState, 0) << what;
        } else {
            EXPECT_EQ(app->graphics.colours.queuedScheme, r.scheme) << what;
            EXPECT_EQ(app->graphics.colours.flashState, 1) << what;
        }
        // Exactly three sounds, in order: the level's music, then "begin", then "start".
        ASSERT_EQ(sounds->size(), 3u) << what;
        EXPECT_EQ((*sounds)[0], r.music) << what;
        EXPECT_EQ((*sounds)[1], "begin") << what;
        EXPECT_EQ((*sounds)[2], "start") << what;
    }
}

// The starting rank comes from this board's best time. A best of 8000 gives rank 6, with the bar
// running from 0 to the best itself. A best of 1300 gives rank 2, with the next threshold at 1800.
TEST_F(RunControlTest, RankLineStartsAtTheBoardsBestRank) {
    menuViewOf(2, false);
    gameclass& g = game();
    g.bestTimes[2] = 8000;
    scripteddraws draws;
    screens::startRun(g, app->graphics, app->sound, draws);
    EXPECT_EQ(g.rankIndex, 6);
    EXPECT_EQ(g.nextThreshold, 8000);
    EXPECT_EQ(g.previousThreshold, 0);

    menuViewOf(2, false);
    g.bestTimes[2] = 1300;
    screens::startRun(g, app->graphics, app->sound, draws);
    EXPECT_EQ(g.rankIndex, 2);
    EXPECT_EQ(g.nextThreshold, 1800);
}

TEST_F(RunControlTest, FirstRunIsTheTutorialAndKeepsTheResultVoiceFlag) {
    menuViewOf(1, false);
    gameclass& g = game();
    // With tutorialFlag 0 the run becomes the tutorial from step 0 and resultVoiceDone is left
    // alone. Once the flag is 1, startRun clears resultVoiceDone.
    g.tutorialFlag = 0;
    app->graphics.resultVoiceDone = 1;
    scripteddraws draws;
    screens::startRun(g, app->graphics, app->sound, draws);
    EXPECT_EQ(g.tutorialActive, 1);
    EXPECT_EQ(g.tutorialStep, 0);
    EXPECT_EQ(app->graphics.resultVoiceDone, 1);

    g.tutorialFlag = 1;
    g.tutorialActive = 0;
    menuViewOf(1, false);
    screens::startRun(g, app->graphics, app->sound, draws);
    EXPECT_EQ(app->graphics.resultVoiceDone, 0);
}

// A run starts only when up or action is held, the zoom equals menuZoom and the state is not the
// menus. menuEntryZoom is refused.
TEST_F(RunControlTest, RetryWantsUpOrActionAtTheMenuZoom) {
    gameclass& g = game();
    menuViewOf(0, false);
    g.virtualButtons.fill(0);
    EXPECT_FALSE(screens::runStartWanted(g));
    g.virtualButtons[buttonUp] = 1;
    EXPECT_TRUE(screens::runStartWanted(g));
    g.virtualButtons[buttonUp] = 0;
    g.virtualButtons[buttonAction] = 1;
    EXPECT_TRUE(screens::runStartWanted(g));
    g.zoom = menuEntryZoom;
    EXPECT_FALSE(screens::runStartWanted(g));
    g.zoom = menuZoom;
    g.levelState = levelstate::menus;
    EXPECT_FALSE(screens::runStartWanted(g));
}

// The new angle is built from previousPlayerAngle plus or minus turnStep, modulo 360. Right from 3
// gives 3-7 = -4, which becomes 356, with direction -1 and momentum +1. With both keys held, left
// wins: 355+7 = 362 becomes 2, and momentum moves to 0.
TEST_F(RunControlTest, TurningWithMomentum) {
    playing(0);
    gameclass& g = game();
    g.turnStep = 7;
    g.previousPlayerAngle = 3;
    g.turnMomentum = 0;
    g.virtualButtons.fill(0);
    g.virtualButtons[buttonRight] = 1;
    screens::turnAndEscape(g);
    EXPECT_EQ(g.playerAngle, 356);
    EXPECT_EQ(g.turnDirection, -1);
    EXPECT_EQ(g.turnMomentum, 1);

    g.virtualButtons[buttonLeft] = 1;  // both held: left wins
    g.previousPlayerAngle = 355;
    screens::turnAndEscape(g);
    EXPECT_EQ(g.playerAngle, 2);
    EXPECT_EQ(g.turnDirection, 1);
    EXPECT_EQ(g.turnMomentum, 0);

    // Fifteen more left steps from 0 stop at -10, not -15. After release, momentum moves one step
    // back toward zero, to -9.
    for (int k = 0; k < 15; ++k) screens::turnAndEscape(g);
    EXPECT_EQ(g.turnMomentum, -10);
    g.virtualButtons.fill(0);
    screens::turnAndEscape(g);
    EXPECT_EQ(g.turnMomentum, -9);
}

TEST_F(RunControlTest, EscapeEndsThePlayButNotTheFinalScene) {
    playing(0);
    gameclass& g = game();
    g.virtualButtons.fill(0);
    g.virtualButtons[buttonBack] = 1;
    // The latch swallows a back press. An unlatched press sets hitCounter 2 and quitRequest, then
    // sets the latch so a held button acts only once.
    g.inputLatch = 1;
    screens::turnAndEscape(g);
    EXPECT_EQ(g.hitCounter, 0) << "a latched back button is swallowed";
    g.inputLatch = 0;
    screens::turnAndEscape(g);
    EXPECT_EQ(g.hitCounter, 2);
    EXPECT_EQ(g.quitRequest, 1);
    EXPECT_EQ(g.inputLatch, 1);

    playing(0);
    g.levelState = levelstate::finale;
    // In the final scene with endResult 3, a full update clears hitCounter and leaves
    // gameOverCounter at 0.
    g.endResult = 3;
    g.hitCounter = 2;
    scripteddraws draws;
    game::updateGame(*app, draws);
    EXPECT_EQ(g.hitCounter, 0);
    EXPECT_EQ(g.gameOverCounter, 0);
}

// Through the application's own step: keys in, a run out.
TEST_F(RunControlTest, RetryThroughTheStepStartsARun) {
    gameclass& g = game();
    menuViewOf(0, false);
    // The key table goes through stepApp's own input path. The first step starts the run with the
    // zoom at 300; the second turns left by the level's turnStep.
    app->inputstate.keyTable[keycodes::up] = 1;
    app->stepApp();
    EXPECT_EQ(g.gameOverCounter, 0);
    EXPECT_EQ(g.zoom, 300) << "the zoom-in starts at once";
    app->inputstate.keyTable[keycodes::up] = 0;
    app->inputstate.keyTable[keycodes::left] = 1;
    const int before = g.previousPlayerAngle;
    app->stepApp();
    EXPECT_EQ(g.playerAngle, (before + 7) % 360);
}

TEST_F(RunControlTest, DisplayStateChanges) {
    gameclass& g = game();
    // Game-over view: the colours pulse with the pulse value.
    menuViewOf(0, false);
    // With the game-over view and pulse 40, the blend amount becomes 215. The palette must match
    // one built by setColourScheme with false, then blended by 215.
    render::setColourScheme(app->graphics.colours, 0, true);
    app->trigtables.pulseValue = 40;
    g.flashTimer = 0;
    game::displaychanges changes = game::applyDisplayState(g, app->graphics, app->trigtables);
    EXPECT_EQ(g.blendAmount, 215);
    EXPECT_FALSE(changes.hudDrawn);
    colourschemestate expected;
    render::setColourScheme(expected, 0, false);
    render::blendPalette(expected, 215);
    EXPECT_EQ(app->graphics.colours.blendedPalette.red, expected.blendedPalette.red);

    // Flash on top: white, and the HUD is not drawn, so its timer waits.
    g.flashTimer = 3;
    g.gameOverCounter = 0;
    g.zoom = playZoom;
    g.levelUpTimer = 2;
    changes = game::applyDisplayState(g, app->graphics, app->trigtables);
    EXPECT_EQ(app->graphics.colours.blendedPalette.green[4], 255);
    EXPECT_EQ(g.levelUpTimer, 2);

    // HUD: the level-up box counts down once per display.
    g.flashTimer = 0;
    changes = game::applyDisplayState(g, app->graphics, app->trigtables);
    EXPECT_TRUE(changes.hudDrawn);
    EXPECT_TRUE(changes.levelUpBoxShown);
    EXPECT_EQ(g.levelUpTimer, 1);
    // The timer goes 2 to 1 to 0, one per call, and the box is not shown once it reaches 0.
    game::applyDisplayState(g, app->graphics, app->trigtables);
    changes = game::applyDisplayState(g, app->graphics, app->trigtables);
    EXPECT_FALSE(changes.levelUpBoxShown);
    EXPECT_EQ(g.levelUpTimer, 0);

    // The record line fills the bar.
    g.rankIndex = 5;
    g.runTime = 5000;
    g.bestTimes[0] = 5000;
    g.previousThreshold = 3600;
    g.nextThreshold = 7200;
    game::applyDisplayState(g, app->graphics, app->trigtables);
    EXPECT_EQ(g.previousThreshold, 0);
    EXPECT_EQ(g.nextThreshold, 5000);

    // The tutorial shows no HUD.
    g.tutorialActive = 1;
    g.levelUpTimer = 5;
    changes = game::applyDisplayState(g, app->graphics, app->trigtables);
    EXPECT_FALSE(changes.hudDrawn);
    EXPECT_EQ(g.levelUpTimer, 5);
}
