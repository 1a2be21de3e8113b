/*
 * Advances the camera and board effects by one game step. updateEffects is the per-step entry: it
 * counts timers down, then steps the depth pulse, the tilt effect, the camera spin or flip, and
 * the side morph, in that order. Each step reads and writes gameclass fields directly. While the
 * depth pulse or the tilt effect runs, viewDistance is forced open and is put back to
 * baseViewDistance when that effect ends. The remaining public helpers nudge tilt and spin speed,
 * reset the menu view, and draw a new spin class for their callers.
 */
#include "game/cameraeffects.h"

#include <algorithm>

#include "game/gameclass.h"
#include "game/patterns.h"
#include "render/trigtables.h"

namespace game {

namespace {

// Far enough that nothing is culled while the camera swings or pushes away.
constexpr int openViewDistance = 100000;
// The angle that spin classes outside 0..7 settle on, approached by at most settleStep degrees per
// step.
constexpr int settledCameraAngle = 30;
constexpr int settleStep = 4;
// The total number of draws drawSpinClass makes before it picks a class directly.
constexpr int spinClassRedraws = 64;

int wrapDegrees(int angle) { return positiveModulo(angle, 360); }

void countDown(int& counter) {
    if (counter > 0) --counter;
}

// Starting from an offset of 0, state 1 pushes the offset out by 20 per step and passes 399 after
// 20 steps, at 400. State 2 then brings it back by 20 per step to 0, where the pulse ends and the
// view distance is restored.
void stepDepthPulse(gameclass& game) {
    if (game.depthPulseState <= 0) return;
    game.viewDistance = openViewDistance;
    if (game.depthPulseState == 1) {
        game.depthPulseOffset += 20;
        if (game.depthPulseOffset > 399) game.depthPulseState = 2;
    } else if (game.depthPulseState == 2) {
        game.depthPulseOffset -= 20;
        if (game.depthPulseOffset <= 0) {
            game.depthPulseState = 0;
            game.depthPulseOffset = 0;
            game.viewDistance = game.baseViewDistance;
        }
    }
}

void endTiltEffect(gameclass& game) {
    game.tiltFxState = 0;
    game.tiltFxAngle = 0;
    game.tiltFxHold = 0;
    game.viewDistance = game.baseViewDistance;
}

void stepTiltEffect(gameclass& game, const trigtabledata& trig) {
    if (game.tiltFxState <= 0) return;
    game.viewDistance = openViewDistance;
    // pulseCounter is divisible by 4 on one step in four. States 1, 2, 21 and 23 therefore move
    // one degree every fourth step, while states 3, 24 and 25 move two degrees on every step.
    const bool slowStep = trig.pulseCounter % 4 == 0;
    switch (game.tiltFxState) {
        // State 1 tilts to 24, state 20 holds for 60 steps from a hold of 0, and state 21 leans
        // back to 0. State 2 mirrors this to -24 through states 22 and 23. State 3 swings to 32,
        // state 24 swings to -32, and state 25 returns to 0.
        case 1:
            if (slowStep) ++game.tiltFxAngle;
            if (game.tiltFxAngle > 23) game.tiltFxState = 20;
            break;
        case 2:
            if (slowStep) --game.tiltFxAngle;
            if (game.tiltFxAngle < -23) game.tiltFxState = 22;
            break;
        case 3:
            game.tiltFxAngle += 2;
            if (game.tiltFxAngle > 31) game.tiltFxState = 24;
            break;
        case 20:
            ++game.tiltFxHold;
            if (game.tiltFxHold > 59) game.tiltFxState = 21;
            break;
        case 21:
            if (slowStep) --game.tiltFxAngle;
            if (game.tiltFxAngle <= 0) endTiltEffect(game);
            break;
        case 22:
            ++game.tiltFxHold;
            if (game.tiltFxHold > 59) game.tiltFxState = 23;
            break;
        case 23:
            if (slowStep) ++game.tiltFxAngle;
            if (game.tiltFxAngle >= 0) endTiltEffect(game);
            break;
        case 24:
            game.tiltFxAngle -= 2;
            if (game.tiltFxAngle < -31) game.tiltFxState = 25;
            break;
        case 25:
            game.tiltFxAngle += 2;
            if (game.tiltFxAngle >= 0) endTiltEffect(game);
            break;
        default:
            break;
    }
}

// Degrees per step of the steady spin of classes 0..7; other classes settle.
constexpr int spinPerStep[8] = {-1, 1, -2, 2, -3, 3, -4, 4};

// Classes 0..7 turn by 1 to 4 degrees per step, positive for odd classes and negative for even
// ones. Any other class walks toward 30 without wrapping: from 37 it steps to 33 and then 30, and
// from 350 it takes 80 steps down rather than crossing 0.
void stepSpin(gameclass& game) {
    if (game.spinClass >= 0 && game.spinClass < 8) {
        game.cameraAngle = wrapDegrees(game.cameraAngle + spinPerStep[game.spinClass]);
        return;
    }
    // Settle on 30 without wrapping, never stepping past it.
    const int remaining = settledCameraAngle - game.cameraAngle;
    game.cameraAngle += std::clamp(remaining, -settleStep, settleStep);
}

bool flipsForward(int spinClass) {
    return spinClass == 1 || spinClass == 3 || spinClass == 5 || spinClass == 7;
}

// Only mode 0 spins. Mode 1 spends one step choosing a direction. With flipCounter starting at 0,
// modes 2/5 turn 49 degrees over 14 steps, modes 3/6 turn 217 degrees over 31 steps, and modes 4/7
// count down from 10 for a further 20 degrees, 286 degrees in all.
void stepCameraFlip(gameclass& game) {
    switch (game.flipMode) {
        case 0:
            stepSpin(game);
            break;
        case 1:
            game.flipMode = flipsForward(game.spinClass) ? 2 : 5;
            break;
        case 2:
        case 5: {
            ++game.flipCounter;
            const int turn = game.flipCounter / 2;
            game.cameraAngle = wrapDegrees(game.cameraAngle + (game.flipMode == 2 ? turn : -turn));
            if (game.flipCounter > 13) game.flipMode += 1;
            break;
        }
        case 3:
        case 6:
            ++game.flipCounter;
            game.cameraAngle = wrapDegrees(game.cameraAngle + (game.flipMode == 3 ? 7 : -7));
            if (game.flipCounter > 44) {
                game.flipMode += 1;
                game.flipCounter = 10;
            }
            break;
        case 4:
        case 7: {
            --game.flipCounter;
            const int turn = game.flipCounter / 2;
            game.cameraAngle = wrapDegrees(game.cameraAngle + (game.flipMode == 4 ? turn : -turn));
            if (game.flipCounter < 1) game.flipMode = 0;
            break;
        }
        default:
            break;
    }
}

// A side is added only while there are fewer than 6. The fraction is set to 1 so that the next
// state can shrink it back to 0; at 6 sides the morph simply ends.
void regainSide(gameclass& game, int nextState) {
    if (game.sides < 6) {
        ++game.sides;
        game.morphFraction = 1.0;
        game.morphState = nextState;
    } else {
        game.morphState = 0;
    }
}

void shrinkMorphBack(gameclass& game) {
    game.morphFraction -= 0.1;
    if (game.morphFraction <= 0.0) {
        game.morphFraction = 0.0;
        game.morphState = 0;
    }
}

// Steps of 0.1 in double: a change takes 11 steps because ten of them leave the
// fraction just short of 1.0.
void stepSideMorph(gameclass& game) {
    // States 1 to 3 set wallFreeze again on every step, and updateEffects counts it down before
    // this runs. The walls therefore stay frozen for 20 steps after the morph ends, while states 4
    // and 5 morph without freezing.
    constexpr int frozenSteps = 20;
    switch (game.morphState) {
        case 1:
            game.wallFreeze = frozenSteps;
            game.morphFraction += 0.1;
            if (game.morphFraction >= 1.0) {
                game.morphFraction = 0.0;
                --game.sides;
                game.morphState = 0;
            }
            break;
        case 2:
            game.wallFreeze = frozenSteps;
            regainSide(game, 3);
            break;
        case 3:
            game.wallFreeze = frozenSteps;
            shrinkMorphBack(game);
            break;
        case 4:
            regainSide(game, 5);
            break;
        case 5:
            shrinkMorphBack(game);
            break;
        default:
            break;
    }
}

}  // namespace

void updateEffects(gameclass& game, const trigtabledata& trig) {
    countDown(game.flashTimer);
    countDown(game.newBestFlash);
    countDown(game.wallFreeze);
    // rankFlash drops by 3 per step without going below 0, for example 7, 4, 1, 0.
    if (game.rankFlash > 0) game.rankFlash = std::max(0, game.rankFlash - 3);
    stepDepthPulse(game);
    stepTiltEffect(game, trig);
    stepCameraFlip(game);
    stepSideMorph(game);
}

void stepTilt(gameclass& game, int target) {
    if (game.tilt < target) {
        ++game.tilt;
    } else if (game.tilt > target) {
        --game.tilt;
    }
}

// Classes 0 and 1 drive the speed to at most -10 or 10. Even classes 2 to 8 drive it down to -20,
// and odd classes 3 to 9 drive it up to 20. Other classes leave it unchanged.
void stepSpinSpeed(gameclass& game) {
    switch (game.spinClass) {
        case 0:
            if (game.spinSpeed >= -9) --game.spinSpeed;
            break;
        case 1:
            if (game.spinSpeed <= 9) ++game.spinSpeed;
            break;
        case 2:
        case 4:
        case 6:
        case 8:
            if (game.spinSpeed >= -19) --game.spinSpeed;
            break;
        case 3:
        case 5:
        case 7:
        case 9:
            if (game.spinSpeed <= 19) ++game.spinSpeed;
            break;
        default:
            break;
    }
}

void decaySpinSpeed(gameclass& game) {
    if (game.spinSpeed > 0) {
        --game.spinSpeed;
    } else if (game.spinSpeed < 0) {
        ++game.spinSpeed;
    }
}

void resetMenuView(gameclass& game) {
    game.gameOverCounter = 50;
    game.zoom = menuZoom;
    game.spinClass = 1;
    // This uses integer division guarded against zero sides: 6 sides give 30 and 5 sides give 36.
    const int angle = 180 / std::max(1, game.sides);
    game.playerAngle = angle;
    game.previousPlayerAngle = angle;
}

int drawSpinClass(int firstClass, int previousClass, patterndraws& draws) {
    int spinClass = firstClass + draws.draw(2);
    for (int attempt = 1; spinClass == previousClass && attempt < spinClassRedraws; ++attempt) {
        spinClass = firstClass + draws.draw(2);
    }
    // When every draw still matches previousClass, the result is forced: firstClass+1 if
    // previousClass is firstClass, otherwise firstClass.
    if (spinClass == previousClass) spinClass = (previousClass == firstClass) ? firstClass + 1 : firstClass;
    return spinClass;
}

}  // namespace game
