#pragma once
// One real GLUT window per test process (GLUT allows one), opened through the
// runner like the game opens its own, and helpers to pump its events.
#include <GL/freeglut.h>
#include <unistd.h>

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
