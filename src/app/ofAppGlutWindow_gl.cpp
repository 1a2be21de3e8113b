/*
 * Implements the GLUT window. openGlWindow initialises GLUT and creates the window or enters game
 * mode. installCallbacks routes GLUT's events to static handlers that reach the window through one
 * file-level pointer. enterMainLoop runs setup and one update before glutMainLoop. Each idle call
 * asks the fixed-step loop what is due, checks the desktop, runs the updates and posts one
 * redisplay, and presentFrame applies any pending mode switch, clears, draws and swaps.
 */
#include "app/ofAppGlutWindow.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <unistd.h>

#include <algorithm>

#include "toolkit/ofBaseApp.h"
#include "toolkit/ofGraphics.h"
#include "toolkit/ofLog.h"
#include "toolkit/ofUtils.h"

namespace {
// GLUT runs one window per process and its callbacks carry no user pointer, so
// the window that installed them is kept here for them.
ofAppGlutWindow* activeWindow = nullptr;

constexpr unsigned int doubleBufferedMode = GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH;  // 26
constexpr unsigned int singleBufferedMode = GLUT_RGBA | GLUT_SINGLE | GLUT_ALPHA | GLUT_DEPTH;  // 24
// Special keys are ORed with this; GLUT's special codes lie below 256, so this adds 256:
// GLUT_KEY_LEFT, 100, becomes 356, keycodes::left, and never collides with a printable code.
constexpr int specialKeyBase = 256;
}  // namespace

ofAppGlutWindow::ofAppGlutWindow()
    : idleClock([] { return ofGetElapsedTimeMillis(); }),
      idleSleep([](int micros) {
          if (micros > 0) usleep(static_cast<useconds_t>(micros));
      }) {}

ofAppGlutWindow::~ofAppGlutWindow() {
    // The pointer is cleared only if it is still this window, so a window that took it over keeps
    // receiving callbacks.
    if (activeWindow == this) activeWindow = nullptr;
}

void ofAppGlutWindow::openGlWindow(int width, int height, int mode) {
    activeWindow = this;
    // glutInit takes pointers to argc and argv and may rewrite them, so they are writable locals:
    // one program name and the terminating null.
    int argc = 1;
    char programName[] = "zarvivortane";
    char* argv[] = {programName, nullptr};
    {
        windowmanagerlink::startupguard guard;
        glutInit(&argc, argv);
    }
    // Closing the window hands control back to the runner, which ends the
    // process in order (exit hook, application, workers) with status 0.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);

    // A non-empty displayString replaces the flag-based mode; otherwise swapBuffered picks double
    // or single buffering.
    const unsigned int displayMode = swapBuffered ? doubleBufferedMode : singleBufferedMode;
    if (!displayString.empty())
        glutInitDisplayString(displayString.c_str());
    else
        glutInitDisplayMode(displayMode);

    screenMode = mode;
    screenModeDirty = 1;

    // Game mode asks for double buffering whatever swapBuffered says; a 768 by 480 request gives
    // the mode string "768x480:32@60".
    if (mode == gameMode) {
        if (!displayString.empty())
            glutInitDisplayString(displayString.c_str());
        else
            glutInitDisplayMode(doubleBufferedMode);
        const std::string modeText = ofVAString("%dx%d:%d@%d", width, height, 32, 60);
        glutGameModeString(modeText.c_str());
        if (glutGameModeGet(GLUT_GAME_MODE_POSSIBLE) == 0)
            ofLog(OF_LOG_ERROR, ofVAString("game mode error: selected format (%s) not available \n", modeText.c_str()));
        windowmanagerlink::classNextWindow();
        glutEnterGameMode();
        windowmanagerlink::classNoMoreWindows();
    } else {
        glutInitWindowSize(width, height);
        windowmanagerlink::classNextWindow();
        glutCreateWindow("");
        windowmanagerlink::classNoMoreWindows();
        // Only a normal window records the size GLUT actually granted; applyScreenMode uses it
        // when returning to window mode.
        wantedWidth = glutGet(GLUT_WINDOW_WIDTH);
        wantedHeight = glutGet(GLUT_WINDOW_HEIGHT);
    }
    surfaceWidth = glutGet(GLUT_WINDOW_WIDTH);
    surfaceHeight = glutGet(GLUT_WINDOW_HEIGHT);
    desktop.watchCurrentWindow();
    manager.watchCurrentWindow();
}

