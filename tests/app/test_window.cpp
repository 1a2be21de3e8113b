// The GLUT window under a virtual X server: its fixed-step loop with a made-up
// clock and with the real one, the display callback, pointer events and the
// switches between window and fullscreen.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/apprunner.h"
#include "app/screenmodewatch.h"
#include "app/windowtestkit.h"
#include "toolkit/ofBaseApp.h"
#include "toolkit/ofGraphics.h"
#include "toolkit/ofUtils.h"

namespace {
struct countingapp : ofBaseApp {
    int steps = 0;
    int paints = 0;
    int presses = 0;
    int releases = 0;
    int lastButton = -1;
    std::function<void()> onPaint;
    void stepApp() override { ++steps; }
    void paintApp() override {
        ++paints;
        if (onPaint) onPaint();
    }
    void buttonDown(int, int, int button) override {
        ++presses;
        lastButton = button;
    }
    void buttonUp(int, int, int) override { ++releases; }
};

struct windowfixture : ::testing::Test {
    ofAppGlutWindow& window = sharedWindow();
    countingapp app;
    uint64_t clockMs = 0;
    std::vector<int> sleeps;

    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests need an X display (run under xvfb-run)";
        window.attachApp(&app);
        // Let the first expose and reshape pass before anything is counted.
        pumpUntil([&] { return window.framesDrawn >= 1; });
        pumpFor(50);
        app.steps = app.paints = 0;
        window.stepLoop = fixedsteploop();
    }
    void TearDown() override {
        window.attachApp(nullptr);
        window.idleClock = [] { return ofGetElapsedTimeMillis(); };
        window.idleSleep = [](int micros) { usleep(static_cast<useconds_t>(micros)); };
    }
    void useMadeUpClock() {
        window.idleClock = [this] { return clockMs; };
        window.idleSleep = [this](int micros) { sleeps.push_back(micros); };
    }
    std::array<int, 3> pixelAt(int x, int yFromTop) {
        std::array<unsigned char, 4> rgba{};
        glReadBuffer(GL_BACK);
        glReadPixels(x, window.surfaceHeight - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return {rgba[0], rgba[1], rgba[2]};
    }
};
}  // namespace

TEST_F(windowfixture, OpensAtTheDesignSize) {
    EXPECT_EQ(window.surfaceWidth, 768);
    EXPECT_EQ(window.surfaceHeight, 480);
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 768);
    EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), 480);
    EXPECT_EQ(window.readScreenMode(), 0);
    EXPECT_EQ(app::windowWidth(), 768);
    EXPECT_EQ(app::windowHeight(), 480);
    EXPECT_EQ(app::displayWidth(), 1024);
    EXPECT_EQ(app::displayHeight(), 768);
}

TEST_F(windowfixture, OneDisplayAfterEachIdleCallThatRanSteps) {
    useMadeUpClock();
    const struct {
        uint64_t clock;
        int steps;
        int displays;
    } calls[] = {
        {10, 0, 0},    // short: sleeps
        {12, 0, 0},    // short again: no second sleep
        {40, 2, 1},    // 40 ms due: two steps, one display
        {200, 0, 1},   // 168 due: cut back to 8, a display and no step
        {216, 1, 1},
        {708, 1, 1},   // a stall: 500 due, cut to 20
    };
    int steps = 0;
    int displays = 0;
    for (const auto& call : calls) {
        SCOPED_TRACE(call.clock);
        clockMs = call.clock;
        const int framesBefore = window.framesDrawn;
        ofAppGlutWindow::fixedStepIdle();
        steps += call.steps;
        EXPECT_EQ(app.steps, steps);
        if (call.displays)
            pumpUntil([&] { return window.framesDrawn > framesBefore; });
        pumpFor(20);
        displays += call.displays;
        EXPECT_EQ(window.framesDrawn - framesBefore, call.displays);
        EXPECT_EQ(app.paints, displays);
    }
    EXPECT_EQ(sleeps, std::vector<int>{6000});
}

TEST_F(windowfixture, RealClockRunsSixtyTwoAndAHalfStepsPerSecond) {
    ofResetElapsedTimeCounter();
    const uint64_t start = ofGetElapsedTimeMillis();
    int callsWithSteps = 0;
    const int framesBefore = window.framesDrawn;
    while (ofGetElapsedTimeMillis() - start < 1500) {
        const int before = app.steps;
        ofAppGlutWindow::fixedStepIdle();
        if (app.steps > before) ++callsWithSteps;
        glutMainLoopEvent();
    }
    const double seconds = static_cast<double>(ofGetElapsedTimeMillis() - start) / 1000.0;
    const double rate = app.steps / seconds;
    // Loose bounds: the loop is paced by the clock, whatever the machine's load.
    EXPECT_GT(rate, 40.0);
    EXPECT_LT(rate, 70.0);
    const int displays = window.framesDrawn - framesBefore;
    EXPECT_NEAR(displays, callsWithSteps, 3);
}

