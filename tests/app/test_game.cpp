// The game binary itself under the virtual X server: its window, and the ways
// out (closing the window, Escape on the title, the window destroyed by another
// program) ending with status 0.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tinyxml.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/windowtestkit.h"
#include "app/closerequest.h"
#include "save/savetestsupport.h"

extern char** environ;

namespace {
struct gamefixture : ::testing::Test {
    TempDataHome home;
    pid_t pid = -1;
    std::string ending;  // how the game ended, once it has
    std::string logPath;
    std::string windowId;

    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
        ASSERT_EQ(::access(ZV_GAME_BINARY, X_OK), 0) << ZV_GAME_BINARY;
        // A stored name, so the game opens on the title screen, not the name entry.
        ASSERT_EQ(::mkdir(home.folder().c_str(), 0777), 0);
        writeFileText(home.file("settings.dat"), "<SETTINGS>\n    <username>TESTER</username>\n</SETTINGS>\n");
        logPath = home.root + "/game.log";
    }
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // The game in the source folder, its output in the log. Sound runs silently,
    // or through the OpenAL Soft configuration file `soundConfig` when one is set.
    std::string soundConfig;
    void spawnGame() {
        if (soundConfig.empty()) {
            setenv("ALSOFT_DRIVERS", "null", 1);
        } else {
            unsetenv("ALSOFT_DRIVERS");
            setenv("ALSOFT_CONF", soundConfig.c_str(), 1);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        char* argv[] = {const_cast<char*>(ZV_GAME_BINARY), nullptr};
        ASSERT_EQ(::chdir(ZV_SOURCE_DIR), 0);
        ending.clear();
        ASSERT_EQ(posix_spawn(&pid, ZV_GAME_BINARY, &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    void start() {
        spawnGame();
        if (HasFatalFailure()) return;
        windowId = trimmed(commandOutput("env -u LD_PRELOAD timeout 30 xdotool search --sync --onlyvisible "
                                         "--name '^Zarvi Vortane$' | head -n 1"));
        ASSERT_FALSE(windowId.empty()) << "no window titled \"Zarvi Vortane\"; " << report();
    }

    bool running() { return stillRunning(pid, ending); }

    // What a failed check shows: whether the game still runs or how it ended
    // (its exit status or signal), then its log.
    std::string report() { return childState(pid, ending) + "\n" + readFileText(logPath); }

    // Starts the game and returns its window as soon as it carries the game's
    // title, which start-up sets before it loads the sounds and fonts.
    Window startAndFindWindowEarly(Display* display) {
        spawnGame();
        if (HasFatalFailure()) return 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            Window found = 0;
            if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
                for (unsigned k = 0; k < count && !found; ++k) {
                    char* name = nullptr;
                    if (XFetchName(display, children[k], &name) && name) {
                        if (std::string(name) == "Zarvi Vortane") found = children[k];
                        XFree(name);
                    }
                }
                if (children) XFree(children);
            }
            if (found) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return 0;
    }

    // Each save file is there and reads back as a whole document of its kind.
    void expectSavesWhole() {
        const struct {
            const char* name;
            const char* root;
        } files[] = {{"settings.dat", "SETTINGS"}, {"zarvort.dat", "VARIABLES"}, {"scores.dat", "S"}};
        for (const auto& file : files) {
            TiXmlDocument document;
            ASSERT_TRUE(document.LoadFile(home.file(file.name).c_str()))
                << file.name << ": " << document.ErrorDesc() << "\n" << readFileText(home.file(file.name));
            ASSERT_NE(document.RootElement(), nullptr) << file.name;
            EXPECT_EQ(std::string(document.RootElement()->Value()), file.root) << file.name;
        }
        TiXmlDocument settings;
        ASSERT_TRUE(settings.LoadFile(home.file("settings.dat").c_str()));
        const TiXmlElement* name = settings.RootElement()->FirstChildElement("username");
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name->GetText(), "TESTER");
    }

    // Waits for the game to end; its exit status, or -1 when it did not end in time.
    int waitForExit(int seconds) { return ::waitForExit(pid, seconds, &ending); }

    std::string geometry() {
        return trimmed(
            commandOutput("env -u LD_PRELOAD xdotool getwindowgeometry " + windowId + " | grep Geometry"));
    }

    // Escape on the title screen, pressed until the game ends; its exit status.
    int escapeFromTheTitle() {
        // No window manager runs: keys go to the window under the pointer. The window
        // shows, and may still move, before start-up has loaded the sounds and fonts,
        // and Escape before the title is up does not quit, so press until the game ends.
        const std::string keys = "env -u LD_PRELOAD timeout 10 xdotool windowfocus --sync " + windowId +
                                 " mousemove --window " + windowId + " 100 100 keydown Escape sleep 0.2 keyup Escape";
        int status = -1;
        for (int attempt = 0; attempt < 30 && status < 0; ++attempt) {
            std::system(keys.c_str());
            status = waitForExit(1);
        }
        return status;
    }

    // What a window manager sends when the user closes the window.
    void sendCloseRequest() {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        ::sendCloseRequest(display, static_cast<Window>(std::stoul(windowId)));
        XCloseDisplay(display);
    }
};
}  // namespace

TEST_F(gamefixture, OpensItsWindowKeepsItAndEndsCleanlyWhenClosed) {
    start();
    EXPECT_EQ(geometry(), "Geometry: 768x480");
    // The loop starts once start-up (sounds, fonts) is done, which a busy
    // machine can make take seconds: it is given its two seconds from then.
    bool startedUp = false;
    for (int k = 0; k < 600 && !startedUp && running(); ++k) {
        startedUp = readFileText(logPath).find("[notice] prepareGame()") != std::string::npos;
        if (!startedUp) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(startedUp) << "start-up never ended; " << report();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(running()) << report();

    // A windowed game snaps back to its design size.
    ASSERT_EQ(std::system(("env -u LD_PRELOAD xdotool windowsize " + windowId + " 500 300").c_str()), 0);
    std::string size;
    for (int k = 0; k < 100 && size != "Geometry: 768x480"; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        size = geometry();
    }
    EXPECT_EQ(size, "Geometry: 768x480");

    sendCloseRequest();
    EXPECT_EQ(waitForExit(30), 0) << report();
    const std::string log = readFileText(logPath);
    EXPECT_NE(log.find("[notice] prepareGame()"), std::string::npos) << log;
    EXPECT_NE(log.find("[notice] windowResized(500, 300)"), std::string::npos) << log;

    // 62.5 steps per second of wall-clock time, and about as many displays. A
    // stall over 160 ms (a starved machine) drops steps by design, so the floor
    // only catches a loop that runs far too slow; the loop's speed itself is
    // the simulator's and the benchmarks' business.
    const size_t summary = log.find("[notice] main loop: ");
    ASSERT_NE(summary, std::string::npos) << log;
    unsigned long long steps = 0;
    int displays = 0;
    unsigned long long ms = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + summary, "[notice] main loop: %llu steps, %d displays in %llu ms", &steps,
                          &displays, &ms),
              3);
    ASSERT_GT(ms, 1000u);
    const double seconds = static_cast<double>(ms) / 1000.0;
    EXPECT_GT(steps / seconds, 30.0) << log;
    // Never ahead of the clock: up to ten steps in the first idle call (start-up
    // time is backlog), then one per 16 ms, plus one for the part step left over.
    EXPECT_LE(steps, ms / 16 + 11) << log;
    EXPECT_GT(displays / seconds, 20.0) << log;
    EXPECT_LE(displays, static_cast<int>(steps) + 5) << log;
}

