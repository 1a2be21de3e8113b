#pragma once
// A test fixture that runs a game binary on a private X server, as a player would
// see it: its window found, the pointer on it (without a window manager the
// keyboard follows the pointer), keys typed on that server's own keyboard and
// screenshots taken from the screen.
//
// The machine may be busy: a test waits for the screen to show that a key took
// effect, and presses a key that shows no effect again, as a player would. Time
// limits only end a wait that went wrong.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/processtestkit.h"
#include "app/screenshotkit.h"
#include "save/savetestsupport.h"

class desktopgametest : public ::testing::Test {
protected:
    // Called first by a test's SetUp: screenshots go to `shotFolder` in the build.
    void prepare(const std::string& binary, const std::string& shotFolder) {
        ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary;
        ASSERT_TRUE(onPath("Xvfb") && onPath("xdotool")) << "needs Xvfb and xdotool";
        ASSERT_TRUE(xserver.start()) << "could not start Xvfb";
        // xdotool talks to the private server too.
        setenv("DISPLAY", xserver.display.c_str(), 1);
        shotDir = std::string(ZV_BINARY_DIR) + "/" + shotFolder;
        mkdir(shotDir.c_str(), 0777);
        logPath = home.root + "/game.log";
    }
    void TearDown() override {
        if (game > 0) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        if (xdisplay) XCloseDisplay(xdisplay);
    }

    // Starts the game from the source folder (it reads data/ from there) with the
    // temporary data folder, a sound system without output and `settings`, and
    // waits until its window lies wholly on the screen with the pointer on it.
    void launch(const std::string& binary, const std::vector<std::string>& settings = {}) {
        using namespace std::chrono_literals;
        std::vector<std::string> environment = {"DISPLAY=" + xserver.display, "XDG_DATA_HOME=" + home.root,
                                                "HOME=" + home.root + "/home", "ALSOFT_DRIVERS=null",
                                                "ALSOFT_CONF=/dev/null"};
        environment.insert(environment.end(), settings.begin(), settings.end());
        game = spawnGame(binary, environment, ZV_SOURCE_DIR, logPath);
        ASSERT_GT(game, 0);
        const std::string ids =
            trimmed(commandOutput("timeout 60 xdotool search --sync --onlyvisible --name '^Zarvi Vortane$'"));
        ASSERT_FALSE(ids.empty()) << "no game window; " << gameReport();
        window = static_cast<Window>(std::stoul(ids.substr(ids.rfind('\n') == std::string::npos ? 0 : ids.rfind('\n') + 1)));
        xdisplay = XOpenDisplay(xserver.display.c_str());
        ASSERT_NE(xdisplay, nullptr);
        // A request about a window that is gone or still moving fails the test's
        // check, not the test process.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(xdisplay, &event, &error, &major, &minor)) << "no XTest";
        // The window shows where GLUT puts it, partly off the screen, until start-up
        // centres it; only then can the screenshots take it whole.
        int x = 0;
        int y = 0;
        bool placed = false;
        for (int k = 0; k < 240 && !placed; ++k) {
            placed = windowOnScreen(xdisplay, window, x, y);
            if (!placed) std::this_thread::sleep_for(250ms);
        }
        ASSERT_TRUE(placed) << "the window never came on the screen whole; " << gameReport();
        XWarpPointer(xdisplay, None, window, 0, 0, 0, 0, shotWidth / 2, shotHeight / 2);
        XSync(xdisplay, False);
    }

    image screenshot(const std::string& name) { return grabWindow(xdisplay, window, shotDir + "/" + name + ".ppm"); }

    // Whether the game still runs; once it has ended, `gameEnding` says how and
    // `gameExitStatus` holds its exit status (128 + the signal when killed).
    bool gameRunning() { return stillRunning(game, gameEnding, &gameExitStatus); }
    // Waits for the game to end: its exit status, or -1 when it runs on.
    int waitForGameExit(int seconds) {
        const int status = waitForExit(game, seconds, &gameEnding);
        if (status >= 0) gameExitStatus = status;
        return game > 0 ? -1 : gameExitStatus;
    }
    // What a failed check shows: whether the game still runs or how it ended,
    // then its log.
    std::string gameReport() {
        gameRunning();  // keeps the exit status of a game that has ended
        return childState(game, gameEnding) + "\n" + readFileText(logPath);
    }

    // The private server's own keyboard (XTest): a key reaches the game at once,
    // and holds and pauses are timed by this process's monotonic clock, where a
    // helper program started for each key can take most of a second to start
    // on a busy machine.
    bool keyEvent(const std::string& name, bool down) {
        const KeyCode code = XKeysymToKeycode(xdisplay, XStringToKeysym(name.c_str()));
        if (code == 0) return false;
        XTestFakeKeyEvent(xdisplay, code, down ? True : False, CurrentTime);
        XSync(xdisplay, False);
        return true;
    }
    // One key held for about three game steps, then a pause that lets the latch
    // of the next screen clear. "Shift_L+z" holds the modifier around the key.
    void key(const std::string& name) {
        using namespace std::chrono_literals;
        const std::size_t plus = name.find('+');
        const std::string modifier = plus == std::string::npos ? "" : name.substr(0, plus);
        const std::string pressed = plus == std::string::npos ? name : name.substr(plus + 1);
        if (!modifier.empty()) {
            ASSERT_TRUE(keyEvent(modifier, true)) << name;
        }
        ASSERT_TRUE(keyEvent(pressed, true)) << name;
        std::this_thread::sleep_for(50ms);
        keyEvent(pressed, false);
        if (!modifier.empty()) keyEvent(modifier, false);
        std::this_thread::sleep_for(250ms);
    }

