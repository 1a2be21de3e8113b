/*
 * Checks that buildTrigTables fills sine and cosine tables indexed by whole degree and zeroes the
 * pulse state. It also checks that tickPulse moves the pulse value by 2 between 0 and 62 while a
 * counter counts modulo 64, and that both box tests count their edges as inside.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/trigtables.h"

TEST(TrigTables, TablesHoldWholeDegrees) {
    trigtabledata trig;
    // Nonzero pulse fields show that building the tables also resets them.
    trig.pulseValue = 40;
    trig.pulseCounter = 17;
    trig.pulseFalling = 1;
    render::buildTrigTables(trig);
    EXPECT_EQ(trig.sines[0], 0.0);
    EXPECT_EQ(trig.cosines[0], 1.0);
    EXPECT_EQ(trig.sines[90], std::sin(180.0 * 3.141592653589793 / 360.0));
    EXPECT_DOUBLE_EQ(trig.sines[90], 1.0);
    EXPECT_DOUBLE_EQ(trig.cosines[180], -1.0);
    EXPECT_NEAR(trig.sines[30], 0.5, 1e-15);
    EXPECT_NEAR(trig.cosines[359], std::cos(359.0 * 3.141592653589793 / 180.0), 1e-15);
    EXPECT_EQ(trig.pulseValue, 0);
    EXPECT_EQ(trig.pulseCounter, 0);
    EXPECT_EQ(trig.pulseFalling, 0);
}

TEST(TrigTables, PulseValueBouncesWithPeriod62) {
    trigtabledata trig;
    render::buildTrigTables(trig);
    int expected = 0;
    int direction = 2;
    for (int step = 1; step <= 200; ++step) {
        render::tickPulse(trig);
        expected += direction;
        // The value turns at 62 and again at 0, so a rise and fall take 62 ticks; pulseFalling is
        // 1 on the way down.
        if (expected == 62) direction = -2;
        if (expected == 0) direction = 2;
        ASSERT_EQ(trig.pulseValue, expected) << "step " << step;
        if (step == 31) {
            EXPECT_EQ(trig.pulseFalling, 1);
        }
        if (step == 62) {
            EXPECT_EQ(trig.pulseValue, 0);
            EXPECT_EQ(trig.pulseFalling, 0);
        }
    }
}

TEST(TrigTables, PulseCounterWrapsAfter64) {
    trigtabledata trig;
    render::buildTrigTables(trig);
    for (int step = 1; step <= 63; ++step) render::tickPulse(trig);
    // Sixty-three ticks count up one by one; the sixty-fourth wraps to 0.
    EXPECT_EQ(trig.pulseCounter, 63);
    render::tickPulse(trig);
    EXPECT_EQ(trig.pulseCounter, 0);
}

TEST(TrigTables, BoxTestsIncludeTheirBounds) {
    EXPECT_TRUE(render::pointInBox(10, 20, 10, 20, 30, 40));
    EXPECT_TRUE(render::pointInBox(30, 40, 10, 20, 30, 40));
    EXPECT_FALSE(render::pointInBox(31, 40, 10, 20, 30, 40));
    // pointInRect takes x, y, width and height, so 20 + 40 = 60 is inside and 61 is not;
    // pointInBox takes two corners instead.
    EXPECT_TRUE(render::pointInRect(30, 60, 10, 20, 20, 40));
    EXPECT_FALSE(render::pointInRect(30, 61, 10, 20, 20, 40));
}
