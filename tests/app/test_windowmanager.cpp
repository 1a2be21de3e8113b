// The game in a real window under a real window manager (openbox) on an X
// server of this test program's own, driven from outside with wmctrl as a
// user's desktop would: the window manager switching fullscreen on and off,
// then the option; maximising; and the window's class. The game runs its own
// start-up and main loop (idle steps, displays) in this process.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/apprunner.h"
#include "app/windowcalls.h"
#include "app/windowtestkit.h"
#include "app/zarvivort.h"
#include "save/savetestsupport.h"
#include "toolkit/ofBaseApp.h"
#include "toolkit/ofUtils.h"

namespace {

// Starts a program with the given environment; it ends with this process.
pid_t startProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, int keepFd = -1) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    const int quiet = ::open("/dev/null", O_RDWR);
    ::dup2(quiet, 0);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) ::close(fd);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

void endProgram(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (::waitForExit(pid, 10) < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

// This process's environment with some variables set; without the GL driver
// the sanitizer runs preload into the tests, which is no business of the servers.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = name == "LD_PRELOAD";
        for (const std::string& c : changes) replaced = replaced || c.substr(0, c.find('=')) == name;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), changes.begin(), changes.end());
    return env;
}

// An X server of this program's own with openbox managing it; DISPLAY points
// there for the whole program, so no other test's windows meet the window
// manager and this program's window meets no other test's.
class desktopenvironment : public ::testing::Environment {
public:
    void SetUp() override {
        char folder[] = "/tmp/zv-desktop-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        root = folder;

        int pipeFds[2] = {-1, -1};
        ASSERT_EQ(::pipe(pipeFds), 0);
        server = startProgram({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp"},
                              environmentWith({}), pipeFds[1]);
        ::close(pipeFds[1]);
        std::string number;
        char c = 0;
        while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipeFds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start (is it installed?)";
        display = ":" + number;
        ::setenv("DISPLAY", display.c_str(), 1);

        manager = startProgram({"openbox"}, environmentWith({"HOME=" + root, "XDG_CONFIG_HOME=" + root + "/config",
                                                             "XDG_CACHE_HOME=" + root + "/cache",
                                                             "XDG_DATA_HOME=" + root + "/data"}));
        // openbox names itself on the root window once it manages the screen.
        Display* x = XOpenDisplay(display.c_str());
        ASSERT_NE(x, nullptr);
        const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
        bool running = false;
        for (int k = 0; k < 200 && !running; ++k) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            running = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format,
                                         &count, &after, &data) == Success &&
                      count == 1;
            if (data) XFree(data);
            if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        XCloseDisplay(x);
        ASSERT_TRUE(running) << "openbox did not start managing the screen (is it installed?)";
    }

    void TearDown() override {
        // GLUT lets go of the server before the server goes.
        if (glutGet(GLUT_INIT_STATE)) glutExit();
        endProgram(manager);
        endProgram(server);
        if (!root.empty()) std::system(("rm -rf " + root).c_str());
    }

    std::string display;

private:
    std::string root;
    pid_t server = -1;
    pid_t manager = -1;
};

desktopenvironment* desktop = nullptr;
const auto registered = [] {
    desktop = new desktopenvironment;
    ::testing::AddGlobalTestEnvironment(desktop);
    return true;
}();

using pixelrgb = std::array<int, 3>;

struct picture {
    int width = 0;
    int height = 0;
    std::vector<pixelrgb> pixels;
    pixelrgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

class windowmanagerfixture : public ::testing::Test {
protected:
    TempDataHome home;
    std::unique_ptr<zarvivort> app;
    ofAppGlutWindow* window = nullptr;
    Window xid = 0;

    void SetUp() override {
        ASSERT_FALSE(desktop->display.empty());
        window = &sharedWindow();
        xid = glXGetCurrentDrawable();
        ASSERT_NE(xid, 0u);
        // A stored name: the game opens on the title screen.
        ASSERT_EQ(::mkdir(home.folder().c_str(), 0777), 0);
        writeFileText(home.file("settings.dat"), "<SETTINGS>\n    <username>TESTER</username>\n</SETTINGS>\n");
        app = std::make_unique<zarvivort>(app::windowPlatformCalls());
        window->attachApp(app.get());
        ofResetElapsedTimeCounter();
        ofNotifySetup(*app);
        ofNotifyUpdate(*app);
        ASSERT_TRUE(runUntil([&] { return window->framesDrawn > 3 && size() == std::array<int, 2>{768, 480}; }));
    }
    void TearDown() override {
        window->attachApp(nullptr);
        app.reset();
        ofEnableDataPath();
        ofSetEscapeQuitsApp(true);
    }