void ofAppGlutWindow::installCallbacks() {
    activeWindow = this;
    glutMouseFunc(&ofAppGlutWindow::pointerButtonEvent);
    glutMotionFunc(&ofAppGlutWindow::pointerDragEvent);
    glutPassiveMotionFunc(&ofAppGlutWindow::pointerHoverEvent);
    glutIdleFunc(&ofAppGlutWindow::fixedStepIdle);
    glutDisplayFunc(&ofAppGlutWindow::presentFrame);
    glutKeyboardFunc(&ofAppGlutWindow::charKeyDown);
    glutKeyboardUpFunc(&ofAppGlutWindow::charKeyUp);
    glutSpecialFunc(&ofAppGlutWindow::specialKeyDown);
    glutSpecialUpFunc(&ofAppGlutWindow::specialKeyUp);
    glutReshapeFunc(&ofAppGlutWindow::surfaceResized);
    glutEntryFunc(&ofAppGlutWindow::pointerEntry);
    framesSinceResize = 0;
}

void ofAppGlutWindow::enterMainLoop(ofBaseApp& target) {
    app = &target;
    // Setup and one update run before GLUT's loop, so the first display draws a state that has
    // been updated once.
    ofNotifySetup(target);
    ofNotifyUpdate(target);
    glutMainLoop();
    // GLUT has closed its display connection on the way out.
    desktop.stopWatching();
    manager.stopWatching();
}

void ofAppGlutWindow::attachApp(ofBaseApp* target) {
    app = target;
    // Keys remembered for a previous application are forgotten, so releaseLiftedKeys never sends
    // this one releases for presses it did not receive.
    desktop.forgetKeys();
}

void ofAppGlutWindow::releaseLiftedKeys() {
    if (!app) return;
    // Each remembered key the desktop reports as no longer down goes to the application as a key
    // release with its code.
    desktop.releaseLiftedKeys([this](int code) { ofNotifyKeyReleased(*app, code); });
}

void ofAppGlutWindow::concealPointer() { glutSetCursor(GLUT_CURSOR_NONE); }

void ofAppGlutWindow::revealPointer() { glutSetCursor(GLUT_CURSOR_LEFT_ARROW); }

void ofAppGlutWindow::moveWindowTo(int x, int y) { glutPositionWindow(x, y); }

void ofAppGlutWindow::resizeWindowTo(int width, int height) {
    // A window's size is fixed for the window manager: the new size first.
    if (screenMode == windowMode && (width != wantedWidth || height != wantedHeight)) manager.fixSize(width, height);
    glutReshapeWindow(width, height);
    // The size is remembered even outside window mode, so leaving fullscreen restores the latest
    // requested size.
    wantedWidth = width;
    wantedHeight = height;
}

ofPoint ofAppGlutWindow::windowOrigin() {
    return ofPoint{static_cast<float>(glutGet(GLUT_WINDOW_X)), static_cast<float>(glutGet(GLUT_WINDOW_Y)), 0.0f};
}

ofPoint ofAppGlutWindow::windowExtent() {
    return ofPoint{static_cast<float>(surfaceWidth), static_cast<float>(surfaceHeight), 0.0f};
}

ofPoint ofAppGlutWindow::displayExtent() {
    int width = 0;
    int height = 0;
    if (!desktop.screenSize(width, height)) {
        width = glutGet(GLUT_SCREEN_WIDTH);
        height = glutGet(GLUT_SCREEN_HEIGHT);
    }
    return ofPoint{static_cast<float>(width), static_cast<float>(height), 0.0f};
}

