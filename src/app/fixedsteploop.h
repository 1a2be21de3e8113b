#pragma once
// The fixed-step pacing of the main loop: GLUT's idle callback feeds it the clock,
// and it says how many 16 ms game steps are due, whether to sleep first and whether
// to ask for a display. Kept apart from GLUT so any clock can drive it.
#include <cstdint>

#include "game/vocabulary.h"

struct idleplan {
    int steps = 0;            // game steps to run now (0..10)
    int sleepMicros = 0;      // sleep this long before returning (0: no sleep)
    bool redisplay = false;   // request one display after the steps
};

class fixedsteploop {
public:
    static constexpr double fixedStepMs = stepMs;
    static constexpr double stepBacklogCapMs = 10 * stepMs;  // at most ten steps per idle call

    // One idle call at clock value `nowMs` (milliseconds since the clock reset).
    idleplan idle(double nowMs);

    double stepBacklogMs = 0.0;  // wall-clock time not yet consumed by steps
    double lastIdleMs = 0.0;     // clock at the previous idle call
    bool idleSlept = false;      // the previous short call slept; the next one does not
};
