// The tutorial run, the title voice and the stage-select ring's colours and
// camera, through the real game step.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/gameupdate.h"
#include "game/test_update_support.h"
#include "game/tutorial.h"
#include "game/walltable.h"
#include "render/colourschemes.h"
#include "save/datafolder.h"
#include "screens/runcontrol.h"

using zvtest::gamefixture;
using zvtest::placeWall;
using zvtest::liveWalls;
using zvtest::scripteddraws;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

class TutorialTest : public gamefixture {
protected:
    void step() { game::updateGame(*app, draws); }

    // One step with the turn keys of the step: "L", "R", "LR" or "".
    void stepWithKeys(const std::string& keys) {
        gameclass& g = game();
        g.virtualButtons.fill(0);
        g.virtualButtons[buttonLeft] = keys.find('L') != std::string::npos ? 1 : 0;
        g.virtualButtons[buttonRight] = keys.find('R') != std::string::npos ? 1 : 0;
        game::tutorialKeyCheck(g);
        g.virtualButtons.fill(0);
        step();
    }

    // The first real run after a fresh install, started from the ring.
    void startFirstRun(int level) {
        gameclass& g = game();
        g.tutorialFlag = 0;
        g.levelState = level;
        g.hyperMode = 0;
        g.zoom = menuZoom;
        g.gameOverCounter = menuViewCounter;
        screens::startRun(g, app->graphics, app->sound, draws);
        sounds->clear();
    }

    scripteddraws draws;
};

TEST_F(TutorialTest, TurningLessonNeedsBothKeys) {
    struct row {
        std::vector<std::string> keys;
        bool learnt;
    };
    const row rows[] = {
        {{"L", "", "R"}, true},  {{"R", "L"}, true},       {{"LR", "L"}, true}, {{"LR", "LR"}, true},
        {{"L", "L", "L"}, false}, {{"R", "", "R"}, false}, {{"LR"}, false},     {{}, false},
    };
    for (const row& r : rows) {
        std::string name;
        for (const std::string& k : r.keys) name += "[" + k + "]";
        SCOPED_TRACE(name);
        playing(0);
        gameclass& g = game();
        g.tutorialActive = 1;
        g.tutorialStep = 0;
        g.tutorialProgress = 0;
        step();
        ASSERT_EQ(g.tutorialStep, 1);
        for (const std::string& keys : r.keys) stepWithKeys(keys);
        // A second to read, then the text slides out.
        int steps = 0;
        for (; steps < 600 && g.tutorialStep == 1; ++steps) step();
        EXPECT_EQ(g.tutorialStep, r.learnt ? 2 : 1);
        if (r.learnt) {
            EXPECT_GT(steps, 60);
            EXPECT_LT(steps, 90);
            EXPECT_EQ(g.tutorialProgress, 0);
        }
    }
}

// The whole tutorial from the first run start: the run time stays 0, the wall
// lesson spawns its pattern at speed 18, the faster lesson spawns nothing at
// 22, and the end saves the flag and lets the real run start without a break.
TEST_F(TutorialTest, FirstRunGoesThroughTheTutorial) {
    startFirstRun(2);
    gameclass& g = game();
    ASSERT_EQ(g.tutorialActive, 1);
    app->graphics.flagResultVoiceDone();

    step();
    ASSERT_EQ(g.tutorialStep, 1);
    stepWithKeys("R");
    stepWithKeys("L");

    int stepsInLesson[5] = {};
    int spawnedInWallLesson = 0;
    int spawnedLater = 0;
    for (int k = 0; k < 2000 && g.tutorialActive; ++k) {
        const int lesson = g.tutorialStep;  // the lesson this step runs
        step();
        ASSERT_EQ(g.runTime, 0);
        ASSERT_EQ(g.gameOverCounter, 0);
        if (!g.tutorialActive) break;
        ++stepsInLesson[lesson];
        if (lesson == 2) {
            EXPECT_EQ(g.wallSpeed, 18);
            spawnedInWallLesson += liveWalls(g);
        }
        if (lesson == 3) {
            EXPECT_EQ(g.wallSpeed, 22);
            spawnedLater += liveWalls(g);
        }
        // The tilt of the tutorial, not level 2's.
        if (k > 40) {
            EXPECT_EQ(g.tilt, 30);
        }
        game::clearWalls(g);  // keeps the idle player alive
    }
    ASSERT_EQ(g.tutorialActive, 0);
    EXPECT_GT(spawnedInWallLesson, 0);
    EXPECT_EQ(spawnedLater, 0);
    EXPECT_GT(stepsInLesson[2], 300);
    EXPECT_LT(stepsInLesson[2], 330);
    EXPECT_GT(stepsInLesson[3], 120);
    EXPECT_LT(stepsInLesson[3], 150);
    EXPECT_EQ(g.tutorialFlag, 1);
    EXPECT_EQ(g.tutorialStep, 0);
    EXPECT_EQ(g.tutorialProgress, 0);
    EXPECT_EQ(app->graphics.resultVoiceDone, 0);
    EXPECT_NE(readFile(save::saveFilePath("/zarvort.dat")).find("<tutorialflag>1</tutorialflag>"), std::string::npos);

    // The real run follows at once, from run time 0 and the first pattern.
    EXPECT_EQ(g.patternCounter, 0);
    step();
    EXPECT_EQ(g.runTime, 1);
    step();
    EXPECT_EQ(g.runTime, 2);
}

