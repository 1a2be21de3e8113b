/*
 * Fills the degree tables once and advances the pulse counters by one step per call; the box tests
 * stand apart.
 */
#include "render/trigtables.h"

#include <cmath>

namespace render {

void buildTrigTables(trigtabledata& trig) {
    constexpr double pi = 3.141592653589793;
    // Degree 0 is stored exactly so the straight-down axis carries no rounding.
    trig.sines[0] = 0.0;
    trig.cosines[0] = 1.0;
    for (int k = 1; k < trigtabledata::degrees; ++k) {
        // Converts k degrees to radians; for k 90 this gives pi/2.
        const double radians = (2.0 * k) * pi / 360.0;
        trig.sines[k] = std::sin(radians);
        trig.cosines[k] = std::cos(radians);
    }
    trig.pulseValue = 0;
    trig.pulseFalling = 0;
    trig.pulseCounter = 0;
}

void tickPulse(trigtabledata& trig) {
    // Wraps after 63, so one cycle lasts 64 steps.
    trig.pulseCounter = (trig.pulseCounter + 1 > 63) ? 0 : trig.pulseCounter + 1;
    if (trig.pulseFalling == 0) {
        trig.pulseValue += 2;
        // Rising from 0 by 2, the value flips at 62, then falls through 60 and below until it
        // reaches 0.
        if (trig.pulseValue > 61) trig.pulseFalling = 1;
    } else {
        trig.pulseValue -= 2;
        if (trig.pulseValue <= 1) trig.pulseFalling = 0;
    }
}

bool pointInBox(int x, int y, int left, int top, int right, int bottom) {
    return left <= x && x <= right && top <= y && y <= bottom;
}

bool pointInRect(int x, int y, int left, int top, int width, int height) {
    // Both far edges are included, so a width of 10 at left 0 accepts x from 0 to 10: eleven
    // columns.
    return left <= x && x <= left + width && top <= y && y <= top + height;
}

}  // namespace render
