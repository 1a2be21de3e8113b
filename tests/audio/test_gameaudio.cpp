// The game binary with OpenAL Soft writing its mix to a file: the title music
// starts with the game, and the title voice follows 45 steps in; the title and a
// few runs play at a loudness players expect, never clipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "audiotestkit.h"
#include "loudnesskit.h"
#include "matchkit.h"

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "app/processtestkit.h"
#include "app/closerequest.h"
#include "app/screenshotkit.h"

extern char** environ;

using namespace audiotest;

namespace {

constexpr int gameMixRate = 44100;  // the game's files' own rate: the mix holds their samples unresampled

// The file's samples, channels summed, at its own rate.
std::vector<float> decodeMono(const std::string& path, int& rate) {
    const Channels channels = decodeFile(path, rate);
    std::vector<float> out(channels.empty() ? 0 : channels[0].size(), 0.0f);
    for (const auto& channel : channels)
        for (size_t i = 0; i < out.size(); ++i) out[i] += channel[i];
    return out;
}

// Averages groups of four samples: a cheap low-pass and decimation that keeps
// correlation searches fast.
std::vector<float> decimate4(const std::vector<float>& in) {
    std::vector<float> out(in.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) out[i] = (in[4 * i] + in[4 * i + 1] + in[4 * i + 2] + in[4 * i + 3]) / 4;
    return out;
}

// Start of the loudest `length`-sample stretch of the signal's first `within` samples.
size_t loudestStretch(const std::vector<float>& signal, size_t length, size_t within) {
    size_t best = 0;
    double bestEnergy = -1.0;
    for (size_t at = 0; at + length <= std::min(within, signal.size()); at += length / 4) {
        double energy = 0.0;
        for (size_t i = at; i < at + length; ++i) energy += signal[i] * signal[i];
        if (energy > bestEnergy) {
            bestEnergy = energy;
            best = at;
        }
    }
    return best;
}

Window findWindow(Display* display, Window from, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, from, &name) != 0 && name != nullptr) {
        const bool same = title == name;
        XFree(name);
        if (same) return from;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, from, &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found == 0; ++i) found = findWindow(display, children[i], title);
        if (children != nullptr) XFree(children);
    }
    return found;
}

// What a window manager sends when the user closes the window; false when no
// window of that title exists (yet, or any more).
bool requestClose(const std::string& title) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const Window window = findWindow(display, DefaultRootWindow(display), title);
    if (window != 0) sendCloseRequest(display, window);
    XCloseDisplay(display);
    return window != 0;
}

// The X server's own keyboard (XTest): keys reach the game at once, as a user's
// would. A helper program started for each key can take most of a second to
// start on a busy machine; here holds and pauses are timed by the monotonic
// clock in this process.
class ServerKeyboard {
public:
    ServerKeyboard() = default;
    ~ServerKeyboard() {
        if (display != nullptr) XCloseDisplay(display);
    }
    ServerKeyboard(const ServerKeyboard&) = delete;
    ServerKeyboard& operator=(const ServerKeyboard&) = delete;

    // On the display DISPLAY names; false without it or without XTest.
    bool open() {
        if (display == nullptr) display = XOpenDisplay(nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        return display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor);
    }

    // Keys one after the other, each held for about three game steps after a
    // pause (seconds) from the release of the one before.
    bool type(const std::vector<std::pair<std::string, double>>& keys) {
        if (display == nullptr) return false;
        auto released = std::chrono::steady_clock::now();
        for (const auto& key : keys) {
            const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key.first.c_str()));
            if (code == 0) return false;
            std::this_thread::sleep_until(released + std::chrono::microseconds(static_cast<long>(key.second * 1e6)));
            XTestFakeKeyEvent(display, code, True, CurrentTime);
            XSync(display, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            XTestFakeKeyEvent(display, code, False, CurrentTime);
            XSync(display, False);
            released = std::chrono::steady_clock::now();
        }
        return true;
    }
    bool press(const std::string& key) { return type({{key, 0.0}}); }

private:
    Display* display = nullptr;
};

// The game in the source folder with OpenAL Soft writing its stereo mix to a WAV
// file, a data folder of its own and its output in a log, on an X server of its
// own (so no other test's window can take the keyboard or the pointer).
struct GameWithMix {
    privatexserver xserver;
    ServerKeyboard keyboard;  // after the server: closed before it goes
    std::string wav = (scratchDir() / "game.wav").string();
    std::string home = (scratchDir() / "home").string();
    std::string logPath = (scratchDir() / "game.log").string();
    pid_t pid = -1;
    std::string ending;   // how the game ended, once it has
    int exitStatus = -1;  // its exit status (128 + the signal when killed), once it has ended

