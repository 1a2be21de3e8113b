// The game binary with OpenAL Soft writing its mix to a file: the title music
// starts with the game, and the title voice follows 45 steps in; the title and a
// few runs play at a loudness players expect, never clipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audiotestkit.h"
#include "loudnesskit.h"
#include "matchkit.h"

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>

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
// window of that title exists yet.
bool requestClose(const std::string& title) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const Window window = findWindow(display, DefaultRootWindow(display), title);
    if (window != 0) sendCloseRequest(display, window);
    XCloseDisplay(display);
    return window != 0;
}

// The game in the source folder with OpenAL Soft writing its stereo mix to a WAV
// file, a data folder of its own and its output in a log, on an X server of its
// own (so no other test's window can take the keyboard or the pointer).
struct GameWithMix {
    privatexserver xserver;
    std::string wav = (scratchDir() / "game.wav").string();
    std::string home = (scratchDir() / "home").string();
    std::string logPath = (scratchDir() / "game.log").string();
    pid_t pid = -1;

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

    // Save files to start from: name (file name in the data folder) and text.
    bool spawn(const std::vector<std::pair<std::string, std::string>>& saves = {}) {
        if (std::getenv("DISPLAY") == nullptr || !xserver.start()) return false;
        // The game, xdotool and the close request all talk to the private server.
        setenv("DISPLAY", xserver.display.c_str(), 1);
        const std::string binary = std::string(ZV_BINARY_DIR) + "/zarvivortane";
        if (::access(binary.c_str(), X_OK) != 0 || ::chdir(ZV_SOURCE_DIR) != 0) return false;
        const std::string conf = (scratchDir() / "game-alsoft.conf").string();
        std::ofstream(conf) << "[general]\ndrivers = wave\nsample-type = int16\nfrequency = " << gameMixRate
                            << "\nchannels = stereo\n[wave]\nfile = " << wav << "\n";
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

    // Closes the window as a window manager would, once it exists; true when the
    // game then exits normally, which closes the audio device and completes the file.
    bool closeAndWait() {
        bool closed = false;
        for (int k = 0; k < 200 && !closed; ++k) {
            closed = requestClose("Zarvi Vortane");
            if (!closed) sleepMs(50);
        }
        int status = -1;
        for (int k = 0; k < 600 && pid > 0; ++k) {
            if (::waitpid(pid, &status, WNOHANG) == pid) pid = -1;
            else sleepMs(50);
        }
        return closed && pid == -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

// The X window id of the game, found by its title with xdotool.
std::string gameWindow() {
    std::string id;
    if (FILE* pipe = popen("env -u LD_PRELOAD timeout 30 xdotool search --sync --onlyvisible --name "
                           "'^Zarvi Vortane$' 2>/dev/null | head -n 1", "r")) {
        char buffer[64] = {};
        if (fgets(buffer, sizeof buffer, pipe) != nullptr) id = buffer;
        pclose(pipe);
    }
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

// Waits until start-up has put the window wholly on the screen (it first shows
// partly off it) and puts the pointer on it: without a window manager the
// keyboard follows the pointer.
bool pointAtWindow(const std::string& id) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const Window window = static_cast<Window>(std::stoul(id));
    int x = 0;
    int y = 0;
    bool placed = false;
    for (int k = 0; k < 240 && !placed; ++k) {
        placed = windowOnScreen(display, window, x, y);
        if (!placed) sleepMs(250);
    }
    if (placed) XWarpPointer(display, None, window, 0, 0, 0, 0, shotWidth / 2, shotHeight / 2);
    XCloseDisplay(display);
    return placed;
}

// One key held for about three game steps.
bool pressKey(const std::string& name) {
    return std::system(("env -u LD_PRELOAD xdotool keydown " + name + " sleep 0.05 keyup " + name).c_str()) == 0;
}

// Keys typed by one xdotool run, so that the pauses between them are not
// lengthened by starting a process: each is held as pressKey holds it, after a
// pause (seconds) from the release of the one before.
bool typeKeys(const std::vector<std::pair<std::string, double>>& keys) {
    std::string command = "env -u LD_PRELOAD xdotool";
    for (const auto& key : keys)
        command += " sleep " + std::to_string(key.second) + " keydown " + key.first + " sleep 0.05 keyup " + key.first;
    return std::system(command.c_str()) == 0;
}

// The game with a stored name and the tutorial done (the title comes up, and
// a run starts at once), its window on the screen and the pointer on it.
void startReadyToPlay(GameWithMix& game) {
    ASSERT_TRUE(game.spawn({{"settings.dat", "<SETTINGS>\n    <username>TESTER</username>\n</SETTINGS>\n"},
                            {"zarvort.dat", "<VARIABLES>\n    <tutorialflag>1</tutorialflag>\n</VARIABLES>\n"}}))
        << "needs an X display (run under xvfb-run) and the game binary";
    const std::string window = gameWindow();
    ASSERT_FALSE(window.empty()) << game.log();
    ASSERT_TRUE(pointAtWindow(window)) << "the window never came on the screen whole\n" << game.log();
}

}  // namespace

TEST(GameAudio, TheGameWritesTheTitleMusicAndTheTitleVoiceFortyFiveStepsIn) {
    GameWithMix game;
    ASSERT_TRUE(game.spawn()) << "needs an X display (run under xvfb-run) and the game binary";
    // Let the title run until the mix holds five seconds (the mix runs in real
    // time, the game's steps may lag behind it on a loaded machine), then close.
    for (int waited = 0; waited < 600 && game.mixSeconds() < 5.0; ++waited) sleepMs(50);
    const double secondsAtClose = game.mixSeconds();
    ASSERT_TRUE(game.closeAndWait()) << game.log();

    const Wav mix = readWav(game.wav);
    ASSERT_EQ(mix.channels, 2) << game.log();
    ASSERT_EQ(mix.rate, gameMixRate);
    ASSERT_GT(mix.frames(), static_cast<size_t>(gameMixRate * 5))
        << "the title ran for five seconds; closed at " << secondsAtClose << " s\n" << game.log();
    std::vector<float> heard(mix.frames());
    for (size_t i = 0; i < heard.size(); ++i) heard[i] = (mix.samples[2 * i] + mix.samples[2 * i + 1]) / 65536.0f;
    const std::vector<float> heard4 = decimate4(heard);

    int musicRate = 0, voiceRate = 0;
    const std::vector<float> music = decodeMono("data/music/music0.dat", musicRate);
    const std::vector<float> voice = decodeMono("data/sounds/zarvivortane.ogg", voiceRate);
    ASSERT_EQ(musicRate, gameMixRate);
    ASSERT_EQ(voiceRate, gameMixRate);
    const size_t window4 = gameMixRate / 4 / 5;  // 0.2 s at the decimated rate
    const size_t second4 = gameMixRate / 4;

    // The music: the loudest tenth of a second of its opening shows up in the
    // first second and a half of the mix. The stretch is taken from the first
    // 0.18 s so that it ends before the title voice can start (36 steps in at the
    // earliest, when the first idle call catches up ten steps): the voice is as
    // loud as the music and would blur the match.
    const std::vector<float> music4 = decimate4(music);
    const size_t musicWindow4 = second4 / 10;
    const size_t musicAt = loudestStretch(music4, musicWindow4, second4 * 18 / 100);
    const std::vector<float> musicPattern(music4.begin() + musicAt, music4.begin() + musicAt + musicWindow4);
    const Match musicMatch = bestMatch(heard4, musicPattern, 0, second4 * 3 / 2);
    EXPECT_GT(musicMatch.score, 0.8) << "the title music is not in the mix";
    const double musicStart = static_cast<double>(musicMatch.offset - std::min(musicMatch.offset, musicAt)) / second4;

    // The voice: its loudest stretch, looked for from the music's start on.
    const std::vector<float> voice4 = decimate4(voice);
    const size_t voiceAt = loudestStretch(voice4, window4, voice4.size());
    const std::vector<float> voicePattern(voice4.begin() + voiceAt, voice4.begin() + voiceAt + window4);
    const size_t from = musicMatch.offset;
    const Match voiceMatch = bestMatch(heard4, voicePattern, from, heard4.size());
    EXPECT_GT(voiceMatch.score, 0.5) << "the title voice is not in the mix";
    const double voiceStart = static_cast<double>(voiceMatch.offset - std::min(voiceMatch.offset, voiceAt)) / second4;

    // 46 steps of 16 ms after start-up: never sooner (the loop catches up at most
    // ten steps at once), later only as far as a slow machine lags.
    const double delay = voiceStart - musicStart;
    EXPECT_GT(delay, 0.45) << "music at " << musicStart << " s, voice at " << voiceStart << " s";
    EXPECT_LT(delay, 4.0) << "music at " << musicStart << " s, voice at " << voiceStart << " s";
}

// The title, a run from the ring and three more from the game-over view, each
// ended by the walls: the mix the player hears reads -25 to -16 LUFS (integrated,
// as broadcast and games are measured) and never holds full scale for three
// samples in a row.
TEST(GameAudio, TheTitleAndAFewRunsPlayAtAGamesLoudnessWithoutClipping) {
    GameWithMix game;
    ASSERT_NO_FATAL_FAILURE(startReadyToPlay(game));
    auto playUntil = [&](double seconds) {
        for (int waited = 0; waited < 1200 && game.mixSeconds() < seconds; ++waited) sleepMs(50);
    };
    playUntil(4.0);  // the title music and its voice
    ASSERT_TRUE(pressKey("space"));  // "START GAME": the ring
    playUntil(5.0);
    ASSERT_TRUE(pressKey("space"));  // the first level
    for (int run = 1; run <= 3; ++run) {
        playUntil(5.0 + 8.0 * run);  // the walls end an idle run within a few seconds
        ASSERT_TRUE(pressKey("space"));  // again, from the game-over view
    }
    playUntil(30.0);
    ASSERT_TRUE(game.closeAndWait()) << game.log();

    // A run that ended set the level's best time.
    std::ifstream records(game.home + "/ZarviVortane/zarvort.dat");
    const std::string saved((std::istreambuf_iterator<char>(records)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved.find("<besttime0>0</besttime0>"), std::string::npos) << "no run was played\n" << saved;
    EXPECT_NE(saved.find("<besttime0>"), std::string::npos) << saved;

    const Wav mix = readWav(game.wav);
    ASSERT_EQ(mix.channels, 2) << game.log();
    ASSERT_GT(mix.frames(), static_cast<size_t>(gameMixRate * 25)) << game.log();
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
// from, the stretch of the mix (seconds) it falls in, and for how long after
// it (seconds) the track must go on sounding at full volume (0: not checked).
struct MusicStart {
    int track = 0;
    std::vector<int32_t> points;
    double from = 0.0;
    double to = 0.0;
    const char* what = "";
    double heldFor = 0.0;
};

// Where a start was found: the frame of the mix at which the track's `point`
// sounds.
struct FoundStart {
    size_t at = 0;
    int32_t point = 0;
    double score = -1.0;
};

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

}  // namespace

// What a player hears at every retry, from the real game: the title, the stage
// select, runs from the ring and from the game-over view (which draws its start
// point), their returns to the stage select, and runs started so fast that the
// run before's music still fades out: Escape, Escape to the ring and Space on
// the same level or, with the ring turned, on another. Every music start sounds
// its own track from its start point from its first sound on: no other audio
// before it, no jump after it; a track cut by another ramps out; a track fades
// in from its first sound; a run's track goes on sounding.
TEST(GameAudio, EveryMusicStartSoundsItsTrackFromItsStartPointAndEveryCutRampsOut) {
    GameWithMix game;
    std::vector<double> presses;
    ASSERT_NO_FATAL_FAILURE(startReadyToPlay(game));
    // Each key waits until the mix has run on `after` seconds from the last;
    // the mix time of every press bounds the search for the music start it
    // brings. The mix begins with the first sound loaded, the title music once
    // all are.
    double last = game.mixSeconds();
    auto press = [&](const std::string& key, double after) {
        for (int waited = 0; waited < 1200 && game.mixSeconds() < last + after; ++waited) sleepMs(10);
        last = game.mixSeconds();
        presses.push_back(last);
        return pressKey(key);
    };
    // A run ended by Escape goes to the game-over view, where the menu music
    // starts again about 1.3 s later.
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
    auto typed = [&](const std::vector<std::pair<std::string, double>>& keys, double after) {
        for (int waited = 0; waited < 1200 && game.mixSeconds() < last + after; ++waited) sleepMs(10);
        last = game.mixSeconds();
        presses.push_back(last);
        return typeKeys(keys);
    };
    // 10: run 5, the same level within the fade-out
    ASSERT_TRUE(typed({{"Escape", 0.0}, {"Escape", 0.22}, {"space", 0.06}}, 1.6));
    // 11: run 6, another level once the fade-out is over; the ring turns from
    // the first level to the second.
    ASSERT_TRUE(typed({{"Escape", 0.0}, {"Escape", 0.22}, {"Right", 0.9}, {"space", 0.21}}, 2.6));
    // 12: run 7, another level (the first again) within the fade-out; run 6
    // started about 1.4 s into the keys before.
    ASSERT_TRUE(typed({{"Escape", 0.0}, {"Escape", 0.22}, {"Left", 0.06}, {"space", 0.21}}, 1.6 + 1.4));
    for (int waited = 0; waited < 1200 && game.mixSeconds() < last + 0.64 + 2.4; ++waited) sleepMs(10);
    presses.push_back(game.mixSeconds());
    ASSERT_TRUE(game.closeAndWait()) << game.log();

    const Wav mix = readWav(game.wav);
    ASSERT_EQ(mix.channels, 2) << game.log();
    ASSERT_EQ(mix.rate, gameMixRate);
    std::vector<float> heard(mix.frames());
    for (size_t i = 0; i < heard.size(); ++i) heard[i] = (mix.samples[2 * i] - mix.samples[2 * i + 1]) / 65536.0f;
    int rate = 0;
    const std::vector<float> tracks[3] = {sideOf(decodeFile("data/music/music0.dat", rate, 20.0)),
                                          sideOf(decodeFile("data/music/music1.dat", rate, 120.0)),
                                          sideOf(decodeFile("data/music/music2.dat", rate, 20.0))};
    ASSERT_EQ(rate, gameMixRate);

    const std::vector<int32_t> fromTheTop = {0};
    // Runs 5 and 7 go on for 2.2 s and 2.4 s (when the keys take effect at
    // once); each is checked until 1.7 s after its start.
    const MusicStart starts[] = {
        {0, fromTheTop, 0.0, presses[1], "the title"},
        {1, fromTheTop, presses[1], presses[2], "run 1, from the ring"},
        {0, fromTheTop, presses[2], presses[4], "its game-over view"},
        {1, fromTheTop, presses[4], presses[5], "run 2, from the ring"},
        {0, fromTheTop, presses[5], presses[6], "its game-over view"},
        {1, {0, 27477, 80410, 110000}, presses[6], presses[7], "run 3, from the game-over view"},
        {0, fromTheTop, presses[7], presses[9], "its game-over view"},
        {1, fromTheTop, presses[9], presses[10], "run 4, from the ring"},
        {1, fromTheTop, presses[10], presses[11], "run 5, the same level within the fade-out", 1.6},
        {2, fromTheTop, presses[11], presses[12], "run 6, another level after the fade-out"},
        {1, fromTheTop, presses[12], presses[13], "run 7, another level within the fade-out", 1.6},
    };
    auto frames = [](double ms) { return static_cast<size_t>(ms * gameMixRate / 1000.0); };
    // Each start is found by a stretch of its track from about where the fade-in
    // (30 steps, 0.48 s) ends; the title's may still run then (its steps wait
    // for start-up), which lowers the match but does not move it. The stretches
    // around the start check the place to the frame.
    const size_t lead = frames(500), length = frames(300);
    const size_t stretch = frames(5);
    const double lsb = 1.0 / 32768;
    FoundStart previous;
    bool previousHeard = false;
    for (size_t k = 0; k < std::size(starts); ++k) {
        const MusicStart& start = starts[k];
        const std::vector<float>& track = tracks[start.track];
        FoundStart found;
        for (int32_t point : start.points) {
            const size_t p = frames(point);
            const std::vector<float> pattern(track.begin() + static_cast<long>(p + lead),
                                             track.begin() + static_cast<long>(p + lead + length));
            const Match match = bestMatchLong(heard, pattern, static_cast<size_t>(start.from * gameMixRate),
                                              static_cast<size_t>(start.to * gameMixRate));
            if (match.score > found.score) found = {match.offset - std::min(match.offset, lead), point, match.score};
        }
        SCOPED_TRACE("start " + std::to_string(k) + " (" + start.what + "): track " + std::to_string(start.track) +
                     " from " + std::to_string(found.point) + " ms, heard from " +
                     std::to_string(static_cast<double>(found.at) / gameMixRate) + " s of the mix");
        EXPECT_GT(found.score, 0.8) << "the track is not heard 0.5 s to 0.8 s after any of its start points";
        if (found.score <= 0.8) {
            // The later starts are still checked, with nothing known of what
            // sounds before them.
            previousHeard = false;
            continue;
        }

        // Where the track before is heard (found from its own start, then
        // checked on the stretch just before this one's cut: a queue that ran
        // dry would have moved it).
        const std::vector<float>* before = previousHeard ? &tracks[starts[k - 1].track] : nullptr;
        long beforeShift = k > 0 ? static_cast<long>(frames(previous.point)) - static_cast<long>(previous.at) : 0;
        const long earlier = static_cast<long>(found.at) - static_cast<long>(frames(450));
        const long predicted = earlier + beforeShift;
        if (before != nullptr && earlier >= 0 && predicted > static_cast<long>(frames(50))) {
            const std::vector<float> pattern(heard.begin() + earlier, heard.begin() + earlier + frames(200));
            // A track that had ended already matches nothing, and stays put.
            const Match match = bestMatch(*before, pattern, static_cast<size_t>(predicted) - frames(50),
                                          static_cast<size_t>(predicted) + frames(50));
            if (match.score > 0.95) beforeShift += static_cast<long>(match.offset) - predicted;
        }

        // From 250 ms before the start to 100 ms after, in 5 ms stretches: the
        // worst of each kind.
        double worstLeftover = 0.0, largestDrop = 0.0, firstGain = 0.0, laterGain = 0.0;
        long leftoverAt = 0, dropAt = 0;
        WindowFit last;
        bool haveLast = false;
        for (long w = -50; w < 20; ++w) {
            const long from = static_cast<long>(found.at) + w * static_cast<long>(stretch);
            if (from < 0) continue;
            const WindowFit fit = fitWindow(heard, static_cast<size_t>(from), stretch, before, beforeShift, track,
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
        EXPECT_LE(worstLeftover, 1.0) << "sound that is neither track at " << leftoverAt
                                      << " ms from the start: a leftover before it or a jump";
        // A ramp over the library's mix (23 ms here) falls a fifth of the full
        // gain in 5 ms; a cut falls all of it.
        EXPECT_LE(largestDrop, 0.4 * fullGain) << "the track before falls by " << largestDrop / fullGain
                                               << " of its full gain within 5 ms, " << dropAt << " ms from the start";
        // The track sounds from its start frame on, fading in: never louder
        // there than 100 ms later.
        EXPECT_GT(firstGain, fullGain / 60);
        EXPECT_LE(firstGain, laterGain + 0.01 * fullGain);

        // Once faded in, the track goes on from its start point at full volume:
        // a fade-out left running would stop it.
        const size_t held = frames(100);
        for (int afterMs = 600; afterMs <= static_cast<int>(start.heldFor * 1000.0 + 0.5); afterMs += 200) {
            const size_t from = found.at + frames(afterMs);
            const size_t trackFrom = frames(found.point) + frames(afterMs);
            ASSERT_LE(from + held, heard.size()) << "the mix ends " << afterMs << " ms after the start";
            ASSERT_LE(trackFrom + held, track.size());
            const std::vector<std::vector<float>> parts = {
                std::vector<float>(track.begin() + static_cast<long>(trackFrom),
                                   track.begin() + static_cast<long>(trackFrom + held))};
            const double gain = fitParts(heard, from, parts).gains[0];
            if (gain < 0.8 * fullGain) {
                ADD_FAILURE() << "the track is heard at " << gain / fullGain << " of its full gain " << afterMs
                              << " ms after its start: it stopped or left its place";
                break;
            }
        }
        previous = found;
        previousHeard = true;
    }
}
