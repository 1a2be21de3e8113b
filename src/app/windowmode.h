#pragma once
// Switching between a window and fullscreen: the game's fullscreen setting
// applied to the window, the picture's fit, the fonts and the pointer; and the
// game following the window wherever the window manager takes it.
#include <functional>

class gameclass;
class graphicsclass;
struct platformcalls;

namespace app {

// Applies game.fullscreen to the picture's fit, the font sizes and the pointer;
// with toggle also flips the window (at its next display). The label textures
// are released and marked for rebuilding at the next display.
void changeWindowMode(graphicsclass& graphics, gameclass& game, const platformcalls& platform, bool toggle);

// The window reports its size (a reshape, or the window manager's switch): the
// fullscreen setting takes the mode the window is really in (saved when it
// changes, so the option always does what its text says) and the picture is
// fitted to the real size, the fonts following.
void followWindow(graphicsclass& graphics, gameclass& game, const platformcalls& platform, int width, int height,
                  const std::function<void()>& saveSettings);

}  // namespace app
