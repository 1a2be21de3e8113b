// Real key events from the X server through the GLUT window into the key table,
// including releases that arrive with other modifiers than their presses, or in
// another window, or while the game's window is not shown.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/inputmapping.h"
#include "app/windowcalls.h"
#include "app/windowtestkit.h"
#include "app/zarvivort.h"
#include "save/savetestsupport.h"
#include "toolkit/ofBaseApp.h"
#include "toolkit/ofUtils.h"

namespace {
// The application as the window sees it, remembering every key code delivered.
struct recordingapp : zarvivort {
    recordingapp() : zarvivort(app::windowPlatformCalls()) {}
    std::vector<std::pair<bool, int>> events;  // (pressed, code)
    std::vector<int> heldAtStep;               // keys held as each step began, Shift, Ctrl and Alt left out
    void stepApp() override {
        int held = 0;
        for (int code = 0; code < inputdata::keyCodeCount; ++code)
            if (code < 256 + 112 || code > 256 + 117) held += inputstate.keyTable[code];
        heldAtStep.push_back(held);
        inputstate.stepTaken();
    }
    void keyDown(int key) override {
        events.emplace_back(true, key);
        zarvivort::keyDown(key);
    }
    void keyUp(int key) override {
        events.emplace_back(false, key);
        zarvivort::keyUp(key);
    }
};

struct keyfixture : ::testing::Test {
    TempDataHome home;
    ofAppGlutWindow& window = sharedWindow();
    std::unique_ptr<recordingapp> app;
    std::string windowId;

    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests need an X display (run under xvfb-run)";
        app = std::make_unique<recordingapp>();
        window.attachApp(app.get());
        ofSetEscapeQuitsApp(false);
        glutIgnoreKeyRepeat(1);
        const std::string title = "zv-keys-" + std::to_string(getpid());
        glutSetWindowTitle(title.c_str());
        ASSERT_TRUE(pumpUntil([&] { return window.framesDrawn > 0; }));
        windowId = commandOutput("env -u LD_PRELOAD timeout 10 xdotool search --sync --name '^" + title + "$' | head -n 1");
        while (!windowId.empty() && (windowId.back() == '\n' || windowId.back() == ' ')) windowId.pop_back();
        ASSERT_FALSE(windowId.empty()) << "xdotool did not find the test window";
        // No window manager runs: keys go to the window under the pointer.
        xdotool("windowfocus --sync " + windowId + " mousemove --window " + windowId + " 100 100");
        pumpFor(100);
        app->events.clear();
    }
    void TearDown() override {
        window.attachApp(nullptr);
        app.reset();
        ofSetEscapeQuitsApp(true);
    }

    static void xdotool(const std::string& arguments) {
        // xdotool needs none of the libraries a sanitizer run preloads into the tests.
        const std::string command = "env -u LD_PRELOAD timeout 10 xdotool " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Sends the keys and pumps until `count` key events have arrived.
    void send(const std::string& keys, size_t count) {
        const size_t target = app->events.size() + count;
        xdotool(keys);
        EXPECT_TRUE(pumpUntil([&] { return app->events.size() >= target; }))
            << keys << ": " << app->events.size() << " events";
        pumpFor(30);
    }
    std::vector<int> heldKeys() const {
        std::vector<int> held;
        for (int k = 0; k < inputdata::keyCodeCount; ++k)
            if (app->inputstate.keyTable[k]) held.push_back(k);
        return held;
    }
    // Key codes delivered for the letter or key in question, modifiers left out.
    std::vector<std::pair<bool, int>> keyEventsWithout(int modifierFirst, int modifierLast) const {
        std::vector<std::pair<bool, int>> kept;
        for (const auto& event : app->events)
            if (event.second < modifierFirst || event.second > modifierLast) kept.push_back(event);
        return kept;
    }
};

// GLUT reports Shift, Ctrl and Alt as special keys 112..117: codes 368..373.
constexpr int modifierFirst = 256 + 112;
constexpr int modifierLast = 256 + 117;
}  // namespace