    // The game's main loop: window events, the idle callback's steps, displays.
    bool runUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            glutMainLoopEvent();
            ofAppGlutWindow::fixedStepIdle();
            if (done()) return true;
        }
        return done();
    }
    void runFor(int ms) { runUntil([] { return false; }, ms); }

    // A key held for a few steps, then let go, as a player presses it.
    void press(int key) {
        ofNotifyKeyPressed(*app, key);
        runFor(80);
        ofNotifyKeyReleased(*app, key);
        runFor(200);
    }

    std::array<int, 2> size() const { return {window->surfaceWidth, window->surfaceHeight}; }
    bool settingsSayFullscreen(int on) const {
        return readFileText(home.file("settings.dat")).find("<fullscreen>" + std::to_string(on) + "</fullscreen>") !=
               std::string::npos;
    }
    // The game, its setting and the saved settings agree on the mode.
    bool fullscreenEverywhere(int on) const {
        return app->game.fullscreen == on && settingsSayFullscreen(on) && window->readScreenMode() == on;
    }

    // What the user does through the window manager.
    void wmctrl(const std::string& action) {
        const std::string command = "env -u LD_PRELOAD wmctrl -i -r " + std::to_string(xid) + " " + action;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::string property(const char* name) {
        const std::string out = commandOutput("env -u LD_PRELOAD xprop -id " + std::to_string(xid) + " " + name);
        return trimmed(out);
    }

    // One display of the game as it stands, read back before the swap. No step
    // runs meanwhile, so two pictures show the same moment of the game.
    picture capture() {
        picture shot;
        const auto draw = app->platform.drawPass;
        app->platform.drawPass = [&](zarvivort& game) {
            draw(game);
            shot.width = window->surfaceWidth;
            shot.height = window->surfaceHeight;
            std::vector<unsigned char> row(static_cast<std::size_t>(shot.width) * 3);
            shot.pixels.resize(static_cast<std::size_t>(shot.width * shot.height));
            glFinish();
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            for (int y = 0; y < shot.height; ++y) {
                glReadPixels(0, shot.height - 1 - y, shot.width, 1, GL_RGB, GL_UNSIGNED_BYTE, row.data());
                for (int x = 0; x < shot.width; ++x)
                    shot.pixels[static_cast<std::size_t>(y * shot.width + x)] = {
                        row[static_cast<std::size_t>(3 * x)], row[static_cast<std::size_t>(3 * x + 1)],
                        row[static_cast<std::size_t>(3 * x + 2)]};
            }
        };
        glutPostRedisplay();
        for (int k = 0; k < 500 && shot.pixels.empty(); ++k) {
            glutMainLoopEvent();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        app->platform.drawPass = draw;
        return shot;
    }
};

}  // namespace

// The window carries its class from before the window manager took it on:
// openbox records the class it read then.
TEST_F(windowmanagerfixture, WindowHasItsClassFromTheStart) {
    Display* x = glXGetCurrentDisplay();
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(x, xid, &hint));
    EXPECT_STREQ(hint.res_name, "zarvivortane");
    EXPECT_STREQ(hint.res_class, "ZarviVortane");
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_EQ(property("_OB_APP_NAME"), "_OB_APP_NAME(UTF8_STRING) = \"zarvivortane\"");
    EXPECT_EQ(property("_OB_APP_CLASS"), "_OB_APP_CLASS(UTF8_STRING) = \"ZarviVortane\"");
}

