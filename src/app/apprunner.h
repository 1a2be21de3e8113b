#pragma once
// The app runner: holds the one window and the one application, opens the window,
// starts the application and its main loop, ends the process, and forwards the
// rest of the program's window requests to the held window. The game reaches
// them only through its platform calls (windowcalls.h); with no window held they
// do nothing and the queries answer 0.
#include <memory>
#include <string>

#include "toolkit/ofAppBaseWindow.h"
#include "toolkit/ofRectangle.h"

class ofBaseApp;

namespace app {

// Opens the window (mode 0 window, 1 fullscreen, 2 game mode), initialises GLEW
// and installs the renderer.
void prepareWindow(std::shared_ptr<ofAppBaseWindow> window, int width, int height, int mode);
// Takes the application, installs the exit hook and the window callbacks, seeds
// the random source, restarts the clock and runs the main loop. Returns only by
// ending the process (status 0 once the window has been closed or destroyed).
void launchApp(std::shared_ptr<ofBaseApp> app);
// The exit hook: the exit notifier (quitApp, then the exit event) and the sound
// system's release. Runs once, however the process ends.
void shutdownHook();
ofBaseApp* currentApp();
ofAppBaseWindow* currentWindow();

// Ends the process with `status`: the exit hook runs, then the application is
// deleted (its workers joined) while everything it uses still exists.
[[noreturn]] void quitProgram(int status);
void pauseMillis(int ms);
// Vertical sync on or off through whichever GLX swap-control extension the
// display really offers; silently nothing without one.
void applySwapInterval(bool on);

// Which swap-interval entry point to call: the first of EXT (only with a current
// drawable), SGI, MESA whose extension is listed in the GLX extension string.
enum class swapcontrol { none, ext, sgi, mesa };
swapcontrol chooseSwapControl(const std::string& glxExtensions, bool haveDrawable);
bool extensionListed(const std::string& extensions, const std::string& name);

// Pass-throughs to the held window.
void windowConcealPointer();
void windowRevealPointer();
void windowMoveTo(int x, int y);
void windowResizeTo(int width, int height);
int displayWidth();
int displayHeight();
void windowRetitle(const std::string& title);
void windowFlipFullscreen();
void windowRequestFullscreen(bool on);
int windowScreenMode();
int windowWidth();
int windowHeight();
ofPoint windowSize();
ofRectangle windowRect();
int windowViewWidth();
int windowViewHeight();
int windowReadOrientation();
bool windowOrientationFlag();
int windowFramesDrawn();
int windowPositionX();
int windowPositionY();

}  // namespace app
