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

namespace {

// Side values of the event walls.
constexpr int firstEventSide = 10;
constexpr int eventShrinkSide = 20;
constexpr int eventGrowSide = 21;
constexpr int eventPulseSide = 22;

constexpr int deathEventStep = 10;
constexpr int zoomOutStart = 60;
constexpr int gameOverCounterLimit = 100;
constexpr int menuZoom = 320;
constexpr int resultVoiceZoom = 199;
constexpr int tutorialZoomLimit = 160;
constexpr int outwardDrift = -40;

void fireEventWall(gameclass& game, const wallrecord& wall) {
    switch (wall.side) {
        case eventShrinkSide:
            game.morphState = 1;
            game.shapeChangeQueued = 0;
            break;
        case eventGrowSide:
            game.morphState = 2;
            game.shapeChangeQueued = 0;
            break;
        case eventPulseSide:
            game.depthPulseState = 1;
            break;
        default:
            break;
    }
}

void startDeath(gameclass& game, soundclass& sound) {
    if (!game.tutorialActive) sound.fadeOutMusic();
    sound.playSound(SOUND_DIE);
    game.gameOverCounter = 1;
    game.wallDrift = 0;
    game.flashTimer = 5;
    game.endingPhase = 0;
}

// The tenth step of a death: result voice, records and the score report.
void deathEvent(gameclass& game, soundclass& sound) {
    const int slot = levelSlot(game);
    if (!game.tutorialActive && game.endResult == 0) {
        if (game.arcadeMode) {
            insertArcadeScore(game);
            if (game.arcadeEntryRow == -1) sound.playSound(SOUND_GAMEOVER);
        } else if (game.quitRequest) {
            game.quitRequest = 0;
        } else {
            sound.playSound(SOUND_GAMEOVER);
        }
    }
    if (game.endResult > 0 && game.runTime >= 3600) game.scoreClient.reportAchievement(slot);
    if (game.bestTimes[slot] == game.runTime) saveRecords(game);
    game.scoreClient.reportScore(slot, game.bestTimes[slot]);
}

void zoomOut(gameclass& game, graphicsclass& graphics, soundclass& sound, int elapsedMs) {
    game.zoom += 20;
    game.wallDrift = outwardDrift;
    if (game.zoom > resultVoiceZoom) {
        if (game.endResult == 3) {
            startFinale(game, graphics, sound, elapsedMs);
        } else {
            const bool wonArcadeRow = game.arcadeMode && game.arcadeEntryRow >= 0;
            if (!graphics.resultVoiceDone && (game.endResult > 0 || wonArcadeRow)) {
                sound.playSound(SOUND_WONDERFUL);
            }
            graphics.setResultVoiceDone();
        }
    }
    if (game.zoom > menuZoom) {
        game.phaseSwitchB = -1;
        game.phaseSwitchA = -1;
        game.zoom = menuZoom;
        game.spinClass = 1;
        sound.playMusic(0);
    } else if (game.zoom <= 299) {
        game.pointerLayout = 2;
        game.menuScreen = 0;
        game.slideCounter = 10;
    }
}

}  // namespace

int sideOfAngle(int angle, int sides) {
    const int span = 360 / std::max(1, sides);
    return angle / std::max(1, span);
}

void collisionStep(gameclass& game) {
    if (game.hitCounter > 0) --game.hitCounter;
    int side = sideOfAngle(game.playerAngle, game.sides);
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
            side = sideOfAngle(game.playerAngle, game.sides);
        }
    }
    game.previousPlayerAngle = game.playerAngle;
    if (game.levelState == 4 && game.endResult == 3) game.hitCounter = 0;
}

void normalWallMotion(gameclass& game) {
    if (game.wallFreeze > 0) {
        // Frozen walls also hold the pattern clock, which counts down later this step.
        ++game.nextPatternDelay;
        return;
    }
    const int speed = game.wallSpeed;
    const int count = std::clamp(game.wallCount, 0, maxWalls);
    for (int k = 0; k < count; ++k) {
        wallrecord& wall = game.walls[k];
        wall.distance -= speed;
        if (wall.distance > 0) continue;
        wall.distance = 0;
        if (wall.side < firstEventSide) {
            if (wall.thickness > 0) {
                wall.thickness -= speed;
                if (wall.thickness <= 0) wall.active = false;
            }
        } else if (wall.active) {
            fireEventWall(game, wall);
            wall.active = false;
        }
    }
}

void driftWallMotion(gameclass& game) {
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
        if (wall.thickness > 0) {
            const int64_t thickness = std::min<int64_t>(static_cast<int64_t>(wall.thickness) - change, INT32_MAX);
            wall.thickness = static_cast<int32_t>(thickness);
            if (wall.thickness <= 0) wall.active = false;
        }
    }
}

void moveWalls(gameclass& game) {
    if (game.gameOverCounter == 0 && game.wallDrift <= 9) ++game.wallDrift;
    if (game.wallDrift > 1) {
        normalWallMotion(game);
    } else {
        driftWallMotion(game);
    }
}

void hitAndWallMotion(gameclass& game, graphicsclass& graphics, soundclass& sound, patterndraws& draws) {
    if (game.hitCounter > 0 && game.gameOverCounter == 0) {
        if (game.endingPhase == 1) {
            startEndingEvent(game, graphics, sound, draws);
        } else {
            startDeath(game, sound);
        }
    }
    moveWalls(game);
    trimWallCount(game);
}

void deathSequenceStep(gameclass& game, graphicsclass& graphics, soundclass& sound, int elapsedMs) {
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
    if (game.zoom > tutorialZoomLimit) {
        game.tutorialStep = 2;
        game.tutorialProgress = 0;
        resetRun(game);
    }
}