int ofAppGlutWindow::viewWidth() {
    // Orientations 1 and 2 keep the surface's axes and 3 and 4 swap them: a 768 by 480 surface at
    // orientation 3 gives a view 480 wide and 768 high.
    return (viewOrientation == 1 || viewOrientation == 2) ? surfaceWidth : surfaceHeight;
}

int ofAppGlutWindow::viewHeight() {
    return (viewOrientation == 1 || viewOrientation == 2) ? surfaceHeight : surfaceWidth;
}

void ofAppGlutWindow::storeNominalRate(float rate) {
    if (rate != 0.0f) nominalRate = rate;
}

void ofAppGlutWindow::titleWindow(const std::string& title) { glutSetWindowTitle(title.c_str()); }

void ofAppGlutWindow::requestFullscreen(bool on) {
    if (screenMode == gameMode) return;
    // Only a real change marks the mode dirty; the switch itself happens at the next presentFrame.
    if (on && screenMode != fullscreenMode) {
        screenMode = fullscreenMode;
        screenModeDirty = 1;
    } else if (!on && screenMode != windowMode) {
        screenMode = windowMode;
        screenModeDirty = 1;
    }
}

void ofAppGlutWindow::flipFullscreen() {
    if (screenMode == gameMode) return;
    screenMode = (screenMode == windowMode) ? fullscreenMode : windowMode;
    screenModeDirty = 1;
}

void ofAppGlutWindow::rotatePointer(int& x, int& y) {
    const int width = viewWidth();
    const int height = viewHeight();
    const int inX = x;
    const int inY = y;
    // Orientation 3 with a 768 by 480 surface: the view is 480 by 768, and (100, 50) becomes (50,
    // 768 - 100) = (50, 668); orientation 1 or any other value leaves the point as it is.
    switch (viewOrientation) {
        case 2: x = width - inX; y = height - inY; break;
        case 3: x = inY; y = height - inX; break;
        case 4: x = width - inY; y = inX; break;
        default: break;
    }
}

void ofAppGlutWindow::pointerButtonEvent(int button, int state, int x, int y) {
    ofAppGlutWindow* window = activeWindow;
    if (!window || !window->app) return;
    window->rotatePointer(x, y);
    // Clicks before the first display would land on a screen nobody has seen.
    if (window->framesDrawn == 0) return;
    if (state == GLUT_DOWN)
        ofNotifyMousePressed(*window->app, x, y, button);
    else if (state == GLUT_UP)
        ofNotifyMouseReleased(*window->app, x, y, button);
    // The last button pressed or released is kept because drag events carry no button;
    // pointerDragEvent reports this one.
    window->pointerButtonHeld = button;
}

void ofAppGlutWindow::pointerDragEvent(int x, int y) {
    ofAppGlutWindow* window = activeWindow;
    if (!window || !window->app) return;
    window->rotatePointer(x, y);
    if (window->framesDrawn > 0) ofNotifyMouseDragged(*window->app, x, y, window->pointerButtonHeld);
}

void ofAppGlutWindow::pointerHoverEvent(int x, int y) {
    ofAppGlutWindow* window = activeWindow;
    if (!window || !window->app) return;
    window->rotatePointer(x, y);
    if (window->framesDrawn > 0) ofNotifyMouseMoved(*window->app, x, y);
}

