/*
 * Tests the toolkit's core helpers: seeded random draws, string-to-int conversion and splitting,
 * data-path prefixing, log line format and stream choice, event listeners, and the elapsed-time
 * clock. Several of these keep process-wide state (the random seed, the data-path switch, the
 * clock), so each test sets that state itself before it checks anything.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "toolkit/ofEvents.h"
#include "toolkit/ofLog.h"
#include "toolkit/ofUtils.h"

TEST(Random, DrawsStayBelowTheirBoundAndReplayFromASeed) {
    ofSeedRandom(42);
    std::vector<int> first;
    for (int i = 0; i < 2000; ++i) {
        // The bound cycles through 1 to 360, so each bound is drawn five or six times in 2000
        // draws. Bound 1 must always give 0.
        const int n = 1 + i % 360;
        const int v = ofRandomBelow(n);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, n);
        first.push_back(v);
        const float f = ofRandom(static_cast<float>(n));
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, static_cast<float>(n));
    }
    ofSeedRandom(42);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(ofRandomBelow(1 + i % 360), first[i]);
        // The float draw is still made during the replay so that both draw kinds consume the
        // seeded sequence in the same interleaving. Without it the integer draws would shift and
        // no longer match the first pass.
        ofRandom(static_cast<float>(1 + i % 360));
    }
    // A zero or negative bound yields 0 rather than failing.
    EXPECT_EQ(ofRandomBelow(0), 0);
    EXPECT_EQ(ofRandomBelow(-5), 0);
    EXPECT_EQ(ofRandom(0.0f), 0.0f);
}

TEST(Random, EveryValueOfASmallRangeAppears) {
    ofSeedRandom(7);
    std::set<int> seen;
    // With the fixed seed this is deterministic. Any one value is missed with chance (5/6)^600, so
    // a gap would point to a biased draw.
    for (int i = 0; i < 600; ++i) seen.insert(ofRandomBelow(6));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST(Strings, ToIntAndSplit) {
    struct Case { const char* text; int value; };
    // Parsing skips leading spaces, stops at the first non-digit ("+3x" gives 3) and gives 0 for
    // empty or non-numeric text. Overflowing text clamps to the int limits.
    const Case cases[] = {{"42", 42}, {"  -7", -7}, {"+3x", 3}, {"", 0}, {"abc", 0},
                          {"99999999999999", 2147483647}, {"-99999999999999", -2147483647 - 1}};
    for (const Case& c : cases) EXPECT_EQ(ofToInt(c.text), c.value) << c.text;
    // Empty fields between separators are kept. Empty input yields one empty field, not none.
    EXPECT_EQ(ofSplitString("1,2,,3", ","), (std::vector<std::string>{"1", "2", "", "3"}));
    EXPECT_EQ(ofSplitString("", ","), (std::vector<std::string>{""}));
}

TEST(DataPath, PrefixingCanBeSwitchedOff) {
    ofEnableDataPath();
    EXPECT_EQ(ofToDataPath("bumpitup.ttf"), "data/bumpitup.ttf");
    ofDisableDataPath();
    EXPECT_EQ(ofToDataPath("data/bumpitup.ttf"), "data/bumpitup.ttf");
}

TEST(Log, LineFormsAndStreams) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ofLog(OF_LOG_NOTICE, "prepareGame()");
    ofLogModule(OF_LOG_WARNING, "scoreid", "no answer");
    // An empty module name prints like plain ofLog, with no module prefix.
    ofLogModule(OF_LOG_ERROR, "", ofVAString("windowResized(%d, %d)", 768, 480));
    ofLog(OF_LOG_FATAL_ERROR, "stop");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Notice and warning lines go to stdout and error and fatal lines to stderr. A module prefixes
    // the level as "module:level".
    EXPECT_EQ(out, "[notice] prepareGame()\n[scoreid:warning] no answer\n");
    EXPECT_EQ(err, "[error] windowResized(768, 480)\n[fatal] stop\n");
}

TEST(Log, LinesFromManyThreadsStayWhole) {
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            // Each thread writes 60 copies of its own letter, so the last character identifies the
            // writer. For thread 3, 'd' - 'a' = 3 and the expected line is "[t3:notice] " followed
            // by 60 'd's.
            for (int i = 0; i < 200; ++i) ofLogModule(OF_LOG_NOTICE, "t" + std::to_string(t), std::string(60, 'a' + t));
        });
    for (auto& thread : threads) thread.join();
    const std::string out = testing::internal::GetCapturedStdout();
    size_t lines = 0, start = 0;
    while (start < out.size()) {
        const size_t end = out.find('\n', start);
        // A final fragment with no newline would mean a torn write.
        ASSERT_NE(end, std::string::npos);
        const std::string line = out.substr(start, end - start);
        const char letter = line.back();
        EXPECT_EQ(line, "[t" + std::to_string(letter - 'a') + ":notice] " + std::string(60, letter));
        ++lines;
        start = end + 1;
    }
    // 8 threads times 200 lines each.
    EXPECT_EQ(lines, 1600u);
}

namespace {
struct Counter {
    int calls = 0;
    void onUpdate(ofEventArgs&) { ++calls; }
    void onOther(ofEventArgs&) { calls += 100; }
};
}  // namespace

TEST(Events, AddRemoveAndNotify) {
    ofEvent<ofEventArgs> event;
    Counter a, b;
    ofAddListener(event, &a, &Counter::onUpdate);
    ofAddListener(event, &a, &Counter::onUpdate);  // duplicate ignored
    ofAddListener(event, &a, &Counter::onOther);
    ofAddListener(event, &b, &Counter::onUpdate);
    ofEventArgs args;
    ofNotifyEvent(event, args);
    // The duplicate registration counts once, so a gets 1 from onUpdate plus 100 from onOther.
    EXPECT_EQ(a.calls, 101);
    EXPECT_EQ(b.calls, 1);
    ofRemoveListener(event, &a, &Counter::onOther);
    ofNotifyEvent(event, args);
    EXPECT_EQ(a.calls, 102);
    // Left registered are a's onUpdate and b's onUpdate.
    EXPECT_EQ(event.size(), 2u);
}

TEST(Events, ListenerMayRemoveAnotherDuringNotify) {
    ofEvent<ofEventArgs> event;
    Counter victim;
    struct Remover {
        ofEvent<ofEventArgs>* event = nullptr;
        Counter* victim = nullptr;
        void run(ofEventArgs&) { ofRemoveListener(*event, victim, &Counter::onUpdate); }
    } remover{&event, &victim};
    ofAddListener(event, &remover, &Remover::run);
    ofAddListener(event, &victim, &Counter::onUpdate);
    ofEventArgs args;
    ofNotifyEvent(event, args);
    // The remover is registered first, so it runs before the victim. Zero calls shows the removal
    // takes effect within the same notify pass.
    EXPECT_EQ(victim.calls, 0);
}

TEST(Clock, ElapsedIsMonotonicAndResets) {
    ofResetElapsedTimeCounter();
    const uint64_t a = ofGetElapsedTimeMillis();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const uint64_t b = ofGetElapsedTimeMillis();
    // The bound is a + 4 rather than a + 5 to allow for millisecond truncation.
    EXPECT_GE(b, a + 4);
    ofResetElapsedTimeCounter();
    // The counter restarts near zero, so a fresh reading cannot exceed the earlier one.
    EXPECT_LE(ofGetElapsedTimeMillis(), b);
}
