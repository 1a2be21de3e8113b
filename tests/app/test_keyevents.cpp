// Real key events from the X server through the GLUT window into the key table,
// including releases that arrive with other modifiers than their presses.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/inputmapping.h"
#include "app/windowtestkit.h"
#include "app/zarvivort.h"
#include "save/savetestsupport.h"
#include "toolkit/ofBaseApp.h"

namespace {
// The application as the window sees it, remembering every key code delivered.
struct recordingapp : zarvivort {
    std::vector<std::pair<bool, int>> events;  // (pressed, code)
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
        mapInputs(*app);
        for (int b = 0; b < virtualButtonCount; ++b)
            EXPECT_EQ(app->game.virtualButtons[b], b == c.buttonWhileHeld ? 1 : 0) << "button " << b;

        send(c.up, c.upEvents);
        // The virtual server repeats a key held long enough, and GLUT cannot tell
        // those repeats apart there: only the first press and the last release count.
        const auto letters = keyEventsWithout(modifierFirst, modifierLast);
        ASSERT_GE(letters.size(), 2u);
        EXPECT_EQ(letters.front(), std::make_pair(true, c.pressedCode));
        EXPECT_EQ(letters.back(), std::make_pair(false, c.releasedCode));
        EXPECT_TRUE(heldKeys().empty());
        mapInputs(*app);
        for (int b = 0; b < virtualButtonCount; ++b) EXPECT_EQ(app->game.virtualButtons[b], 0) << "button " << b;
    }
}