void ofAppGlutWindow::fixedStepIdle() {
    ofAppGlutWindow* window = activeWindow;
    if (!window || !window->app) return;
    const uint64_t clock = window->idleClock();
    // Only the first idle call stores its clock, the start of the loop's exit summary.
    if (window->firstIdleMs < 0) window->firstIdleMs = static_cast<int64_t>(clock);
    const double now = static_cast<double>(clock);
    const idleplan plan = window->stepLoop.idle(now);
    if (plan.sleepMicros > 0) window->idleSleep(plan.sleepMicros);
    // The desktop checks run only when steps or a display are due, not on calls that only slept.
    if (plan.steps > 0 || plan.redisplay) {
        // Destroyed by another program: end as when the window is closed.
        if (window->desktop.windowGone()) {
            // Leaving GLUT's loop returns through enterMainLoop to launchApp, which ends the
            // process with status 0; no steps run in this call.
            glutLeaveMainLoop();
            return;
        }
        // A key let go in another window, or let go as another code, is up too.
        window->releaseLiftedKeys();
        // A window manager can switch the window without changing its size.
        // (A clock that went back, or was reset, looks at once.)
        if (now - window->lastDesktopLookMs >= desktopLookIntervalMs || now < window->lastDesktopLookMs) {
            window->lastDesktopLookMs = now;
            // A mode taken over from the window manager is reported as a resize with the unchanged
            // surface size.
            if (window->followDesktop())
                ofNotifyWindowResized(*window->app, window->surfaceWidth, window->surfaceHeight);
        }
    }
    for (int k = 0; k < plan.steps; ++k) {
        ++window->stepsRun;
        ofNotifyUpdate(*window->app);
    }
    if (plan.redisplay) glutPostRedisplay();
}

void ofAppGlutWindow::presentFrame() {
    ofAppGlutWindow* window = activeWindow;
    if (!window || window->desktop.windowKnownGone()) return;

    // Game mode never switches here; the dirty flag is cleared only after a switch has been
    // applied.
    if (window->screenMode != gameMode && window->screenModeDirty) {
        window->applyScreenMode();
        window->screenModeDirty = 0;
    }

    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    if (auto renderer = ofGetCurrentRenderer()) renderer->windowHeight = height;
    ofViewport(0, 0, width, height, true);

    const ofFloatColor background = ofGetBackgroundColor();
    const bool backgroundAuto = ofGetBackgroundAuto();
    // The background is cleared on every frame when automatic, and otherwise on the first three
    // frames, so early frames start from the background colour.
    if (backgroundAuto || window->framesDrawn < 3)
        ofClear(background.r * 255.0f, background.g * 255.0f, background.b * 255.0f, background.a * 255.0f);

    if (window->autoProjection) ofSetupScreen();

    if (window->app) ofNotifyDraw(*window->app);

    if (!backgroundAuto && window->framesSinceResize < 3)
        ofClear(background.r * 255.0f, background.g * 255.0f, background.b * 255.0f, background.a * 255.0f);

    if (window->swapBuffered)
        glutSwapBuffers();
    else
        glFlush();

    ++window->framesSinceResize;
    ++window->framesDrawn;
}

void ofAppGlutWindow::applyScreenMode() {
    // GLUT's own fullscreen switch is not used: it keeps a flag of its own that
    // the window manager's switches do not change, and it toggles by that flag,
    // so a window the window manager has taken out of fullscreen would go back
    // into it; and with no window manager it leaves the window off the screen's
    // corner.
    const bool managed = manager.handlesFullscreen();
    const double now = static_cast<double>(idleClock());
    if (screenMode == fullscreenMode) {
        // The position is saved so that an unmanaged return to window mode can put the window
        // back.
        savedWindowX = glutGet(GLUT_WINDOW_X);
        savedWindowY = glutGet(GLUT_WINDOW_Y);
        // Some window managers keep a window of fixed size at that size even
        // fullscreen.
        manager.fixSize(0, 0);
        if (managed) {
            manager.askFullscreen(true);
            modeWatch.asked(fullscreenMode, now);
        } else {
            // Nobody to ask: the window covers the screen, as large as it is now.
            const ofPoint screen = displayExtent();
            glutPositionWindow(0, 0);
            glutReshapeWindow(static_cast<int>(screen.x), static_cast<int>(screen.y));
        }
    } else if (screenMode == windowMode) {
        if (managed) {
            // The window manager puts the window back where it stood.
            manager.askFullscreen(false);
            modeWatch.asked(windowMode, now);
            manager.fixSize(wantedWidth, wantedHeight);
            glutReshapeWindow(wantedWidth, wantedHeight);
        } else {
            manager.fixSize(wantedWidth, wantedHeight);
            glutReshapeWindow(wantedWidth, wantedHeight);
            if (framesDrawn > 0) {
                // Where it stood, moved inside the screen should that have
                // become smaller meanwhile.
                const ofPoint screen = displayExtent();
                // Only after the first display, and clamped into the screen: saved x 1500 on a
                // 1920-wide screen with a 768-wide window gives min(1500, 1152) = 1152, and a
                // negative result becomes 0.
                const int x = std::max(0, std::min(savedWindowX, static_cast<int>(screen.x) - wantedWidth));
                const int y = std::max(0, std::min(savedWindowY, static_cast<int>(screen.y) - wantedHeight));
                glutPositionWindow(x, y);
            }
        }
    }
}

