// The toolkit thread: a body that polls its running flag, stopped and joined by
// its owner or ending on its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "toolkit/ofThread.h"

namespace {

// A thread whose body counts its passes and can stop itself. The destructor waits for the body, so
// no thread keeps using the counters after the object is gone.
class Counter : public ofThread {
public:
    ~Counter() override { waitForThread(true); }
    std::atomic<int> passes{0};
    std::atomic<int> bodies{0};
    // The counter is pre-incremented from 0, so the default of -1 is never reached and the body
    // runs until stopped from outside. Passes are not reset between starts.
    std::atomic<int> stopAfter{-1};  // the body stops itself after this many passes

protected:
    // Counts how many times a body was entered, to tell one run from two.
    void threadedFunction() override {
        ++bodies;
        while (isThreadRunning()) {
            if (++passes == stopAfter.load()) stopThread();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

// Polls about every millisecond for up to 2000 tries (roughly two seconds), then returns the
// condition's last value, so a stuck thread fails the test instead of hanging it.
bool waitUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 2000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

}  // namespace

TEST(OfThread, RunsUntilStoppedAndWaitingJoinsTheBody) {
    Counter counter;
    EXPECT_FALSE(counter.isThreadRunning());
    counter.startThread();
    EXPECT_TRUE(counter.isThreadRunning());
    EXPECT_TRUE(waitUntil([&] { return counter.passes.load() > 3; }));
    counter.waitForThread();
    EXPECT_FALSE(counter.isThreadRunning());
    // After the join, the count must not move over 10 ms; that shows the body really returned and
    // was not merely flagged.
    const int passes = counter.passes.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(counter.passes.load(), passes) << "the body has ended";
}

TEST(OfThread, StartingARunningThreadWarnsAndKeepsIt) {
    Counter counter;
    counter.startThread();
    testing::internal::CaptureStdout();
    // A second start while running only prints a warning, so the body count below stays at 1.
    counter.startThread();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("already running"), std::string::npos) << out;
    counter.waitForThread();
    EXPECT_EQ(counter.bodies.load(), 1);
}

TEST(OfThread, ABodyThatEndsItselfCanBeStartedAgain) {
    Counter counter;
    counter.stopAfter = 5;
    counter.startThread();
    EXPECT_TRUE(waitUntil([&] { return !counter.isThreadRunning(); }));
    EXPECT_EQ(counter.passes.load(), 5);
    // Passes continue from 5, so this run makes 7 more passes (6 through 12) before the body stops
    // itself.
    counter.stopAfter = 12;
    counter.startThread();
    EXPECT_TRUE(waitUntil([&] { return !counter.isThreadRunning(); }));
    EXPECT_EQ(counter.passes.load(), 12);
    EXPECT_EQ(counter.bodies.load(), 2);
    counter.waitForThread();
}
