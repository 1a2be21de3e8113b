// The application object's key and mouse slots, its step, its display, its
// start-up as the window sees it and the vertical-sync start-up guard, without a
// window.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/zarvivort.h"
#include "save/savefiles.h"
#include "save/savetestsupport.h"

namespace {
struct appfixture : ::testing::Test {
    TempDataHome home;
    std::unique_ptr<zarvivort> app = std::make_unique<zarvivort>();
    inputdata& input = app->inputstate;

    std::vector<int> heldKeys() const {
        std::vector<int> held;
        for (int k = 0; k < inputdata::keyCodeCount; ++k)
            if (input.keyTable[k]) held.push_back(k);
        return held;
    }
};

// One key event: press (true) or release (false) of a code as GLUT delivers it.
struct keyevent {
    bool press;
    int code;
};
}  // namespace

TEST_F(appfixture, ConstructionState) {
    EXPECT_EQ(app->elapsedMs, 0);
    EXPECT_EQ(input.axisThreshold, 0.4);
    for (int id : input.pointerId) EXPECT_EQ(id, -1);
    EXPECT_TRUE(heldKeys().empty());
    EXPECT_EQ(app->platforminfo.designWidth, 0);
    for (const std::string& text : app->platforminfo.promptTexts) EXPECT_TRUE(text.empty());
}