// The window manager's own fullscreen, on and off: the game follows it, saves
// it, and afterwards the option does what its text says, twice, and leaves the
// game in a 768x480 window with the settings saying so.
TEST_F(windowmanagerfixture, WindowManagersFullscreenThenTheOptionTwice) {
    wmctrl("-b add,fullscreen");
    EXPECT_TRUE(runUntil([&] { return size() == std::array<int, 2>{1024, 768} && fullscreenEverywhere(1); }))
        << size()[0] << "x" << size()[1] << ", setting " << int(app->game.fullscreen);
    EXPECT_EQ(app->graphics.fontSizes[4], 77) << "texts for the 1024x768 screen";

    wmctrl("-b remove,fullscreen");
    EXPECT_TRUE(runUntil([&] { return size() == std::array<int, 2>{768, 480} && fullscreenEverywhere(0); }))
        << size()[0] << "x" << size()[1] << ", setting " << int(app->game.fullscreen);
    EXPECT_EQ(app->graphics.scaledMode, 0);

    // Title: the cursor to OPTIONS, open it; the first item is the fullscreen switch.
    press(keycodes::right);
    press(keycodes::space);
    ASSERT_EQ(app->game.menuScreen, menuscreen::options);
    ASSERT_EQ(app->game.menuCursor, 0);
    press(keycodes::space);  // "CHANGE TO FULLSCREEN"
    EXPECT_TRUE(runUntil([&] { return size() == std::array<int, 2>{1024, 768} && fullscreenEverywhere(1); }))
        << size()[0] << "x" << size()[1] << ", setting " << int(app->game.fullscreen);
    EXPECT_NE(property("_NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN"), std::string::npos);
    press(keycodes::space);  // "CHANGE TO WINDOW"
    EXPECT_TRUE(runUntil([&] { return size() == std::array<int, 2>{768, 480} && fullscreenEverywhere(0); }))
        << size()[0] << "x" << size()[1] << ", setting " << int(app->game.fullscreen);
    runFor(500);
    EXPECT_EQ(size(), (std::array<int, 2>{768, 480})) << "and it stays so";
    EXPECT_TRUE(fullscreenEverywhere(0));
    EXPECT_EQ(property("_NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN"), std::string::npos);
}

// Maximised, the window manager keeps the window at its own size and refuses
// the snap back to 768x480: the whole picture is scaled into it, centred between
// black bars.
TEST_F(windowmanagerfixture, MaximisedWindowShowsTheWholePictureLetterboxed) {
    runFor(300);
    const picture design = capture();
    ASSERT_EQ(design.width, 768);

    wmctrl("-b add,maximized_vert,maximized_horz");
    // Only window events from here: no step changes the game's colours.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (size()[0] != 1024 && std::chrono::steady_clock::now() < end) glutMainLoopEvent();
    for (int k = 0; k < 50; ++k) {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    ASSERT_EQ(size()[0], 1024) << "not maximised";
    ASSERT_LT(size()[1], 768) << "maximised under a title bar";
    EXPECT_EQ(app->game.fullscreen, 0) << "maximised is still a window";
    const picture shown = capture();
    ASSERT_EQ(shown.width, 1024);
    const graphicsclass& g = app->graphics;
    ASSERT_EQ(g.scaledMode, 1);

    // Where the design picture is flat, the maximised one shows the same colour
    // at the scaled place: the whole picture, not its corner. Letters are drawn
    // at their own size, so a few points on their edges may differ.
    int compared = 0;
    int wrong = 0;
    for (int y = 5; y < 475; y += 5)
        for (int x = 5; x < 763; x += 5) {
            const pixelrgb colour = design.at(x, y);
            bool flat = true;
            for (int dy = -4; dy <= 4 && flat; ++dy)
                for (int dx = -4; dx <= 4 && flat; ++dx) flat = design.at(x + dx, y + dy) == colour;
            if (!flat) continue;
            ++compared;
            wrong += shown.at(static_cast<int>(g.toScreenX(x + 0.5)), static_cast<int>(g.toScreenY(y + 0.5))) != colour;
        }
    EXPECT_GT(compared, 5000);
    EXPECT_LT(wrong, compared / 100) << "of " << compared;

    // The bars above and below the picture are black from edge to edge.
    const int top = static_cast<int>(g.letterboxOffsetY);
    ASSERT_GT(top, 10);
    int notBlack = 0;
    for (int x = 0; x < shown.width; ++x)
        for (int y : {0, top / 2, top - 1, shown.height - top, shown.height - 1})
            notBlack += shown.at(x, y) != pixelrgb{0, 0, 0};
    EXPECT_EQ(notBlack, 0);
}
