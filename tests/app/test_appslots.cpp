// The application object's key and mouse slots, its step and the vertical-sync
// start-up guard, without a window.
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
        app->keyUp(c.events[1].code);
        EXPECT_TRUE(heldKeys().empty());
    }
}

TEST_F(appfixture, LetterReleaseLeavesOtherKeysHeld) {
    for (int key : {9, 13, 8, int('i'), int('M'), 356}) app->keyDown(key);
    app->keyUp('h');  // Ctrl+h shares its code with Backspace
    app->keyUp('I');  // and Ctrl+i with Tab
    EXPECT_EQ(heldKeys(), (std::vector<int>{8, 9, 13, 'M', 356}));
    app->keyUp(13);   // Enter is a key of its own, not Ctrl+m
    EXPECT_EQ(heldKeys(), (std::vector<int>{8, 9, 'M', 356}));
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
    buildTrigTables(app->trigtables);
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
    auto save = [&] { saveSettings(game); };

    game.vcrashGuard = 1;
    game.vsyncSetting = 0;
    runVsyncGuard(game, apply, save);
    EXPECT_EQ(log, (std::vector<std::string>{"on after 2 saved", "off"}));
    EXPECT_EQ(game.vcrashGuard, 0);
    EXPECT_NE(readFileText(settings).find("<vcrash>0</vcrash>"), std::string::npos);

    log.clear();
    game.vsyncSetting = 1;
    runVsyncGuard(game, apply, save);
    EXPECT_EQ(log, std::vector<std::string>{"on"});

    // 2 left behind by a start that never came back: sync is never touched again.
    log.clear();
    for (int setting : {0, 1}) {
        game.vcrashGuard = 2;
        game.vsyncSetting = setting;
        runVsyncGuard(game, apply, save);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(game.vcrashGuard, 2);
}
