#pragma once
// The window interface: what the runner asks of the one platform window. Every
// operation has a harmless default, so a window implements only what it offers.
#include <string>

class ofBaseApp;

// A point as three floats.
struct ofPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class ofAppBaseWindow {
public:
    ofAppBaseWindow() = default;
    virtual ~ofAppBaseWindow() = default;
    ofAppBaseWindow(const ofAppBaseWindow&) = delete;
    ofAppBaseWindow& operator=(const ofAppBaseWindow&) = delete;

    // Screen modes.
    static constexpr int windowMode = 0;
    static constexpr int fullscreenMode = 1;
    static constexpr int gameMode = 2;

    virtual void openGlWindow(int /*width*/, int /*height*/, int /*mode*/) {}
    virtual void installCallbacks() {}
    virtual void enterMainLoop(ofBaseApp& /*app*/) {}
    virtual void concealPointer() {}
    virtual void revealPointer() {}
    virtual void moveWindowTo(int /*x*/, int /*y*/) {}
    virtual void resizeWindowTo(int /*width*/, int /*height*/) {}
    virtual int readFramesDrawn() { return 0; }
    virtual float readNominalRate() { return 0.0f; }
    virtual double readFrameTimeStub() { return 0.0; }
    virtual ofPoint windowOrigin() { return ofPoint(); }
    virtual ofPoint windowExtent() { return ofPoint(); }
    virtual ofPoint displayExtent() { return ofPoint(); }
    virtual void storeOrientation(int /*orientation*/) {}
    virtual int readOrientation() { return 1; }
    virtual bool displayRotates() { return false; }
    virtual int viewWidth() { return 0; }
    virtual int viewHeight() { return 0; }
    virtual void storeNominalRate(float /*rate*/) {}
    virtual void titleWindow(const std::string& /*title*/) {}
    virtual int readScreenMode() { return 0; }
    virtual void requestFullscreen(bool /*on*/) {}
    virtual void flipFullscreen() {}
    virtual void autoProjectionOn() {}
    virtual void autoProjectionOff() {}
};
