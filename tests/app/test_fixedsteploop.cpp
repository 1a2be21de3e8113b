// The fixed-step pacing of the main loop, driven by a made-up clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/fixedsteploop.h"

namespace {
struct backlogcase {
    double backlog;   // milliseconds since the clock reset at the first idle call
    int steps;
    bool redisplay;
    int sleepMicros;
    double left;      // backlog after the call
};

int sleepFor(double backlog) { return static_cast<int>((16.0 - backlog) * 1000.0); }
}  // namespace

TEST(FixedStepLoop, BacklogTable) {
    const backlogcase cases[] = {
        {15.9, 0, false, sleepFor(15.9), 15.9},
        {16.0, 1, true, 0, 0.0},
        {159.9, 9, true, 0, 159.9 - 9 * 16.0},
        {160.0, 10, true, 0, 0.0},
        {160.1, 0, true, 0, 160.1 - 160.0},   // cut back, display requested
        {170.0, 0, true, 0, 10.0},
        {320.0, 10, true, 0, 0.0},            // 160 left after the cut: ten steps
        {330.0, 0, true, 0, 10.0},
        {500.0, 1, true, 0, 4.0},             // a slow start-up: cut to 20, one step
    };
    for (const backlogcase& c : cases) {
        SCOPED_TRACE(c.backlog);
        fixedsteploop loop;
        const idleplan plan = loop.idle(c.backlog);
        EXPECT_EQ(plan.steps, c.steps);
        EXPECT_EQ(plan.redisplay, c.redisplay);
        EXPECT_EQ(plan.sleepMicros, c.sleepMicros);
        EXPECT_DOUBLE_EQ(loop.stepBacklogMs, c.left);
        EXPECT_DOUBLE_EQ(loop.lastIdleMs, c.backlog);
    }
}

TEST(FixedStepLoop, ShortCallsSleepOnceBetweenSteps) {
    fixedsteploop loop;
    EXPECT_EQ(loop.idle(5.0).sleepMicros, 11000);
    const idleplan second = loop.idle(10.0);
    EXPECT_EQ(second.sleepMicros, 0);
    EXPECT_EQ(second.steps, 0);
    EXPECT_FALSE(second.redisplay);

    const idleplan step = loop.idle(20.0);
    EXPECT_EQ(step.steps, 1);
    EXPECT_TRUE(step.redisplay);
    EXPECT_DOUBLE_EQ(loop.stepBacklogMs, 4.0);
    // After a step the next short call sleeps again.
    EXPECT_EQ(loop.idle(22.0).sleepMicros, 10000);
}

TEST(FixedStepLoop, ClockGoingBackwardsAddsNothing) {
    fixedsteploop loop;
    EXPECT_EQ(loop.idle(100.0).steps, 6);
    EXPECT_DOUBLE_EQ(loop.stepBacklogMs, 4.0);
    const idleplan back = loop.idle(50.0);
    EXPECT_EQ(back.steps, 0);
    EXPECT_DOUBLE_EQ(loop.stepBacklogMs, 4.0);
    EXPECT_DOUBLE_EQ(loop.lastIdleMs, 50.0);
    EXPECT_EQ(loop.idle(62.0).steps, 1);
    EXPECT_DOUBLE_EQ(loop.stepBacklogMs, 0.0);
}

TEST(FixedStepLoop, EnormousBacklogIsCutInBoundedTime) {
    const double stalls[] = {160.0 * 65, 1.0e12, 1.0e300,
                             static_cast<double>(std::numeric_limits<uint64_t>::max()),
                             std::numeric_limits<double>::infinity()};
    for (double stall : stalls) {
        SCOPED_TRACE(stall);
        fixedsteploop loop;
        const idleplan plan = loop.idle(stall);
        EXPECT_LE(plan.steps, 10);
        EXPECT_TRUE(plan.redisplay || plan.sleepMicros > 0);
        EXPECT_GE(loop.stepBacklogMs, 0.0);
        EXPECT_LT(loop.stepBacklogMs, 16.0);
    }
    // A whole multiple of the cap leaves one full cap: ten steps, as with 320.
    fixedsteploop loop;
    EXPECT_EQ(loop.idle(160.0 * 100).steps, 10);
}

TEST(FixedStepLoop, SteadyClockGivesSixtyTwoAndAHalfStepsPerSecond) {
    fixedsteploop loop;
    int steps = 0;
    int displays = 0;
    int callsWithSteps = 0;
    for (int ms = 1; ms <= 8000; ++ms) {
        const idleplan plan = loop.idle(ms);
        steps += plan.steps;
        displays += plan.redisplay ? 1 : 0;
        callsWithSteps += plan.steps > 0 ? 1 : 0;
        EXPECT_LE(plan.steps, 1);
    }
    EXPECT_EQ(steps, 500);
    EXPECT_EQ(displays, callsWithSteps);
}
