#include "app/windowmanager.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace {

// Set while GLUT creates the game's window (see XMapWindow below).
bool classPending = false;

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

// GLUT creates its window and shows it in one call, with no way in between, and
// a window manager reads a window's class only when it takes the window on. So
// while classNextWindow is in force, the window about to be shown gets its class
// here first; every other call goes straight through.
extern "C" int XMapWindow(Display* display, Window window) {
    using mapfunction = int (*)(Display*, Window);
    static const mapfunction mapWindow = reinterpret_cast<mapfunction>(dlsym(RTLD_NEXT, "XMapWindow"));
    if (classPending) {
        classPending = false;
        giveClass(display, window);
    }
    return mapWindow ? mapWindow(display, window) : 0;
}

void windowmanagerlink::classNextWindow() { classPending = true; }

void windowmanagerlink::classNoMoreWindows() { classPending = false; }

void windowmanagerlink::watchCurrentWindow() {
    display = glXGetCurrentDisplay();
    window = glXGetCurrentDrawable();
    if (!display || !window) {
        display = nullptr;
        return;
    }
    // Late, should the window have been shown some other way: better than none.
    if (!hasClass(display, window)) giveClass(display, window);
    stateAtom = XInternAtom(display, "_NET_WM_STATE", False);
    fullscreenAtom = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    checkAtom = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    supportedAtom = XInternAtom(display, "_NET_SUPPORTED", False);
}

void windowmanagerlink::stopWatching() { display = nullptr; }

bool windowmanagerlink::handlesFullscreen() {
    if (!display) return false;
    const Window root = DefaultRootWindow(display);
    const Window check = windowNamedBy(display, root, checkAtom);
    if (check == 0) return false;
    {
        // A running window manager's check window names itself.
        errortrap trap(display);
        const Window named = windowNamedBy(display, check, checkAtom);
        if (trap.anyError() || named != check) return false;
    }
    return listsAtom(display, root, supportedAtom, fullscreenAtom);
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

int windowmanagerlink::fullscreenShown() {
    if (!handlesFullscreen()) return -1;
    return listsAtom(display, window, stateAtom, fullscreenAtom) ? 1 : 0;
}
