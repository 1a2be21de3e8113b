#pragma once
// The 500-slot wall table of the game object: placing walls, trimming the live
// range and emptying the table.
#include <cstdint>

class gameclass;

namespace game {

// Every new wall starts this far out, plus its pattern offset.
constexpr int32_t spawnDistance = 4000;

// Places one wall at distance offset + 4000 in the lowest inactive slot below
// wallCount, or appends it. When all 500 slots are live the wall is dropped and
// the table is left unchanged.
void spawnWall(gameclass& game, int32_t side, int32_t offset, int32_t thickness, int32_t extra);

// Lowers wallCount past trailing inactive slots.
void trimWallCount(gameclass& game);

// Every slot inactive with distance and thickness 0 (sides and extras stay);
// wallCount 0.
void clearWalls(gameclass& game);

// clearWalls plus the pattern scheduler's counters: patternCounter 0,
// nextPatternDelay 60, beatPulse 0.
void resetWallGenerator(gameclass& game);

}  // namespace game
