// The window on an X server of this test program's own with no window manager:
// fullscreen after the screen has changed its resolution, and a start-up on a
// screen that a killed window manager left its check property on.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>

#include "app/apprunner.h"
#include "app/windowtestkit.h"
#include "save/savetestsupport.h"
#include "toolkit/ofBaseApp.h"

namespace {

// The largest screen, and the one the tests change it to.
constexpr std::array<int, 2> largeScreen{1600, 900};
constexpr std::array<int, 2> smallScreen{1024, 768};

// The server (it does not reset, so what a test leaves on the screen stays while
// clients come and go), and one connection of the test's own held for the whole
// program.
class barescreen : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(onPath("Xvfb") && onPath("xrandr") && onPath("xdotool")) << "needs Xvfb, xrandr and xdotool";
        ASSERT_TRUE(server.start(std::to_string(largeScreen[0]) + "x" + std::to_string(largeScreen[1]) + "x24"));
        ::setenv("DISPLAY", server.display.c_str(), 1);
        own = XOpenDisplay(server.display.c_str());
        ASSERT_NE(own, nullptr);
    }
    void TearDown() override {
        // GLUT lets go of the server before the server goes.
        if (glutGet(GLUT_INIT_STATE)) glutExit();
        if (own) XCloseDisplay(own);
    }
    privatexserver server;
    Display* own = nullptr;
};

barescreen* screen = nullptr;
const auto registered = [] {
    screen = new barescreen;
    ::testing::AddGlobalTestEnvironment(screen);
    return true;
}();

// Sets the screen's resolution as a display settings tool does (the mode is
// added first: Xvfb offers only its starting size).
bool changeResolution(const std::array<int, 2>& size) {
    const std::string mode = std::to_string(size[0]) + "x" + std::to_string(size[1]);
    const std::string xrandr = "env -u LD_PRELOAD xrandr ";
    if (size != largeScreen) {
        const std::string w = std::to_string(size[0]);
        const std::string h = std::to_string(size[1]);
        std::system((xrandr + "--newmode " + mode + " 60 " + w + " " + w + " " + w + " " + w + " " + h + " " + h +
                     " " + h + " " + h + " >/dev/null 2>&1")
                        .c_str());
        std::system((xrandr + "--addmode screen " + mode + " >/dev/null 2>&1").c_str());
    }
    return std::system((xrandr + "--output screen --mode " + mode + " --fb " + mode).c_str()) == 0;
}

struct quietapp : ofBaseApp {};

std::array<int, 4> placeAndSize() {
    return {glutGet(GLUT_WINDOW_X), glutGet(GLUT_WINDOW_Y), glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT)};
}

}  // namespace

// The screen went from 1600x900 to 1024x768 while the game ran in a window near
// its bottom right corner: fullscreen covers the new screen exactly, and the
// window comes back inside it.
TEST(BareScreen, FullscreenCoversTheScreenAsItIsNowAndTheWindowComesBackInsideIt) {
    ofAppGlutWindow& window = sharedWindow();
    quietapp app;
    window.attachApp(&app);
    ASSERT_TRUE(pumpUntil([&] { return window.framesDrawn >= 1; }));
    app::windowMoveTo(700, 350);
    ASSERT_TRUE(pumpUntil([] { return glutGet(GLUT_WINDOW_X) == 700 && glutGet(GLUT_WINDOW_Y) == 350; }));

    ASSERT_TRUE(changeResolution(smallScreen));
    EXPECT_EQ(app::displayWidth(), smallScreen[0]);
    EXPECT_EQ(app::displayHeight(), smallScreen[1]);

    app::windowFlipFullscreen();
    glutPostRedisplay();
    EXPECT_TRUE(pumpUntil([] { return placeAndSize() == std::array<int, 4>{0, 0, 1024, 768}; }))
        << placeAndSize()[2] << "x" << placeAndSize()[3] << " at " << placeAndSize()[0] << ", " << placeAndSize()[1];

    app::windowFlipFullscreen();
    glutPostRedisplay();
    // Where it stood, moved just as far as the smaller screen needs.
    EXPECT_TRUE(pumpUntil([] { return placeAndSize() == std::array<int, 4>{1024 - 768, 768 - 480, 768, 480}; }))
        << placeAndSize()[2] << "x" << placeAndSize()[3] << " at " << placeAndSize()[0] << ", " << placeAndSize()[1];

    EXPECT_TRUE(changeResolution(largeScreen));
    window.attachApp(nullptr);
}

// A window manager killed without cleaning up leaves its check property naming
// a window that no longer exists, and its list of what it supports: the game
// still starts (GLUT reads the property while it opens the display), says so
// once, plays as without a window manager and ends with status 0 when its window
// is closed.
TEST(BareScreen, StaleWindowManagerCheckAtStartUpGivesARunningGame) {
    Display* x = screen->own;
    leaveStaleManagerProperties(x);

    TempDataHome home;
    const std::string logPath = home.root + "/game.log";
    pid_t game = spawnGame(ZV_GAME_BINARY,
                           {"DISPLAY=" + screen->server.display, "XDG_DATA_HOME=" + home.root,
                            "HOME=" + home.root + "/home", "ALSOFT_DRIVERS=null", "ALSOFT_CONF=/dev/null"},
                           ZV_SOURCE_DIR, logPath);
    ASSERT_GT(game, 0);
    // Its window shows, and the game runs on: the failure bound is generous.
    std::string id;
    std::string ending;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        id = trimmed(commandOutput("env -u LD_PRELOAD xdotool search --onlyvisible --name '^Zarvi Vortane$'"));
        if (!id.empty()) break;
        if (waitForExit(game, 1, &ending) >= 0) break;
    }
    EXPECT_FALSE(id.empty()) << childState(game, ending) << "\n" << readFileText(logPath);
    if (!id.empty()) {
        std::system(("env -u LD_PRELOAD xdotool windowclose " + id).c_str());
        EXPECT_EQ(waitForExit(game, 30, &ending), 0) << childState(game, ending) << "\n" << readFileText(logPath);
    }
    if (game > 0) {
        ::kill(game, SIGKILL);
        ::waitpid(game, nullptr, 0);
    }
    const std::string log = readFileText(logPath);
    const std::string line = "named on the screen by a window manager, no longer exists";
    const std::size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "said once\n" << log;

    XDeleteProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False));
    XDeleteProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTED", False));
    XSync(x, False);
}
