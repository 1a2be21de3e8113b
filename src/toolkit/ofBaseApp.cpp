/*
 * Gives every event slot of ofBaseApp an empty default and routes each window event to the
 * application. The update, draw and exit notifiers call the application's own slot first and only
 * then raise the matching core event, so listeners run after the application's step, display or
 * quit. The pointer notifiers store the position in pointerX and pointerY before calling any slot.
 * The key-press notifier consults a process-wide escape flag on every press.
 */
#include "toolkit/ofBaseApp.h"

#include <atomic>
#include <cstdlib>

#include "toolkit/ofEvents.h"

namespace {
// Built on its first call; it starts true, so key 27 ends the process until
// ofSetEscapeQuitsApp(false) is called.
std::atomic<bool>& escapeQuits() {
    // Trivially destructible, so it stays valid through every exit handler.
    static std::atomic<bool> quits{true};
    return quits;
}
constexpr int escapeKey = 27;
}  // namespace

void ofBaseApp::audioIn(float*, int, int) {}
void ofBaseApp::audioOut(float*, int, int) {}
void ofBaseApp::audioRequested(float*, int, int) {}
void ofBaseApp::windowResized(int, int) {}
void ofBaseApp::keyDown(int) {}
void ofBaseApp::keyUp(int) {}
void ofBaseApp::pointerMoved(int, int) {}
void ofBaseApp::pointerDragged(int, int, int) {}
void ofBaseApp::buttonDown(int, int, int) {}
void ofBaseApp::buttonUp(int, int, int) {}
void ofBaseApp::spareNoticeA(const std::vector<std::string>&, int, int) {}
void ofBaseApp::spareNoticeB(const std::string&) {}
void ofBaseApp::pointerEntry(int) {}

void ofSetEscapeQuitsApp(bool quits) { escapeQuits().store(quits); }
bool ofGetEscapeQuitsApp() { return escapeQuits().load(); }

void ofNotifySetup(ofBaseApp& app) { app.startApp(); }

void ofNotifyUpdate(ofBaseApp& app) {
    app.stepApp();
    ofEventArgs args;
    ofEvents().update.notify(args);
}

void ofNotifyDraw(ofBaseApp& app) {
    app.paintApp();
    ofEventArgs args;
    ofEvents().draw.notify(args);
}

void ofNotifyExit(ofBaseApp& app) {
    app.quitApp();
    ofEventArgs args;
    ofEvents().exit.notify(args);
}

void ofNotifyKeyPressed(ofBaseApp& app, int key) {
    // While the flag is set, keyDown never receives 27: std::exit(0) ends the process first,
    // running exit handlers and static destructors.
    if (key == escapeKey && ofGetEscapeQuitsApp()) std::exit(0);
    app.keyDown(key);
}

void ofNotifyKeyReleased(ofBaseApp& app, int key) { app.keyUp(key); }

void ofNotifyMousePressed(ofBaseApp& app, int x, int y, int button) {
    // Stored before the slot runs, so a handler that reads pointerX or pointerY sees this event's
    // position.
    app.pointerX = x;
    app.pointerY = y;
    app.buttonDown(x, y, button);
}

void ofNotifyMouseReleased(ofBaseApp& app, int x, int y, int button) {
    app.pointerX = x;
    app.pointerY = y;
    // buttonReleased runs before buttonUp, both with the release position already stored.
    app.buttonReleased();
    app.buttonUp(x, y, button);
}

void ofNotifyMouseDragged(ofBaseApp& app, int x, int y, int button) {
    app.pointerX = x;
    app.pointerY = y;
    app.pointerDragged(x, y, button);
}

void ofNotifyMouseMoved(ofBaseApp& app, int x, int y) {
    app.pointerX = x;
    app.pointerY = y;
    app.pointerMoved(x, y);
}

void ofNotifyWindowResized(ofBaseApp& app, int width, int height) { app.windowResized(width, height); }

void ofNotifyWindowEntry(ofBaseApp& app, int state) { app.pointerEntry(state); }
