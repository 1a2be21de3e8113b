// The game in a real window under a real window manager (openbox) on an X
// server of this test program's own, driven from outside with wmctrl and xdotool
// as a user's desktop would: the window manager switching fullscreen on and off,
// then the option; a drag on the window; maximising; the window's class; and
// openbox ended (leaving its check property behind), started after the game, or
// held still while the game asks it for a switch. The game runs its own start-up
// and main loop (idle steps, displays) in this process.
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
#include <cstdint>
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
        // -noreset, as in privatexserver: no client that connects as the last
        // one leaves is dropped.
        server = startProgram({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp", "-noreset"},
                              environmentWith({}), pipeFds[1]);
        ::close(pipeFds[1]);
        std::string number;
        char c = 0;
        while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipeFds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start (is it installed?)";
        display = ":" + number;
        ::setenv("DISPLAY", display.c_str(), 1);

        startManager();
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

    // openbox started (again), ended as a session ends it (it leaves its check
    // property behind), or held still and let go on.
    void startManager() {
        manager = startProgram({"openbox"}, environmentWith({"HOME=" + root, "XDG_CONFIG_HOME=" + root + "/config",
                                                             "XDG_CACHE_HOME=" + root + "/cache",
                                                             "XDG_DATA_HOME=" + root + "/data"}));
    }
    void stopManager() { endProgram(manager); }
    void pauseManager(bool paused) {
        if (manager > 0) ::kill(manager, paused ? SIGSTOP : SIGCONT);
    }
    bool managerStarted() const { return manager > 0; }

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
        // Once openbox has shown the window as a window, its switches count.
        ASSERT_TRUE(runUntil([&] {
            return window->framesDrawn > 3 && size() == std::array<int, 2>{768, 480} && window->modeWatch.following();
        }));
    }
    void TearDown() override {
        // openbox as the next test expects it, should this one have failed
        // while it was held or gone.
        desktop->pauseManager(false);
        if (!desktop->managerStarted()) desktop->startManager();
        window->idleClock = [] { return ofGetElapsedTimeMillis(); };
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
    // Counted in game steps, so a busy machine cannot make it a tap that no
    // step sees.
    void press(int key) {
        ofNotifyKeyPressed(*app, key);
        runSteps(5);
        ofNotifyKeyReleased(*app, key);
        runSteps(12);
    }
    void runSteps(int steps) {
        const uint64_t until = window->stepsRun + static_cast<uint64_t>(steps);
        runUntil([&] { return window->stepsRun >= until; });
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
    bool stateSaysFullscreen() { return property("_NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN") != std::string::npos; }
    bool offered(const std::string& action) {
        return property("_NET_WM_ALLOWED_ACTIONS").find("_NET_WM_ACTION_" + action) != std::string::npos;
    }

    // The game's main loop on a made-up clock, one game step's time a turn: the
    // time the window manager is given to carry out a switch is the test's.
    uint64_t madeUpMs = 0;
    void useMadeUpClock() {
        madeUpMs = ofGetElapsedTimeMillis();
        window->idleClock = [this] { return madeUpMs; };
    }
    void runMadeUpSteps(int steps, const std::function<void()>& eachStep = [] {}) {
        for (int k = 0; k < steps; ++k) {
            madeUpMs += 16;
            glutMainLoopEvent();
            ofAppGlutWindow::fixedStepIdle();
            eachStep();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The options screen from the title, its first item the fullscreen switch.
    void openOptions() {
        press(keycodes::right);
        press(keycodes::space);
        ASSERT_EQ(app->game.menuScreen, menuscreen::options);
        ASSERT_EQ(app->game.menuCursor, 0);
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

    openOptions();
    press(keycodes::space);  // "CHANGE TO FULLSCREEN"
    EXPECT_TRUE(runUntil([&] { return size() == std::array<int, 2>{1024, 768} && fullscreenEverywhere(1); }))
        << size()[0] << "x" << size()[1] << ", setting " << int(app->game.fullscreen);
    EXPECT_TRUE(stateSaysFullscreen());
    press(keycodes::space);  // "CHANGE TO WINDOW"
    EXPECT_TRUE(runUntil([&] { return size() == std::array<int, 2>{768, 480} && fullscreenEverywhere(0); }))
        << size()[0] << "x" << size()[1] << ", setting " << int(app->game.fullscreen);
    runFor(500);
    EXPECT_EQ(size(), (std::array<int, 2>{768, 480})) << "and it stays so";
    EXPECT_TRUE(fullscreenEverywhere(0));
    EXPECT_FALSE(stateSaysFullscreen());
}

// The window's size is fixed: the window manager offers no resizing and no
// maximising, so a drag on the window never starts a fight with the snap back to
// 768x480; after a round trip through fullscreen (where the size is free) the
// same.
TEST_F(windowmanagerfixture, WindowOffersNoDragToResize) {
    int snapBacks = 0;
    const auto resize = app->platform.resizeWindowTo;
    app->platform.resizeWindowTo = [&](int width, int height) {
        ++snapBacks;
        resize(width, height);
    };
    const auto drag = [&] {
        // openbox resizes by Alt and the right button anywhere on a window.
        Window child = 0;
        int x = 0;
        int y = 0;
        XTranslateCoordinates(glXGetCurrentDisplay(), xid, DefaultRootWindow(glXGetCurrentDisplay()), 0, 0, &x, &y,
                              &child);
        // Pressed near the bottom right corner, then moved in steps: openbox
        // takes the first step as the start of the drag.
        std::string command = "env -u LD_PRELOAD xdotool mousemove " + std::to_string(x + 700) + " " +
                              std::to_string(y + 400) + " sleep 0.1 keydown alt mousedown 3";
        for (int step = 1; step <= 4; ++step)
            command += " sleep 0.1 mousemove " + std::to_string(x + 700 + 25 * step) + " " +
                       std::to_string(y + 400 + 25 * step);
        command += " sleep 0.1 mouseup 3 keyup alt";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        runFor(500);
    };
    for (const char* round : {"from the start", "after fullscreen and back"}) {
        SCOPED_TRACE(round);
        EXPECT_FALSE(offered("RESIZE"));
        EXPECT_FALSE(offered("MAXIMIZE_HORZ"));
        EXPECT_FALSE(offered("MAXIMIZE_VERT"));
        EXPECT_TRUE(offered("FULLSCREEN"));
        snapBacks = 0;
        drag();
        EXPECT_EQ(size(), (std::array<int, 2>{768, 480}));
        EXPECT_EQ(snapBacks, 0) << "the window was resized and snapped back";

        wmctrl("-b add,fullscreen");
        EXPECT_TRUE(runUntil([&] { return size() == std::array<int, 2>{1024, 768} && fullscreenEverywhere(1); }))
            << size()[0] << "x" << size()[1] << ", setting " << int(app->game.fullscreen);
        wmctrl("-b remove,fullscreen");
        EXPECT_TRUE(runUntil([&] { return size() == std::array<int, 2>{768, 480} && fullscreenEverywhere(0); }))
            << size()[0] << "x" << size()[1] << ", setting " << int(app->game.fullscreen);
    }
    app->platform.resizeWindowTo = resize;
}

// Maximised anyway (as some window managers do with a window of fixed size; here
// the size is set free first, since openbox does not), the window manager keeps
// the window at its own size and refuses the snap back to 768x480: the whole
// picture is scaled into it, centred between black bars.
TEST_F(windowmanagerfixture, MaximisedWindowShowsTheWholePictureLetterboxed) {
    runFor(300);
    const picture design = capture();
    ASSERT_EQ(design.width, 768);

    window->manager.fixSize(0, 0);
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

    wmctrl("-b remove,maximized_vert,maximized_horz");
    window->manager.fixSize(768, 480);
    EXPECT_TRUE(runUntil([&] { return size() == std::array<int, 2>{768, 480}; }));
}

// A window manager that was killed leaves its check property naming a window
// that no longer exists, and its list of what it supports: that counts as no
// window manager, and fullscreen is the game's own, covering the screen.
TEST_F(windowmanagerfixture, GoneWindowManagerCountsAsNone) {
    desktop->stopManager();
    leaveStaleManagerProperties(glXGetCurrentDisplay());
    EXPECT_FALSE(window->manager.handlesFullscreen());

    openOptions();
    press(keycodes::space);  // "CHANGE TO FULLSCREEN"
    EXPECT_TRUE(runUntil([&] {
        return glutGet(GLUT_WINDOW_X) == 0 && glutGet(GLUT_WINDOW_Y) == 0 &&
               size() == std::array<int, 2>{1024, 768} && fullscreenEverywhere(1);
    })) << size()[0] << "x" << size()[1] << ", setting " << int(app->game.fullscreen);
    runFor(300);
    EXPECT_TRUE(fullscreenEverywhere(1)) << "and it stays so";
    press(keycodes::space);  // "CHANGE TO WINDOW"
    EXPECT_TRUE(runUntil([&] { return size() == std::array<int, 2>{768, 480} && fullscreenEverywhere(0); }))
        << size()[0] << "x" << size()[1] << ", setting " << int(app->game.fullscreen);
}

// Started fullscreen with no window manager (an autostart race, a kiosk
// session, a window manager restarting), the game stays fullscreen when one
// comes: it asks the newcomer for fullscreen, and the setting never changes.
TEST_F(windowmanagerfixture, WindowManagerStartedAfterTheGameLeavesItFullscreen) {
    desktop->stopManager();
    leaveStaleManagerProperties(glXGetCurrentDisplay());
    openOptions();
    press(keycodes::space);  // "CHANGE TO FULLSCREEN"
    ASSERT_TRUE(runUntil([&] { return size() == std::array<int, 2>{1024, 768} && fullscreenEverywhere(1); }))
        << size()[0] << "x" << size()[1] << ", setting " << int(app->game.fullscreen);

    desktop->startManager();
    bool everWindowed = false;
    const auto watched = [&] {
        everWindowed = everWindowed || app->game.fullscreen != 1 || !settingsSayFullscreen(1);
        return !everWindowed && window->manager.handlesFullscreen() && stateSaysFullscreen() &&
               size() == std::array<int, 2>{1024, 768};
    };
    EXPECT_TRUE(runUntil(watched)) << size()[0] << "x" << size()[1] << ", setting " << int(app->game.fullscreen);
    // Some looks at the window manager later, all is still so.
    runUntil([&] { return !watched(); }, 500);
    EXPECT_FALSE(everWindowed);
    EXPECT_TRUE(fullscreenEverywhere(1));
    EXPECT_EQ(size(), (std::array<int, 2>{1024, 768}));

    press(keycodes::space);  // "CHANGE TO WINDOW"
    EXPECT_TRUE(runUntil([&] { return size() == std::array<int, 2>{768, 480} && fullscreenEverywhere(0); }))
        << size()[0] << "x" << size()[1] << ", setting " << int(app->game.fullscreen);
}

// While openbox is held still, the fullscreen the game asked for is not carried
// out; for as long as a window manager is given to carry it out, the game keeps
// it (the window is not read as taken back out of fullscreen), and once openbox
// goes on, it shows.
TEST_F(windowmanagerfixture, SwitchTheGameAskedForIsKeptWhileTheWindowManagerHasNotCarriedItOut) {
    openOptions();
    desktop->pauseManager(true);
    useMadeUpClock();
    ofNotifyKeyPressed(*app, keycodes::space);  // "CHANGE TO FULLSCREEN"
    runMadeUpSteps(5);
    ofNotifyKeyReleased(*app, keycodes::space);
    runMadeUpSteps(5);
    ASSERT_EQ(window->readScreenMode(), 1);
    ASSERT_EQ(window->screenModeDirty, 0) << "asked at a display";
    bool kept = true;
    // Most of the time it is given.
    runMadeUpSteps(static_cast<int>(screenmodewatch::patienceMs * 0.8 / 16), [&] {
        kept = kept && window->readScreenMode() == 1 && app->game.fullscreen == 1;
    });
    EXPECT_TRUE(kept);
    EXPECT_TRUE(settingsSayFullscreen(1));
    EXPECT_FALSE(stateSaysFullscreen()) << "openbox was not held";

    desktop->pauseManager(false);
    window->idleClock = [] { return ofGetElapsedTimeMillis(); };
    EXPECT_TRUE(runUntil([&] { return size() == std::array<int, 2>{1024, 768} && fullscreenEverywhere(1); }))
        << size()[0] << "x" << size()[1] << ", setting " << int(app->game.fullscreen);
    press(keycodes::space);  // "CHANGE TO WINDOW"
    EXPECT_TRUE(runUntil([&] { return size() == std::array<int, 2>{768, 480} && fullscreenEverywhere(0); }))
        << size()[0] << "x" << size()[1] << ", setting " << int(app->game.fullscreen);
}