TEST_F(keyfixture, ModifierCasesLeaveNoKeyStuck) {
    const struct {
        const char* name;
        const char* down;       // xdotool arguments that press and hold
        const char* up;         // and those that release
        int pressedCode;        // the code the press delivers
        int releasedCode;       // the code the release delivers
        int buttonWhileHeld;    // virtual button set while held (-1: none)
        size_t downEvents;
        size_t upEvents;
    } cases[] = {
        {"plain z", "keydown z", "keyup z", 'z', 'z', -1, 1, 1},
        {"shift+z, shift let go first", "keydown shift keydown z", "keyup shift keyup z", 'Z', 'z', buttonAction,
         2, 2},
        {"z, then shift, z let go", "keydown z keydown shift", "keyup z keyup shift", 'z', 'Z', -1, 2, 2},
        {"ctrl+d, ctrl let go first", "keydown ctrl keydown d", "keyup ctrl keyup d", 4, 'd', -1, 2, 2},
        {"d, then ctrl, d let go", "keydown d keydown ctrl", "keyup d keyup ctrl", 'd', 4, buttonRight, 2, 2},
        {"shift+s, shift let go first", "keydown shift keydown s", "keyup shift keyup s", 'S', 's', buttonDown, 2,
         2},
        {"left arrow", "keydown Left", "keyup Left", 356, 356, buttonLeft, 1, 1},
        {"escape", "keydown Escape", "keyup Escape", 27, 27, buttonBack, 1, 1},
        {"space", "keydown space", "keyup space", ' ', ' ', buttonAction, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app->events.clear();
        send(c.down, c.downEvents);
        EXPECT_EQ(app->inputstate.keyTable[c.pressedCode], 1);
        app::mapInputs(*app);
        app->inputstate.stepTaken();
        for (int b = 0; b < virtualButtonCount; ++b)
            EXPECT_EQ(app->game.virtualButtons[b], b == c.buttonWhileHeld ? 1 : 0) << "button " << b;

        send(c.up, c.upEvents);
        // The virtual server repeats a key held long enough, and GLUT cannot tell
        // those repeats apart there: only the first press and the last release count.
        // On a busy machine repeats can make up the events awaited before the
        // release itself has come: wait for it (a stuck key never lets go).
        pumpUntil([&] { return heldKeys().empty(); });
        const auto letters = keyEventsWithout(modifierFirst, modifierLast);
        ASSERT_GE(letters.size(), 2u);
        EXPECT_EQ(letters.front(), std::make_pair(true, c.pressedCode));
        EXPECT_EQ(letters.back(), std::make_pair(false, c.releasedCode));
        EXPECT_TRUE(heldKeys().empty());
        app::mapInputs(*app);
        for (int b = 0; b < virtualButtonCount; ++b) EXPECT_EQ(app->game.virtualButtons[b], 0) << "button " << b;
    }
}

namespace {
// Drives the keyboard of the X server itself (XTest), so the events come from the
// server exactly as a user's would, and hands them to the window at once.
struct serverkeyboard {
    Display* display = XOpenDisplay(nullptr);
    Display* windowDisplay = glXGetCurrentDisplay();
    Window gameWindow = glXGetCurrentDrawable();
    Window otherWindow = 0;

    ~serverkeyboard() {
        if (!display) return;
        if (otherWindow) XDestroyWindow(display, otherWindow);
        XCloseDisplay(display);
    }
    // Every event the server made so far is queued on the window's connection and
    // delivered to the application.
    void deliver() const {
        XSync(display, False);
        XSync(windowDisplay, False);
        glutMainLoopEvent();
    }
    void key(KeySym symbol, bool down) const {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        ASSERT_NE(code, 0) << XKeysymToString(symbol) << " is not on the keyboard";
        XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
        deliver();
    }
    void focus(Window target) const {
        XSetInputFocus(display, target, RevertToPointerRoot, CurrentTime);
        deliver();
    }
    // A second program's window to take the focus.
    Window other() {
        if (!otherWindow) {
            otherWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
            XMapWindow(display, otherWindow);
            XSync(display, False);
            usleep(20000);
        }
        return otherWindow;
    }
    void setMapped(bool mapped) const {
        if (mapped)
            XMapWindow(display, gameWindow);
        else
            XUnmapWindow(display, gameWindow);
        deliver();
    }
    // Caps Lock and Num Lock off again, and no key left down.
    void reset() const {
        XkbStateRec state{};
        XkbGetState(display, XkbUseCoreKbd, &state);
        if (state.locked_mods & LockMask) tap(XK_Caps_Lock);
        const unsigned numLock = XkbKeysymToModifiers(display, XK_Num_Lock);
        if (state.locked_mods & numLock) tap(XK_Num_Lock);
        char keymap[32] = {};
        XQueryKeymap(display, keymap);
        for (int keycode = 8; keycode < 256; ++keycode)
            if (keymap[keycode / 8] & (1 << (keycode % 8))) XTestFakeKeyEvent(display, keycode, False, CurrentTime);
        deliver();
    }
    void tap(KeySym symbol) const {
        key(symbol, true);
        key(symbol, false);
    }
};

struct heldkeyfixture : keyfixture {
    std::unique_ptr<serverkeyboard> keyboard;

    void SetUp() override {
        keyfixture::SetUp();
        if (HasFatalFailure()) return;
        keyboard = std::make_unique<serverkeyboard>();
        ASSERT_NE(keyboard->display, nullptr);
        ASSERT_NE(keyboard->windowDisplay, nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(keyboard->display, &event, &error, &major, &minor));
        keyboard->focus(keyboard->gameWindow);
        keyboard->reset();
        app->events.clear();
    }
    void TearDown() override {
        window.idleClock = [] { return ofGetElapsedTimeMillis(); };
        window.idleSleep = [](int micros) { usleep(static_cast<useconds_t>(micros)); };
        window.stepLoop = fixedsteploop();
        if (keyboard) {
            keyboard->reset();
            keyboard->setMapped(true);
            keyboard->focus(keyboard->gameWindow);
        }
        keyboard.reset();
        keyfixture::TearDown();
    }
    // What the step sees: the window releases the keys no longer down, then the
    // keys are mapped to the virtual buttons.
    int buttonsAfterCheck() {
        window.releaseLiftedKeys();
        app::mapInputs(*app);
        app->inputstate.stepTaken();
        int mask = 0;
        for (int b = 0; b < virtualButtonCount; ++b)
            if (app->game.virtualButtons[b]) mask |= 1 << b;
        return mask;
    }
    // Presses the key; the code its press delivered, or -1 for none (Shift+Tab
    // delivers nothing).
    int press(KeySym key) {
        const size_t before = app->events.size();
        keyboard->key(key, true);
        for (size_t k = before; k < app->events.size(); ++k)
            if (app->events[k].first) return app->events[k].second;
        return -1;
    }
    void expectHeld(int code) const {
        if (code >= 0) {
            EXPECT_EQ(app->inputstate.keyTable[code], 1) << "code " << code;
        }
    }
};

// Every key of the input table, and the keypad keys that deliver the same codes.
constexpr KeySym tableKeys[] = {
    XK_Up, XK_Down, XK_Left, XK_Right, XK_w,      XK_s,      XK_a,     XK_d,       XK_l,
    XK_z,  XK_v,    XK_space, XK_Return, XK_Escape, XK_Tab, XK_KP_Left, XK_KP_Up, XK_KP_Right,
    XK_KP_Down, XK_KP_Enter,
};
constexpr KeySym modifierKeys[] = {XK_Shift_L, XK_Control_L, XK_Alt_L, XK_ISO_Level3_Shift, XK_Caps_Lock, XK_Num_Lock};

// The four orders of a key K and a modifier M: press and release each, M inside
// or around K's hold. Caps Lock and Num Lock lock on a press of their own.
struct keyorder {
    const char* name;
    const char* steps;  // K or M, upper case for a press, lower case for a release
};
constexpr keyorder orders[] = {
    {"K, M, release K, release M", "KMkm"},
    {"K, M, release M, release K", "KMmk"},
    {"M, K, release K, release M", "MKkm"},
    {"M, K, release M, release K", "MKmk"},
};
}  // namespace

// Whatever the modifiers do around a key, the key's entry stays held exactly as
// long as the key is down: Space released under Ctrl (delivered as code 0), Tab
// released under Shift (delivered as nothing at all), a letter released under
// Shift or Ctrl, a keypad arrow with Num Lock switched on meanwhile.
TEST_F(heldkeyfixture, NoKeyStaysHeldOnceUpWhateverTheModifiers) {
    for (KeySym modifier : modifierKeys) {
        for (KeySym key : tableKeys) {
            for (const keyorder& order : orders) {
                SCOPED_TRACE(std::string(XKeysymToString(key)) + " with " + XKeysymToString(modifier) + ": " +
                             order.name);
                int pressed = -1;
                bool keyDown = false;
                for (const char* step = order.steps; *step; ++step) {
                    SCOPED_TRACE(std::string("step ") + *step);
                    if (*step == 'K') {
                        pressed = press(key);
                        // Only Shift+Tab delivers nothing (it is ISO_Left_Tab, a key without text).
                        const bool leftTab = key == XK_Tab && modifier == XK_Shift_L && order.steps[0] == 'M';
                        EXPECT_EQ(pressed < 0, leftTab) << "pressed " << pressed;
                    }
                    else
                        keyboard->key(*step == 'k' ? key : modifier, *step == 'M');
                    if (*step == 'K' || *step == 'k') keyDown = *step == 'K';
                    buttonsAfterCheck();
                    // While the key is down, what its press delivered stays held.
                    if (keyDown) expectHeld(pressed);
                }
                EXPECT_EQ(buttonsAfterCheck(), 0);
                EXPECT_TRUE(heldKeys().empty()) << "held: " << (heldKeys().empty() ? 0 : heldKeys().front());
                // Each case on its own: nothing a failed case left held carries over.
                keyboard->reset();
                window.releaseLiftedKeys();
                app->inputstate.keyTable.fill(0);
            }
        }
    }
}

// The focus moves to another program's window, or the game's window is unmapped
// (minimised), while a key is held; the key is let go there. Back in the game,
// nothing is held: the player stops turning, the title cursor stops cycling.
TEST_F(heldkeyfixture, AKeyLetGoWhileTheWindowIsElsewhereIsUp) {
    const struct {
        const char* name;
        bool unmap;
        KeySym modifier;  // 0: none
    } cases[] = {
        {"focus to another window", false, 0},
        {"focus to another window, Shift let go there too", false, XK_Shift_L},
        {"focus to another window, Ctrl let go there too", false, XK_Control_L},
        {"window unmapped", true, 0},
        {"window unmapped, Shift let go meanwhile", true, XK_Shift_L},
    };
    for (const auto& c : cases) {
        for (KeySym key : tableKeys) {
            SCOPED_TRACE(std::string(c.name) + ": " + XKeysymToString(key));
            if (c.modifier) keyboard->key(c.modifier, true);
            const int pressed = press(key);
            EXPECT_TRUE(pressed >= 0 || (key == XK_Tab && c.modifier == XK_Shift_L)) << "no key event arrived";
            buttonsAfterCheck();
            expectHeld(pressed);

            if (c.unmap)
                keyboard->setMapped(false);
            else
                keyboard->focus(keyboard->other());
            // Still down, now in another window: still held.
            buttonsAfterCheck();
            expectHeld(pressed);
            keyboard->key(key, false);
            if (c.modifier) keyboard->key(c.modifier, false);
            EXPECT_EQ(buttonsAfterCheck(), 0);
            EXPECT_TRUE(heldKeys().empty());

            if (c.unmap) keyboard->setMapped(true);
            keyboard->focus(keyboard->gameWindow);
            EXPECT_EQ(buttonsAfterCheck(), 0);
            EXPECT_TRUE(heldKeys().empty());
            window.releaseLiftedKeys();
            app->inputstate.keyTable.fill(0);
            app->events.clear();
        }
    }
}

// The loop itself checks the keys before its steps: the step after a key was
// let go in another window sees it up.
TEST_F(heldkeyfixture, TheNextStepSeesAKeyLetGoElsewhereAsUp) {
    uint64_t clockMs = 0;
    window.idleClock = [&] { return clockMs; };
    window.idleSleep = [](int) {};
    window.stepLoop = fixedsteploop();
    const auto step = [&] {
        clockMs += 16;
        const size_t before = app->heldAtStep.size();
        ofAppGlutWindow::fixedStepIdle();
        EXPECT_EQ(app->heldAtStep.size(), before + 1);
        return app->heldAtStep.empty() ? -1 : app->heldAtStep.back();
    };
    step();
    press(XK_Left);
    EXPECT_EQ(step(), 1);
    keyboard->focus(keyboard->other());
    EXPECT_EQ(step(), 1);
    keyboard->key(XK_Left, false);
    EXPECT_EQ(step(), 0);
    keyboard->focus(keyboard->gameWindow);

    // Space let go under Ctrl arrives as code 0; the step after sees no action.
    press(XK_space);
    keyboard->key(XK_Control_L, true);
    EXPECT_EQ(step(), 1);
    keyboard->key(XK_space, false);
    EXPECT_EQ(step(), 0);
    keyboard->key(XK_Control_L, false);
}
