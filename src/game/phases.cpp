/*
 * Drives the scripted turns of a run from the game step. switchPhase moves a long level onto a
 * later schedule and records the level state that the phase frame restores. settleWhiteScene and
 * startEndingEvent open the white ending, and closingRingStep feeds its rings. startFinale and
 * finaleStep run the final scene. That scene is timed by finaleClock, the milliseconds since
 * finaleStartMs, which finaleStep refreshes first on every step. finalePhaseLogic then advances
 * finalePhase past the clock marks, while finalePicker picks walls for the current time window
 * whenever nextPatternDelay runs out.
 */
#include "game/phases.h"

#include <cstdint>

#include "audio/soundclass.h"
#include "game/cameraeffects.h"
#include "game/gameclass.h"
#include "game/gameupdate.h"
#include "game/patternchoice.h"
#include "game/patterns.h"
#include "game/resets.h"
#include "game/walltable.h"
#include "render/colourschemes.h"
#include "render/graphicsclass.h"

namespace game {

namespace {

constexpr int longFlash = 10;
constexpr int endingWallFreeze = 180;
constexpr int closingRingSpeed = 15;
constexpr int closingRingPattern = 1000;

// What each outcome of a phase switch changes: outcome 1 (from level 0) moves to
// hyper level 1's schedule, outcome 0 (from level 1) to hyper level 2's.
struct phaseswitchplan {
    int music;
    int turnStep;
    int scheme;
    int wallSpeed;
};
constexpr phaseswitchplan switchFromLevelOne{musictrack::thirdLevel, 9, 9, 40};    // outcome 0
constexpr phaseswitchplan switchFromLevelZero{musictrack::secondLevel, 7, 6, 33};  // outcome 1
constexpr int switchedPatternCounter = 51;

// Shared by closingRingStep and finaleStep; each caller spawns once the delay reaches 0 or less,
// so a queued shape change delays the next pattern without skipping it.
void countDownPatternDelay(gameclass& game) {
    // A shape change on its way holds the clock until the polygon has changed.
    if (game.shapeChangeQueued != 1) --game.nextPatternDelay;
}

// --- The final scene ---------------------------------------------------------

// Clock marks of the scene (milliseconds since it started).
constexpr int32_t slowStartEnds = 24499;
constexpr int32_t firstSpinEnds = 35499;
constexpr int32_t colourCycleEnds = 46499;
constexpr int32_t tiltedSpinEnds = 57599;
constexpr int32_t fastSpinEnds = 68599;
constexpr int32_t sideCountEnds = 96199;
constexpr int32_t morphStarts = 107499;
constexpr int32_t secondMorphStarts = 113999;
constexpr int32_t regrowStarts = 117999;
constexpr int32_t regrowRepeats = 132499;
constexpr int32_t lastRingsStart = 139999;
constexpr int32_t whiteOutStarts = 151299;
constexpr int32_t wallsStop = 163499;
constexpr int32_t sceneEnds = 167999;

// Phase 5 cycles the colours once a second from 37 s to its end.
constexpr int32_t colourCycleStarts = 37000;
// One entry per whole second from colourCycleStarts. Phase 5 ends after 46 499 ms, so the tenth
// entry is only reached for its first half second.
constexpr int colourCycleSchemes[] = {11, 12, 13, 14, 15, 10, 11, 12, 13, 14};
constexpr int colourCycleLength = sizeof(colourCycleSchemes) / sizeof(colourCycleSchemes[0]);

constexpr int finalePauseSteps = 5;
constexpr int slowStartTopSpeed = 5;
constexpr int afterWhiteOutPhase = 101;

// Takes the scene into its next phase with a camera flip and a colour fade.
void moveOn(gameclass& game, graphicsclass& graphics, int speed, int spinClass, int phase, int scheme) {
    game.wallSpeed = speed;
    game.spinClass = spinClass;
    game.flipMode = 1;
    game.finalePhase = phase;
    render::fadeToColourScheme(graphics.colours, scheme);
}

// Example: clock 39 500 gives index (39 500 - 37 000) / 1000 = 2, scheme 13. Before 37 s, or from
// index 10 on, nothing changes.
void cycleColours(graphicsclass& graphics, int32_t clock) {
    if (clock < colourCycleStarts) return;
    const int index = (clock - colourCycleStarts) / 1000;
    if (index >= colourCycleLength) return;
    const int scheme = colourCycleSchemes[index];
    // One fade per second: only when the shown scheme is not this second's yet.
    if (!render::fadeRunning(graphics.colours) && graphics.colours.currentScheme != scheme) {
        render::fadeToColourScheme(graphics.colours, scheme);
    }
}

// Runs once per step unless finaleStep is counting down finalePause. Each case does its own camera
// work (spin decay or step, tilt toward a target) and moves on when the clock passes its mark.
// afterWhiteOutPhase (101) sits between 11 and 12; phase 15 and any unknown number do nothing.
void finalePhaseLogic(gameclass& game, graphicsclass& graphics, soundclass& sound, patterndraws& draws) {
    const int32_t c = game.finaleClock;
    switch (game.finalePhase) {
        case 0:
            decaySpinSpeed(game);
            game.wallSpeed = 0;
            game.finalePhase = 1;
            break;
        case 1:
            decaySpinSpeed(game);
            // The wall speed rises by one on each run of this case, and each rise up to 5 buys a
            // 5-step pause. So the speed goes 1 to 5 with five idle steps after each; the sixth
            // rise is clamped back to 5 and ends the ramp, 31 steps in all.
            ++game.wallSpeed;
            if (game.wallSpeed <= slowStartTopSpeed) {
                game.finalePause = finalePauseSteps;
            } else {
                game.wallSpeed = slowStartTopSpeed;
                game.finalePause = 0;
                game.finalePhase = 2;
            }
            break;
        case 2:
            decaySpinSpeed(game);
            if (c > slowStartEnds) moveOn(game, graphics, 20, 1, 3, 9);
            break;
        case 3:
            decaySpinSpeed(game);
            // No clock check here: phase 4 begins whenever the flip started by moveOn has
            // finished, so its start drifts with the flip's length.
            if (game.flipMode == 0) game.finalePhase = 4;
            break;
        case 4:
            decaySpinSpeed(game);
            if (c > firstSpinEnds) moveOn(game, graphics, 35, 2, 5, 10);
            break;
        case 5:
            // No spin or tilt work in this phase; until 46.5 s the colours change each second,
            // then the move to phase 6 fades to scheme 7.
            if (c > colourCycleEnds) {
                moveOn(game, graphics, 35, 3, 6, 7);
            } else {
                cycleColours(graphics, c);
            }
            break;
        case 6:
            stepSpinSpeed(game);
            stepTilt(game, 20);
            if (c > tiltedSpinEnds) moveOn(game, graphics, 45, 4, 7, 6);
            break;
        case 7:
            stepSpinSpeed(game);
            stepTilt(game, 20);
            if (c > fastSpinEnds) moveOn(game, graphics, 45, 3, 8, 5);
            break;
        case 8:
            stepSpinSpeed(game);
            stepTilt(game, 20);
            if (c > sideCountEnds) {
                game.sceneVariant = 1;
                moveOn(game, graphics, 45, 5, 9, 1);
            }
            break;
        case 9:
            decaySpinSpeed(game);
            stepTilt(game, 30);
            // morphState is set to 1 here and again when phase 10 ends 6.5 s later. While it is 1,
            // finalePicker chooses walls for one side fewer than the polygon shows.
            if (c > morphStarts) {
                moveOn(game, graphics, 45, 6, 10, 3);
                game.morphState = 1;
            }
            break;
        case 10:
            if (c > secondMorphStarts) {
                game.morphState = 1;
                game.finalePhase = 11;
            }
            break;
        case 11:
            stepTilt(game, 30);
            if (c > regrowStarts) {
                game.morphState = 2;
                moveOn(game, graphics, 30, 5, afterWhiteOutPhase, 0);
                game.tiltFxState = 1 + draws.draw(2);
            }
            break;
        // No stepTilt call in this phase, unlike 11 and 12 on either side. It waits until 132.5 s
        // and then sets morphState 2 a second time.
        case afterWhiteOutPhase:
            if (c > regrowRepeats) {
                game.morphState = 2;
                game.finalePhase = 12;
            }
            break;
        case 12:
            stepTilt(game, 30);
            if (c > lastRingsStart) moveOn(game, graphics, 20, 2, 13, 200);
            break;
        case 13:
            stepTilt(game, 0);
            if (c > whiteOutStarts) moveOn(game, graphics, 40, 8, 14, render::whiteScheme);
            break;
        case 14:
            if (c > wallsStop) {
                // The menu music starts at 163.5 s, while finalePicker only ends the scene after
                // 168 s; phase 15 then does nothing.
                sound.playMusic(musictrack::menus);
                game.finalePhase = 15;
            }
            break;
        default:
            break;
    }
}

// Draws of 60 or less give a single pattern: 101 while runTime is at most twice levelLength, later
// one of levelTwoLateChoices. Higher draws toss between 201 and 202.
int firstSpinPattern(int t, patterndraws& draws) {
    if (draws.draw(100) <= 60) return t <= 2 * levelLength ? 101 : choosePattern(draws, 3, levelTwoLateChoices);
    return coinToss(draws, 201, 202);
}

// The same 60 split as firstSpinPattern: above 60 the toss between 201 and 202, otherwise one of
// the seven listed choices.
int slowStartPattern(patterndraws& draws) {
    if (draws.draw(100) > 60) return coinToss(draws, 201, 202);
    constexpr patternchoice choices[] = {{110, 109}, {110, 109}, {110, 109}, {125},
                                         {113, 112}, {600, 120}, {103, 123}};
    return choosePattern(draws, 7, choices);
}

// One request of the scene's own schedule, by the clock.
void finalePicker(gameclass& game, patterndraws& draws) {
    const int32_t c = game.finaleClock;
    const int t = game.runTime;
    if (c > sceneEnds) {
        // The end: the game-complete result through an ordinary death.
        game.nextPatternDelay = 30;
        game.endResult = endresult::gameComplete;
        game.hitCounter = 5;
        game.levelState = levelstate::thirdLevel;
        return;
    }
    // From 163.5 s to 168 s no walls are added; the delay of 30 only brings the picker back after
    // 30 more counted steps.
    if (c > wallsStop) {
        game.nextPatternDelay = 30;
        return;
    }
    // Before 24.5 s no branch matches and the default 200 is spawned.
    int id = 200;
    if (c > whiteOutStarts) {
        id = 1001;
    } else if (c > lastRingsStart) {
        id = 202;
    } else if (c > sideCountEnds) {
        // While the polygon is losing a side (morphState 1), the pattern is chosen for the smaller
        // count.
        const int n = game.morphState == 1 ? game.sides - 1 : game.sides;
        id = sideCountPattern(game, n, t, draws);
    } else if (c > fastSpinEnds) {
        id = choosePattern(draws, 6, earlyChoices);
    } else if (c > colourCycleEnds) {
        id = levelOneLatePattern(t, draws);
    } else if (c > firstSpinEnds) {
        id = firstSpinPattern(t, draws);
    } else if (c > slowStartEnds) {
        id = slowStartPattern(draws);
    }
    // Only a chooser that returns noPattern skips the spawn.
    if (id != noPattern) spawnPattern(game, id, draws);
}

// Example: startMs 2 147 483 548 and nowMs wrapped to -2 147 483 548 give 2 147 483 748 - 2 147
// 483 548 = 200 ms.
int finaleClockAt(int nowMs, int startMs) {
    // Unsigned difference: the stored millisecond clock may wrap past the int
    // range in a very long session, and the scene must still see its own time.
    return static_cast<int32_t>(static_cast<uint32_t>(nowMs) - static_cast<uint32_t>(startMs));
}

}  // namespace

// Outcome 1 takes switchFromLevelZero; every other value takes switchFromLevelOne. The scene and
// spin are reset first, then the plan's values are written on top. The scheme changes at once,
// without a fade, and only when it differs.
void switchPhase(gameclass& game, int outcome, graphicsclass& graphics, soundclass& sound, patterndraws& draws) {
    const phaseswitchplan& plan = outcome == 1 ? switchFromLevelZero : switchFromLevelOne;
    restartScene(game);
    game.spinSpeed = 0;

    sound.playMusic(plan.music);
    sound.playSound(effect::awesome);
    sound.playSound(effect::start);
    game.sceneVariant = 1;
    game.turnStep = plan.turnStep;
    if (graphics.colours.currentScheme != plan.scheme) render::setColourScheme(graphics.colours, plan.scheme, false);
    game.spinClass = drawSpinClass(4, game.spinClass, draws);
    game.patternCounter = switchedPatternCounter;
    game.ringFirst = 1;
    game.wallSpeed = plan.wallSpeed;

    // The first switch of a run keeps its true level; the phase frame restores it
    // at the end of every step. A fresh switch tells the frame that nothing was
    // subtracted in this step yet.
    if (outcome == 1) {
        if (game.phaseSwitchA == -1) {
            game.savedHyperMode = game.hyperMode;
            game.savedLevelState = game.levelState;
            game.phaseSwitchAFresh = 1;
        }
        game.phaseSwitchA = 1;
    } else {
        if (game.phaseSwitchB == -1) {
            // The saved hyper mode and level state come from the first switch of either kind: an
            // outcome-0 switch copies them only if no outcome-1 switch happened before it. Each
            // kind sets its own fresh flag only the first time.
            if (game.phaseSwitchA == -1) {
                game.savedHyperMode = game.hyperMode;
                game.savedLevelState = game.levelState;
            }
            game.phaseSwitchBFresh = 1;
        }
        // -1 in phaseSwitchA or phaseSwitchB means that kind of switch has not happened; a switch
        // marks A with 1 and B with 2.
        game.phaseSwitchB = 2;
    }
    game.flashTimer = 5;
}

// The wall table is cleared and wallFreeze set to 180. levelTwoLaterPhase calls this only while no
// fade runs and the scheme is not white yet, so the fade started here stops it from running again.
void settleWhiteScene(gameclass& game, graphicsclass& graphics, soundclass& sound, patterndraws& draws) {
    render::fadeToColourScheme(graphics.colours, render::whiteScheme);
    game.depthPulseState = 1;
    game.wallFreeze = endingWallFreeze;
    game.flashTimer = longFlash;
    game.spinClass = 8 + draws.draw(2);  // the camera settles
    clearWalls(game);
    sound.playMusic(musictrack::ending);
}

void startEndingEvent(gameclass& game, graphicsclass& graphics, soundclass& sound, patterndraws& draws) {
    settleWhiteScene(game, graphics, sound, draws);
    game.endingPhase = 2;
}

// Runs every step of the closing ring: the wall speed is forced back to 15 each time, and pattern
// 1000 is spawned whenever the shared countdown runs out.
void closingRingStep(gameclass& game, patterndraws& draws) {
    game.wallSpeed = closingRingSpeed;
    countDownPatternDelay(game);
    if (game.nextPatternDelay <= 0) spawnPattern(game, closingRingPattern, draws);
}

// levelState is set before resetRun, which leaves it alone. finaleStartMs takes nowMs, so the
// first finaleStep's clock is elapsedMs - nowMs.
void startFinale(gameclass& game, graphicsclass& graphics, soundclass& sound, int nowMs) {
    game.flashTimer = longFlash;
    game.levelState = levelstate::finale;
    resetRun(game);
    sound.playMusic(musictrack::finale);
    sound.playSound(effect::start);
    game.sceneVariant = 1;
    game.turnStep = 7;
    game.sideEventCount = 0;
    game.tilt = 0;
    render::setColourScheme(graphics.colours, render::whiteScheme, false);
    game.spinClass = 8;
    game.finalePhase = 0;
    game.finalePause = 0;
    game.finaleClock = 0;
    game.finaleStartMs = nowMs;
    graphics.resetSceneTables();
    graphics.setFinaleFlag();
}

void finaleStep(gameclass& game, graphicsclass& graphics, soundclass& sound, int elapsedMs, patterndraws& draws) {
    // The clock is refreshed first so the phase logic and the picker read the same time. A pause
    // skips only the phase logic; the countdown and picker still run, so walls keep coming during
    // the slow-start ramp.
    game.finaleClock = finaleClockAt(elapsedMs, game.finaleStartMs);
    if (game.finalePause > 0) {
        --game.finalePause;
    } else {
        finalePhaseLogic(game, graphics, sound, draws);
    }
    countDownPatternDelay(game);
    if (game.nextPatternDelay <= 0) finalePicker(game, draws);
}

}  // namespace game
