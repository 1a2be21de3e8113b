#pragma once
// The base application class: one virtual slot per event the window delivers,
// each with an empty default, and the notifiers that the window calls to reach
// the application (they also keep the pointer position and raise the core events).
#include <string>
#include <vector>

class ofBaseApp {
public:
    ofBaseApp() = default;
    virtual ~ofBaseApp() = default;
    ofBaseApp(const ofBaseApp&) = delete;
    ofBaseApp& operator=(const ofBaseApp&) = delete;

    // Sound stream callbacks; nothing in the game opens a sound stream.
    virtual void audioIn(float* input, int bufferSize, int channelCount);
    virtual void audioOut(float* output, int bufferSize, int channelCount);
    virtual void audioRequested(float* output, int bufferSize, int channelCount);

    virtual void startApp() {}   // once, before the first step
    virtual void stepApp() {}    // one fixed game step
    virtual void paintApp() {}   // one display
    virtual void quitApp() {}    // from the exit hook
    virtual void windowResized(int width, int height);
    virtual void keyDown(int key);
    virtual void keyUp(int key);
    virtual void pointerMoved(int x, int y);
    virtual void pointerDragged(int x, int y, int button);
    virtual void buttonDown(int x, int y, int button);
    virtual void buttonReleased() {}
    virtual void buttonUp(int x, int y, int button);
    virtual void spareNoticeA(const std::vector<std::string>& droppedPaths, int x, int y);  // file drop
    virtual void spareNoticeB(const std::string& message);                               // message
    virtual void pointerEntry(int state);

    // Latest pointer position, kept by the notifiers.
    int pointerX = 0;
    int pointerY = 0;
};

// While set (the default), key 27 ends the process with status 0 before it
// reaches the application. The game switches it off at start-up.
void ofSetEscapeQuitsApp(bool quits);
bool ofGetEscapeQuitsApp();

// Notifiers: the window's only way into the application.
void ofNotifySetup(ofBaseApp& app);                       // startApp
void ofNotifyUpdate(ofBaseApp& app);                      // stepApp, then the update event
void ofNotifyDraw(ofBaseApp& app);                        // paintApp, then the draw event
void ofNotifyExit(ofBaseApp& app);                        // quitApp, then the exit event
void ofNotifyKeyPressed(ofBaseApp& app, int key);
void ofNotifyKeyReleased(ofBaseApp& app, int key);
void ofNotifyMousePressed(ofBaseApp& app, int x, int y, int button);
void ofNotifyMouseReleased(ofBaseApp& app, int x, int y, int button);
void ofNotifyMouseDragged(ofBaseApp& app, int x, int y, int button);
void ofNotifyMouseMoved(ofBaseApp& app, int x, int y);
void ofNotifyWindowResized(ofBaseApp& app, int width, int height);
void ofNotifyWindowEntry(ofBaseApp& app, int state);
