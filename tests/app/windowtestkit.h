#pragma once
// One real GLUT window per test process (GLUT allows one), opened through the
// runner like the game opens its own, helpers to pump its events, and what a
// killed window manager leaves on a screen.
#include <GL/freeglut.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/apprunner.h"
#include "app/ofAppGlutWindow.h"
#include "app/processtestkit.h"

inline ofAppGlutWindow& sharedWindow() {
    static std::shared_ptr<ofAppGlutWindow> window = [] {
        auto opened = std::make_shared<ofAppGlutWindow>();
        app::prepareWindow(opened, 768, 480, ofAppBaseWindow::windowMode);
        opened->installCallbacks();
        return opened;
    }();
    return *window;
}

// Processes window events until `done` holds or the time is up.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        glutMainLoopEvent();
        if (done()) return true;
        usleep(1000);
    }
    glutMainLoopEvent();
    return done();
}

// Processes window events for a while.
inline void pumpFor(int ms) {
    pumpUntil([] { return false; }, ms);
}

// What a window manager killed without cleaning up leaves on the screen: its
// check property naming a window that no longer exists, and its list of what it
// supports.
inline void leaveStaleManagerProperties(Display* x) {
    const Window root = DefaultRootWindow(x);
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    const std::array<Atom, 2> supports{XInternAtom(x, "_NET_WM_STATE", False),
                                       XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False)};
    const Window gone = XCreateSimpleWindow(x, root, 0, 0, 1, 1, 0, 0, 0);
    const auto* named = reinterpret_cast<const unsigned char*>(&gone);
    XChangeProperty(x, gone, check, XA_WINDOW, 32, PropModeReplace, named, 1);
    XChangeProperty(x, root, check, XA_WINDOW, 32, PropModeReplace, named, 1);
    XChangeProperty(x, root, XInternAtom(x, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supports.data()), static_cast<int>(supports.size()));
    XDestroyWindow(x, gone);
    XSync(x, False);
}
