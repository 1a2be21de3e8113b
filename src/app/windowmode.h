#pragma once
// Switching between a window and fullscreen: the game's fullscreen setting
// applied to the window, the fonts, the text scaling and the pointer.
class gameclass;
class graphicsclass;
struct platformcalls;

namespace app {

// Applies game.fullscreen to the font sizes, the text scaling and the pointer;
// with toggle also flips the window (at its next display). The label textures
// are released and marked for rebuilding at the next display.
void changeWindowMode(graphicsclass& graphics, gameclass& game, const platformcalls& platform, bool toggle);

}  // namespace app
