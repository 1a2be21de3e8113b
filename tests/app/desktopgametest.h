#pragma once
// A test fixture that runs a game binary on a private X server, as a player would
// see it: its window found, the pointer on it (without a window manager the
// keyboard follows the pointer) and screenshots taken from the screen.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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
