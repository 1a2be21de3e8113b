#pragma once
// Temporary forms of operations whose own modules have not landed yet, so the
// program builds and runs end to end. Each goes away when its module arrives.

class zarvivort;
class gameclass;
class graphicsclass;
struct platformdata;

// Per-step input handling of the screens. Until the screens exist: the input
// mapping, turning and Escape during play, the retry of the game-over view, and
// back on the title screen ends the program.
void updateControls(zarvivort& app);
// Fills the prompt texts of an input kind (variant 0 keyboard).
void setPromptTexts(platformdata& platform, int variant, int value);
// Applies the fullscreen setting to the window, cursor and text scaling.
void changeWindowMode(graphicsclass& graphics, gameclass& game, bool toggle);
