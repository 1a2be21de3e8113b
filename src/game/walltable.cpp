#include "game/walltable.h"

#include "game/gameclass.h"

namespace game {

void spawnWall(gameclass& game, int32_t side, int32_t offset, int32_t thickness, int32_t extra) {
    // A corrupted count must never send a write past the table.
    if (game.wallCount < 0) game.wallCount = 0;
    if (game.wallCount > maxWalls) game.wallCount = maxWalls;

    int slot = game.wallCount;
    for (int i = 0; i < game.wallCount; ++i) {
        if (!game.walls[i].active) {
            slot = i;
            break;
        }
    }
    // Full table: the catalogue as scheduled never gets near 500 live walls,
    // so losing one wall here is better than disturbing the ones in play.
    if (slot >= maxWalls) return;
    if (slot == game.wallCount) ++game.wallCount;

    wallrecord& wall = game.walls[slot];
    wall.side = side;
    wall.distance = offset + spawnDistance;
    wall.thickness = thickness;
    wall.extra = extra;
    wall.active = true;
}

void trimWallCount(gameclass& game) {
    if (game.wallCount > maxWalls) game.wallCount = maxWalls;
    while (game.wallCount > 0 && !game.walls[game.wallCount - 1].active) --game.wallCount;
    if (game.wallCount < 0) game.wallCount = 0;
}

void clearWalls(gameclass& game) {
    for (wallrecord& wall : game.walls) {
        wall.active = false;
        wall.distance = 0;
        wall.thickness = 0;
    }
    game.wallCount = 0;
}

void resetWallGenerator(gameclass& game) {
    clearWalls(game);
    game.patternCounter = 0;
    game.nextPatternDelay = 60;
    game.beatPulse = 0;
}

}  // namespace game
