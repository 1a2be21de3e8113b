// The game binary played end to end through its screens with real key events,
// on an X server of its own (so no other test's window can take the keyboard),
// starting from an empty data folder: the name entry, the title, the options
// (arcade mode, so the first run is a real one and not the tutorial), the ring
// (opened by a Space let go under Ctrl), a run of the first level ended by
// Escape, the game-over view, back to the ring, back to the title, and back once
// more to quit with status 0. Screenshots of every screen are written next to
// the build as PPM files.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/processtestkit.h"
#include "save/savetestsupport.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

bool onPath(const std::string& tool) { return !commandOutput("command -v " + tool).empty(); }

// A private X server; its display number is read from the pipe it reports it on.
class privatexserver {
public:
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            pid = -1;
            return false;
        }
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        display = ":" + number;
        return true;
    }
    ~privatexserver() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    pid_t pid = -1;
    std::string display;
};

struct image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[static_cast<std::size_t>((y * width + x) * 3)]; }
};

class EndToEndScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(access(ZV_GAME_BINARY, X_OK), 0) << ZV_GAME_BINARY;
        ASSERT_TRUE(onPath("Xvfb") && onPath("xdotool")) << "needs Xvfb and xdotool";
        ASSERT_TRUE(server.start()) << "could not start Xvfb";
        // xdotool and the game both talk to the private server.
        setenv("DISPLAY", server.display.c_str(), 1);
        shotDir = std::string(ZV_BINARY_DIR) + "/e2e-screens";
        mkdir(shotDir.c_str(), 0777);
        logPath = home.root + "/game.log";
    }
    void TearDown() override {
        if (game > 0) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        if (shots) XCloseDisplay(shots);
    }

    void startGame() {
        // The test's own environment (sanitizer settings and the like) with the
        // private display, data folder and a sound system without output.
        std::vector<std::string> env = {"DISPLAY=" + server.display, "XDG_DATA_HOME=" + home.root,
                                        "HOME=" + home.root + "/home", "ALSOFT_DRIVERS=null"};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "DISPLAY" && name != "XDG_DATA_HOME" && name != "HOME" && name != "ALSOFT_DRIVERS" &&
                name != "ALSOFT_CONF")
                env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(ZV_GAME_BINARY), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, ZV_SOURCE_DIR);  // the game reads data/ from here
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        ASSERT_EQ(posix_spawn(&game, ZV_GAME_BINARY, &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);

        const std::string id =
            trimmed(commandOutput("timeout 30 xdotool search --sync --onlyvisible --name '^Zarvi Vortane$'"));
        ASSERT_FALSE(id.empty()) << "no game window\n" << readFileText(logPath);
        windowId = id.substr(id.rfind('\n') == std::string::npos ? 0 : id.rfind('\n') + 1);
        shots = XOpenDisplay(server.display.c_str());
        ASSERT_NE(shots, nullptr);
        // Without a window manager the keyboard follows the pointer.
        ASSERT_EQ(std::system(("xdotool mousemove --window " + windowId + " 384 240").c_str()), 0);
        Window child = 0;
        XTranslateCoordinates(shots, static_cast<Window>(std::stoul(windowId)), DefaultRootWindow(shots), 0, 0,
                              &windowX, &windowY, &child);
        // The window shows before start-up has loaded sounds and fonts, and keys sent
        // before the first steps are lost: wait until the name entry is drawn.
        bool drawn = false;
        for (int k = 0; k < 120 && !drawn; ++k) {
            std::this_thread::sleep_for(250ms);
            drawn = whitePixels(screenshot("00-start"), 250, 180, 520, 270) > 50;
        }
        ASSERT_TRUE(drawn) << "the name entry never showed\n" << readFileText(logPath);
        std::this_thread::sleep_for(250ms);
    }

    bool running() { return waitpid(game, nullptr, WNOHANG) == 0; }

    int waitForExit(int seconds) { return ::waitForExit(game, seconds); }

    // One key held for about three game steps in one xdotool call, then a pause
    // that lets the latch of the next screen clear.
    void key(const std::string& name) {
        ASSERT_EQ(std::system(("xdotool keydown " + name + " sleep 0.05 keyup " + name).c_str()), 0) << name;
        std::this_thread::sleep_for(250ms);
    }

    // The game's 768x480 window as it is on the screen; saved as a PPM file.
    image screenshot(const std::string& name) {
        image shot;
        XImage* grabbed = XGetImage(shots, DefaultRootWindow(shots), windowX, windowY, 768, 480, AllPlanes, ZPixmap);
        if (!grabbed) return shot;
        shot.width = 768;
        shot.height = 480;
        shot.rgb.resize(768 * 480 * 3);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 768; ++x) {
                const unsigned long p = XGetPixel(grabbed, x, y);
                unsigned char* out = &shot.rgb[static_cast<std::size_t>((y * 768 + x) * 3)];
                out[0] = static_cast<unsigned char>((p >> 16) & 0xff);
                out[1] = static_cast<unsigned char>((p >> 8) & 0xff);
                out[2] = static_cast<unsigned char>(p & 0xff);
            }
        XDestroyImage(grabbed);
        std::ofstream file(shotDir + "/" + name + ".ppm", std::ios::binary);
        file << "P6\n768 480\n255\n";
        file.write(reinterpret_cast<const char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
        return shot;
    }

    // Near-white pixels in a region of a screenshot: the white texts.
    static int whitePixels(const image& shot, int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1 && y < shot.height; ++y)
            for (int x = x0; x < x1 && x < shot.width; ++x) {
                const unsigned char* p = shot.at(x, y);
                if (p[0] > 230 && p[1] > 230 && p[2] > 230) ++count;
            }
        return count;
    }

    TempDataHome home;
    privatexserver server;
    pid_t game = -1;
    std::string windowId;
    std::string logPath;
    std::string shotDir;
    Display* shots = nullptr;
    int windowX = 0;
    int windowY = 0;
};

}  // namespace

