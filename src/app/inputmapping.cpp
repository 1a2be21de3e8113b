/*
 * Turns the raw input record into the game's virtual buttons once per step. All buttons are
 * cleared, each binding whose key is held sets its button, and the held mouse buttons set at most
 * one more. Joypad binding capture runs while the game has it on, and then the latch clears the
 * latched buttons. The latch stays on, clearing them every step, until a step in which none of
 * them is held, and then turns itself off.
 */
#include "app/inputmapping.h"

#include <array>
#include <string>

#include "app/appstate.h"
#include "app/zarvivort.h"
#include "audio/soundclass.h"
#include "game/gameclass.h"
#include "save/records.h"
#include "save/savefiles.h"

namespace app {

namespace {
// The action letters count only as capitals; the direction letters in both cases.
constexpr std::array<keybinding, 20> keyBindings{{
    {keycodes::up, buttonUp},       {'W', buttonUp},       {'w', buttonUp},
    {keycodes::down, buttonDown},   {'S', buttonDown},     {'s', buttonDown},
    {keycodes::left, buttonLeft},   {'A', buttonLeft},     {'a', buttonLeft},
    {keycodes::right, buttonRight}, {'D', buttonRight},    {'d', buttonRight},
    {'L', buttonRight},             {'l', buttonRight},    {'Z', buttonAction},
    {keycodes::space, buttonAction}, {'V', buttonAction},  {keycodes::enter, buttonAction},
    {keycodes::escape, buttonBack}, {keycodes::tab, buttonScores},
}};

// The buttons a latch swallows: all but scores.
constexpr std::array<int, 7> latchedButtons{buttonAction, buttonRight, buttonLeft, buttonUnused,
                                            buttonDown,   buttonUp,    buttonBack};

constexpr int mouseLeft = 0;
constexpr int mouseMiddle = 1;
constexpr int mouseRight = 2;
// Capture looks only at joypad buttons 0..29 and axes 0..3, though the input record holds more.
constexpr int capturedJoyButtons = 30;
constexpr int capturedJoyAxes = 4;

void endCapture(gameclass& game, soundclass& sound) {
    game.joypadCapture = 0;
    sound.playSound(effect::menuSelect);
    // Setting the latch swallows any latched button still held from cancelling or binding, such as
    // back, until all of them are let go.
    game.inputLatch = 1;
}

void storeBinding(gameclass& game, soundclass& sound, const std::string& code) {
    save::setJoypadCode(game, game.menuCursor, code);
    endCapture(game, sound);
    game.menuRepeat = 8;
    save::saveSettings(game);
}

// A joypad binding is being captured: the next joypad control held becomes the
// binding of the control under the menu cursor; back cancels.
void captureJoypadBinding(gameclass& game, const inputdata& input, soundclass& sound) {
    auto& buttons = game.virtualButtons;
    // Every button but back and the unused one is cleared, so while capturing only back can act.
    for (int b = 0; b < virtualButtonCount; ++b)
        if (b != buttonBack && b != buttonUnused) buttons[b] = 0;
    if (buttons[buttonBack]) endCapture(game, sound);

    // Codes: joypad button 3 gives "b3", hat 1 gives "p1", and axis 2 gives "+2" beyond
    // axisThreshold (0.4 by default) or "-2" below its negative.
    for (int k = 0; k < capturedJoyButtons; ++k)
        if (input.joyButtons[k]) storeBinding(game, sound, "b" + std::to_string(k));
    // Hats and axes are looked at only while capture is still on.
    for (int k = 0; k < inputdata::joyHatCount && game.joypadCapture; ++k)
        if (input.joyHats[k]) storeBinding(game, sound, "p" + std::to_string(k));
    for (int k = 0; k < capturedJoyAxes && game.joypadCapture; ++k) {
        if (input.joyAxes[k] > input.axisThreshold)
            storeBinding(game, sound, "+" + std::to_string(k));
        else if (input.joyAxes[k] < -input.axisThreshold)
            storeBinding(game, sound, "-" + std::to_string(k));
    }
}
}  // namespace

void mapInputs(zarvivort& app) { mapInputs(app.game, app.inputstate, app.sound); }

void mapInputs(gameclass& game, const inputdata& input, soundclass& sound) {
    auto& buttons = game.virtualButtons;
    buttons.fill(0);

    // A released key whose press no step saw stays set in keyTable for one step, so a quick tap
    // still sets its button once.
    for (const keybinding& binding : keyBindings)
        if (input.keyTable[binding.keyCode]) buttons[binding.button] = 1;

    if (input.mouseDown) {
        const bool left = input.mouseButtons[mouseLeft] != 0;
        const bool right = input.mouseButtons[mouseRight] != 0;
        // Checked in order: both main buttons give action, then left alone, then right alone, then
        // middle gives back; left with middle gives left.
        if (left && right)
            buttons[buttonAction] = 1;
        else if (left)
            buttons[buttonLeft] = 1;
        else if (right)
            buttons[buttonRight] = 1;
        else if (input.mouseButtons[mouseMiddle])
            buttons[buttonBack] = 1;
    }

    if (game.joypadCapture) captureJoypadBinding(game, input, sound);

    // Touch regions (input kind 1) would map here; this platform has no touch input.

    if (game.inputLatch) {
        bool anyHeld = false;
        for (int b : latchedButtons) anyHeld = anyHeld || buttons[b] != 0;
        // Example: action still held from the last screen keeps the latch on and is cleared each
        // step; scores is never latched.
        if (anyHeld)
            for (int b : latchedButtons) buttons[b] = 0;
        else
            game.inputLatch = 0;
    }
}

}  // namespace app