    ~GameWithMix() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    std::string log() const {
        std::ifstream in(logPath);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Whether the game still runs; one that has ended is reaped, and `ending`
    // and `exitStatus` say how it ended.
    bool running() { return stillRunning(pid, ending, &exitStatus); }

    // What a failed check shows: whether the game still runs or how it ended
    // (its exit status or signal), then its log.
    std::string report() { return childState(pid, ending) + "\n" + log(); }

    // Save files to start from: name (file name in the data folder) and text.
    bool spawn(const std::vector<std::pair<std::string, std::string>>& saves = {}) {
        if (std::getenv("DISPLAY") == nullptr || !xserver.start()) return false;
        // A request about a window that is gone (a game that ended, or is
        // ending) fails the test's check, not the test program.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // The game, the keyboard and the close request all talk to the private server.
        setenv("DISPLAY", xserver.display.c_str(), 1);
        const std::string binary = std::string(ZV_BINARY_DIR) + "/zarvivortane";
        if (::access(binary.c_str(), X_OK) != 0 || ::chdir(ZV_SOURCE_DIR) != 0) return false;
        const std::string conf = (scratchDir() / "game-alsoft.conf").string();
        std::ofstream(conf) << "[general]\ndrivers = wave\nsample-type = int16\nfrequency = " << gameMixRate
                            << "\nchannels = stereo\n[wave]\nfile = " << wav << "\n";
        // The mix of a play before would be read as this one's until the game
        // opens its device.
        std::filesystem::remove(wav);
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home + "/ZarviVortane");
        for (const auto& save : saves) std::ofstream(home + "/ZarviVortane/" + save.first) << save.second;
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        // Under the sanitizers the GL driver stack leaves allocations that the leak
        // checker reports at exit; that belongs to the window tests, not to what
        // these tests listen for. Memory errors still end the game with a failure.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
        const bool spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        return spawned;
    }

    // Bytes of mix written so far (the mix runs in real time).
    uintmax_t mixBytes() const {
        std::error_code ignored;
        const uintmax_t size = std::filesystem::file_size(wav, ignored);
        return size == static_cast<uintmax_t>(-1) ? 0 : size;
    }
    double mixSeconds() const { return static_cast<double>(mixBytes()) / (gameMixRate * 4.0); }

    // Waits until the mix holds `seconds` (it runs in real time; the game's
    // steps may lag behind it on a loaded machine), for `limit` seconds at
    // most; false once the game has ended.
    bool playUntil(double seconds, double limit) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(limit * 1000));
        while (running() && mixSeconds() < seconds && std::chrono::steady_clock::now() < end) sleepMs(10);
        return pid > 0;
    }

    // Waits until start-up has put the window wholly on the screen (it first
    // shows partly off it) and puts the pointer on it: without a window manager
    // the keyboard follows the pointer. False when it never does, or the game
    // has ended.
    bool pointAtWindow() {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) return false;
        Window window = 0;
        for (int k = 0; k < 300 && window == 0 && running(); ++k) {
            window = findWindow(display, DefaultRootWindow(display), "Zarvi Vortane");
            if (window == 0) sleepMs(100);
        }
        int x = 0;
        int y = 0;
        bool placed = false;
        for (int k = 0; k < 240 && window != 0 && !placed && running(); ++k) {
            placed = windowOnScreen(display, window, x, y);
            if (!placed) sleepMs(250);
        }
        if (placed) XWarpPointer(display, None, window, 0, 0, 0, 0, shotWidth / 2, shotHeight / 2);
        XCloseDisplay(display);
        return placed;
    }

    // Closes the window as a window manager would, once it exists, and waits
    // for the game to exit, which closes the audio device and completes the
    // file. A failure says which step went wrong and how the game ended.
    ::testing::AssertionResult closeAndWait() {
        bool closed = false;
        for (int k = 0; k < 200 && !closed && running(); ++k) {
            closed = requestClose("Zarvi Vortane");
            if (!closed) sleepMs(50);
        }
        if (closed) {
            const int status = waitForExit(pid, 30, &ending);
            if (status >= 0) exitStatus = status;
        }
        if (closed && pid <= 0 && exitStatus == 0) return ::testing::AssertionSuccess();
        const char* what = !closed   ? (pid > 0 ? "no window to close in 10 s" : "it had ended before it was closed")
                           : pid > 0 ? "it did not end within 30 s of the close"
                                     : "it failed on the close";
        return ::testing::AssertionFailure() << what << "; " << report();
    }
};

// The game with a stored name and the tutorial done (the title comes up, and
// a run starts at once), its window on the screen, the pointer on it and the
// keyboard ready.
void startReadyToPlay(GameWithMix& game) {
    ASSERT_TRUE(game.spawn({{"settings.dat", "<SETTINGS>\n    <username>TESTER</username>\n</SETTINGS>\n"},
                            {"zarvort.dat", "<VARIABLES>\n    <tutorialflag>1</tutorialflag>\n</VARIABLES>\n"}}))
        << "needs an X display (run under xvfb-run) and the game binary";
    ASSERT_TRUE(game.pointAtWindow()) << "the window never came on the screen whole; " << game.report();
    ASSERT_TRUE(game.keyboard.open()) << "no XTest on the X server";
}

}  // namespace