TEST_F(TutorialTest, DeathInTheLastLessonReturnsToTheWallLesson) {
    playing(1);
    gameclass& g = game();
    g.tutorialActive = 1;
    g.tutorialStep = 3;
    g.tutorialProgress = 50;
    g.wallSpeed = 22;
    placeWall(g, 0, 0, 150, 200);
    step();
    ASSERT_EQ(g.gameOverCounter, 1);
    int maxZoom = 0;
    for (int k = 0; k < 200 && g.gameOverCounter != 0; ++k) {
        step();
        maxZoom = std::max(maxZoom, g.zoom);
        if (g.gameOverCounter != 0) {
            EXPECT_EQ(g.tutorialStep, 3);
        }
    }
    ASSERT_EQ(g.gameOverCounter, 0);
    EXPECT_EQ(maxZoom, 180);
    EXPECT_EQ(g.tutorialStep, 2);
    EXPECT_EQ(g.tutorialActive, 1);
    EXPECT_EQ(countSound("gameover"), 0);
    for (int k = 0; k < 10; ++k) step();
    EXPECT_EQ(g.zoom, 40);
    EXPECT_EQ(g.tutorialStep, 2);
    EXPECT_EQ(g.tutorialProgress, 11);  // the lesson went on in the step of the reset
    EXPECT_EQ(g.runTime, 0);
}

// Only a hand-edited records file can start the tutorial on a hyper level; the
// run time must still stay at a true 0 and no best time may go negative.
TEST_F(TutorialTest, HyperLevelTutorialKeepsTheTrueRunTimeAtZero) {
    playing(0, true);
    gameclass& g = game();
    g.tutorialActive = 1;
    g.tutorialStep = 3;
    g.tutorialProgress = 0;
    g.bestTimes[3] = 0;
    for (int k = 0; k < 20; ++k) {
        step();
        ASSERT_EQ(g.runTime, 0);
    }
    g.tutorialStep = 4;
    step();
    ASSERT_EQ(g.tutorialActive, 0);
    EXPECT_EQ(g.runTime, 0);
    step();
    EXPECT_EQ(g.runTime, 1);
    EXPECT_EQ(g.bestTimes[3], 1);
}

TEST_F(TutorialTest, TitleVoiceOnTheFortySixthStep) {
    gameclass& g = game();
    g.levelState = levelstate::menus;
    g.titleVoiceArmed = 1;
    g.titleVoiceDelay = 45;
    sounds->clear();
    for (int k = 0; k < 45; ++k) step();
    EXPECT_EQ(countSound("zarvivortane"), 0);
    step();
    EXPECT_EQ(countSound("zarvivortane"), 1);
    for (int k = 0; k < 100; ++k) step();
    EXPECT_EQ(countSound("zarvivortane"), 1);
}

TEST_F(TutorialTest, StageSelectColoursFollowTheEntryAndItsLock) {
    struct row {
        int ringIndex;
        int unlockedScheme;
        int lockedScheme;
    };
    const row rows[] = {{0, 0, 0}, {1, 9, 100}, {2, 6, 100}, {3, 3, 100}, {4, 10, 10}, {5, 5, 5}};
    for (const bool unlocked : {true, false}) {
        for (const row& r : rows) {
            SCOPED_TRACE("entry " + std::to_string(r.ringIndex) + (unlocked ? " unlocked" : " locked"));
            gameclass& g = game();
            g.unlockedHyper.fill(unlocked ? 1 : 0);
            g.levelState = levelstate::ring;
            g.ringIndex = r.ringIndex;
            render::setColourScheme(app->graphics.colours, 2, true);
            step();
            EXPECT_EQ(app->graphics.colours.currentScheme, unlocked ? r.unlockedScheme : r.lockedScheme);
        }
    }
}

TEST_F(TutorialTest, StageSelectCameraFollowsTheRing) {
    gameclass& g = game();
    g.levelState = levelstate::ring;
    g.gameOverCounter = menuViewCounter;
    g.zoom = menuZoom;
    g.tilt = 0;
    g.spinClass = 3;
    g.turnStep = 7;
    g.playerAngle = 210;
    g.previousPlayerAngle = 210;
    step();
    EXPECT_EQ(g.turnStep, 4);
    EXPECT_EQ(g.spinClass, -1);
    EXPECT_EQ(g.cameraAngle, 330);
    EXPECT_EQ(g.tilt, 2);
    g.playerAngle = 30;
    for (int k = 0; k < 30; ++k) step();
    EXPECT_EQ(g.cameraAngle, 150);
    EXPECT_EQ(g.tilt, 45);
    // On the ring the polygon pulses at a steady 59.
    EXPECT_EQ(g.beatValue, 120);
    EXPECT_EQ(g.beatPulse, 59);
}
