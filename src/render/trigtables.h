#pragma once
// Sines and cosines of the whole degrees, and the two counters that pace every
// pulsing colour and blinking text of the screens. Advanced once per game step.
#include <array>

struct trigtabledata {
    static constexpr int degrees = 360;
    std::array<double, degrees> sines{};    // sin of k degrees at index k
    std::array<double, degrees> cosines{};  // cos of k degrees at index k
    int pulseValue = 0;    // 0..62 in steps of 2, up and down by 2 per step
    int pulseCounter = 0;  // 0..63, one up per step, wrapping
    int pulseFalling = 0;  // 1 while pulseValue moves down
};

namespace render {

// Fills both tables (index 0 exact: sin 0, cos 1) and sets the three counters to 0.
void buildTrigTables(trigtabledata& trig);
// One game step of the pulse counters.
void tickPulse(trigtabledata& trig);

// Box tests kept for the screens; bounds are included.
bool pointInBox(int x, int y, int left, int top, int right, int bottom);
bool pointInRect(int x, int y, int left, int top, int width, int height);

}  // namespace render
