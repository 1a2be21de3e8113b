#pragma once
// Once per game step, the raw keys and mouse buttons become the game's eight
// virtual buttons (level-triggered: set on every step a source is held). A latch
// swallows the buttons still held over from the previous screen.

class zarvivort;
class gameclass;
class soundclass;
struct inputdata;

namespace app {

void mapInputs(zarvivort& app);
void mapInputs(gameclass& game, const inputdata& input, soundclass& sound);

// One source of a virtual button: a key code and the button it sets.
struct keybinding {
    int keyCode = 0;
    int button = 0;
};

}  // namespace app
