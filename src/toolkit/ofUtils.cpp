/*
 * Holds the process-wide state behind the toolkit's free utility functions: an elapsed-time clock,
 * a seeded pseudo-random source, and a switch for the data-path prefix. The clock and the random
 * source each keep a mutex, so any thread may call them. The data-path switch is an atomic flag.
 * ofToInt and ofSplitString are stateless text helpers.
 */
#include "toolkit/ofUtils.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {
using Clock = std::chrono::steady_clock;

// Process-wide toolkit state, as the toolkit's free functions imply. Each block
// is a function-local static so it outlives every object built after it.
struct ElapsedClock {
    std::mutex lock;
    // The start time is taken when elapsedClock is first called, so elapsed time counts from the
    // first use, not from program start.
    Clock::time_point start = Clock::now();
};
ElapsedClock& elapsedClock() {
    static ElapsedClock clock;
    return clock;
}

// xorshift64*: small, fast and identical on every platform, so a seeded run of
// the game logic replays exactly.
struct RandomSource {
    std::mutex lock;
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    // Each call advances the state and returns its top 32 bits after a multiply; the caller must
    // hold the lock.
    uint32_t next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<uint32_t>((state * 0x2545F4914F6CDD1DULL) >> 32);
    }
};
RandomSource& randomSource() {
    static RandomSource source;
    return source;
}

std::atomic<bool>& dataPathEnabled() {
    static std::atomic<bool> enabled{true};
    return enabled;
}
}  // namespace

uint64_t ofGetElapsedTimeMillis() {
    ElapsedClock& clock = elapsedClock();
    std::lock_guard<std::mutex> guard(clock.lock);
    const auto elapsed = Clock::now() - clock.start;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void ofResetElapsedTimeCounter() {
    ElapsedClock& clock = elapsedClock();
    std::lock_guard<std::mutex> guard(clock.lock);
    clock.start = Clock::now();
}

float ofRandom(float max) {
    // Zero, negative and NaN limits all return 0 without consuming a random number.
    if (!(max > 0.0f)) return 0.0f;
    uint32_t bits;
    {
        RandomSource& source = randomSource();
        std::lock_guard<std::mutex> guard(source.lock);
        bits = source.next();
    }
    // 24 random bits give an exact float fraction in [0, 1).
    const float fraction = static_cast<float>(bits >> 8) / 16777216.0f;
    float value = fraction * max;
    // Rounding in the multiply can reach max when max is large, so the result is pulled down to
    // the float just below it.
    if (value >= max) value = std::nextafter(max, 0.0f);
    return value;
}

int ofRandomBelow(int n) {
    // n of 1 or less always gives 0 and consumes no random number.
    if (n <= 1) return 0;
    // For example, n 6 with a fraction of 0.99 gives 5.94, which truncates to 5; the clamps below
    // keep float rounding within 0..n-1.
    int value = static_cast<int>(ofRandom(static_cast<float>(n)));
    if (value >= n) value = n - 1;
    if (value < 0) value = 0;
    return value;
}

void ofSeedRandom(unsigned seed) {
    RandomSource& source = randomSource();
    std::lock_guard<std::mutex> guard(source.lock);
    // Spread the seed so that nearby seeds start far apart; never all-zero.
    uint64_t state = static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ULL + 0xD1B54A32D192ED03ULL;
    // An all-zero state would stay zero forever under the xorshift steps, so it is replaced.
    if (state == 0) state = 0x9E3779B97F4A7C15ULL;
    source.state = state;
    // Discarding the first four outputs moves the state away from the value derived directly from
    // the seed.
    for (int i = 0; i < 4; ++i) source.next();
}

int ofToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        // Accumulation stops growing once the value passes INT_MAX + 1, so long digit strings
        // cannot overflow; for example, "99999999999" clamps to INT_MAX and "-2147483648" gives
        // INT_MIN exactly.
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (text[i] - '0');
    }
    // No digits at all, as in "abc" or "-", gives 0.
    if (!any) return 0;
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::vector<std::string> ofSplitString(const std::string& source, const std::string& delimiter) {
    std::vector<std::string> pieces;
    // An empty delimiter returns the whole source as one piece.
    if (delimiter.empty()) {
        pieces.push_back(source);
        return pieces;
    }
    size_t start = 0;
    for (;;) {
        // Adjacent delimiters give empty pieces, for example "a,,b" on "," gives "a", "", "b"; an
        // empty source gives one empty piece.
        const size_t found = source.find(delimiter, start);
        if (found == std::string::npos) {
            pieces.push_back(source.substr(start));
            break;
        }
        pieces.push_back(source.substr(start, found - start));
        start = found + delimiter.size();
    }
    return pieces;
}

std::string ofToDataPath(const std::string& path) {
    if (!dataPathEnabled().load()) return path;
    // A leading slash marks an absolute path, which is returned unchanged.
    if (!path.empty() && path[0] == '/') return path;
    // Every other path, including an empty one, is placed under "data/".
    return "data/" + path;
}

void ofDisableDataPath() { dataPathEnabled().store(false); }
void ofEnableDataPath() { dataPathEnabled().store(true); }
