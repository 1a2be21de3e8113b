// zarvivortane-sim: plays the game headless with a bot and prints one line,
//   steps=N runs=N played=N deaths=N longest=N max_walls=N hash=HEX steps_per_sec=N
// (runs: runs started; played: steps spent in a live run; longest: the longest run).
// Same arguments, same hash: the random source is seeded and the clock virtual.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "sim/simulation.h"
#include "toolkit/ofUtils.h"

namespace {

// Defaults used for any flag left out: seed 1, 36000 steps, level 0, the dodge bot, no hyper mode.
struct options {
    unsigned seed = 1;
    long steps = 36000;
    int level = 0;
    bool hyper = false;
    zvsim::botkind bot = zvsim::botkind::dodge;
    bool verbose = false;
    bool help = false;
};

// Bad arguments print this to standard error and help prints it to standard output, so only a help
// request puts the usage text on standard output.
void usage(FILE* to) {
    std::fprintf(to,
                 "usage: zarvivortane-sim [--seed N] [--steps N] [--level 0..2] [--hyper] "
                 "[--bot dodge|idle] [--verbose]\n"
                 "Plays the chosen level headless with a bot, retrying after every run, and prints\n"
                 "  steps=N runs=N played=N deaths=N longest=N max_walls=N hash=HEX steps_per_sec=N\n"
                 "The same arguments always give the same hash.\n");
}

// On failure `value` is left unchanged. `errno` is cleared first because `strtol` only sets it on
// overflow. The checks reject an empty string, trailing text ("12x" stops `end` at 'x') and
// anything outside [low, high].
bool parseNumber(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

// A flag whose value is missing or invalid falls through to the final else, so the whole parse
// fails. "--level 7" therefore exits with status 2. A repeated flag keeps its last value, and
// "--help" does not stop parsing, so a bad argument after it still fails.
bool parseOptions(int argc, char** argv, options& opts) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long value = 0;
        if (arg == "--seed" && hasValue && parseNumber(argv[i + 1], 0, 4294967295L, value)) {
            opts.seed = static_cast<unsigned>(value);
            ++i;
        } else if (arg == "--steps" && hasValue && parseNumber(argv[i + 1], 0, 1000000000L, value)) {
            opts.steps = value;
            ++i;
        } else if (arg == "--level" && hasValue && parseNumber(argv[i + 1], 0, 2, value)) {
            opts.level = static_cast<int>(value);
            ++i;
        } else if (arg == "--hyper") {
            opts.hyper = true;
        } else if (arg == "--bot" && hasValue && (std::strcmp(argv[i + 1], "dodge") == 0 ||
                                                   std::strcmp(argv[i + 1], "idle") == 0)) {
            opts.bot = std::strcmp(argv[i + 1], "idle") == 0 ? zvsim::botkind::idle : zvsim::botkind::dodge;
            ++i;
        } else if (arg == "--verbose") {
            opts.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            opts.help = true;
        } else {
            return false;
        }
    }
    return true;
}

// A data folder of its own, removed at exit, so no real save file is touched.
class tempdatafolder {
public:
    // `mkdtemp` fills in the X's in place. On failure `path` stays empty, which `main` checks
    // before going on.
    tempdatafolder() {
        char pattern[] = "/tmp/zvsim-XXXXXX";
        if (mkdtemp(pattern) != nullptr) path = pattern;
    }
    // Uses the `error_code` overload so a failed removal cannot throw out of the destructor.
    ~tempdatafolder() {
        if (path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    tempdatafolder(const tempdatafolder&) = delete;
    tempdatafolder& operator=(const tempdatafolder&) = delete;
    std::string path;
};

// The game's log lines go to standard output; the simulator's own output is one
// summary line, so the log is sent away unless asked for.
class quietstdout {
public:
    // The flush sends any buffered text to the real standard output before the copy is taken. The
    // copy is kept even when `keep` is set, so `print` has one descriptor to use. If `dup` fails,
    // nothing is redirected and `print` falls back to `STDOUT_FILENO`.
    explicit quietstdout(bool keep) {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        if (keep || saved < 0) return;
        const int sink = open("/dev/null", O_WRONLY);
        if (sink >= 0) {
            dup2(sink, STDOUT_FILENO);
            close(sink);
        }
    }
    ~quietstdout() {
        if (saved >= 0) close(saved);
    }
    quietstdout(const quietstdout&) = delete;
    quietstdout& operator=(const quietstdout&) = delete;
    // Flushing first sends any pending log text to wherever standard output now points before the
    // summary goes out. The loop retries partial writes and gives up on an error or a zero-byte
    // write.
    void print(const std::string& line) {
        std::fflush(stdout);
        const std::string text = line + "\n";
        const int fd = saved >= 0 ? saved : STDOUT_FILENO;
        ssize_t written = 0;
        while (written < static_cast<ssize_t>(text.size())) {
            const ssize_t n = write(fd, text.data() + written, text.size() - written);
            if (n <= 0) break;
            written += n;
        }
    }

private:
    int saved = -1;
};

}  // namespace

int main(int argc, char** argv) {
    options opts;
    if (!parseOptions(argc, argv, opts)) {
        usage(stderr);
        return 2;
    }
    if (opts.help) {
        usage(stdout);
        return 0;
    }
    tempdatafolder folder;
    if (folder.path.empty()) {
        std::fprintf(stderr, "zarvivortane-sim: cannot create a temporary data folder\n");
        return 1;
    }
    // Set before any game object is created, so the game's data folder resolves to the temporary
    // one.
    setenv("XDG_DATA_HOME", folder.path.c_str(), 1);
    quietstdout out(opts.verbose);

    long stepsRun = 0;
    double seconds = 0.0;
    zvsim::simresult result;
    {
        // Seeded before the app is constructed, so random draws made during construction are also
        // fixed by `--seed`.
        ofSeedRandom(opts.seed);
        auto app = std::make_unique<zarvivort>();
        zvsim::simulation sim(*app, opts.level, opts.hyper, opts.bot);
        sim.start();
        // Only the step loop is timed; `start` and `finish` are outside the measured span.
        const auto begin = std::chrono::steady_clock::now();
        for (stepsRun = 0; stepsRun < opts.steps; ++stepsRun) sim.step();
        const auto end = std::chrono::steady_clock::now();
        seconds = std::chrono::duration<double>(end - begin).count();
        result = sim.finish();
    }

    // With zero elapsed time, for example `--steps 0`, the rate is reported as 0 instead of
    // dividing by zero.
    const long perSecond = seconds > 0.0 ? static_cast<long>(static_cast<double>(stepsRun) / seconds) : 0;
    char line[256];
    // The hash is zero-padded to 16 hex digits, the same width as the value the regression test
    // stores.
    std::snprintf(line, sizeof line,
                  "steps=%ld runs=%ld played=%ld deaths=%ld longest=%ld max_walls=%ld hash=%016llx "
                  "steps_per_sec=%ld",
                  result.steps, result.runs, result.played, result.deaths, result.longest, result.maxWalls,
                  static_cast<unsigned long long>(result.hash), perSecond);
    // Written to the saved real standard output, so it appears even while the game's log is sent
    // to /dev/null.
    out.print(line);
    return 0;
}
