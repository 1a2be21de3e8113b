// The wall pattern catalogue against a scripted random source: exact walls for
// every pattern, and properties that must hold for every id and every draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/gameclass.h"
#include "game/gameobjecttest.h"
#include "game/patterns.h"
#include "game/scripteddraws.h"
#include "game/walltable.h"
#include "toolkit/ofUtils.h"

namespace {

using zvtest::scripteddraws;

// The catalogue is fed its draws as scripted, values out of range included.
scripteddraws rawDraws(const std::vector<int>& script) {
    // The iterator pair copies the int script into the source's own container, and range::raw
    // hands each value back unchanged.
    return scripteddraws({script.begin(), script.end()}, scripteddraws::range::raw);
}

// A comparable snapshot of one wall record, holding only side, distance and thickness. The
// expectations can then ignore the active and extra fields.
struct placedwall {
    int side;
    int distance;
    int thickness;
    bool operator==(const placedwall& other) const {
        return side == other.side && distance == other.distance && thickness == other.thickness;
    }
};

// Lets gtest print walls readably when a vector comparison fails.
std::ostream& operator<<(std::ostream& out, const placedwall& wall) {
    return out << "{side " << wall.side << ", distance " << wall.distance << ", thickness " << wall.thickness << "}";
}

// The live walls of the table in slot order; on an empty table that is the
// order they were placed in.
std::vector<placedwall> liveWalls(const gameclass& game) {
    std::vector<placedwall> result;
    // Walks only up to wallCount and skips inactive slots, so holes left by removed walls do not
    // appear.
    for (int i = 0; i < game.wallCount; ++i) {
        const wallrecord& wall = game.walls[i];
        if (wall.active) result.push_back({wall.side, wall.distance, wall.thickness});
    }
    return result;
}

// Every test runs against a temporary data folder, never the user's own.
class PatternTest : public zvtest::gameobjecttest {
protected:
    // A clean table and known values, so each request is seen on its own.
    void prepare(int wallSpeed, int patternBase = -7) {
        // Sets patternBase to the -7 sentinel, which no draw in these cases produces, so a request
        // that leaves it alone shows up as -7. The delay is zeroed so the value after the request
        // is only what the request set.
        game::clearWalls(*game);
        game->wallSpeed = wallSpeed;
        game->nextPatternDelay = 0;
        game->patternBase = patternBase;
        game->shapeChangeQueued = 0;
    }
};

// One hand-worked request: the id, the scripted draws, the wall speed, and everything the request
// must leave behind. Side values 20, 21 and 22 are the event walls of the shrink, grow and pulse
// patterns, the same values expectedEventSide returns below.
struct patterncase {
    const char* name;
    int id;
    std::vector<int> draws;      // values the source hands out
    int wallSpeed;
    std::vector<int> drawsAsked;  // n of every draw, in order
    int patternBase;              // expected afterwards (-7: untouched)
    int nextPatternDelay;
    int shapeChangeQueued;
    std::vector<placedwall> walls;  // in placement order
};

// Every pattern of the catalogue at least once, worked out by hand from the
// catalogue's rows (distance = 4000 + offset).
const std::vector<patterncase>& patternCases() {
    // In "0 r=2", ring j sits at 4000 + 600j and leaves side (2 + j) mod 6 open: ring 0 lacks side
    // 2 and ring 1 lacks side 3. The delays are the nominal delay times 20 over the wall speed,
    // truncated. For example, nominal 200 gives 160 at speed 25 and 181 at speed 22, and 1200
    // gives 1600 at speed 15.
    static const std::vector<patterncase> cases = {
        {"0 r=2: ring j open on k=j", 0, {2}, 25, {6}, 2, 160, 0,
         {{3, 4000, 200}, {4, 4000, 200}, {5, 4000, 200}, {0, 4000, 200}, {1, 4000, 200},
          {2, 4600, 200}, {4, 4600, 200}, {5, 4600, 200}, {0, 4600, 200}, {1, 4600, 200},
          {2, 5200, 200}, {3, 5200, 200}, {5, 5200, 200}, {0, 5200, 200}, {1, 5200, 200},
          {2, 5800, 200}, {3, 5800, 200}, {4, 5800, 200}, {0, 5800, 200}, {1, 5800, 200},
          {2, 6400, 200}, {3, 6400, 200}, {4, 6400, 200}, {5, 6400, 200}, {1, 6400, 200},
          {2, 7000, 200}, {3, 7000, 200}, {4, 7000, 200}, {5, 7000, 200}, {0, 7000, 200}}},
        {"100 r=5 s=1: the nearest starts", 100, {5, 1}, 20, {6, 6}, 1, 50, 0,
         {{5, 3000, 200}, {1, 3000, 200}, {3, 3000, 200}, {1, 2000, 200}, {4, 2000, 200}}},
        {"101 r=4 at speed 25", 101, {4}, 25, {6}, 4, 160, 0,
         {{4, 4000, 200}, {5, 4000, 200}, {0, 4000, 200}, {2, 4000, 200}, {3, 4000, 200},
          {4, 6400, 200}, {5, 6400, 200}, {0, 6400, 200}, {2, 6400, 200}, {3, 6400, 200},
          {5, 5200, 200}, {0, 5200, 200}, {1, 5200, 200}, {2, 5200, 200}, {3, 5200, 200}}},
        {"101 r=0 at speed 22", 101, {0}, 22, {6}, 0, 181, 0,
         {{0, 4000, 200}, {1, 4000, 200}, {2, 4000, 200}, {4, 4000, 200}, {5, 4000, 200},
          {0, 6400, 200}, {1, 6400, 200}, {2, 6400, 200}, {4, 6400, 200}, {5, 6400, 200},
          {1, 5200, 200}, {2, 5200, 200}, {3, 5200, 200}, {4, 5200, 200}, {5, 5200, 200}}},
        {"102 r=1", 102, {1}, 20, {6}, 1, 220, 0,
         {{1, 4000, 200}, {3, 4000, 200}, {5, 4000, 200}, {1, 5200, 200}, {3, 5200, 200}, {5, 5200, 200},
          {1, 6400, 200}, {3, 6400, 200}, {5, 6400, 200},
          {2, 4600, 200}, {4, 4600, 200}, {0, 4600, 200}, {2, 5800, 200}, {4, 5800, 200}, {0, 5800, 200},
          {2, 7200, 400}, {5, 7200, 400}}},
        {"103 r=0", 103, {0}, 20, {6}, 0, 240, 0,
         {{22, 3000, 1}, {0, 4000, 3520}, {3, 4000, 3520},
          {1, 4000, 300}, {4, 4000, 300}, {1, 5600, 300}, {4, 5600, 300}, {1, 7200, 300}, {4, 7200, 300},
          {2, 4800, 300}, {5, 4800, 300}, {2, 6400, 300}, {5, 6400, 300}}},
        {"104 r=2", 104, {2}, 20, {6}, 2, 240, 0,
         {{22, 3000, 1}, {3, 4000, 200}, {4, 4000, 200}, {5, 4000, 200}, {0, 4000, 200}, {1, 4000, 3010},
          {2, 5400, 200}, {3, 5400, 200}, {4, 5400, 200}, {5, 5400, 200},
          {3, 6800, 200}, {4, 6800, 200}, {5, 6800, 200}, {0, 6800, 200}}},
        {"105 r=3: spiral between staircases", 105, {3}, 20, {6}, 3, 300, 0,
         {{4, 4000, 200}, {5, 4000, 400}, {0, 4000, 600}, {1, 4000, 800}, {2, 4000, 1000},
          {3, 4800, 300}, {4, 5000, 300}, {5, 5200, 300}, {0, 5400, 300}, {1, 5600, 300}, {2, 5800, 300},
          {3, 6000, 300},
          {4, 6200, 1100}, {5, 6400, 900}, {0, 6600, 700}, {1, 6800, 500}, {2, 7000, 300}}},
        {"106 r=0", 106, {0}, 20, {6}, 0, 200, 0,
         {{5, 4000, 200}, {4, 4000, 350}, {3, 4000, 600}, {2, 4000, 750}, {1, 4000, 900},
          {0, 4750, 200}, {5, 4900, 200}, {4, 5050, 200}, {3, 5200, 200}, {2, 5350, 200}, {1, 5500, 200},
          {0, 5650, 200},
          {5, 5800, 910}, {4, 5950, 760}, {3, 6100, 610}, {2, 6250, 450}, {1, 6400, 300}}},
        {"107 r=0", 107, {0}, 20, {6}, 0, 200, 0,
         {{1, 4000, 200}, {5, 4000, 200}, {2, 4000, 800}, {4, 4000, 800}, {3, 4000, 1400},
          {0, 5000, 1800}, {1, 5400, 1600}, {5, 5400, 1600}, {2, 6000, 800}, {4, 6000, 800}}},
        {"108 r=0", 108, {0}, 20, {6}, 0, 200, 0,
         {{1, 4000, 200}, {2, 4000, 200}, {3, 4000, 200}, {4, 4000, 200}, {5, 4000, 200},
          {0, 4800, 2400}, {1, 4800, 600}, {5, 4800, 600}, {2, 5000, 400}, {4, 5000, 400},
          {3, 5800, 1000}, {2, 6000, 400}, {4, 6000, 400}, {1, 6800, 400}, {5, 6800, 400}}},
        {"109 r=1: ring j=5 is thicker", 109, {1}, 20, {6}, 1, 180, 0,
         {{2, 4000, 300}, {5, 4000, 300}, {3, 4000, 600}, {0, 4000, 600},
          {1, 4600, 300}, {4, 4600, 300}, {2, 4900, 300}, {5, 4900, 300}, {3, 5200, 300}, {0, 5200, 300},
          {4, 5500, 300}, {1, 5500, 300}, {5, 5800, 300}, {2, 5800, 300}, {0, 6100, 600}, {3, 6100, 600},
          {1, 6400, 300}, {4, 6400, 300}}},
        {"110 r=1: mirror of 109", 110, {1}, 20, {6}, 1, 180, 0,
         {{3, 4000, 300}, {0, 4000, 300}, {2, 4000, 600}, {5, 4000, 600},
          {1, 4600, 300}, {4, 4600, 300}, {0, 4900, 300}, {3, 4900, 300}, {5, 5200, 300}, {2, 5200, 300},
          {4, 5500, 300}, {1, 5500, 300}, {3, 5800, 300}, {0, 5800, 300}, {2, 6100, 600}, {5, 6100, 600},
          {1, 6400, 300}, {4, 6400, 300}}},
        {"111 r=0: every k at every offset, 20 walls", 111, {0}, 25, {6}, 0, 160, 0,
         {{22, 3000, 1}, {4, 4000, 3200},
          {5, 4000, 200}, {0, 4000, 200}, {1, 4000, 200}, {5, 5200, 200}, {0, 5200, 200}, {1, 5200, 200},
          {5, 6400, 200}, {0, 6400, 200}, {1, 6400, 200},
          {1, 4600, 200}, {2, 4600, 200}, {3, 4600, 200}, {1, 5800, 200}, {2, 5800, 200}, {3, 5800, 200},
          {1, 7000, 200}, {2, 7000, 200}, {3, 7000, 200}}},
        {"112 r=3: ring j open on k=-j", 112, {3}, 20, {6}, 3, 200, 0,
         {{22, 3000, 1},
          {4, 4000, 200}, {5, 4000, 200}, {0, 4000, 200}, {1, 4000, 200}, {2, 4000, 200},
          {3, 4600, 200}, {4, 4600, 200}, {5, 4600, 200}, {0, 4600, 200}, {1, 4600, 200},
          {3, 5200, 200}, {4, 5200, 200}, {5, 5200, 200}, {0, 5200, 200}, {2, 5200, 200},
          {3, 5800, 200}, {4, 5800, 200}, {5, 5800, 200}, {1, 5800, 200}, {2, 5800, 200},
          {3, 6400, 200}, {4, 6400, 200}, {0, 6400, 200}, {1, 6400, 200}, {2, 6400, 200},
          {3, 7000, 200}, {5, 7000, 200}, {0, 7000, 200}, {1, 7000, 200}, {2, 7000, 200}}},
        {"113 r=0: pattern 0 behind a pulse wall", 113, {0}, 20, {6}, 0, 200, 0,
         {{22, 3000, 1},
          {1, 4000, 200}, {2, 4000, 200}, {3, 4000, 200}, {4, 4000, 200}, {5, 4000, 200},
          {0, 4600, 200}, {2, 4600, 200}, {3, 4600, 200}, {4, 4600, 200}, {5, 4600, 200},
          {0, 5200, 200}, {1, 5200, 200}, {3, 5200, 200}, {4, 5200, 200}, {5, 5200, 200},
          {0, 5800, 200}, {1, 5800, 200}, {2, 5800, 200}, {4, 5800, 200}, {5, 5800, 200},
          {0, 6400, 200}, {1, 6400, 200}, {2, 6400, 200}, {3, 6400, 200}, {5, 6400, 200},
          {0, 7000, 200}, {1, 7000, 200}, {2, 7000, 200}, {3, 7000, 200}, {4, 7000, 200}}},
        {"120 r=0: open on -j and 3-j", 120, {0}, 20, {6}, 0, 200, 0,
         {{1, 4000, 200}, {2, 4000, 200}, {4, 4000, 200}, {5, 4000, 200},
          {0, 4600, 200}, {1, 4600, 200}, {3, 4600, 200}, {4, 4600, 200},
          {0, 5200, 200}, {2, 5200, 200}, {3, 5200, 200}, {5, 5200, 200},
          {1, 5800, 200}, {2, 5800, 200}, {4, 5800, 200}, {5, 5800, 200},
          {0, 6400, 200}, {1, 6400, 200}, {3, 6400, 200}, {4, 6400, 200},
          {0, 7000, 200}, {2, 7000, 200}, {3, 7000, 200}, {5, 7000, 200}}},
        {"121 r=0: open on j and j+3", 121, {0}, 20, {6}, 0, 200, 0,
         {{1, 4000, 200}, {2, 4000, 200}, {4, 4000, 200}, {5, 4000, 200},
          {0, 4600, 200}, {2, 4600, 200}, {3, 4600, 200}, {5, 4600, 200},
          {0, 5200, 200}, {1, 5200, 200}, {3, 5200, 200}, {4, 5200, 200},
          {1, 5800, 200}, {2, 5800, 200}, {4, 5800, 200}, {5, 5800, 200},
          {0, 6400, 200}, {2, 6400, 200}, {3, 6400, 200}, {5, 6400, 200},
          {0, 7000, 200}, {1, 7000, 200}, {3, 7000, 200}, {4, 7000, 200}}},
        {"123 r=1", 123, {1}, 20, {6}, 1, 350, 0,
         {{1, 4000, 5400}, {0, 4000, 5400}, {2, 4000, 200}, {3, 4000, 200}, {4, 4000, 200},
          {3, 5200, 200}, {4, 5200, 400}, {5, 5200, 600}, {3, 7600, 200}, {4, 7600, 400}, {5, 7600, 600},
          {4, 6400, 200}, {3, 6400, 400}, {2, 6400, 600}, {4, 8800, 200}, {3, 8800, 400}, {2, 8800, 600}}},
        {"125 r=0", 125, {0}, 20, {6}, 0, 220, 0,
         {{1, 4000, 200}, {2, 4000, 200}, {4, 4000, 200}, {5, 4000, 200},
          {0, 4600, 200}, {1, 4600, 200}, {3, 4600, 200}, {4, 4600, 200},
          {0, 5200, 200}, {2, 5200, 200}, {3, 5200, 200}, {5, 5200, 200},
          {0, 5800, 200}, {1, 5800, 200}, {3, 5800, 200}, {4, 5800, 200},
          {1, 6400, 200}, {2, 6400, 200}, {4, 6400, 200}, {5, 6400, 200},
          {0, 7000, 200}, {2, 7000, 200}, {3, 7000, 200}, {5, 7000, 200}}},

        {"200 c=9 leaves side 0 open", 200, {9}, 20, {11}, 9, 60, 0,
         {{1, 4000, 200}, {2, 4000, 200}, {3, 4000, 200}, {4, 4000, 200}, {5, 4000, 200}}},
        {"200 c=2", 200, {2}, 20, {11}, 2, 60, 0, {{0, 4000, 200}, {2, 4000, 200}, {4, 4000, 200}}},
        {"200 c=6", 200, {6}, 20, {11}, 6, 60, 0, {{1, 4000, 200}, {3, 4000, 200}, {5, 4000, 200}}},
        {"200 c=8", 200, {8}, 20, {11}, 8, 60, 0,
         {{1, 4000, 200}, {3, 4000, 200}, {4, 4000, 200}, {5, 4000, 200}}},
        {"201 c=1", 201, {1}, 20, {6}, 1, 60, 0, {{1, 4000, 400}, {3, 4000, 400}, {5, 4000, 400}}},
        {"201 c=4", 201, {4}, 20, {6}, 4, 60, 0,
         {{1, 4000, 200}, {2, 4000, 200}, {3, 4000, 200}, {4, 4000, 200}, {5, 4000, 200}}},
        {"201 c=5 draws a base side", 201, {5, 3}, 20, {6, 6}, 3, 60, 0,
         {{3, 4000, 200}, {4, 4000, 200}, {5, 4000, 200}, {1, 4000, 200}, {2, 4000, 200}}},
        {"202 c=1 r=2", 202, {1, 2}, 20, {4, 6}, 2, 60, 0,
         {{3, 4000, 200}, {4, 4000, 200}, {5, 4000, 200}, {0, 4000, 200}, {1, 4000, 200}}},
        {"202 c=0 r=0", 202, {0, 0}, 20, {4, 6}, 0, 70, 0,
         {{0, 4000, 200}, {3, 4000, 200}, {0, 4400, 200}, {3, 4400, 200}}},
        {"205 c=1 r=5", 205, {1, 5}, 20, {2, 6}, 5, 60, 0, {{5, 4000, 200}, {0, 4000, 200}, {1, 4000, 200}}},

        {"300 c=1 r=4 leaves side 4 open", 300, {1, 4}, 20, {5, 5}, 4, 60, 0,
         {{0, 4000, 200}, {1, 4000, 200}, {2, 4000, 200}, {3, 4000, 200}}},
        {"300 c=4 r=2", 300, {4, 2}, 20, {5, 5}, 2, 160, 0,
         {{2, 4000, 200}, {3, 4000, 200}, {4, 4000, 200}, {1, 4000, 200},
          {2, 6000, 200}, {3, 6000, 200}, {4, 6000, 200}, {1, 6000, 200},
          {3, 5000, 200}, {4, 5000, 200}, {0, 5000, 200}, {1, 5000, 200}}},
        {"301 c=4 r=3 at speed 33", 301, {4, 3}, 33, {5, 4}, 3, 151, 0,
         {{3, 4000, 200}, {0, 4000, 200}, {1, 4000, 200}, {3, 6000, 200}, {0, 6000, 200}, {1, 6000, 200},
          {3, 8000, 200}, {0, 8000, 200}, {1, 8000, 200},
          {3, 5000, 200}, {1, 5000, 200}, {2, 5000, 200}, {3, 7000, 200}, {1, 7000, 200}, {2, 7000, 200}}},
        {"301 c=1 r=1", 301, {1, 1}, 20, {5, 4}, 1, 85, 0,
         {{1, 4000, 200}, {2, 4000, 200}, {0, 4000, 200}, {3, 4600, 200}}},
        {"302 c=2 r=1 at speed 33", 302, {2, 1}, 33, {4, 3}, 1, 51, 0,
         {{1, 4000, 200}, {2, 4000, 200}, {2, 4600, 200}, {0, 4600, 200}}},
        {"500 r=3", 500, {3}, 20, {5}, 3, 120, 0,
         {{3, 4000, 400}, {0, 4000, 400}, {4, 4000, 800}, {1, 5000, 400}, {2, 5000, 400},
          {3, 5200, 400}, {0, 5200, 400}}},
        {"501 m=50 gives form A", 501, {50, 1}, 20, {100, 4}, 1, 160, 0,
         {{1, 4000, 200}, {3, 4000, 800}, {0, 4000, 800}, {2, 4600, 1400}, {1, 5200, 800}, {0, 5800, 200}}},
        {"501 m=51 gives form B", 501, {51, 1}, 20, {100, 4}, 1, 160, 0,
         {{1, 4000, 200}, {2, 4000, 800}, {3, 4000, 800}, {0, 4600, 1400}, {1, 5200, 800}, {2, 5800, 200}}},
        {"502 r=2", 502, {2}, 20, {3}, 2, 300, 0,
         {{2, 4000, 3200}, {0, 4000, 200}, {0, 5200, 200}, {0, 6400, 200},
          {1, 4600, 200}, {1, 5800, 200}, {1, 7000, 200}}},

        {"400 queues a shrink", 400, {}, 45, {}, -7, 2, 1,
         {{20, 4000, 1}, {0, 4800, 200}, {1, 4800, 200}, {2, 4800, 200}, {4, 4800, 200}}},
        {"401", 401, {}, 20, {}, -7, 5, 1,
         {{20, 4000, 1}, {0, 4800, 200}, {2, 4800, 200}, {3, 4800, 200}, {4, 4800, 200}}},
        {"402", 402, {}, 20, {}, -7, 5, 1,
         {{20, 4000, 1}, {0, 4800, 200}, {1, 4800, 200}, {2, 4800, 200}, {4, 4800, 200}}},
        {"403", 403, {}, 20, {}, -7, 5, 1,
         {{20, 4000, 1}, {0, 4800, 200}, {1, 4800, 200}, {2, 4800, 200}, {4, 4800, 200}}},
        {"406 queues a grow", 406, {}, 25, {}, -7, 4, 1,
         {{21, 4000, 1}, {0, 4800, 200}, {1, 4800, 200}, {2, 4800, 200}, {3, 4800, 200},
          {0, 5200, 200}, {1, 5200, 200}, {2, 5200, 200}, {3, 5200, 200},
          {0, 5600, 200}, {1, 5600, 200}, {2, 5600, 200}, {3, 5600, 200}}},
        {"407", 407, {}, 20, {}, -7, 5, 1,
         {{21, 4000, 1}, {0, 4800, 200}, {1, 4800, 200}, {2, 4800, 200}, {3, 4800, 200}, {4, 4800, 200},
          {0, 5200, 200}, {1, 5200, 200}, {2, 5200, 200}, {3, 5200, 200}, {4, 5200, 200},
          {0, 5600, 200}, {1, 5600, 200}, {2, 5600, 200}, {3, 5600, 200}, {4, 5600, 200}}},

        {"600", 600, {}, 20, {}, -7, 120, 0,
         {{0, 4000, 400}, {2, 4000, 400}, {4, 4000, 400}, {0, 5200, 400}, {2, 5200, 400}, {4, 5200, 400}}},
        {"601", 601, {}, 20, {}, -7, 120, 0,
         {{0, 4000, 100}, {3, 4000, 100}, {0, 4150, 100}, {3, 4150, 100}, {0, 4300, 100}, {3, 4300, 100},
          {0, 4450, 100}, {3, 4450, 100}, {0, 4600, 100}, {3, 4600, 100}, {0, 4750, 100}, {3, 4750, 100},
          {0, 4900, 100}, {3, 4900, 100}, {0, 5050, 100}, {3, 5050, 100}, {0, 5200, 100}, {3, 5200, 100},
          {0, 5350, 100}, {3, 5350, 100}}},
        {"1000 at speed 15", 1000, {}, 15, {}, -7, 1600, 0,
         {{0, 4000, 5000}, {1, 4000, 5000}, {2, 4000, 5000}, {3, 4000, 5000}, {4, 4000, 5000},
          {5, 4000, 5000}}},
        {"1001", 1001, {}, 20, {}, -7, 50, 0,
         {{0, 4000, 200}, {1, 4000, 200}, {2, 4000, 200}, {3, 4000, 200}, {4, 4000, 200}, {5, 4000, 200}}},
    };
    return cases;
}

// Each case starts from a cleared table, so the walls seen are exactly those placed by this one
// request, in placement order.
TEST_F(PatternTest, EveryPatternPlacesExactlyItsWalls) {
    std::set<int> covered;
    for (const patterncase& c : patternCases()) {
        SCOPED_TRACE(c.name);
        prepare(c.wallSpeed);
        scripteddraws draws = rawDraws(c.draws);
        game::spawnPattern(*game, c.id, draws);
        // asked records the n of every draw the pattern requested, in order. A pattern that draws
        // more or fewer times than planned fails here.
        EXPECT_EQ(draws.asked, c.drawsAsked);
        EXPECT_EQ(game->patternBase, c.patternBase);
        EXPECT_EQ(game->nextPatternDelay, c.nextPatternDelay);
        EXPECT_EQ(game->shapeChangeQueued, c.shapeChangeQueued);
        EXPECT_EQ(liveWalls(*game), c.walls);
        // Runs over all slots up to wallCount, including inactive ones. No pattern may set the
        // extra field.
        for (int i = 0; i < game->wallCount; ++i) EXPECT_EQ(game->walls[i].extra, 0);
        covered.insert(c.id);
    }
    // The table above covers the whole catalogue.
    for (const game::patterndef& def : game::patternCatalogue()) EXPECT_TRUE(covered.count(def.id)) << def.id;
}

// The expected list follows catalogue order, which places 500 to 502 before 400 to 407. There are
// 39 ids in all, and each one must also be found by findPattern.
TEST_F(PatternTest, CatalogueHoldsTheThirtyNineIds) {
    const std::vector<int> ids = {0,   100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                                  112, 113, 120, 121, 123, 125, 200, 201, 202, 205, 300, 301, 302,
                                  500, 501, 502, 400, 401, 402, 403, 406, 407, 600, 601, 1000, 1001};
    std::vector<int> listed;
    for (const game::patterndef& def : game::patternCatalogue()) listed.push_back(def.id);
    EXPECT_EQ(listed, ids);
    for (int id : ids) EXPECT_NE(game::findPattern(id), nullptr) << id;
}

// Ids outside the catalogue (404, 405, -1, 122, 999) draw nothing, place no wall and leave
// patternBase and the queue alone. Their existing delay is still rescaled by the speed rule: 60 at
// speed 25 becomes 48, 100 at speed 40 becomes 50, and -1 at speed 25 becomes 0.
TEST_F(PatternTest, IdWithoutPatternOnlyRescalesTheDelay) {
    struct delaycase {
        int id;
        int oldDelay;
        int wallSpeed;
        int expected;
    };
    const delaycase cases[] = {
        {405, 0, 25, 0}, {405, -1, 25, 0}, {404, 60, 25, 48}, {-1, 60, 20, 60}, {122, -30, 25, -24},
        {999, 100, 40, 50},
    };
    for (const delaycase& c : cases) {
        SCOPED_TRACE(c.id);
        prepare(c.wallSpeed);
        game->nextPatternDelay = c.oldDelay;
        scripteddraws draws = rawDraws({});
        game::spawnPattern(*game, c.id, draws);
        EXPECT_TRUE(draws.asked.empty());
        EXPECT_EQ(game->wallCount, 0);
        EXPECT_EQ(game->patternBase, -7);
        EXPECT_EQ(game->shapeChangeQueued, 0);
        EXPECT_EQ(game->nextPatternDelay, c.expected);
    }
}

// The expected values follow nominal * 20 / wallSpeed, truncated toward zero. For example, 85 at
// speed 33 gives 1700 / 33 = 51.5, so 51, and -1 at speed 25 gives -0.8, so 0. The INT32 cases
// show the result saturates instead of wrapping, because 20 * INT32_MAX at speed 1 still yields
// INT32_MAX.
TEST_F(PatternTest, DelayRule) {
    struct delaycase {
        int nominal;
        int wallSpeed;
        int expected;
    };
    const delaycase cases[] = {
        {85, 33, 51}, {5, 45, 2}, {1200, 20, 1200}, {1200, 15, 1600}, {200, 25, 160}, {200, 22, 181},
        {250, 33, 151}, {-1, 25, 0}, {-30, 25, -24},
        // A speed below 1 counts as 1 instead of dividing by zero or flipping the sign.
        {60, 0, 1200}, {60, -5, 1200},
        // No overflow for absurd delays.
        {INT32_MAX, 1, INT32_MAX}, {INT32_MIN, 1, INT32_MIN}, {INT32_MAX, 20, INT32_MAX},
    };
    for (const delaycase& c : cases) {
        EXPECT_EQ(game::patternDelay(c.nominal, c.wallSpeed), c.expected) << c.nominal << " at speed " << c.wallSpeed;
    }
}

// Results lie in [0, m) for positive m, whatever the sign of the value. The INT_MIN case guards
// against overflow from negation, and a modulus of 0 returns 0 instead of dividing by zero.
TEST_F(PatternTest, ModuloIsNeverNegative) {
    EXPECT_EQ(game::positiveModulo(-1, 6), 5);
    EXPECT_EQ(game::positiveModulo(-6, 6), 0);
    EXPECT_EQ(game::positiveModulo(-7, 6), 5);
    EXPECT_EQ(game::positiveModulo(13, 6), 1);
    EXPECT_EQ(game::positiveModulo(-2, 3), 1);
    EXPECT_EQ(game::positiveModulo(INT_MIN, 5), 2);  // -2147483648 = -429496730 x 5 + 2
    EXPECT_EQ(game::positiveModulo(7, 0), 0);
}

// Runs a request with every possible sequence of draws. The sequence may
// depend on earlier draws (201 draws a base side only for c = 5), so the draws
// are walked like an odometer over what each run actually asked for.
template <class Check>
void forEveryDrawSequence(gameclass& game, int id, int wallSpeed, Check check) {
    // Holds the forced prefix of draws for the next run. Each run's given values become the next
    // prefix, so the walk depends on draws past the script's end coming out as 0, the lowest
    // value.
    std::vector<int> script;
    for (;;) {
        game::clearWalls(game);
        game.wallSpeed = wallSpeed;
        game.nextPatternDelay = 0;
        game.patternBase = -7;
        game.shapeChangeQueued = 0;
        scripteddraws draws = rawDraws(script);
        game::spawnPattern(game, id, draws);
        check(draws);
        int last = static_cast<int>(draws.given.size()) - 1;
        while (last >= 0 && draws.given[last] >= draws.asked[last] - 1) --last;
        // Every draw is at its maximum, or the pattern drew nothing, so the last sequence has been
        // run. Fixed patterns therefore run exactly once.
        if (last < 0) return;
        script.assign(draws.given.begin(), draws.given.begin() + last + 1);
        ++script[last];
    }
}

// Wall counts for each variant choice c (one entry for patterns without one).
const std::vector<int>& expectedWallCounts(int id) {
    // Holds one count per variant choice c, indexed by c. For example, 200 with c = 7 expects 4
    // walls. An id not listed gets the empty vector, which the caller rejects with an assertion.
    static const std::vector<std::pair<int, std::vector<int>>> counts = {
        {0, {30}}, {100, {5}}, {101, {15}}, {102, {17}}, {103, {13}}, {104, {14}}, {105, {17}},
        {106, {17}}, {107, {10}}, {108, {15}}, {109, {18}}, {110, {18}}, {111, {20}}, {112, {31}},
        {113, {31}}, {120, {24}}, {121, {24}}, {123, {17}}, {125, {24}},
        {200, {3, 3, 3, 3, 3, 3, 3, 4, 4, 5, 5}}, {201, {3, 3, 5, 5, 5, 5}}, {202, {4, 5, 6, 4}},
        {205, {2, 3}}, {300, {4, 4, 6, 4, 12}}, {301, {4, 4, 6, 3, 15}}, {302, {4, 3, 4, 2}},
        {500, {7}}, {501, {6}}, {502, {7}},
        {400, {5}}, {401, {5}}, {402, {5}}, {403, {5}}, {406, {13}}, {407, {16}},
        {600, {6}}, {601, {20}}, {1000, {6}}, {1001, {6}},
    };
    for (const auto& entry : counts) {
        if (entry.first == id) return entry.second;
    }
    static const std::vector<int> none;
    return none;
}

// The event wall a pattern carries, or 0.
int expectedEventSide(int id) {
    switch (id) {
        case 103: case 104: case 111: case 112: case 113: return eventPulse;
        case 400: case 401: case 402: case 403: return eventShrink;
        case 406: case 407: return eventGrow;
        default: return 0;
    }
}

// Sides the polygon has once the pattern's walls arrive: a shape change's
// rings meet the polygon after it has lost or gained its side.
int sidesWhenWallsArrive(const game::patterndef& def) {
    // Used only for the open-side check. The side range check still uses def.sideCount, since the
    // walls are placed before the side is lost or gained.
    switch (def.id) {
        case 400: case 401: case 402: case 403: return def.sideCount - 1;
        case 406: case 407: return def.sideCount + 1;
        default: return def.sideCount;
    }
}

// Walks every catalogue id through every draw sequence at speed 20, and counts the runs to confirm
// the odometer visited them all.
TEST_F(PatternTest, EveryIdAndEveryDrawKeepsTheCatalogueRules) {
    int runs = 0;
    for (const game::patterndef& def : game::patternCatalogue()) {
        SCOPED_TRACE(def.id);
        const std::vector<int>& counts = expectedWallCounts(def.id);
        ASSERT_FALSE(counts.empty());
        const int eventSide = expectedEventSide(def.id);
        const int openSides = sidesWhenWallsArrive(def);
        // These two close every side at one distance, as their cases show, so they skip the
        // open-side scan.
        const bool closesEverySide = def.id == 1000 || def.id == 1001;

        forEveryDrawSequence(*game, def.id, 20, [&](const scripteddraws& draws) {
            ++runs;
            const std::string drawn = ::testing::PrintToString(draws.given);
            SCOPED_TRACE("draws " + drawn);

            // Draws: the variant choice first, then base sides of the family's count.
            size_t next = 0;
            int choice = 0;
            // A positive choiceDraw means the variant choice is drawn first, with that n. Every
            // later draw must be a base side of the family's sideCount.
            if (def.choiceDraw > 0) {
                ASSERT_GE(draws.asked.size(), 1u);
                EXPECT_EQ(draws.asked[0], def.choiceDraw);
                choice = draws.given[0];
                next = 1;
            }
            for (size_t i = next; i < draws.asked.size(); ++i) EXPECT_EQ(draws.asked[i], def.sideCount);
            EXPECT_LE(draws.asked.size(), 2u);

            // patternBase: the last choice or base side drawn (501's mirror choice is not kept).
            int expectedBase = -7;
            // The last base side wins, so 202 drawing {1, 2} leaves 2. Without a base side, a
            // stored choice is kept, so 200 with c = 9 leaves 9. Otherwise the -7 sentinel must
            // survive.
            if (draws.asked.size() > next) {
                expectedBase = draws.given.back();
            } else if (def.choiceDraw > 0 && def.choiceStored) {
                expectedBase = choice;
            }
            EXPECT_EQ(game->patternBase, expectedBase);

            const std::vector<placedwall> walls = liveWalls(*game);
            // Patterns with a single count use index 0 whatever they drew. For the others the
            // drawn choice must index inside the table.
            const size_t countIndex = counts.size() == 1 ? 0 : static_cast<size_t>(choice);
            ASSERT_LT(countIndex, counts.size());
            EXPECT_EQ(static_cast<int>(walls.size()), counts[countIndex]);
            EXPECT_LE(walls.size(), 31u);
            EXPECT_GT(game->nextPatternDelay, 0);
            EXPECT_EQ(game->shapeChangeQueued, def.queuesShapeChange ? 1 : 0);

            int eventWalls = 0;
            int lowest = INT_MAX;
            int highest = INT_MIN;
            for (const placedwall& wall : walls) {
                // Sides at or above eventShrink are event walls. Each must be the pattern's own
                // event, be 1 unit thick, and sit at 3000 for a pulse or 4000 otherwise. Event
                // walls are left out of the distance range.
                if (wall.side >= eventShrink) {
                    ++eventWalls;
                    EXPECT_EQ(wall.side, eventSide);
                    EXPECT_EQ(wall.thickness, 1);
                    EXPECT_EQ(wall.distance, eventSide == eventPulse ? 3000 : 4000);
                    continue;
                }
                EXPECT_GE(wall.side, 0);
                EXPECT_LT(wall.side, def.sideCount);
                EXPECT_GT(wall.thickness, 0);
                // 2000 is the nearest start any case uses ("100 r=5 s=1" places two walls there).
                EXPECT_GE(wall.distance, 2000);
                lowest = std::min(lowest, wall.distance);
                highest = std::max(highest, wall.distance + wall.thickness);
            }
            EXPECT_EQ(eventWalls, eventSide != 0 ? 1 : 0);
            // A wall lives at most 9400 units of travel.
            EXPECT_LE(highest, 9400);

            // At every distance some side the polygon has is left open.
            if (closesEverySide) return;
            // Scans every unit distance from the nearest wall start to the farthest wall end. A
            // side counts as closed at d when d lies in [distance, distance + thickness). Walls on
            // sides at or beyond openSides are ignored, because the polygon no longer has them.
            for (int d = lowest; d < highest; ++d) {
                std::set<int> closed;
                for (const placedwall& wall : walls) {
                    if (wall.side < openSides && d >= wall.distance && d < wall.distance + wall.thickness) {
                        closed.insert(wall.side);
                    }
                }
                // Reports only the first fully closed distance per run, so a broken pattern yields
                // one failure instead of thousands.
                if (static_cast<int>(closed.size()) >= openSides) {
                    ADD_FAILURE() << "every side closed at distance " << d;
                    return;
                }
            }
        });
    }
    // 18 six-sided x 6, 100: 6 x 6, 200: 11, 201: 5 + 6, 202: 4 x 6, 205: 2 x 6, 300: 5 x 5,
    // 301: 5 x 4, 302: 4 x 3, 500: 5, 501: 100 x 4, 502: 3, shape changes and fixed: 10.
    EXPECT_EQ(runs, 18 * 6 + 36 + 11 + 5 + 6 + 24 + 12 + 25 + 20 + 12 + 5 + 400 + 3 + 10);
}

// Includes ids next to the shape changes (399, 404, 405, 408) that are not in the catalogue, so
// the queue flag must come from the pattern itself and not from an id range.
TEST_F(PatternTest, OnlyTheShapeChangesQueueOne) {
    const std::set<int> queueing = {400, 401, 402, 403, 406, 407};
    for (int id : {0, 100, 200, 300, 301, 302, 399, 400, 401, 402, 403, 404, 405, 406, 407, 408, 500, 1001}) {
        prepare(25);
        scripteddraws draws = rawDraws({});
        game::spawnPattern(*game, id, draws);
        EXPECT_EQ(game->shapeChangeQueued, queueing.count(id) ? 1 : 0) << id;
    }
}

// Fold check: -1 for a draw of 6 folds to 5, which becomes both the base and the first wall's
// side. In 202, 11 for a draw of 4 folds to 3 and 8 for a draw of 6 folds to 2, giving the c = 3,
// r = 2 walls.
TEST_F(PatternTest, DrawsOutOfRangeAreFoldedIntoRange) {
    prepare(20);
    scripteddraws draws = rawDraws({-1});
    game::spawnPattern(*game, 101, draws);
    EXPECT_EQ(game->patternBase, 5);
    EXPECT_EQ(game->walls[0].side, 5);

    prepare(20);
    scripteddraws large = rawDraws({11, 8});
    game::spawnPattern(*game, 202, large);
    EXPECT_EQ(game->nextPatternDelay, 60);  // c = 11 mod 4 = 3
    EXPECT_EQ(liveWalls(*game), (std::vector<placedwall>{{2, 4000, 200}, {3, 4000, 200}, {4, 4000, 200},
                                                          {0, 4000, 200}}));
}

// Slots 1 and 4 become holes in a six-wall table. The first request (sides 0 and 3) reuses those
// holes in order, and the identical second request appends at slots 6 and 7, so wallCount goes
// from 6 to 8.
TEST_F(PatternTest, RequestFillsHolesFirstWithTheSameWalls) {
    prepare(20);
    for (int i = 0; i < 6; ++i) game::spawnWall(*game, i, 0, 200, 0);
    game->walls[1].active = false;
    game->walls[4].active = false;
    scripteddraws draws = rawDraws({0, 0});
    game::spawnPattern(*game, 205, draws);  // c = 0, r = 0 -> sides 0 and 3
    scripteddraws again = rawDraws({0, 0});
    game::spawnPattern(*game, 205, again);
    EXPECT_EQ(game->wallCount, 8);
    EXPECT_EQ(game->walls[1].side, 0);
    EXPECT_EQ(game->walls[4].side, 3);
    EXPECT_EQ(game->walls[6].side, 0);
    EXPECT_EQ(game->walls[7].side, 3);
}

// The overload without a draw source uses the toolkit's random generator. prepare runs once per
// run, so the seven requests pile up in one table, and reseeding must replay the same walls.
TEST_F(PatternTest, SeededToolkitSourceReplaysTheSameWalls) {
    auto run = [&](unsigned seed) {
        prepare(25);
        ofSeedRandom(seed);
        for (int id : {0, 100, 200, 201, 202, 300, 501}) game::spawnPattern(*game, id);
        return liveWalls(*game);
    };
    const std::vector<placedwall> first = run(1234);
    EXPECT_EQ(run(1234), first);
    // Rules out two empty results passing the comparison trivially.
    EXPECT_FALSE(first.empty());
}

}  // namespace