    // Whether the condition holds within the time limit, looked at every `every`.
    static bool holdsWithin(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                            std::chrono::milliseconds every = std::chrono::milliseconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(every);
        }
        return true;
    }

    // Presses the key until the condition holds. A press that lands while the
    // screen is still changing is swallowed by the next screen's latch, so after
    // a long look without effect the key is pressed again; a game that has
    // ended gets no more keys.
    bool pressUntil(const std::string& name, const std::function<bool()>& done) {
        return repeatUntil([&] { key(name); }, done);
    }
    // The same for keys typed some other way.
    bool repeatUntil(const std::function<void()>& press, const std::function<bool()>& done) {
        using namespace std::chrono_literals;
        for (int attempt = 0; attempt < 4; ++attempt) {
            press();
            if (HasFatalFailure()) return false;
            if (holdsWithin(done, 10s)) return true;
            if (!gameRunning()) return false;
        }
        return false;
    }
    bool pressUntilScreen(const std::string& name, const std::string& shotName,
                          const std::function<bool(const image&)>& matches) {
        return pressUntil(name, [&] { return matches(screenshot(shotName)); });
    }

    // Screenshots every quarter second (or `every`) until the screen matches
    // (bounded, and over once the game has ended).
    bool waitForScreen(const std::string& name, const std::function<bool(const image&)>& matches,
                       std::chrono::seconds limit = std::chrono::seconds(60),
                       std::chrono::milliseconds every = std::chrono::milliseconds(250)) {
        bool matched = false;
        holdsWithin(
            [&] {
                matched = matches(screenshot(name));
                return matched || !gameRunning();
            },
            limit, every);
        return matched;
    }

    // The white flash of a screen change: white where no text stands.
    static bool whiteFlash(const image& shot) { return whitePixels(shot, 0, 300, 120, 420) > 1000; }
    // The label at the top right says what Escape does: "ESC - QUIT" on the
    // title, "ESC - RETURN TO MENU" on the ring, the options and the
    // leaderboard, which begins further left.
    static bool escapeLabelFrom(const image& shot, int x) {
        return whitePixels(shot, x, 3, x + 25, 20) > 10 && whitePixels(shot, 540, 3, x - 3, 20) < 5;
    }
    // The title's logo under "ESC - QUIT".
    static bool titleShown(const image& shot) {
        return !whiteFlash(shot) && escapeLabelFrom(shot, 670) && whitePixels(shot, 250, 180, 520, 270) > 50;
    }
    // "PRESS SPACE TO START" under the black band that names the level (the
    // options and the credits, under the same label, have no such band).
    static bool ringShown(const image& shot) {
        return !whiteFlash(shot) && escapeLabelFrom(shot, 557) && whitePixels(shot, 283, 222, 487, 238) > 50 &&
               countPixels(shot, 20, 100, 170, 190, [](const unsigned char* p) { return p[0] + p[1] + p[2] == 0; }) >
                   10000;
    }
    // A pixel of grey `level`, give or take the rounding of blended edges.
    static bool grey(const unsigned char* p, int level) {
        return std::abs(p[0] - level) < 4 && p[0] == p[1] && p[1] == p[2];
    }
    // A run: the HUD's "TIME" on its black panel, where the menus show their
    // Escape label on their own background.
    static bool playShown(const image& shot) {
        return whitePixels(shot, 596, 4, 636, 20) > 10 &&
               countPixels(shot, 560, 3, 590, 20, [](const unsigned char* p) { return grey(p, 0); }) > 400;
    }
    // The game-over view once it has slid in: "ESC - STAGE SELECT" and the
    // last run's "LAST" in their places.
    static bool gameOverShown(const image& shot) {
        return !whiteFlash(shot) && escapeLabelFrom(shot, 588) && whitePixels(shot, 436, 162, 475, 180) > 20;
    }

    // On the ring: one Space starts a run of the entry shown and Escape ends
    // it, and the view zooms out to the game-over view. A busy machine can make
    // a run meet the walls before its Escape has come; that Escape then takes
    // the game-over view back to the ring, and the run is said so and played
    // again, up to `plays` runs. Screenshots go to `runShot` and `endShot`.
    void playARunEndedByEscape(const std::string& runShot, const std::string& endShot, int plays = 3) {
        using namespace std::chrono_literals;
        bool ended = false;
        for (int play = 1; play <= plays && !ended; ++play) {
            key("space");
            ASSERT_TRUE(waitForScreen(runShot, playShown, 20s)) << "the run did not start; " << gameReport();
            key("Escape");
            bool backOnTheRing = false;
            ASSERT_TRUE(waitForScreen(endShot, [&](const image& shot) {
                backOnTheRing = ringShown(shot);
                return backOnTheRing || gameOverShown(shot);
            })) << "after its Escape the run showed neither the game-over view nor the ring; " << gameReport();
            ended = !backOnTheRing;
            if (!ended && play < plays)
                std::cout << "[ note ] run " << play << " met the walls before its Escape came; playing again"
                          << std::endl;
        }
        ASSERT_TRUE(ended) << "no run was ended by its Escape in " << plays << " plays; " << gameReport();
    }

    TempDataHome home;
    privatexserver xserver;
    pid_t game = -1;
    std::string gameEnding;   // how the game ended, once it has
    int gameExitStatus = -1;  // its exit status, once it has ended
    std::string logPath;
    std::string shotDir;
    Display* xdisplay = nullptr;  // screenshots, and keys where a test types them itself
    Window window = 0;
};
