#pragma once
// The platform window over GLUT: the one window and GL context of the process,
// its event callbacks, and the fixed-step main loop driven by GLUT's idle callback
// (one game step per 16 ms of wall-clock time, one display after the steps).
#include <cstdint>
#include <functional>
#include <string>

#include "app/fixedsteploop.h"
#include "app/screenmodewatch.h"
#include "app/windowmanager.h"
#include "app/xwindowwatch.h"
#include "toolkit/ofAppBaseWindow.h"

class ofAppGlutWindow : public ofAppBaseWindow {
public:
    ofAppGlutWindow();
    ~ofAppGlutWindow() override;

    void openGlWindow(int width, int height, int mode) override;
    void installCallbacks() override;
    // Setup, one step, then GLUT's loop; returns only once the window is closed
    // or destroyed.
    void enterMainLoop(ofBaseApp& app) override;
    void concealPointer() override;
    void revealPointer() override;
    void moveWindowTo(int x, int y) override;
    void resizeWindowTo(int width, int height) override;
    int readFramesDrawn() override { return framesDrawn; }
    float readNominalRate() override { return nominalRate; }
    double readFrameTimeStub() override { return frameTimeStub; }
    ofPoint windowOrigin() override;
    ofPoint windowExtent() override;
    ofPoint displayExtent() override;
    void storeOrientation(int orientation) override { viewOrientation = orientation; }
    int readOrientation() override { return viewOrientation; }
    int viewWidth() override;
    int viewHeight() override;
    void storeNominalRate(float rate) override;
    void titleWindow(const std::string& title) override;
    int readScreenMode() override { return screenMode; }
    void requestFullscreen(bool on) override;
    void flipFullscreen() override;
    void autoProjectionOn() override { autoProjection = 1; }
    void autoProjectionOff() override { autoProjection = 0; }

    // The application the callbacks deliver to (enterMainLoop sets it; tests that
    // pump GLUT events themselves set it here).
    void attachApp(ofBaseApp* target);

    // Releases, to the application, every key reported pressed that is no longer
    // down on the keyboard; the idle loop does this before its steps.
    void releaseLiftedKeys();

    // Pointer position as the application sees it, after rotation by orientation.
    void rotatePointer(int& x, int& y);

    // Takes over the screen mode the window manager shows, unless a switch of
    // the game's own is under way; a window manager that has just come is asked
    // for the window's mode instead, until it has shown it. Returns whether the
    // mode changed.
    bool followDesktop();

    // The GLUT callbacks. Public so tests can drive them one by one.
    static void pointerButtonEvent(int button, int state, int x, int y);
    static void pointerDragEvent(int x, int y);
    static void pointerHoverEvent(int x, int y);
    static void fixedStepIdle();
    static void presentFrame();
    static void charKeyDown(unsigned char key, int x, int y);
    static void charKeyUp(unsigned char key, int x, int y);
    static void specialKeyDown(int key, int x, int y);
    static void specialKeyUp(int key, int x, int y);
    static void surfaceResized(int width, int height);
    static void pointerEntry(int state);

    // The clock the idle loop reads (milliseconds since the runner's reset) and
    // the sleep it takes; tests replace them.
    std::function<uint64_t()> idleClock;
    std::function<void(int micros)> idleSleep;

    std::string displayString;  // when set, passed to glutInitDisplayString
    int screenMode = 0;         // 0 window, 1 fullscreen, 2 game mode
    uint8_t screenModeDirty = 1;
    int framesDrawn = 0;
    int framesSinceResize = 0;
    int pointerButtonHeld = 0;
    uint8_t autoProjection = 1;
    uint8_t swapBuffered = 1;
    int wantedWidth = 0;
    int wantedHeight = 0;
    int savedWindowX = -1;
    int savedWindowY = -1;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    int viewOrientation = 1;
    float nominalRate = 60.0f;
    double frameTimeStub = 0.0;
    fixedsteploop stepLoop;
    // For the loop's summary line at exit: game steps run by the idle loop, and the
    // clock at the first idle call (start-up time is not the loop's).
    uint64_t stepsRun = 0;
    int64_t firstIdleMs = -1;
    // The window and keyboard as the X server sees them.
    xwindowwatch desktop;
    // The window as the window manager sees it, and the mode it really shows.
    windowmanagerlink manager;
    screenmodewatch modeWatch;
    // The idle loop looks at the window manager's state this often, for the
    // switches that change no size.
    static constexpr double desktopLookIntervalMs = 100.0;
    double lastDesktopLookMs = -desktopLookIntervalMs;

private:
    // Carries out the switch to screenMode at the start of a display.
    void applyScreenMode();

    // A key press or release to the application, remembered for releaseLiftedKeys.
    static void deliverKey(int code, bool pressed);

    ofBaseApp* app = nullptr;
};
