#pragma once

#include <cstdint>

// One slot of the wall table. A default slot is never seen once the table has
// been used: spawning writes every field and clearing writes distance,
// thickness and active.
struct wallrecord {
    int32_t side = 0;        // polygon side 0..5, or an event value (20, 21, 22)
    int32_t distance = 160;  // near edge, distance units from the centre
    int32_t thickness = 15;  // radial depth beyond the near edge
    int32_t extra = 0;       // always 0; nothing reads it
    bool active = false;     // the slot holds a live wall
};

// Slots of the wall table.
constexpr int maxWalls = 500;
// Shape, background and player points come first (at most 40), then four per
// wall slot, so every slot of a full table has room in the scene.
constexpr int maxScenePoints = 40 + 4 * maxWalls;

// Event walls are never drawn and never block: their side is past any real side.
constexpr int32_t eventShrink = 20;
constexpr int32_t eventGrow = 21;
constexpr int32_t eventPulse = 22;