// The title, a run from the ring and three more from the game-over view, each
// ended by the walls: the mix the player hears reads -25 to -16 LUFS (integrated,
// as broadcast and games are measured) and never holds full scale for three
// samples in a row.
TEST(GameAudio, TheTitleAndAFewRunsPlayAtAGamesLoudnessWithoutClipping) {
    GameWithMix game;
    ASSERT_NO_FATAL_FAILURE(startReadyToPlay(game));
    auto playUntil = [&](double seconds) { game.playUntil(seconds, 60.0); };
    playUntil(4.0);  // the title music and its voice
    ASSERT_TRUE(game.keyboard.press("space"));  // "START GAME": the ring
    playUntil(5.0);
    ASSERT_TRUE(game.keyboard.press("space"));  // the first level
    for (int run = 1; run <= 3; ++run) {
        playUntil(5.0 + 8.0 * run);  // the walls end an idle run within a few seconds
        ASSERT_TRUE(game.keyboard.press("space"));  // again, from the game-over view
    }
    playUntil(30.0);
    ASSERT_TRUE(game.closeAndWait());

    // A run that ended set the level's best time.
    std::ifstream records(game.home + "/ZarviVortane/zarvort.dat");
    const std::string saved((std::istreambuf_iterator<char>(records)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved.find("<besttime0>0</besttime0>"), std::string::npos) << "no run was played\n" << saved;
    EXPECT_NE(saved.find("<besttime0>"), std::string::npos) << saved;

    const Wav mix = readWav(game.wav);
    ASSERT_EQ(mix.channels, 2) << game.report();
    ASSERT_GT(mix.frames(), static_cast<size_t>(gameMixRate * 25)) << game.report();
    loudness::Meter meter(2, mix.rate);
    for (size_t i = 0; i < mix.frames(); ++i) {
        const float frame[2] = {mix.samples[2 * i] / 32768.0f, mix.samples[2 * i + 1] / 32768.0f};
        meter.add(frame);
    }
    const double lufs = meter.integrated();
    int peak = 1;
    for (int16_t v : mix.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    RecordProperty("lufs", std::to_string(lufs));
    RecordProperty("peak_dBFS", std::to_string(20.0 * std::log10(peak / 32768.0)));
    EXPECT_GE(lufs, -25.0);
    EXPECT_LE(lufs, -16.0);
    EXPECT_LT(loudness::longestFullScaleRun(mix.samples, mix.channels), 3u);
}

namespace {

// A music start the game makes: the track, the start points it may choose
// from, and the stretch of the mix (seconds) from the keys that bring it to
// the keys that end it. A fast restart comes while the track before still
// fades out (that fade must then end, and not stop the new track).
struct MusicStart {
    int track = 0;
    std::vector<int32_t> points;
    double from = 0.0;
    double to = 0.0;
    const char* what = "";
    bool fastRestart = false;
};

// Where a start was found: the frame of the mix at which the track's `point`
// sounds.
struct FoundStart {
    size_t at = 0;
    int32_t point = 0;
    double score = -1.0;
};

size_t frames(double ms) { return static_cast<size_t>(ms * gameMixRate / 1000.0); }
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}
std::string mixTime(size_t frame) { return secondsText(static_cast<double>(frame) / gameMixRate) + " s"; }

// A track's side, (left - right) / 2. The cues are mono sources at the
// listener, the same on both sides, so the side of the mix holds the music
// alone.
std::vector<float> sideOf(const Channels& channels) {
    std::vector<float> side(channels.at(0).size());
    for (size_t i = 0; i < side.size(); ++i) side[i] = (channels[0][i] - channels.at(1)[i]) / 2;
    return side;
}

constexpr double fullGain = 0.70710677;  // a music channel's gain at volume 1

// One stretch of the mix's side around a music start, as the track before
// and the track starting: each at a gain that may change evenly across the
// stretch (a ramp), the one starting silent before its start frame.
struct WindowFit {
    double beforeFirst = 0.0, beforeLast = 0.0;  // the track before: gain at the stretch's ends
    double startingFirst = 0.0;                  // the track starting: gain at the stretch's start
    double modelRms = 0.0;                       // the two tracks as fitted
    double beforeRms = 0.0;                      // the track before as it sounds at full gain
    double residualRms = 0.0;                    // what they leave unexplained
};

// `before` is heard at frame t from its frame t + beforeShift; `starting`
// from its frame startingFrom at frame `at`.
WindowFit fitWindow(const std::vector<float>& heard, size_t from, size_t length, const std::vector<float>* before,
                    long beforeShift, const std::vector<float>& starting, size_t startingFrom, size_t at) {
    std::vector<std::vector<float>> parts(4, std::vector<float>(length, 0.0f));
    for (size_t i = 0; i < length; ++i) {
        const float ramp = (static_cast<float>(i) + 0.5f) / static_cast<float>(length) - 0.5f;
        const long b = static_cast<long>(from + i) + beforeShift;
        if (before != nullptr && b >= 0 && b < static_cast<long>(before->size())) {
            parts[0][i] = (*before)[static_cast<size_t>(b)];
            parts[1][i] = ramp * parts[0][i];
        }
        if (from + i >= at && startingFrom + from + i - at < starting.size()) {
            parts[2][i] = starting[startingFrom + from + i - at];
            parts[3][i] = ramp * parts[2][i];
        }
    }
    const Fit fit = fitParts(heard, from, parts);
    WindowFit out;
    out.beforeFirst = fit.gains[0] - fit.gains[1] / 2;
    out.beforeLast = fit.gains[0] + fit.gains[1] / 2;
    out.startingFirst = fit.gains[2] - fit.gains[3] / 2;
    out.residualRms = fit.residualRms;
    double squares = 0.0, beforeSquares = 0.0;
    for (size_t i = 0; i < length; ++i) {
        double v = 0.0;
        for (size_t j = 0; j < parts.size(); ++j) v += fit.gains[j] * parts[j][i];
        squares += v * v;
        beforeSquares += static_cast<double>(parts[0][i]) * parts[0][i];
    }
    out.modelRms = std::sqrt(squares / static_cast<double>(length));
    out.beforeRms = fullGain * std::sqrt(beforeSquares / static_cast<double>(length));
    return out;
}


// The best place in heard[from, to) of a start of `track` from any of
// `points`: a 300 ms stretch of the track, from 0.1 s after the start point
// and from every 0.4 s after that, lined up with the mix. A fade-in bends the
// shape of a stretch it falls in; the title's comes late when start-up holds
// the game's steps, and a later stretch finds that start all the same.
FoundStart findStart(const std::vector<float>& heard, const std::vector<float>& track,
                     const std::vector<int32_t>& points, size_t from, size_t to) {
    FoundStart found;
    const size_t length = frames(300);
    to = std::min(to, heard.size());
    for (int32_t point : points) {
        const size_t p = frames(point);
        for (size_t lead = frames(100); from + lead + length < to && p + lead + length <= track.size();
             lead += frames(400)) {
            const std::vector<float> pattern(track.begin() + static_cast<long>(p + lead),
                                             track.begin() + static_cast<long>(p + lead + length));
            const Match match = bestMatchLong(heard, pattern, from + lead, to - length + 1);
            if (match.score > found.score) found = {match.offset - std::min(match.offset, lead), point, match.score};
        }
    }
    return found;
}

// The gain the track is heard at over `length` frames of the mix's side from
// frame `at`, lined up with the track from its frame `trackFrom`.
double heardGain(const std::vector<float>& heard, const std::vector<float>& track, size_t trackFrom, size_t at,
                 size_t length) {
    const std::vector<std::vector<float>> parts = {std::vector<float>(
        track.begin() + static_cast<long>(trackFrom), track.begin() + static_cast<long>(trackFrom + length))};
    return fitParts(heard, at, parts).gains[0];
}

// What a look at one start came to.
struct Verdict {
    bool judged = false;     // its checks ran; `failures` holds what they found
    bool offCourse = false;  // the game went elsewhere than the keys meant: later starts cannot be judged
    std::string why;         // why it was not judged, or how the game went off course: what was heard
    std::vector<std::string> failures;
};

// The starts of one play, looked at in order: each needs to know where the
// track before it was heard.
class StartJudge {
public:
    StartJudge(const std::vector<float>& heard, const std::vector<float>* tracks) : heard(heard), tracks(tracks) {}

    Verdict judge(const MusicStart& start, const MusicStart* startBefore) {
        Verdict verdict;
        const std::vector<float>& track = tracks[start.track];
        const size_t from = static_cast<size_t>(start.from * gameMixRate);
        const size_t to = static_cast<size_t>(start.to * gameMixRate);
        const std::string keys = "its keys went at " + mixTime(from) + ", the next at " + mixTime(to);
        const FoundStart found = findStart(heard, track, start.points, from, to);
        const bool heardBefore = previousHeard && startBefore != nullptr;
        previousHeard = false;
        if (found.score <= 0.8) {
            // Keys that came late put a start later, or take the game elsewhere
            // (a run that meets the walls ends in the game-over view, where the
            // keys meant for a run lead to the title, and Escape there quits).
            const FoundStart later = findStart(heard, track, start.points, from, heard.size());
            if (later.score > 0.8) {
                verdict.offCourse = later.at >= to;
                verdict.why = "heard from " + mixTime(later.at) + ", too late to judge: " + keys;
                previous = later;
                previousHeard = !verdict.offCourse;
                return verdict;
            }
            if (heard.size() < to) {
                verdict.offCourse = true;
                verdict.why = "the game had ended at " + mixTime(heard.size()) + ", before the keys that end it";
                return verdict;
            }
            verdict.judged = true;
            verdict.failures.push_back("the track is not heard between its keys (" + keys + "); best match " +
                                       secondsText(found.score) + " at " + mixTime(found.at));
            return verdict;
        }
        const std::string place = "heard from its " + std::to_string(found.point) + " ms at " + mixTime(found.at);

        // Where the track before is heard (found from its own start, then
        // checked on the stretch just before this one's cut: a queue that ran
        // dry would have moved it).
        const std::vector<float>* before = heardBefore ? &tracks[startBefore->track] : nullptr;
        long beforeShift = heardBefore ? static_cast<long>(frames(previous.point)) - static_cast<long>(previous.at) : 0;
        const long earlier = static_cast<long>(found.at) - static_cast<long>(frames(450));
        const long predicted = earlier + beforeShift;
        if (before != nullptr && earlier >= 0 && predicted > static_cast<long>(frames(50))) {
            const std::vector<float> pattern(heard.begin() + earlier, heard.begin() + earlier + frames(200));
            // A track that had ended already matches nothing, and stays put.
            const Match match = bestMatch(*before, pattern, static_cast<size_t>(predicted) - frames(50),
                                          static_cast<size_t>(predicted) + frames(50));
            if (match.score > 0.95) beforeShift += static_cast<long>(match.offset) - predicted;
        }
        previous = found;
        previousHeard = true;

        // A fast restart needs the track before still fading out at its cut;
        // keys that came late leave it a start from silence.
        if (start.fastRestart) {
            // Without the start before it (that one failed, and says so) there
            // is nothing to judge it by, and nothing to play again for.
            if (before == nullptr) {
                verdict.judged = true;
                return verdict;
            }
            // The same track restarted waits for its own ramp-out (a mix or
            // two) before it sounds again; another starts at once.
            size_t silentMs = 600;
            for (size_t ms = 10; ms <= 600 && ms <= found.at * 1000 / gameMixRate; ms += 10) {
                const WindowFit fit = fitWindow(heard, found.at - frames(ms), frames(10), before, beforeShift, track,
                                                frames(found.point), found.at);
                if ((fit.beforeFirst + fit.beforeLast) / 2 >= fullGain / 100) {
                    silentMs = ms - 10;
                    break;
                }
            }
            if (silentMs > 200) {
                verdict.why = place + ", with the track before silent for the " + std::to_string(silentMs) +
                              " ms before it: its fade-out was over; " + keys;
                return verdict;
            }
        }
        verdict.judged = true;

        // From 250 ms before the start to 100 ms after, in 5 ms stretches: the
        // worst of each kind.
        const size_t stretch = frames(5);
        const double lsb = 1.0 / 32768;
        double worstLeftover = 0.0, largestDrop = 0.0, firstGain = 0.0, laterGain = 0.0;
        long leftoverAt = 0, dropAt = 0;
        WindowFit last;
        bool haveLast = false;
        for (long w = -50; w < 20; ++w) {
            const long at = static_cast<long>(found.at) + w * static_cast<long>(stretch);
            if (at < 0) continue;
            const WindowFit fit = fitWindow(heard, static_cast<size_t>(at), stretch, before, beforeShift, track,
                                            frames(found.point), found.at);
            // Nothing but the two tracks (a ramp bends a gain within a stretch,
            // which its straight line follows only roughly).
            const double leftover = fit.residualRms / (2 * lsb + 0.03 * fit.modelRms + 0.02 * fit.beforeRms);
            if (leftover > worstLeftover) {
                worstLeftover = leftover;
                leftoverAt = w * 5;
            }
            // How far the track before falls within this stretch, or from the
            // last one's end to this one's start.
            double drop = fit.beforeFirst - fit.beforeLast;
            if (haveLast) drop = std::max(drop, last.beforeLast - fit.beforeFirst);
            if (drop > largestDrop) {
                largestDrop = drop;
                dropAt = w * 5;
            }
            if (w == 0) firstGain = fit.startingFirst;
            laterGain = fit.startingFirst;
            last = fit;
            haveLast = true;
        }
        if (worstLeftover > 1.0)
            verdict.failures.push_back("sound that is neither track at " + std::to_string(leftoverAt) +
                                       " ms from the start (" + secondsText(worstLeftover) +
                                       " of what is allowed): a leftover before it or a jump; " + place);
        // A ramp over the library's mix (23 ms here) falls a fifth of the full
        // gain in 5 ms; a cut falls all of it.
        if (largestDrop > 0.4 * fullGain)
            verdict.failures.push_back("the track before falls by " + secondsText(largestDrop / fullGain) +
                                       " of its full gain within 5 ms, " + std::to_string(dropAt) +
                                       " ms from the start: a cut, not a ramp; " + place);
        // The track sounds from its start frame on, fading in: never louder
        // there than 100 ms later.
        if (!(firstGain > fullGain / 60) || firstGain > laterGain + 0.01 * fullGain)
            verdict.failures.push_back("at its first frame the track is heard at " + secondsText(firstGain / fullGain) +
                                       " of its full gain, 100 ms later at " + secondsText(laterGain / fullGain) +
                                       ": it does not fade in from its start; " + place);

        // Then, until the keys that end it, the track fades in and goes on
        // from its start point at full volume: a fade-out left running would
        // stop it, a gap or a jump would take it away for a while. Only a run
        // can end on its own, on the walls, and not sooner than 2.2 s in
        // (139 steps of an idle run).
        std::vector<double> gains;
        const size_t held = frames(100);
        for (size_t afterMs = 100; found.at + frames(afterMs) + held <= std::min(to, heard.size()); afterMs += 100) {
            const size_t trackFrom = frames(found.point) + frames(afterMs);
            if (trackFrom + held > track.size()) break;
            gains.push_back(heardGain(heard, track, trackFrom, found.at + frames(afterMs), held));
        }
        double loudest = 0.0;
        bool full = false;
        for (size_t i = 0; i < gains.size(); ++i) {
            loudest = std::max(loudest, gains[i]);
            full = full || gains[i] >= 0.9 * fullGain;
            if (loudest < fullGain / 10 || gains[i] >= 0.8 * loudest) continue;
            const size_t afterMs = 100 * (i + 1);
            if (start.track != 0 && full && afterMs >= 2000 && fadingOut(gains, i)) {
                verdict.offCourse = true;
                verdict.why = "the run's music faded out on its own " + secondsText(afterMs / 1000.0) +
                              " s after its start, before the keys that end it: it met the walls; " + keys;
            } else {
                verdict.failures.push_back("the track is heard at " + secondsText(gains[i] / fullGain) +
                                           " of its full gain " + std::to_string(afterMs) + " ms after its start, at " +
                                           secondsText(loudest / fullGain) +
                                           " before: it stopped or left its place; " + place);
            }
            return verdict;
        }
        if (!full && verdict.failures.empty()) {
            verdict.judged = false;
            verdict.why = place + ", still fading in at " + secondsText(loudest / fullGain) +
                          " of its full gain when the keys that end it came: its fade-in came late; " + keys;
        }
        return verdict;
    }

private:
    // Whether the gains from a little before `i` on fall as a fade-out does
    // (1/45 of the full gain a step, 0.14 of it in 100 ms): evenly, never
    // rising and never by a step as large as a stop or a jump.
    static bool fadingOut(const std::vector<double>& gains, size_t i) {
        for (size_t j = i >= 2 ? i - 1 : 1; j < std::min(gains.size(), i + 4); ++j)
            if (gains[j] > gains[j - 1] + 0.05 * fullGain || gains[j - 1] - gains[j] > 0.3 * fullGain) return false;
        return true;
    }

    const std::vector<float>& heard;
    const std::vector<float>* tracks;
    FoundStart previous;
    bool previousHeard = false;
};

// The title as the game opens it: the menu music fades in over 30 gains, a
// step each, and is full from the 29th step on; the title voice waits 45 steps
// and plays on the 46th, 17 steps after the music is full.
constexpr double gameStepMs = 16.0;
constexpr int voiceStepsAfterFull = 17;
// The library mixes 1024 frames at a time (its default period): a change or a
// play made by the game is heard from the next mix on.
constexpr double mixMs = 1024 * 1000.0 / gameMixRate;

// The title's mix (side and mid) up to the frame at which its window was closed:
// the music from wherever start-up put it, its fade-in, and the voice timed from
// the fade-in's end as heard. A voice later than the game's loop allows when it
// keeps within ten steps of the clock (the most it catches up at once), or not
// heard at all, came late, and is not judged.
Verdict judgeTitle(const std::vector<float>& side, const std::vector<float>& mid, const std::vector<float>& track,
                   const std::vector<float>& voice, size_t closedAt) {
    Verdict verdict;
    verdict.judged = true;
    const FoundStart found = findStart(side, track, {0}, 0, side.size());
    if (found.score <= 0.8) {
        verdict.failures.push_back("the title music is not in the mix: best match " + secondsText(found.score) +
                                   " at " + mixTime(found.at));
        return verdict;
    }
    const std::string place = "the title music heard from " + mixTime(found.at);

    // Its gain in 10 ms stretches: full from the first above the fade-in's last
    // step but one (29.5 of 30), and at least 0.9 of full from then until the
    // close.
    const size_t stretch = frames(10);
    const size_t notYet = static_cast<size_t>(-1);
    size_t full = notYet;
    double gain = 0.0;
    for (size_t at = found.at; at + stretch <= std::min(closedAt, side.size()) && at + stretch - found.at <= track.size();
         at += stretch) {
        gain = heardGain(side, track, at - found.at, at, stretch);
        if (full == notYet && gain > 29.5 / 30 * fullGain) full = at;
        if (full != notYet && gain < 0.9 * fullGain) {
            verdict.failures.push_back("the title music is heard at " + secondsText(gain / fullGain) +
                                       " of its full gain at " + mixTime(at) + ", after its fade-in ended at " +
                                       mixTime(full) + ": it stopped or left its place; " + place);
            return verdict;
        }
    }
    if (full == notYet) {
        verdict.judged = false;
        verdict.why = place + ", still fading in at " + secondsText(gain / fullGain) +
                      " of its full gain when the window was closed at " + mixTime(closedAt) + ": its fade-in came late";
        return verdict;
    }
    const std::string fadeIn = place + ", full from " + mixTime(full);

    // The voice's loudest 0.2 s, looked for in the mid at a quarter of the rate.
    const std::vector<float> mid4 = decimate4(mid), voice4 = decimate4(voice);
    const size_t window4 = frames(200) / 4;
    const size_t voiceAt4 = loudestStretch(voice4, window4, voice4.size());
    const std::vector<float> pattern(voice4.begin() + static_cast<long>(voiceAt4),
                                     voice4.begin() + static_cast<long>(voiceAt4 + window4));
    const Match match = bestMatch(mid4, pattern, 0, mid4.size());
    // 17 steps take 272 ms; 432 ms when the loop is ten steps behind at the
    // voice; and the voice waits for the next mix.
    const double latestMs = (voiceStepsAfterFull + 10) * gameStepMs + mixMs;
    const std::string late = ": 17 steps take " + std::to_string(static_cast<int>(voiceStepsAfterFull * gameStepMs)) +
                             " ms, and no more than " + std::to_string(static_cast<int>(latestMs)) +
                             " ms while the game's steps keep within ten of the clock; ";
    // Not heard by the end of the mix, it came late or not at all: a game that
    // fell behind can take any time over the 17 steps.
    if (match.score <= 0.5) {
        verdict.judged = false;
        verdict.why = "the title voice is not heard in the mix, which ends " +
                      std::to_string(static_cast<long>((mid.size() - full) * 1000 / gameMixRate)) +
                      " ms after the music is full (best match " + secondsText(match.score) + ")" + late +
                      "it came late, or not at all; " + fadeIn;
        return verdict;
    }
    const long voiceStart = static_cast<long>(4 * match.offset) - static_cast<long>(4 * voiceAt4);
    const double afterFullMs = static_cast<double>(voiceStart - static_cast<long>(full)) * 1000.0 / gameMixRate;
    const std::string heard = "the title voice is heard from " + mixTime(static_cast<size_t>(std::max(0L, voiceStart))) +
                              ", " + std::to_string(static_cast<int>(std::lround(afterFullMs))) +
                              " ms after the music is full";
    // Played after the last step of the fade-in, it is heard in that step's mix at the soonest.
    if (afterFullMs < -mixMs)
        verdict.failures.push_back(heard + ": it came before the fade-in's last step, not 45 steps in; " + fadeIn);
    else if (afterFullMs > latestMs) {
        verdict.judged = false;
        verdict.why = heard + late + "the game's steps or its mix fell behind the clock; " + fadeIn;
    }
    return verdict;
}

}  // namespace

// The title as the game opens, however late a busy machine makes its start:
// the title music, found from wherever start-up put it, fades in to full volume
// and holds it until the close; the title voice comes 45 steps in, 17 steps
// after the fade-in's last, timed by the fade-in as heard. A title whose
// fade-in or voice came later than the game's loop allows when it keeps pace
// is said so, and played again, up to three plays.
TEST(GameAudio, TheGameWritesTheTitleMusicAndTheTitleVoiceFortyFiveStepsIn) {
    int rate = 0, voiceRate = 0;
    const std::vector<float> track =
        sideOf(decodeFile(std::string(ZV_SOURCE_DIR) + "/data/music/music0.dat", rate, 20.0));
    const std::vector<float> voice = decodeMono(std::string(ZV_SOURCE_DIR) + "/data/sounds/zarvivortane.ogg", voiceRate);
    ASSERT_EQ(rate, gameMixRate);
    ASSERT_EQ(voiceRate, gameMixRate);
    const int plays = 3;
    std::string unjudged;
    for (int play = 1; play <= plays; ++play) {
        GameWithMix game;
        ASSERT_TRUE(game.spawn()) << "needs an X display (run under xvfb-run) and the game binary";
        // Let the title run until the mix holds five seconds (the mix runs in
        // real time, the game's steps may lag behind it on a loaded machine),
        // then close.
        game.playUntil(5.0, 30.0);
        const double secondsAtClose = game.mixSeconds();
        ASSERT_TRUE(game.closeAndWait());

        const Wav mix = readWav(game.wav);
        ASSERT_EQ(mix.channels, 2) << game.report();
        ASSERT_EQ(mix.rate, gameMixRate);
        ASSERT_GT(mix.frames(), static_cast<size_t>(gameMixRate * 5))
            << "the title ran for five seconds; closed at " << secondsAtClose << " s; " << game.report();
        std::vector<float> side(mix.frames()), mid(mix.frames());
        for (size_t i = 0; i < side.size(); ++i) {
            side[i] = (mix.samples[2 * i] - mix.samples[2 * i + 1]) / 65536.0f;
            mid[i] = (mix.samples[2 * i] + mix.samples[2 * i + 1]) / 65536.0f;
        }
        const Verdict verdict = judgeTitle(side, mid, track, voice, static_cast<size_t>(secondsAtClose * gameMixRate));
        for (const std::string& failure : verdict.failures) ADD_FAILURE() << "play " << play << ": " << failure;
        if (verdict.judged) return;
        unjudged = "play " + std::to_string(play) + ": " + verdict.why;
        if (play < plays) std::cout << "[ note ] " << unjudged << "; playing again" << std::endl;
    }
    ADD_FAILURE() << "the title could not be judged in " << plays << " plays; " << unjudged;
}

// What a player hears at every retry, from the real game: the title, the stage
// select, runs from the ring and from the game-over view (which draws its start
// point), their returns to the stage select, and runs started so fast that the
// run before's music still fades out: Escape, Escape to the ring and Space on
// the same level or, with the ring turned, on another. Every music start sounds
// its own track from its start point from its first sound on: no other audio
// before it, no jump after it; a track cut by another ramps out; a track fades
// in from its first sound and then sounds at full volume until the keys that
// end it.
//
// The keys go by the mix's clock. On a busy machine they can still come late
// (or the run before meets the walls first): a start that cannot be judged then
// is said so, and the whole play is made again, up to three plays; the starts
// judged once are not judged again.
TEST(GameAudio, EveryMusicStartSoundsItsTrackFromItsStartPointAndEveryCutRampsOut) {
    int rate = 0;
    const std::string music = std::string(ZV_SOURCE_DIR) + "/data/music/music";
    const std::vector<float> tracks[3] = {sideOf(decodeFile(music + "0.dat", rate, 20.0)),
                                          sideOf(decodeFile(music + "1.dat", rate, 120.0)),
                                          sideOf(decodeFile(music + "2.dat", rate, 20.0))};
    ASSERT_EQ(rate, gameMixRate);
    const std::vector<int32_t> fromTheTop = {0};
    const size_t startCount = 11;
    std::vector<bool> judged(startCount, false);
    std::vector<std::string> names(startCount), unjudged(startCount);
    const int plays = 3;
    for (int play = 1; play <= plays; ++play) {
        GameWithMix game;
        std::vector<double> presses;
        ASSERT_NO_FATAL_FAILURE(startReadyToPlay(game));
        // Each key waits until the mix has run on `after` seconds from the last;
        // the mix time of every press bounds the search for the music start it
        // brings. The mix begins with the first sound loaded, the title music
        // once all are. A game that has ended (keys that came late can take it
        // to the title, where Escape quits) gets no more keys.
        auto playUntil = [&](double seconds) { game.playUntil(seconds, 12.0); };
        double last = game.mixSeconds();
        auto typed = [&](const std::vector<std::pair<std::string, double>>& keys, double after) {
            playUntil(last + after);
            last = game.mixSeconds();
            presses.push_back(last);
            return !game.running() || game.keyboard.type(keys);
        };
        auto press = [&](const std::string& key, double after) { return typed({{key, 0.0}}, after); };
        // A run ended by Escape goes to the game-over view, where the menu music
        // starts again about 1.3 s later. An idle run meets the walls 2.2 s in at
        // the soonest: every run here ends sooner, by its keys.
        ASSERT_TRUE(press("space", 2.0));   // 0: the title's "START GAME": the ring
        ASSERT_TRUE(press("space", 0.4));   // 1: run 1
        ASSERT_TRUE(press("Escape", 1.6));  // 2: it ends
        ASSERT_TRUE(press("Escape", 3.0));  // 3: back to the ring
        ASSERT_TRUE(press("space", 0.4));   // 4: run 2, from the top again
        ASSERT_TRUE(press("Escape", 1.6));  // 5
        ASSERT_TRUE(press("space", 3.0));   // 6: run 3, from the game-over view: a drawn start point
        ASSERT_TRUE(press("Escape", 1.6));  // 7
        ASSERT_TRUE(press("Escape", 3.0));  // 8: back to the ring
        ASSERT_TRUE(press("space", 0.4));   // 9: run 4
        // Escape begins the run's 46-step fade-out (0.74 s). The ring takes Escape
        // from the tenth step on; a turn of it takes ten steps.
        // 10: run 5, the same level within the fade-out, about 0.4 s into the keys
        ASSERT_TRUE(typed({{"Escape", 0.0}, {"Escape", 0.22}, {"space", 0.06}}, 1.6));
        // 11: run 6, another level once the fade-out is over; the ring turns from
        // the first level to the second. Run 5 has been heard for 1.8 s.
        ASSERT_TRUE(typed({{"Escape", 0.0}, {"Escape", 0.22}, {"Right", 0.9}, {"space", 0.21}}, 2.2));
        // 12: run 7, another level (the first again) within the fade-out; run 6
        // started about 1.5 s into the keys before.
        ASSERT_TRUE(typed({{"Escape", 0.0}, {"Escape", 0.22}, {"Left", 0.06}, {"space", 0.21}}, 1.5 + 1.5));
        // Run 7 starts about 0.7 s into its keys, and is heard for 1.8 s.
        playUntil(last + 0.7 + 1.8);
        presses.push_back(game.mixSeconds());
        if (game.running())
            ASSERT_TRUE(game.closeAndWait());
        else
            ASSERT_EQ(game.exitStatus, 0) << "the game ended before the play was over; " << game.report();

        const Wav mix = readWav(game.wav);
        ASSERT_EQ(mix.channels, 2) << game.report();
        ASSERT_EQ(mix.rate, gameMixRate);
        std::vector<float> heard(mix.frames());
        for (size_t i = 0; i < heard.size(); ++i) heard[i] = (mix.samples[2 * i] - mix.samples[2 * i + 1]) / 65536.0f;

        const MusicStart starts[startCount] = {
            {0, fromTheTop, 0.0, presses[1], "the title"},
            {1, fromTheTop, presses[1], presses[2], "run 1, from the ring"},
            {0, fromTheTop, presses[2], presses[4], "its game-over view"},
            {1, fromTheTop, presses[4], presses[5], "run 2, from the ring"},
            {0, fromTheTop, presses[5], presses[6], "its game-over view"},
            {1, {0, 27477, 80410, 110000}, presses[6], presses[7], "run 3, from the game-over view"},
            {0, fromTheTop, presses[7], presses[9], "its game-over view"},
            {1, fromTheTop, presses[9], presses[10], "run 4, from the ring"},
            {1, fromTheTop, presses[10], presses[11], "run 5, the same level within the fade-out", true},
            {2, fromTheTop, presses[11], presses[12], "run 6, another level after the fade-out"},
            {1, fromTheTop, presses[12], presses[13], "run 7, another level within the fade-out", true},
        };
        StartJudge judge(heard, tracks);
        std::string offCourse;
        for (size_t k = 0; k < startCount; ++k) {
            const std::string& name = names[k] = "start " + std::to_string(k) + " (" + starts[k].what + ")";
            if (!offCourse.empty()) {
                if (!judged[k]) unjudged[k] = "play " + std::to_string(play) + ": " + offCourse;
                continue;
            }
            const Verdict verdict = judge.judge(starts[k], k > 0 ? &starts[k - 1] : nullptr);
            if (verdict.offCourse) offCourse = "the game went elsewhere at " + name + ": " + verdict.why;
            if (judged[k]) continue;
            if (!verdict.judged) {
                unjudged[k] = "play " + std::to_string(play) + ": " + verdict.why;
                continue;
            }
            judged[k] = true;
            for (const std::string& failure : verdict.failures)
                ADD_FAILURE() << name << ", play " << play << ": " << failure;
        }
        std::string notes;
        for (size_t k = 0; k < startCount; ++k)
            if (!judged[k]) notes += "\n  " + names[k] + ": " + unjudged[k];
        if (notes.empty()) break;
        if (play < plays) std::cout << "[ note ] play " << play << " could not judge every start; playing again:" << notes << std::endl;
    }
    for (size_t k = 0; k < startCount; ++k)
        if (!judged[k]) ADD_FAILURE() << names[k] << " could not be judged in " << plays << " plays; " << unjudged[k];
}