TEST_F(windowfixture, DisplayClearsToTheBackgroundInWindowPixels) {
    ofSetBackgroundColor(20, 120, 220);
    std::array<int, 3> background{};
    std::array<int, 3> square{};
    app.onPaint = [&] {
        ofSetColor(250, 10, 10);
        ofDrawRectangle(100.0f, 50.0f, 40.0f, 20.0f);
        background = pixelAt(10, 10);
        square = pixelAt(110, 55);  // inside the rectangle, counted from the top left
    };
    glutPostRedisplay();
    ASSERT_TRUE(pumpUntil([&] { return app.paints > 0; }));
    EXPECT_EQ(background, (std::array<int, 3>{20, 120, 220}));
    EXPECT_EQ(square, (std::array<int, 3>{250, 10, 10}));
    app.onPaint = nullptr;
    ofSetBackgroundColor(0, 0, 0);
}

TEST_F(windowfixture, PointerInputWaitsForTheFirstDisplay) {
    const int drawn = window.framesDrawn;
    window.framesDrawn = 0;
    window.pointerButtonHeld = 0;
    ofAppGlutWindow::pointerButtonEvent(2, GLUT_DOWN, 5, 5);
    EXPECT_EQ(app.presses, 0);
    EXPECT_EQ(window.pointerButtonHeld, 0);

    window.framesDrawn = drawn;
    ofAppGlutWindow::pointerButtonEvent(2, GLUT_DOWN, 5, 6);
    EXPECT_EQ(app.presses, 1);
    EXPECT_EQ(app.lastButton, 2);
    EXPECT_EQ(app.pointerX, 5);
    EXPECT_EQ(app.pointerY, 6);
    EXPECT_EQ(window.pointerButtonHeld, 2);
    ofAppGlutWindow::pointerButtonEvent(2, GLUT_UP, 5, 6);
    EXPECT_EQ(app.releases, 1);
}