bool ofAppGlutWindow::followDesktop() {
    // Nothing is followed in game mode or while the game's own switch waits for presentFrame, so a
    // pending request is never overwritten.
    if (screenMode == gameMode || screenModeDirty) return false;
    const unsigned long wm = manager.fullscreenManager();
    // Fullscreen counts as shown only when a fullscreen-handling window manager is present and its
    // state says fullscreen; otherwise the window counts as windowed.
    const int shown = wm != 0 && manager.stateSaysFullscreen() ? fullscreenMode : windowMode;
    const screenmodewatch::verdict seen = modeWatch.follow(screenMode, wm, shown, static_cast<double>(idleClock()));
    if (seen.newcomer)
        ofLog(OF_LOG_NOTICE, screenMode == fullscreenMode
                                 ? "a window manager is running: asking it to show the window fullscreen"
                                 : "a window manager is running: asking it to show the window as a window");
    // When the verdict asks, the window manager is asked for the game's current mode, not the one
    // it shows.
    if (seen.ask) manager.askFullscreen(screenMode == fullscreenMode);
    if (seen.mode == screenMode) return false;
    ofLog(OF_LOG_NOTICE, seen.mode == fullscreenMode ? "the window manager shows the window fullscreen"
                                                     : "the window manager shows the window as a window");
    // The shown mode is adopted without setting the dirty flag, so presentFrame does not switch
    // again; the fixed size is then lifted for fullscreen or restored to the wanted size for a
    // window.
    screenMode = seen.mode;
    if (screenMode == fullscreenMode)
        manager.fixSize(0, 0);
    else
        manager.fixSize(wantedWidth, wantedHeight);
    return true;
}

void ofAppGlutWindow::deliverKey(int code, bool pressed) {
    ofAppGlutWindow* window = activeWindow;
    if (!window || !window->app) return;
    if (pressed) {
        // Telling the desktop watch first keeps its record of held keys in step with what the
        // application was told.
        window->desktop.keyPressed(code);
        ofNotifyKeyPressed(*window->app, code);
    } else {
        window->desktop.keyReleased(code);
        ofNotifyKeyReleased(*window->app, code);
    }
}

void ofAppGlutWindow::charKeyDown(unsigned char key, int, int) { deliverKey(key & 0xFF, true); }

void ofAppGlutWindow::charKeyUp(unsigned char key, int, int) { deliverKey(key & 0xFF, false); }

void ofAppGlutWindow::specialKeyDown(int key, int, int) { deliverKey(key | specialKeyBase, true); }

void ofAppGlutWindow::specialKeyUp(int key, int, int) { deliverKey(key | specialKeyBase, false); }

void ofAppGlutWindow::surfaceResized(int width, int height) {
    ofAppGlutWindow* window = activeWindow;
    if (!window) return;
    window->surfaceWidth = width;
    window->surfaceHeight = height;
    // The application learns the size and the mode in one notice.
    window->followDesktop();
    if (window->app) ofNotifyWindowResized(*window->app, width, height);
    // Resetting the count restarts the three post-resize frames that presentFrame clears after
    // drawing when the background is not automatic.
    window->framesSinceResize = 0;
}

void ofAppGlutWindow::pointerEntry(int state) {
    ofAppGlutWindow* window = activeWindow;
    if (window && window->app) ofNotifyWindowEntry(*window->app, state);
}
