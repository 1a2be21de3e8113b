#include "app/windowmanager.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "app/xwindowwatch.h"
#include "toolkit/ofLog.h"
#include "toolkit/ofUtils.h"

namespace {

void giveClass(Display* display, Window window) {
    XClassHint hint{};
    hint.res_name = const_cast<char*>(windowmanagerlink::instanceName);
    hint.res_class = const_cast<char*>(windowmanagerlink::className);
    XSetClassHint(display, window, &hint);
}

bool hasClass(Display* display, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return false;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return true;
}

// The size limits the window manager reads: min = max = width x height, or none
// with 0 x 0. What GLUT put there (its placement flags) stays.
void limitSize(Display* display, Window window, int width, int height) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long supplied = 0;
    if (!XGetWMNormalHints(display, window, hints, &supplied)) hints->flags = 0;
    if (width > 0 && height > 0) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
    } else {
        hints->flags &= ~(PMinSize | PMaxSize);
    }
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

// The error handler in force before GLUT opened the display, whether the gone
// window manager has been reported, and whether GLUT is about to complain of
// the property it could not read (see startupguard).
XErrorHandler handlerBeforeGlut = nullptr;
bool goneManagerReported = false;
bool glutComplaintExpected = false;

int passingOverGoneWindows(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_GetProperty) {
        if (!goneManagerReported) {
            goneManagerReported = true;
            ofLog(OF_LOG_WARNING, ofVAString("window 0x%lx, named on the screen by a window manager, no longer "
                                             "exists: going on without that window manager",
                                             error->resourceid));
        }
        glutComplaintExpected = true;
        return 0;
    }
    return handlerBeforeGlut ? handlerBeforeGlut(display, error) : 0;
}

// GLUT reports the failed read as an error of its own, which ends the process
// unless a handler takes it; the read then counts as finding nothing. Any other
// error ends the process as GLUT would.
void passingOverFailedRead(const char* format, va_list arguments) {
    char message[512] = {};
    std::vsnprintf(message, sizeof message, format, arguments);
    if (glutComplaintExpected) {
        glutComplaintExpected = false;
        return;
    }
    ofLog(OF_LOG_FATAL_ERROR, ofVAString("freeglut: %s", message));
    std::exit(1);
}

// The requests of the EWMH _NET_WM_STATE message.
constexpr long stateRemove = 0;
constexpr long stateAdd = 1;
constexpr long fromApplication = 1;

// Errors of the requests made while it lives are swallowed and remembered: a
// window manager that has gone may have left the name of a window that no
// longer exists behind.
class errortrap {
public:
    explicit errortrap(Display* display) : display(display) {
        XSync(display, False);
        failed = false;
        previous = XSetErrorHandler(&note);
    }
    ~errortrap() {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    errortrap(const errortrap&) = delete;
    errortrap& operator=(const errortrap&) = delete;

    bool anyError() {
        XSync(display, False);
        return failed;
    }

private:
    static int note(Display*, XErrorEvent*) {
        failed = true;
        return 0;
    }
    static inline bool failed = false;
    Display* display;
    XErrorHandler previous = nullptr;
};

// The first window a WINDOW property names, or 0.
Window windowNamedBy(Display* display, Window holder, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(display, holder, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && type == XA_WINDOW && format == 32 && count == 1)
        named = reinterpret_cast<Window*>(data)[0];
    if (data) XFree(data);
    return named;
}

// Whether an ATOM-list property lists `wanted`.
bool listsAtom(Display* display, Window holder, Atom property, Atom wanted) {
    constexpr long longestList = 1024;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool listed = false;
    if (XGetWindowProperty(display, holder, property, 0, longestList, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && type == XA_ATOM && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long k = 0; k < count && !listed; ++k) listed = atoms[k] == wanted;
    }
    if (data) XFree(data);
    return listed;
}

}  // namespace

void windowmanagerlink::prepareForManager(Display* display, Window window) {
    giveClass(display, window);
    int width = 0;
    int height = 0;
    if (xwindowwatch::sizeOf(display, window, width, height)) limitSize(display, window, width, height);
}

windowmanagerlink::startupguard::startupguard() {
    goneManagerReported = false;
    glutComplaintExpected = false;
    handlerBeforeGlut = XSetErrorHandler(&passingOverGoneWindows);
    glutInitErrorFunc(&passingOverFailedRead);
}

windowmanagerlink::startupguard::~startupguard() {
    glutInitErrorFunc(nullptr);
    XSetErrorHandler(handlerBeforeGlut);
}

void windowmanagerlink::watchCurrentWindow() {
    display = glXGetCurrentDisplay();
    window = glXGetCurrentDrawable();
    if (!display || !window) {
        display = nullptr;
        return;
    }
    // Late, should the window have been shown some other way: better than none,
    // though a window manager that has taken it on by now may not see it.
    if (!hasClass(display, window)) {
        ofLog(OF_LOG_WARNING, "the window was shown before it had its class: the class is set late");
        giveClass(display, window);
    }
    stateAtom = XInternAtom(display, "_NET_WM_STATE", False);
    fullscreenAtom = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    checkAtom = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    supportedAtom = XInternAtom(display, "_NET_SUPPORTED", False);
}

void windowmanagerlink::stopWatching() { display = nullptr; }

unsigned long windowmanagerlink::fullscreenManager() {
    if (!display) return 0;
    const Window root = DefaultRootWindow(display);
    const Window check = windowNamedBy(display, root, checkAtom);
    if (check == 0) return 0;
    {
        // A running window manager's check window names itself.
        errortrap trap(display);
        const Window named = windowNamedBy(display, check, checkAtom);
        if (trap.anyError() || named != check) return 0;
    }
    return listsAtom(display, root, supportedAtom, fullscreenAtom) ? check : 0;
}

void windowmanagerlink::askFullscreen(bool on) {
    if (!display) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = stateAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? stateAdd : stateRemove;
    event.xclient.data.l[1] = static_cast<long>(fullscreenAtom);
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = fromApplication;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

bool windowmanagerlink::stateSaysFullscreen() {
    return display && listsAtom(display, window, stateAtom, fullscreenAtom);
}

void windowmanagerlink::fixSize(int width, int height) {
    if (!display) return;
    limitSize(display, window, width, height);
    XFlush(display);
}