TEST_F(windowfixture, PointerRotationByOrientation) {
    const struct {
        int orientation;
        int x, y;
        int viewW, viewH;
    } cases[] = {
        {1, 10, 20, 768, 480},
        {2, 768 - 10, 480 - 20, 768, 480},
        {3, 20, 768 - 10, 480, 768},
        {4, 480 - 20, 10, 480, 768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        window.storeOrientation(c.orientation);
        int x = 10;
        int y = 20;
        window.rotatePointer(x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(window.viewWidth(), c.viewW);
        EXPECT_EQ(window.viewHeight(), c.viewH);
    }
    window.storeOrientation(1);
}

TEST_F(windowfixture, FullscreenAndBackRestoresSizeAndPlace) {
    app::windowMoveTo(40, 30);
    ASSERT_TRUE(pumpUntil([] { return glutGet(GLUT_WINDOW_X) == 40 && glutGet(GLUT_WINDOW_Y) == 30; }));

    // No window manager runs: the window covers the whole screen from its corner.
    app::windowFlipFullscreen();
    EXPECT_EQ(app::windowScreenMode(), 1);
    glutPostRedisplay();
    ASSERT_TRUE(pumpUntil([] {
        return glutGet(GLUT_WINDOW_WIDTH) == 1024 && glutGet(GLUT_WINDOW_HEIGHT) == 768 &&
               glutGet(GLUT_WINDOW_X) == 0 && glutGet(GLUT_WINDOW_Y) == 0;
    })) << glutGet(GLUT_WINDOW_WIDTH) << "x" << glutGet(GLUT_WINDOW_HEIGHT) << " at " << glutGet(GLUT_WINDOW_X)
        << ", " << glutGet(GLUT_WINDOW_Y);
    EXPECT_EQ(app::windowScreenMode(), 1) << "the mode stays: no window manager shows otherwise";
    EXPECT_EQ(window.savedWindowX, 40);
    EXPECT_EQ(window.savedWindowY, 30);

    app::windowFlipFullscreen();
    EXPECT_EQ(app::windowScreenMode(), 0);
    glutPostRedisplay();
    ASSERT_TRUE(pumpUntil([] {
        return glutGet(GLUT_WINDOW_WIDTH) == 768 && glutGet(GLUT_WINDOW_HEIGHT) == 480 &&
               glutGet(GLUT_WINDOW_X) == 40 && glutGet(GLUT_WINDOW_Y) == 30;
    }));
    // The reshape callback follows the size change.
    EXPECT_TRUE(pumpUntil([&] { return window.surfaceWidth == 768 && window.surfaceHeight == 480; }));

    // Requests that change nothing leave no switch pending.
    window.screenModeDirty = 0;
    window.requestFullscreen(false);
    EXPECT_EQ(window.screenModeDirty, 0);
    window.requestFullscreen(true);
    EXPECT_EQ(window.screenModeDirty, 1);
    window.requestFullscreen(false);
    EXPECT_EQ(window.readScreenMode(), 0);
    glutPostRedisplay();
    pumpFor(50);
}

TEST_F(windowfixture, WindowModeOnTheFirstDisplayDoesNotMoveTheWindow) {
    app::windowMoveTo(25, 35);
    ASSERT_TRUE(pumpUntil([] { return glutGet(GLUT_WINDOW_X) == 25; }));
    const int drawn = window.framesDrawn;
    window.framesDrawn = 0;
    window.screenModeDirty = 1;  // as at opening: savedWindowX/Y are still unset
    window.savedWindowX = -1;
    window.savedWindowY = -1;
    ofAppGlutWindow::presentFrame();
    pumpFor(50);
    EXPECT_EQ(glutGet(GLUT_WINDOW_X), 25);
    EXPECT_EQ(glutGet(GLUT_WINDOW_Y), 35);
    window.framesDrawn += drawn;
}

TEST_F(windowfixture, SwapIntervalWithoutListedExtensionsDoesNothing) {
    // Under the virtual server GLX answers every "glX..." lookup yet lists no
    // swap-control extension; calling one anyway would kill the process.
    app::applySwapInterval(true);
    app::applySwapInterval(false);
    glutPostRedisplay();
    EXPECT_TRUE(pumpUntil([&] { return app.paints > 0; }));
}

// What the window manager shows becomes the window's mode, except while a switch
// the game asked for is still under way; a switch it refuses is given up. A
// window manager that comes while the game runs is asked for the game's mode,
// and nothing it shows before it has shown that mode is a switch.
TEST(ScreenModeWatch, FollowsTheWindowManager) {
    screenmodewatch watch;
    constexpr unsigned long none = 0;
    constexpr unsigned long first = 0x200001;
    constexpr unsigned long second = 0x400001;
    const struct {
        const char* what;
        int askedMode;           // -1: nothing asked at this moment
        int mode;                // the window's mode before
        unsigned long manager;   // the running window manager
        int shown;               // what it shows
        double nowMs;
        int expected;
        bool ask;                // the watch asks for the window's mode
    } steps[] = {
        {"no window manager: the game's mode", -1, 1, none, 0, 0.0, 1, false},
        {"one comes, showing no state yet: asked for fullscreen", -1, 1, first, 0, 10.0, 1, true},
        {"not carried out yet", -1, 1, first, 0, 500.0, 1, false},
        {"still not, long after: asked again, the mode kept", -1, 1, first, 0, 5000.0, 1, true},
        {"carried out", -1, 1, first, 1, 5100.0, 1, false},
        {"the window manager leaves fullscreen on its own", -1, 1, first, 0, 5200.0, 0, false},
        {"and enters it on its own", -1, 0, first, 1, 5300.0, 1, false},
        {"the game asks for a window: not shown yet", 0, 0, first, 1, 6000.0, 0, false},
        {"still under way", -1, 0, first, 1, 7500.0, 0, false},
        {"done", -1, 0, first, 0, 7600.0, 0, false},
        {"asked fullscreen", 1, 1, first, 0, 8000.0, 1, false},
        {"refused for too long: given up", -1, 1, first, 0, 10100.0, 0, false},
        {"asked fullscreen again", 1, 1, first, 0, 11000.0, 1, false},
        {"the window manager goes away meanwhile", -1, 1, none, 0, 11100.0, 1, false},
        {"another comes, showing a window: asked for fullscreen", -1, 1, second, 0, 11200.0, 1, true},
        {"it shows fullscreen", -1, 1, second, 1, 11300.0, 1, false},
        {"a restart under a new check window, showing a window", -1, 1, first, 0, 11400.0, 1, true},
        {"a window manager that comes while the game is a window", -1, 0, second, 0, 11500.0, 0, true},
        {"shows the window as one: followed from here", -1, 0, second, 0, 11600.0, 0, false},
        {"its own fullscreen", -1, 0, second, 1, 11700.0, 1, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.askedMode >= 0) watch.asked(step.askedMode, step.nowMs);
        const screenmodewatch::verdict seen = watch.follow(step.mode, step.manager, step.shown, step.nowMs);
        EXPECT_EQ(seen.mode, step.expected);
        EXPECT_EQ(seen.ask, step.ask);
    }
}
