/*
 * Ends runs and moves the wall table. collisionStep tests the walls on the player's side and
 * leaves hitCounter set for hitAndWallMotion in the same step. A hit while alive either starts a
 * death or hands over to the ending event, and then the walls move. moveWalls picks inward motion
 * or drift from wallDrift. startDeath sets wallDrift to 0 and the zoom out sets it to -40, so dead
 * runs first hold their walls still and then push them outward. deathSequenceStep advances
 * gameOverCounter each step, runs the death event once, and from step 60 zooms out.
 */
#include "game/collision.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "audio/soundclass.h"
#include "game/gameclass.h"
#include "game/phases.h"
#include "game/resets.h"
#include "game/walltable.h"
#include "render/graphicsclass.h"
#include "save/records.h"
#include "save/savefiles.h"

namespace game {

namespace {

// Side values from here on are event walls (eventShrink, eventGrow, eventPulse).
constexpr int firstEventSide = 10;

// The zoom out starts once gameOverCounter reaches 60, fifty steps after the death event.
constexpr int zoomOutStart = 60;
// The counter stops here, so it passes deathEventStep exactly once per death.
constexpr int gameOverCounterLimit = 100;
constexpr int resultVoiceZoom = 199;
constexpr int tutorialZoomLimit = 160;
// With driftWallMotion's factor of 5 this is -200, so every wall's distance grows by 200 per step.
constexpr int outwardDrift = -40;

// Fires only once per wall: normalWallMotion clears active right after. Shrink and grow also drop
// any queued shape change.
void fireEventWall(gameclass& game, const wallrecord& wall) {
    switch (wall.side) {
        case eventShrink:
            game.morphState = 1;
            game.shapeChangeQueued = 0;
            break;
        case eventGrow:
            game.morphState = 2;
            game.shapeChangeQueued = 0;
            break;
        case eventPulse:
            game.depthPulseState = 1;
            break;
        default:
            break;
    }
}

// With wallDrift at 0 and gameOverCounter no longer 0, moveWalls stops raising the drift. Drift
// mode then moves walls by 5 x 0, so every wall holds still from this very step until the zoom
// out. endingPhase 0 cancels a pending ending event.
void startDeath(gameclass& game, soundclass& sound) {
    if (!game.tutorialActive) sound.fadeOutMusic();
    sound.playSound(effect::die);
    game.gameOverCounter = 1;
    game.wallDrift = 0;
    game.flashTimer = 5;
    game.endingPhase = 0;
}

// The tenth step of a death: result voice, records and the score report.
void deathEvent(gameclass& game, soundclass& sound) {
    // The slot is taken before anything here can change the level state.
    const int slot = levelSlot(game);
    if (!game.tutorialActive && game.endResult == endresult::none) {
        if (game.arcadeMode) {
            save::insertArcadeScore(game);
            // The game-over voice plays only when the time made no arcade row.
            if (game.arcadeEntryRow == arcadeentry::none) sound.playSound(effect::gameOver);
        } else if (game.quitRequest) {
            // A quit plays no voice, and its request is used up here.
            game.quitRequest = 0;
        } else {
            sound.playSound(effect::gameOver);
        }
    }
    // The achievement needs a result and a run that lasted at least levelLength steps.
    if (game.endResult > endresult::none && game.runTime >= levelLength) game.scoreClient.reportAchievement(slot);
    // runTimerStep keeps the best time equal to runTime once the run reaches it, so equality means
    // this run set or matched the record.
    if (getBestTime(game) == game.runTime) save::saveRecords(game);
    game.scoreClient.reportScore(slot, getBestTime(game));
}

// Each step adds 20 to zoom.
void zoomOut(gameclass& game, graphicsclass& graphics, soundclass& sound, int elapsedMs) {
    game.zoom += 20;
    game.wallDrift = outwardDrift;
    // The result voice is guarded by graphics.resultVoiceDone, so it plays at most once even
    // though zoom stays past 199 for many steps. A hyper completion goes to the finale instead.
    if (game.zoom > resultVoiceZoom) {
        if (game.endResult == endresult::hyperGameComplete) {
            startFinale(game, graphics, sound, elapsedMs);
        } else {
            const bool wonArcadeRow = game.arcadeMode && game.arcadeEntryRow >= 0;
            if (!graphics.resultVoiceDone && (game.endResult > endresult::none || wonArcadeRow)) {
                sound.playSound(effect::wonderful);
            }
            graphics.setResultVoiceDone();
        }
    }
    // Once past menuZoom the zoom is clamped there. Both phase switches are cleared and the menu
    // music starts.
    if (game.zoom > menuZoom) {
        game.phaseSwitchB = -1;
        game.phaseSwitchA = -1;
        game.zoom = menuZoom;
        game.spinClass = 1;
        sound.playMusic(musictrack::menus);
    } else if (game.zoom < menuEntryZoom) {
        game.pointerLayout = pointerlayout::menus;
        game.menuScreen = menuscreen::title;
        game.slideCounter = 10;
    }
}

}  // namespace

// Example: 6 sides give a span of 60, so angle 130 is side 2. Both max(1, ...) calls keep the
// divisions defined, for zero sides and for more than 360 sides.
int sideOfAngle(int angle, int sides) {
    const int span = 360 / std::max(1, sides);
    return angle / std::max(1, span);
}

void collisionStep(gameclass& game) {
    // A hit lasts only for the steps in which a wall is in reach, because the count starts falling
    // before the test.
    if (game.hitCounter > 0) --game.hitCounter;
    int side = sideOfAngle(game.playerAngle, game.sides);
    // A wall hits if this step's move would carry it inside the inner ring. At wallSpeed 25 the
    // band is distances 120 to 150.
    const int reachLimit = playerRingInner - game.wallSpeed;
    const int count = std::clamp(game.wallCount, 0, maxWalls);
    for (int k = 0; k < count; ++k) {
        const wallrecord& wall = game.walls[k];
        if (!wall.active || wall.side != side) continue;
        const int distance = wall.distance;
        if (distance > playerRingOuter) continue;
        if (distance >= reachLimit) {
            game.hitCounter = 1;
        } else if (wall.thickness >= blockingThickness) {
            // Already inside the ring and thick: the sideways move is taken back.
            game.turnDirection = 0;
            game.playerAngle = game.previousPlayerAngle;
            // The side is recomputed so that the remaining walls are tested against the restored
            // angle.
            side = sideOfAngle(game.playerAngle, game.sides);
        }
    }
    // Stored after the tests, so the next step's take-back returns to an angle that was not
    // blocked.
    game.previousPlayerAngle = game.playerAngle;
    if (game.levelState == levelstate::finale && game.endResult == endresult::hyperGameComplete) game.hitCounter = 0;
}

void normalWallMotion(gameclass& game) {
    // The increment cancels the decrement in schedulePatterns.
    if (game.wallFreeze > 0) {
        // Frozen walls also hold the pattern clock, which counts down later this step.
        ++game.nextPatternDelay;
        return;
    }
    const int speed = game.wallSpeed;
    const int count = std::clamp(game.wallCount, 0, maxWalls);
    for (int k = 0; k < count; ++k) {
        wallrecord& wall = game.walls[k];
        // Inactive slots move as well, since the loop does not test active.
        wall.distance -= speed;
        if (wall.distance > 0) continue;
        wall.distance = 0;
        if (wall.side < firstEventSide) {
            // At the centre a plain wall drains by speed. Example: thickness 60 at speed 25
            // becomes 35, then 10, then -15, and the wall dies on the third step.
            if (wall.thickness > 0) {
                wall.thickness -= speed;
                if (wall.thickness <= 0) wall.active = false;
            }
        } else if (wall.active) {
            // Event walls are not drained: they fire once on reaching the centre and are switched
            // off.
            fireEventWall(game, wall);
            wall.active = false;
        }
    }
}

void driftWallMotion(gameclass& game) {
    // 64-bit math keeps 5 x wallDrift and the subtraction from overflowing. A negative drift adds
    // distance.
    const int64_t change = 5 * static_cast<int64_t>(game.wallDrift);
    const int count = std::clamp(game.wallCount, 0, maxWalls);
    for (int k = 0; k < count; ++k) {
        wallrecord& wall = game.walls[k];
        const int64_t distance = std::min<int64_t>(static_cast<int64_t>(wall.distance) - change, INT32_MAX);
        if (distance > 0) {
            wall.distance = static_cast<int32_t>(distance);
            continue;
        }
        wall.distance = 0;
        // A wall at the centre drains by the same change, so with a negative drift its thickness
        // grows.
        if (wall.thickness > 0) {
            const int64_t thickness = std::min<int64_t>(static_cast<int64_t>(wall.thickness) - change, INT32_MAX);
            wall.thickness = static_cast<int32_t>(thickness);
            if (wall.thickness <= 0) wall.active = false;
        }
    }
}

void moveWalls(gameclass& game) {
    // While alive the drift rises by one per step up to 10. Example: from 0 it becomes 1 (drift
    // mode, walls move in by 5), then 2 (normal motion from then on).
    if (game.gameOverCounter == 0 && game.wallDrift <= 9) ++game.wallDrift;
    if (game.wallDrift > 1) {
        normalWallMotion(game);
    } else {
        driftWallMotion(game);
    }
}

void hitAndWallMotion(gameclass& game, graphicsclass& graphics, soundclass& sound, patterndraws& draws) {
    // gameOverCounter becomes 1 on a hit, so a hit that lasts several steps starts only one death.
    if (game.hitCounter > 0 && game.gameOverCounter == 0) {
        if (game.endingPhase == 1) {
            startEndingEvent(game, graphics, sound, draws);
        } else {
            startDeath(game, sound);
        }
    }
    moveWalls(game);
    // Trimmed after the motion, so walls switched off this step are counted.
    trimWallCount(game);
}

void deathSequenceStep(gameclass& game, graphicsclass& graphics, soundclass& sound, int elapsedMs) {
    // The counter stops at 100 so that deathEvent cannot fire again.
    if (game.gameOverCounter < gameOverCounterLimit) {
        ++game.gameOverCounter;
        if (game.gameOverCounter == deathEventStep) deathEvent(game, sound);
    }
    if (game.gameOverCounter < zoomOutStart) return;
    if (!game.tutorialActive) {
        zoomOut(game, graphics, sound, elapsedMs);
        return;
    }
    // The tutorial's short zoom out, back to its wall lesson.
    game.zoom += 20;
    game.wallDrift = outwardDrift;
    // The tutorial never reaches the menu zoom: past 160 it goes back to lesson step 2 and starts
    // a fresh run.
    if (game.zoom > tutorialZoomLimit) {
        game.tutorialStep = 2;
        game.tutorialProgress = 0;
        resetRun(game);
    }
}

}  // namespace game
