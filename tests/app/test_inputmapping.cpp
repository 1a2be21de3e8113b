// Keys and mouse buttons to the eight virtual buttons, with the input latch.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "app/appstate.h"
#include "app/inputmapping.h"
#include "audio/soundclass.h"
#include "game/gameclass.h"
#include "save/savetestsupport.h"

namespace {
// Turns a virtual button index into its place in the mask that step() returns; for example, button
// 3 becomes 1 << 3 = 8.
constexpr int bit(int button) { return 1 << button; }

struct mappingfixture : ::testing::Test {
    TempDataHome home;
    std::unique_ptr<gameclass> game = std::make_unique<gameclass>();
    soundclass sound;
    inputdata input;

    // Runs one mapping pass and packs all eight virtual buttons into one mask, bit b for button b,
    // so a test can compare every button in a single check.
    int step() {
        app::mapInputs(*game, input, sound);
        int mask = 0;
        for (int b = 0; b < virtualButtonCount; ++b)
            if (game->virtualButtons[b]) mask |= bit(b);
        return mask;
    }
    void hold(std::initializer_list<int> keys) {
        // Cleared first, so each call replaces the held set rather than adding to it; hold({})
        // releases every key.
        input.keyTable.fill(0);
        for (int key : keys) input.keyTable[key] = 1;
    }
    void mouse(std::initializer_list<int> buttons) {
        input.mouseButtons.fill(0);
        for (int b : buttons) input.mouseButtons[b] = 1;
        // mouseDown is set only when a button is listed, and the mapping reads the button flags
        // only while it is set.
        input.mouseDown = buttons.size() > 0 ? 1 : 0;
    }
};

struct keycase {
    int key;
    int buttons;
};
}  // namespace

TEST_F(mappingfixture, EachKeySetsItsButton) {
    const keycase cases[] = {
        {357, bit(buttonUp)},     {'W', bit(buttonUp)},      {'w', bit(buttonUp)},
        {359, bit(buttonDown)},   {'S', bit(buttonDown)},    {'s', bit(buttonDown)},
        {356, bit(buttonLeft)},   {'A', bit(buttonLeft)},    {'a', bit(buttonLeft)},
        {358, bit(buttonRight)},  {'D', bit(buttonRight)},   {'d', bit(buttonRight)},
        {'L', bit(buttonRight)},  {'l', bit(buttonRight)},   {'Z', bit(buttonAction)},
        {' ', bit(buttonAction)}, {'V', bit(buttonAction)},  {13, bit(buttonAction)},
        {27, bit(buttonBack)},    {9, bit(buttonScores)},
        // Lower-case action letters and unbound keys set nothing.
        {'z', 0},                 {'v', 0},                  {'x', 0},
        {8, 0},                   {26, 0},                   {999, 0},
    };
    // Each key is held alone, so the mask must hold only that key's button, or nothing for an
    // unbound key.
    for (const keycase& c : cases) {
        SCOPED_TRACE(c.key);
        hold({c.key});
        EXPECT_EQ(step(), c.buttons);
    }
}

TEST_F(mappingfixture, MouseButtonsWhileHeld) {
    const struct {
        std::initializer_list<int> buttons;
        int expected;
    } cases[] = {
        {{0, 2}, bit(buttonAction)},  // both: action, and neither direction
        {{0}, bit(buttonLeft)},
        {{2}, bit(buttonRight)},
        {{1}, bit(buttonBack)},
        {{0, 1}, bit(buttonLeft)},
        {{3}, 0},                     // the fourth button sets nothing
        {{}, 0},
    };
    // The cases run one after another in the same fixture; mouse() clears the earlier flags each
    // time.
    for (const auto& c : cases) {
        mouse(c.buttons);
        EXPECT_EQ(step(), c.expected);
    }
    // Flags without mouseDown are not read.
    input.mouseButtons[0] = 1;
    input.mouseDown = 0;
    EXPECT_EQ(step(), 0);
}

TEST_F(mappingfixture, KeyAndMouseForOneDirectionGiveOneButton) {
    hold({'a', 356});
    mouse({0});
    // A key and a mouse button for the same direction still give one bit, not two; the next check
    // shows two directions can be set together.
    EXPECT_EQ(step(), bit(buttonLeft));
    hold({'d'});
    mouse({0});
    EXPECT_EQ(step(), bit(buttonLeft) | bit(buttonRight));
}

// While the latch is set, held input yields no buttons; the first step with nothing held clears
// it, and only then does a press count.
TEST_F(mappingfixture, LatchSwallowsHeldButtonsUntilAllAreReleased) {
    game->inputLatch = 1;
    hold({27});
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(game->inputLatch, 1);
    EXPECT_EQ(step(), 0);  // still held: still swallowed
    hold({});
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(game->inputLatch, 0);  // released: the latch clears itself
    hold({27});
    EXPECT_EQ(step(), bit(buttonBack));
}

// Scores passes through the latch and does not keep it set: the latch clears as soon as Scores is
// the only key held.
TEST_F(mappingfixture, LatchNeverSwallowsScores) {
    game->inputLatch = 1;
    hold({9, 27, ' '});
    EXPECT_EQ(step(), bit(buttonScores));
    EXPECT_EQ(game->inputLatch, 1);
    hold({9});
    EXPECT_EQ(step(), bit(buttonScores));
    EXPECT_EQ(game->inputLatch, 0);
}

TEST_F(mappingfixture, LatchCoversMouseButtonsToo) {
    game->inputLatch = 1;
    mouse({0, 2});
    EXPECT_EQ(step(), 0);
    mouse({});
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(game->inputLatch, 0);
}

// Capture stores the held joypad button 3 in settings.dat as b3, swallows the held key, and sets
// the latch so that nothing acts until everything is released.
TEST_F(mappingfixture, JoypadCaptureStoresTheFirstHeldControl) {
    game->joypadCapture = 1;
    game->menuCursor = 2;
    input.joyButtons[3] = 1;
    hold({'w'});
    step();
    EXPECT_EQ(game->virtualButtons[buttonUp], 0);
    EXPECT_EQ(game->joypadCapture, 0);
    EXPECT_EQ(game->inputLatch, 1);
    EXPECT_EQ(game->menuRepeat, 8);
    EXPECT_NE(readFileText(home.file("settings.dat")).find(">b3<"), std::string::npos);
}

TEST_F(mappingfixture, JoypadCaptureEndsOnBack) {
    game->joypadCapture = 1;
    // Escape ends the capture and is itself latched, and the held 'd' yields no button either.
    hold({27, 'd'});
    EXPECT_EQ(step(), 0);  // back ends the capture and is then latched
    EXPECT_EQ(game->joypadCapture, 0);
    EXPECT_EQ(game->inputLatch, 1);
}