TEST_F(gamefixture, EscapeOnTheTitleEndsWithStatusZero) {
    start();
    ASSERT_TRUE(running()) << report();
    EXPECT_EQ(escapeFromTheTitle(), 0) << report();
}

// Both ways out close the sound device before the process ends: OpenAL Soft
// finds no device left open, and its wave writer, which completes the file's
// header only when the device closes, leaves a whole WAV file behind.
TEST_F(gamefixture, EveryQuitClosesTheSoundDevice) {
    const std::string wave = home.root + "/mix.wav";
    soundConfig = home.root + "/alsoft.conf";
    writeFileText(soundConfig, "[general]\ndrivers = wave\nsample-type = int16\nfrequency = 22050\n"
                               "channels = mono\n[wave]\nfile = " + wave + "\n");
    for (const bool closeButton : {false, true}) {
        SCOPED_TRACE(closeButton ? "the close button" : "Escape on the title");
        ::remove(wave.c_str());
        start();
        ASSERT_TRUE(running()) << report();
        int status = -1;
        if (closeButton) {
            sendCloseRequest();
            status = waitForExit(30);
        } else {
            status = escapeFromTheTitle();
        }
        const std::string log = readFileText(logPath);
        EXPECT_EQ(status, 0) << report();
        EXPECT_EQ(log.find("device not closed"), std::string::npos) << log;
        const std::string mix = readFileText(wave);
        ASSERT_GT(mix.size(), 44u) << "no sound was mixed";
        uint32_t riffSize = 0;  // little-endian, after "RIFF"
        for (int k = 7; k >= 4; --k) riffSize = riffSize << 8 | static_cast<uint8_t>(mix[static_cast<size_t>(k)]);
        EXPECT_EQ(riffSize, mix.size() - 8) << "the WAV header was never completed";
    }
}

// A window destroyed by another program (a crashed compositor, a logout,
// `xdotool windowclose`) ends the game as the close button does: the exit hook
// runs, the workers are joined and the saves stay whole. Destroyed during
// start-up, or at some moment while the loop runs, again and again.
TEST_F(gamefixture, WindowDestroyedByAnotherProgramEndsTheGameInOrder) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    constexpr int trials = 8;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const Window window = startAndFindWindowEarly(display);
        ASSERT_NE(window, 0u) << report();
        const bool duringStartUp = trial % 2 == 0;
        if (!duringStartUp) {
            // The loop runs once the first reshape has been reported; then a
            // moment later each time, so the destruction meets the loop anywhere.
            for (int k = 0; k < 600 && readFileText(logPath).find("windowResized(") == std::string::npos; ++k)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(37 * trial));
            ASSERT_TRUE(running()) << report();
        }
        XDestroyWindow(display, window);
        XSync(display, False);
        // Ended at all, and not killed by the wait's deadline: how fast it ends is
        // the machine's business.
        const int status = waitForExit(10);
        const std::string log = readFileText(logPath);
        EXPECT_EQ(status, 0) << (duringStartUp ? "destroyed during start-up; " : "destroyed in the loop; ") << report();
        // The exit hook ran, and no X error ended the process on the way.
        EXPECT_NE(log.find("[notice] main loop: "), std::string::npos) << log;
        EXPECT_EQ(log.find("X Error"), std::string::npos) << log;
        expectSavesWhole();
        if (status != 0 || HasFailure()) break;
    }
    XCloseDisplay(display);
}
