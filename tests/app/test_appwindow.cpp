// The application object in a real window: start-up, displays, and a windowed
// window snapping back to the design size.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/apprunner.h"
#include "app/windowcalls.h"
#include "app/windowtestkit.h"
#include "app/zarvivort.h"
#include "audio/openalsoundplayer.h"
#include "save/savetestsupport.h"
#include "toolkit/ofBaseApp.h"
#include "toolkit/ofGraphics.h"
#include "toolkit/ofUtils.h"

namespace {
// Each test gets a fresh data home and application attached to the one window all tests share.
// TearDown detaches the app before destroying it, so the shared window never points at a freed
// app. It also restores the data-path and escape-quits switches that start-up turns off.
struct appwindowfixture : ::testing::Test {
    TempDataHome home;
    ofAppGlutWindow& window = sharedWindow();
    std::unique_ptr<zarvivort> app;

    void SetUp() override {
        // The window, GLUT and the keyboard checks all need an X server, so the test stops here
        // without one.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests need an X display (run under xvfb-run)";
        // Picks OpenAL Soft's null driver, so sound runs with no audio device.
        setenv("ALSOFT_DRIVERS", "null", 1);
        // Unlike the windowless slot tests, the app is built with the real window calls and an
        // OpenAL player.
        app = std::make_unique<zarvivort>(app::windowPlatformCalls(),
                                          audio::makeOpenALPlayerFactory(std::make_shared<ofOpenALDevice>()));
        window.attachApp(app.get());
    }
    void TearDown() override {
        window.attachApp(nullptr);
        app.reset();
        ofEnableDataPath();
        ofSetEscapeQuitsApp(true);
    }
};
}  // namespace

TEST_F(appwindowfixture, StartUpPreparesEverything) {
    ofNotifySetup(*app);
    // Key repeat is ignored by this window only; the X server keeps repeating keys
    // for every other program.
    EXPECT_EQ(glutDeviceGet(GLUT_DEVICE_IGNORE_KEY_REPEAT), 1);
    // A second X connection reads the server-wide keyboard state, which shows that auto-repeat
    // stays on for other programs.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XKeyboardState keyboard{};
    XGetKeyboardControl(display, &keyboard);
    XCloseDisplay(display);
    EXPECT_EQ(keyboard.global_auto_repeat, AutoRepeatModeOn);
    EXPECT_FALSE(ofGetEscapeQuitsApp());
    // Start-up turns the data path off, so a path comes back exactly as given.
    EXPECT_EQ(ofToDataPath("data/bumpitup.ttf"), "data/bumpitup.ttf");
    const ofFloatColor background = ofGetBackgroundColor();
    EXPECT_EQ(background.r, 0.0f);
    EXPECT_EQ(background.g, 0.0f);
    EXPECT_EQ(background.b, 0.0f);
    EXPECT_EQ(background.a, 1.0f);

    // The first start switched sync on behind the guard and recorded success.
    EXPECT_EQ(app->game.vcrashGuard, 0);
    EXPECT_NE(readFileText(home.file("settings.dat")).find("<vcrash>0</vcrash>"), std::string::npos);

    EXPECT_DOUBLE_EQ(app->trigtables.cosines[0], 1.0);
    EXPECT_EQ(app->game.pointerLayout, 2);
    EXPECT_EQ(app->game.titleVoiceArmed, 1);
    EXPECT_EQ(app->game.titleVoiceDelay, 45);
    EXPECT_EQ(app->platforminfo.designWidth, 768);
    EXPECT_EQ(app->platforminfo.designHeight, 480);
    EXPECT_EQ(app->game.promptTexts[7], "ESC - QUIT");
    EXPECT_EQ(app->game.promptTexts[11], "TAB - HIGH SCORES");
    EXPECT_TRUE(app->game.promptTexts[12].empty());
    EXPECT_EQ(app->game.pointerSplitX, app->graphics.centreX);
    EXPECT_EQ(app->graphics.textCacheDirty, 1);

    // Centred on the 1024x768 screen.
    EXPECT_TRUE(pumpUntil([] { return glutGet(GLUT_WINDOW_X) == 128 && glutGet(GLUT_WINDOW_Y) == 144; }));

    // A display stores the clock and draws.
    ofResetElapsedTimeCounter();
    // Lets at least 30 ms pass after the clock reset, so the next drawn frame must store an
    // elapsed time of 30 or more.
    pumpFor(30);
    // Counting frames before posting a redisplay tells a new display apart from one already drawn.
    const int drawn = window.framesDrawn;
    glutPostRedisplay();
    ASSERT_TRUE(pumpUntil([&] { return window.framesDrawn > drawn; }));
    EXPECT_GE(app->elapsedMs, 30);

    ofNotifyUpdate(*app);
    // One update is one step of the app, so the pulse counter goes from 0 to 1.
    EXPECT_EQ(app->trigtables.pulseCounter, 1);
}

TEST_F(appwindowfixture, SoundSettingOffSilencesFromTheStart) {
    app->game.soundEnabled = 0;
    ofNotifySetup(*app);
    // With sound off in the settings, start-up leaves the master volume at zero from the first
    // sound.
    EXPECT_EQ(app->sound.masterVolume->get(), 0.0f);
}

TEST_F(appwindowfixture, WindowedResizeSnapsBackToTheDesignSize) {
    ofNotifySetup(*app);
    // While windowed, the app answers the resize by asking for 768x480 again.
    app::windowResizeTo(500, 300);
    EXPECT_TRUE(pumpUntil([&] { return window.surfaceWidth == 768 && window.surfaceHeight == 480; }))
        << window.surfaceWidth << "x" << window.surfaceHeight;

    // Fullscreen, the new size stays.
    app->game.fullscreen = 1;
    // Fullscreen fills the 1024x768 screen, and the redisplay lets the new size reach the window.
    app::windowFlipFullscreen();
    glutPostRedisplay();
    ASSERT_TRUE(pumpUntil([&] { return window.surfaceWidth == 1024 && window.surfaceHeight == 768; }));
    app::windowResizeTo(500, 300);
    EXPECT_TRUE(pumpUntil([&] { return window.surfaceWidth == 500 && window.surfaceHeight == 300; }));
    // A further 100 ms shows that the 500x300 size is kept and not snapped back later.
    pumpFor(100);
    EXPECT_EQ(window.surfaceWidth, 500);
    EXPECT_EQ(app->game.fullscreen, 1);
    // Puts the shared window back to windowed at the design size for the next test; this last wait
    // is not checked.
    app->game.fullscreen = 0;
    app::windowFlipFullscreen();
    glutPostRedisplay();
    app::windowResizeTo(768, 480);
    pumpUntil([&] { return window.surfaceWidth == 768; });
}
