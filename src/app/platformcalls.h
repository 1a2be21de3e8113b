#pragma once
// The few things the game asks of the machine it runs on: the window (title,
// position, size, fullscreen, pointer, key repeat, vertical sync, background),
// the screen size, quitting, the GL-side label textures, the display itself and
// the clock a display reads. The application object holds one set; the window
// module fills it in for the game (windowPlatformCalls). Every call does nothing
// by default, the screen is then exactly the 768x480 design area and the clock
// is the toolkit's, so the simulator and the tests run the game's own start-up
// and steps without a window and replace only the calls they watch.
#include <cstdint>
#include <functional>
#include <string>

#include "game/vocabulary.h"
#include "toolkit/ofUtils.h"

class graphicsclass;
class zarvivort;

struct screensize {
    int width = 0;
    int height = 0;
};

struct platformcalls {
    // Held keys give one press and one release.
    std::function<void()> ignoreKeyRepeat = [] {};
    std::function<void(int r, int g, int b, int a)> setBackground = [](int, int, int, int) {};
    std::function<void(const std::string& title)> retitleWindow = [](const std::string&) {};
    std::function<void(int x, int y)> moveWindowTo = [](int, int) {};
    std::function<void(int width, int height)> resizeWindowTo = [](int, int) {};
    // The whole screen, for centring the window and letterboxing fullscreen.
    std::function<screensize()> screenSize = [] { return screensize{designWidth, designHeight}; };
    // Takes effect at the window's next display.
    std::function<void()> flipFullscreen = [] {};
    // The mode the window is really in, 0 a window and 1 fullscreen, whatever
    // switched it (the game, or the window manager on its own); -1 unknown.
    std::function<int()> windowScreenMode = [] { return -1; };
    std::function<void()> concealPointer = [] {};
    std::function<void()> revealPointer = [] {};
    std::function<void(bool on)> applySwapInterval = [](bool) {};
    // Releases the label textures, so the next display renders them again.
    std::function<void(graphicsclass& graphics)> clearLabelTextures = [](graphicsclass&) {};
    // Ends the process with `status` (the window's version does not return).
    std::function<void(int status)> quitProgram = [](int) {};
    // One display of the whole game.
    std::function<void(zarvivort& app)> drawPass = [](zarvivort&) {};
    // Milliseconds since the clock was last reset; a display stores it in elapsedMs.
    std::function<uint64_t()> elapsedMillis = [] { return ofGetElapsedTimeMillis(); };
};