TEST_F(EndToEndScreens, NameTitleOptionsRingRunGameOverAndOut) {
    startGame();
    screenshot("01-name-entry");

    // The stored name is still "PLAYER": Backspace clears it, then the typed name and Enter.
    key("BackSpace");
    key("shift+z");
    key("shift+e");
    key("shift+d");
    key("Return");
    screenshot("02-title");

    // Options, arcade mode on (its runs skip the tutorial), back to the title.
    key("Right");
    key("space");
    key("Down");
    key("Down");
    key("Down");
    screenshot("03-options");
    key("space");
    key("Escape");
    key("Left");
    screenshot("04-title-start-game");

    // "START GAME" opens the ring; action on its first entry starts level 0. The
    // first Space is let go under Ctrl, so it arrives as another code: the ring's
    // latch still clears once the key is up, and the next Space starts the run.
    ASSERT_EQ(std::system("xdotool keydown space sleep 0.05 keydown ctrl keyup space sleep 0.05 keyup ctrl"), 0);
    std::this_thread::sleep_for(250ms);
    screenshot("05-ring");
    key("space");
    std::this_thread::sleep_for(1000ms);
    const image play = screenshot("06-play");
    EXPECT_GT(whitePixels(play, 560, 2, 640, 24), 10) << "the HUD's time label";
    ASSERT_TRUE(running()) << readFileText(logPath);

    // Escape ends the run; the view zooms out to the game-over view.
    key("Escape");
    std::this_thread::sleep_for(2000ms);
    screenshot("07-game-over");

    // Back: the ring, the title, then out.
    key("Escape");
    screenshot("08-ring-again");
    ASSERT_TRUE(running());
    key("Escape");
    screenshot("09-title-again");
    ASSERT_TRUE(running()) << "back on the ring reaches the title, it does not quit";
    key("Escape");
    EXPECT_EQ(waitForExit(20), 0) << readFileText(logPath);

    const std::string settings = readFileText(home.file("settings.dat"));
    EXPECT_NE(settings.find("<username>ZED</username>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<arcademode>1</arcademode>"), std::string::npos) << settings;
}