TEST_F(appfixture, KeySequencesLeaveNoKeyHeld) {
    // Releases arrive with the modifiers of the moment, so a letter may come back
    // in another case or as a control code than it went down.
    const struct {
        const char* name;
        std::vector<keyevent> events;
    } cases[] = {
        {"plain letter", {{true, 'z'}, {false, 'z'}}},
        {"shift let go first", {{true, 'Z'}, {false, 'z'}}},
        {"shift pressed while held", {{true, 'd'}, {false, 'D'}}},
        {"ctrl let go first", {{true, 4}, {false, 'd'}}},
        {"ctrl pressed while held", {{true, 'a'}, {false, 1}}},
        {"shift and ctrl", {{true, 'W'}, {false, 23}}},
        {"arrow", {{true, 357}, {false, 357}}},
        {"escape", {{true, 27}, {false, 27}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        input.keyTable.fill(0);
        app->keyDown(c.events[0].code);
        EXPECT_EQ(heldKeys(), std::vector<int>{c.events[0].code});
        input.stepTaken();
        app->keyUp(c.events[1].code);
        EXPECT_TRUE(heldKeys().empty());
    }
}

TEST_F(appfixture, LetterReleaseLeavesOtherKeysHeld) {
    for (int key : {9, 13, 8, int('i'), int('M'), 356}) app->keyDown(key);
    input.stepTaken();
    app->keyUp('h');  // Ctrl+h shares its code with Backspace
    app->keyUp('I');  // and Ctrl+i with Tab
    EXPECT_EQ(heldKeys(), (std::vector<int>{8, 9, 13, 'M', 356}));
    app->keyUp(13);   // Enter is a key of its own, not Ctrl+m
    EXPECT_EQ(heldKeys(), (std::vector<int>{8, 9, 'M', 356}));
}

// A press and its release that arrive together (a quick tap during a stall)
// still hold the key for the next step, and only for that one.
TEST_F(appfixture, ATapBetweenTwoStepsIsSeenByOneStep) {
    render::buildTrigTables(app->trigtables);
    app->game.menuScreen = menuscreen::nameEntry;
    app->keyDown('Z');
    app->keyUp('z');  // Shift let go first
    EXPECT_EQ(heldKeys(), std::vector<int>{'Z'});
    app->stepApp();
    EXPECT_TRUE(heldKeys().empty());

    // Pressed again before the step: held on, through the step, until let go.
    app->keyDown(' ');
    app->keyUp(' ');
    app->keyDown(' ');
    app->stepApp();
    EXPECT_EQ(heldKeys(), std::vector<int>{' '});
    app->keyUp(' ');
    EXPECT_TRUE(heldKeys().empty());
}

TEST_F(appfixture, KeyCodesOutsideTheTableAreIgnored) {
    for (int code : {-1, -300, 1000, 1 << 20}) {
        app->keyDown(code);
        app->keyUp(code);
    }
    EXPECT_TRUE(heldKeys().empty());
    app->keyDown(999);
    EXPECT_EQ(heldKeys(), std::vector<int>{999});
}

TEST_F(appfixture, MouseSlots) {
    app->buttonDown(5, 6, 0);
    app->buttonDown(5, 6, 2);
    EXPECT_EQ(input.mouseButtons[0], 1);
    EXPECT_EQ(input.mouseButtons[2], 1);
    EXPECT_EQ(input.mouseDown, 1);
    // Releasing one button clears every flag.
    app->buttonUp(5, 6, 2);
    EXPECT_EQ(input.mouseButtons[0], 0);
    EXPECT_EQ(input.mouseButtons[2], 0);
    EXPECT_EQ(input.mouseDown, 0);

    // Buttons 4 and above (wheel) only set mouseDown.
    for (int button : {4, 7, -1}) {
        app->buttonDown(0, 0, button);
        EXPECT_EQ(input.mouseDown, 1);
        for (int flag : input.mouseButtons) EXPECT_EQ(flag, 0);
        app->buttonUp(0, 0, button);
    }
    app->buttonDown(0, 0, 3);
    EXPECT_EQ(input.mouseButtons[3], 1);
}

TEST_F(appfixture, StepClearsTapOnRelease) {
    render::buildTrigTables(app->trigtables);
    app->game.menuScreen = menuscreen::nameEntry;  // no back handling on this screen
    input.pointerTapped = 1;
    app->stepApp();
    EXPECT_EQ(input.pointerTapped, 1);
    EXPECT_EQ(app->trigtables.pulseCounter, 1);
    input.pointerReleased = 1;
    app->stepApp();
    EXPECT_EQ(input.pointerTapped, 0);
    EXPECT_EQ(app->trigtables.pulseCounter, 2);
}

TEST_F(appfixture, VsyncGuardSavesTwoBeforeSwitchingSyncOn) {
    gameclass& game = app->game;
    const std::string settings = home.file("settings.dat");
    std::vector<std::string> log;
    auto apply = [&](bool on) {
        const std::string text = readFileText(settings);
        const bool twoSaved = text.find("<vcrash>2</vcrash>") != std::string::npos;
        log.push_back(std::string(on ? "on" : "off") + (twoSaved ? " after 2 saved" : ""));
    };
    auto save = [&] { save::saveSettings(game); };

    game.vcrashGuard = 1;
    game.vsyncSetting = 0;
    app::runVsyncGuard(game, apply, save);
    EXPECT_EQ(log, (std::vector<std::string>{"on after 2 saved", "off"}));
    EXPECT_EQ(game.vcrashGuard, 0);
    EXPECT_NE(readFileText(settings).find("<vcrash>0</vcrash>"), std::string::npos);

    log.clear();
    game.vsyncSetting = 1;
    app::runVsyncGuard(game, apply, save);
    EXPECT_EQ(log, std::vector<std::string>{"on"});

    // 2 left behind by a start that never came back: sync is never touched again.
    log.clear();
    for (int setting : {0, 1}) {
        game.vcrashGuard = 2;
        game.vsyncSetting = setting;
        app::runVsyncGuard(game, apply, save);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(game.vcrashGuard, 2);
}

// What start-up asks of the window, in order: key repeat, background, title,
// centring on the screen, the vertical-sync guard, the letterbox on the screen,
// the fonts' labels and pointer, and last the switch to fullscreen that the
// settings ask for.
TEST_F(appfixture, StartUpAsksTheWindowInOrder) {
    std::vector<std::string> calls;
    platformcalls& window = app->platform;
    window.ignoreKeyRepeat = [&] { calls.push_back("key repeat off"); };
    window.setBackground = [&](int r, int g, int b, int a) {
        calls.push_back("background " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) +
                        " " + std::to_string(a));
    };
    window.retitleWindow = [&](const std::string& title) { calls.push_back("title " + title); };
    window.screenSize = [&] {
        calls.push_back("screen size");
        return screensize{1920, 1080};
    };
    window.moveWindowTo = [&](int x, int y) {
        calls.push_back("move to " + std::to_string(x) + " " + std::to_string(y));
    };
    window.applySwapInterval = [&](bool on) { calls.push_back(on ? "sync on" : "sync off"); };
    window.clearLabelTextures = [&](graphicsclass&) { calls.push_back("labels"); };
    window.concealPointer = [&] { calls.push_back("conceal pointer"); };
    window.revealPointer = [&] { calls.push_back("reveal pointer"); };
    window.flipFullscreen = [&] { calls.push_back("flip"); };
    app->game.fullscreen = 1;
    app->game.vsyncSetting = 0;
    ASSERT_EQ(app->game.vcrashGuard, 1);  // a first start

    app->startApp();
    EXPECT_EQ(calls, (std::vector<std::string>{"key repeat off", "background 0 0 0 255", "title Zarvi Vortane",
                                               "screen size", "move to 576 300", "sync on", "sync off",
                                               "screen size", "labels", "conceal pointer", "flip"}));
    // Fonts for fullscreen on that screen: 1080 / 480 = 2.25.
    EXPECT_EQ(app->graphics.screenWidth, 1920);
    EXPECT_EQ(app->graphics.scaledMode, 1);
    EXPECT_EQ(app->graphics.fontSizes[4], 131);
    EXPECT_EQ(app->graphics.textCacheDirty, 1);
}

// Without a window the screen is the design area itself: nothing is scaled.
TEST_F(appfixture, StartUpWithoutAWindow) {
    app->startApp();
    EXPECT_EQ(app->graphics.screenWidth, 768);
    EXPECT_EQ(app->graphics.screenHeight, 480);
    EXPECT_EQ(app->graphics.letterboxScaleX, 1.0);
    EXPECT_EQ(app->graphics.letterboxOffsetX, 0.0);
    EXPECT_EQ(app->graphics.letterboxOffsetY, 0.0);
    EXPECT_EQ(app->platforminfo.designWidth, 768);
    EXPECT_EQ(app->game.titleVoiceDelay, 45);
    EXPECT_DOUBLE_EQ(app->trigtables.cosines[0], 1.0);
}

// A display stores the platform's clock, then draws through the platform.
TEST_F(appfixture, DisplayReadsThePlatformClock) {
    app->platform.elapsedMillis = [] { return uint64_t{4321}; };
    std::vector<int32_t> clockAtDraw;
    app->platform.drawPass = [&](zarvivort& shown) { clockAtDraw.push_back(shown.elapsedMs); };
    app->paintApp();
    EXPECT_EQ(clockAtDraw, std::vector<int32_t>{4321});
}

// Only a windowed game snaps the window back to the design size.
TEST_F(appfixture, ResizeSnapsBackOnlyInAWindow) {
    std::vector<std::string> resizes;
    app->platform.resizeWindowTo = [&](int width, int height) {
        resizes.push_back(std::to_string(width) + "x" + std::to_string(height));
    };
    app->windowResized(500, 300);
    app->game.fullscreen = 1;
    app->windowResized(1920, 1080);
    EXPECT_EQ(resizes, std::vector<std::string>{"768x480"});
}

// Each report of the window's size also says which mode it is really in: the
// fullscreen setting follows (and is saved) whoever switched the window, and the
// picture fits the size the window really has, fonts and pointer with it.
TEST_F(appfixture, ResizeFollowsTheWindowsRealModeAndSize) {
    int shownMode = -1;
    std::vector<std::string> asked;
    app->platform.screenSize = [] { return screensize{1024, 768}; };
    app->platform.windowScreenMode = [&] { return shownMode; };
    app->platform.resizeWindowTo = [&](int width, int height) {
        asked.push_back(std::to_string(width) + "x" + std::to_string(height));
    };
    app->platform.concealPointer = [&] { asked.push_back("conceal"); };
    app->platform.revealPointer = [&] { asked.push_back("reveal"); };
    app->startApp();
    asked.clear();
    const std::string settings = home.file("settings.dat");

    const struct {
        const char* what;
        int shown;
        int width, height;
        int fullscreen;
        int scaled;
        int largestFont;
        std::vector<std::string> asked;
    } reports[] = {
        {"the window manager makes the window fullscreen", 1, 1024, 768, 1, 1, 77, {"conceal"}},
        {"and takes it out, into a maximised window", 0, 1024, 749, 0, 1, 77, {"reveal", "768x480"}},
        {"the size stays, fitted", 0, 1024, 749, 0, 1, 77, {"768x480"}},
        {"back at the design size", 0, 768, 480, 0, 0, 58, {"reveal", "768x480"}},
        {"a mode nobody knows keeps the setting", -1, 500, 300, 0, 1, 36, {"reveal", "768x480"}},
    };
    for (const auto& report : reports) {
        SCOPED_TRACE(report.what);
        asked.clear();
        shownMode = report.shown;
        app->windowResized(report.width, report.height);
        EXPECT_EQ(app->game.fullscreen, report.fullscreen);
        EXPECT_NE(readFileText(settings).find("<fullscreen>" + std::to_string(report.fullscreen) + "</fullscreen>"),
                  std::string::npos);
        EXPECT_EQ(app->graphics.scaledMode, report.scaled);
        EXPECT_EQ(app->graphics.fontSizes[4], report.largestFont);
        EXPECT_EQ(asked, report.asked);
    }
}

