#include "app/apprunner.h"

#include <GL/glew.h>
#include <GL/glx.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "app/ofAppGlutWindow.h"
#include "audio/soundplayer.h"
#include "toolkit/ofBaseApp.h"
#include "toolkit/ofEvents.h"
#include "toolkit/ofGraphics.h"
#include "toolkit/ofLog.h"
#include "toolkit/ofUtils.h"

namespace app {

namespace {
// The one window and the one application of the process. Both are built at load
// time, before any exit handler is registered, so they are released after the
// exit hook has run.
std::shared_ptr<ofAppBaseWindow> windowHolder;
std::shared_ptr<ofBaseApp> appHolder;
std::atomic<bool> hookRan{false};

using swapIntervalEXT = void (*)(Display*, GLXDrawable, int);
using swapIntervalSGI = int (*)(int);
using swapIntervalMESA = int (*)(unsigned int);

template <class Function>
Function lookUp(const char* name) {
    return reinterpret_cast<Function>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(name)));
}

// Builds the toolkit's process-wide objects before the exit hook is registered,
// so each of them is destroyed only after the hook and the application are gone.
void touchToolkitObjects() {
    ofEvents();
    ofGetElapsedTimeMillis();
    ofGetEscapeQuitsApp();
    ofGetCurrentRenderer();
    ofGetBackgroundAuto();
}

void releaseApplication() {
    std::shared_ptr<ofBaseApp> released;
    released.swap(appHolder);
    released.reset();  // members destroyed in reverse order, workers joined
}
}  // namespace

void prepareWindow(std::shared_ptr<ofAppBaseWindow> window, int width, int height, int mode) {
    windowHolder = std::move(window);
    if (!windowHolder) return;
    windowHolder->openGlWindow(width, height, mode);
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    if (result != GLEW_OK)
        ofLog(OF_LOG_ERROR, ofVAString("Error: %s\n", reinterpret_cast<const char*>(glewGetErrorString(result))));
    ofSetCurrentRenderer(std::make_shared<ofGLRenderer>());
}

void launchApp(std::shared_ptr<ofBaseApp> app) {
    appHolder = std::move(app);
    if (!appHolder || !windowHolder) {
        ofLog(OF_LOG_ERROR, "launchApp: no window or no application");
        quitProgram(1);
    }
    appHolder->pointerX = 0;
    appHolder->pointerY = 0;
    touchToolkitObjects();
    std::atexit(&shutdownHook);
    windowHolder->installCallbacks();

    timeval now{};
    gettimeofday(&now, nullptr);
    const unsigned seed = static_cast<unsigned>(now.tv_sec) ^ static_cast<unsigned>(now.tv_usec) ^
                          static_cast<unsigned>(getpid());
    std::srand(seed);
    ofSeedRandom(seed);

    ofResetElapsedTimeCounter();
    windowHolder->enterMainLoop(*appHolder);
    // The loop hands control back only when the window has been closed.
    quitProgram(0);
}

void shutdownHook() {
    if (hookRan.exchange(true)) return;
    // One line on how the loop kept pace since its first idle call.
    if (auto* glutWindow = dynamic_cast<ofAppGlutWindow*>(windowHolder.get())) {
        const int64_t now = static_cast<int64_t>(ofGetElapsedTimeMillis());
        const int64_t since = glutWindow->firstIdleMs >= 0 ? glutWindow->firstIdleMs : now;
        ofLog(OF_LOG_NOTICE, ofVAString("main loop: %llu steps, %d displays in %lld ms",
                                        static_cast<unsigned long long>(glutWindow->stepsRun),
                                        glutWindow->framesDrawn, static_cast<long long>(now - since)));
    }
    if (appHolder) ofNotifyExit(*appHolder);
    audio::releaseSoundSystem();
    // Delete the application here, while every object it may touch on its way
    // out still exists; static destructors run in an order nobody controls.
    releaseApplication();
}

ofBaseApp* currentApp() { return appHolder.get(); }

ofAppBaseWindow* currentWindow() { return windowHolder.get(); }

void quitProgram(int status) {
    shutdownHook();
    std::exit(status);
}

void pauseMillis(int ms) {
    if (ms > 0) usleep(static_cast<useconds_t>(ms) * 1000);
}

void applySwapInterval(bool on) {
    Display* display = glXGetCurrentDisplay();
    if (!display) return;
    // An entry point's address proves nothing (GLVND answers every "glX" name);
    // calling one whose extension the display lacks can kill the process.
    const char* listed = glXQueryExtensionsString(display, DefaultScreen(display));
    const std::string extensions = listed ? listed : "";
    const GLXDrawable drawable = glXGetCurrentDrawable();
    const int interval = on ? 1 : 0;
    switch (chooseSwapControl(extensions, drawable != 0)) {
        case swapcontrol::ext:
            if (auto call = lookUp<swapIntervalEXT>("glXSwapIntervalEXT")) call(display, drawable, interval);
            break;
        case swapcontrol::sgi:
            if (auto call = lookUp<swapIntervalSGI>("glXSwapIntervalSGI")) call(interval);
            break;
        case swapcontrol::mesa:
            if (auto call = lookUp<swapIntervalMESA>("glXSwapIntervalMESA")) call(static_cast<unsigned>(interval));
            break;
        case swapcontrol::none:
            break;
    }
}

void windowConcealPointer() {
    if (windowHolder) windowHolder->concealPointer();
}

void windowRevealPointer() {
    if (windowHolder) windowHolder->revealPointer();
}

void windowMoveTo(int x, int y) {
    if (windowHolder) windowHolder->moveWindowTo(x, y);
}

void windowResizeTo(int width, int height) {
    if (windowHolder) windowHolder->resizeWindowTo(width, height);
}

int displayWidth() { return windowHolder ? static_cast<int>(windowHolder->displayExtent().x) : 0; }

int displayHeight() { return windowHolder ? static_cast<int>(windowHolder->displayExtent().y) : 0; }

void windowRetitle(const std::string& title) {
    if (windowHolder) windowHolder->titleWindow(std::string(title));
}

void windowFlipFullscreen() {
    if (windowHolder) windowHolder->flipFullscreen();
}

void windowRequestFullscreen(bool on) {
    if (windowHolder) windowHolder->requestFullscreen(on);
}

int windowScreenMode() { return windowHolder ? windowHolder->readScreenMode() : 0; }

int windowWidth() { return windowHolder ? static_cast<int>(windowHolder->windowExtent().x) : 0; }

int windowHeight() { return windowHolder ? static_cast<int>(windowHolder->windowExtent().y) : 0; }

ofPoint windowSize() { return windowHolder ? windowHolder->windowExtent() : ofPoint(); }

ofRectangle windowRect() {
    const ofPoint extent = windowSize();
    ofRectangle rect;
    rect.width = extent.x;
    rect.height = extent.y;
    return rect;
}

int windowViewWidth() { return windowHolder ? windowHolder->viewWidth() : 0; }

int windowViewHeight() { return windowHolder ? windowHolder->viewHeight() : 0; }

int windowReadOrientation() { return windowHolder ? windowHolder->readOrientation() : 1; }

bool windowOrientationFlag() { return windowHolder ? windowHolder->displayRotates() : false; }

int windowFramesDrawn() { return windowHolder ? windowHolder->readFramesDrawn() : 0; }

int windowPositionX() { return windowHolder ? static_cast<int>(windowHolder->windowOrigin().x) : 0; }

int windowPositionY() { return windowHolder ? static_cast<int>(windowHolder->windowOrigin().y) : 0; }

}  // namespace app
