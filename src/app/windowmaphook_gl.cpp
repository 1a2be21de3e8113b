// The program's own XMapWindow, in front of Xlib's.
//
// Why it exists: GLUT creates its window and shows it in one call, with no way
// in between, and a window manager reads a window's class (for task bars and
// desktop entries) and its size limits (whether to offer resizing) when it
// takes the window on; some never read the limits again. So while
// classNextWindow is in force, the window about to be shown is prepared for the
// window manager here first; every other call goes straight through to Xlib.
//
// It only works while this definition is what the dynamic linker finds for
// GLUT's call, so it is exported on purpose, whatever visibility the build
// gives by default. The pending flag is atomic: any thread may map a window.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>

#include "app/windowmanager.h"
#include "toolkit/ofLog.h"

namespace {

std::atomic<bool> firstMapPending{false};

using mapfunction = int (*)(Display*, Window);

// Xlib's XMapWindow: the next definition after this one, or else the one in
// the already loaded libX11 itself.
mapfunction findRealMap() {
    if (void* next = dlsym(RTLD_NEXT, "XMapWindow")) return reinterpret_cast<mapfunction>(next);
    if (void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)) {
        void* found = dlsym(xlib, "XMapWindow");
        dlclose(xlib);
        if (found) return reinterpret_cast<mapfunction>(found);
    }
    ofLog(OF_LOG_ERROR, "Xlib's XMapWindow was not found: windows are shown through XMapRaised");
    return nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int XMapWindow(Display* display, Window window) {
    static const mapfunction realMap = findRealMap();
    if (firstMapPending.exchange(false)) windowmanagerlink::prepareForManager(display, window);
    // Shown one way or another: a window that never appears is no game.
    return realMap ? realMap(display, window) : XMapRaised(display, window);
}

void windowmanagerlink::classNextWindow() { firstMapPending = true; }

void windowmanagerlink::classNoMoreWindows() { firstMapPending = false; }
