#pragma once
// Random sources the game-step tests script: every draw the game asks for is
// answered from a list the test writes, and logged.
#include <algorithm>
#include <deque>
#include <vector>

#include "game/patterns.h"

namespace zvtest {

// Hands out the scripted values in order (0 once they run out) and logs the n
// of every draw asked for and the value given. Clamped (the default), a value is
// held inside 0..n - 1 as a real draw is; raw, it is given as scripted, so a
// test can feed values a broken random source would.
class scripteddraws : public game::patterndraws {
public:
    enum class range { clamped, raw };

    explicit scripteddraws(std::deque<int> script = {}, range mode = range::clamped)
        : values(std::move(script)), valueRange(mode) {}
    int draw(int n) override {
        asked.push_back(n);
        int value = 0;
        if (!values.empty()) {
            value = values.front();
            values.pop_front();
        }
        if (valueRange == range::clamped) value = std::clamp(value, 0, std::max(0, n - 1));
        given.push_back(value);
        return value;
    }
    std::deque<int> values;
    std::vector<int> asked;
    std::vector<int> given;
    range valueRange;
};

// The same value for ever: a broken random source.
class stuckdraws : public game::patterndraws {
public:
    explicit stuckdraws(int always) : value(always) {}
    int draw(int) override {
        ++count;
        return value;
    }
    int value;
    int count = 0;
};

}  // namespace zvtest
