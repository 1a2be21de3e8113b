#include "app/xwindowwatch.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <array>

namespace {
// X reports errors to one handler per process, so the watched window and what
// is known about it live here for the handler.
Window watchedWindow = 0;
bool watchedWindowGone = false;
int glxErrorBase = -1;
XErrorHandler previousHandler = nullptr;

// The GLX errors, counted from the extension's first error code, that say a
// drawable does not exist (or no longer).
constexpr std::array<int, 4> glxDrawableErrors{2, 5, 11, 12};  // bad drawable, current window, current drawable, window

bool saysWindowMissing(const XErrorEvent& error) {
    if (error.error_code == BadWindow || error.error_code == BadDrawable) return true;
    if (glxErrorBase < 0) return false;
    for (int offset : glxDrawableErrors)
        if (error.error_code == glxErrorBase + offset) return true;
    return false;
}

// Another client destroyed the window: GLUT's drawing and swapping then fail
// with errors naming it, which would otherwise end the process with status 1
// before the game could shut down in order. Other errors go on as before.
int toleratingLostWindow(Display* display, XErrorEvent* error) {
    const bool namesWindow = watchedWindow != 0 && error->resourceid == watchedWindow && saysWindowMissing(*error);
    if (namesWindow || (watchedWindow != 0 && watchedWindowGone)) {
        watchedWindowGone = true;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

// The keys GLUT reports as special keys (256 plus its code) by their X key symbol;
// every other key GLUT reports by the first byte of the key's text.
struct specialkey {
    KeySym symbol;
    int glutCode;
};
constexpr std::array<specialkey, 43> specialKeys{{
    {XK_F1, GLUT_KEY_F1},           {XK_F2, GLUT_KEY_F2},
    {XK_F3, GLUT_KEY_F3},           {XK_F4, GLUT_KEY_F4},
    {XK_F5, GLUT_KEY_F5},           {XK_F6, GLUT_KEY_F6},
    {XK_F7, GLUT_KEY_F7},           {XK_F8, GLUT_KEY_F8},
    {XK_F9, GLUT_KEY_F9},           {XK_F10, GLUT_KEY_F10},
    {XK_F11, GLUT_KEY_F11},         {XK_F12, GLUT_KEY_F12},
    {XK_Left, GLUT_KEY_LEFT},       {XK_KP_Left, GLUT_KEY_LEFT},
    {XK_Up, GLUT_KEY_UP},           {XK_KP_Up, GLUT_KEY_UP},
    {XK_Right, GLUT_KEY_RIGHT},     {XK_KP_Right, GLUT_KEY_RIGHT},
    {XK_Down, GLUT_KEY_DOWN},       {XK_KP_Down, GLUT_KEY_DOWN},
    {XK_Prior, GLUT_KEY_PAGE_UP},   {XK_KP_Prior, GLUT_KEY_PAGE_UP},
    {XK_Next, GLUT_KEY_PAGE_DOWN},  {XK_KP_Next, GLUT_KEY_PAGE_DOWN},
    {XK_Home, GLUT_KEY_HOME},       {XK_KP_Home, GLUT_KEY_HOME},
    {XK_End, GLUT_KEY_END},         {XK_KP_End, GLUT_KEY_END},
    {XK_Insert, GLUT_KEY_INSERT},   {XK_KP_Insert, GLUT_KEY_INSERT},
    {XK_Num_Lock, GLUT_KEY_NUM_LOCK}, {XK_Begin, GLUT_KEY_BEGIN},
    {XK_KP_Begin, GLUT_KEY_BEGIN},
    {XK_Delete, GLUT_KEY_DELETE},   {XK_KP_Delete, GLUT_KEY_DELETE},
    {XK_Shift_L, GLUT_KEY_SHIFT_L}, {XK_Shift_R, GLUT_KEY_SHIFT_R},
    {XK_Control_L, GLUT_KEY_CTRL_L}, {XK_Control_R, GLUT_KEY_CTRL_R},
    {XK_Alt_L, GLUT_KEY_ALT_L},     {XK_Alt_R, GLUT_KEY_ALT_R},
    {XK_Super_L, GLUT_KEY_SUPER_L}, {XK_Super_R, GLUT_KEY_SUPER_R},
}};

constexpr int specialKeyBase = 256;
constexpr int modifierStates = 256;  // Shift, Lock, Control, Mod1..Mod5
constexpr int keyboardGroups = 4;
constexpr int groupShift = 13;  // where the keyboard group sits in an event's state

// The code GLUT delivers for this key with these modifiers, or -1 for none.
int codeFor(Display* display, unsigned keycode, unsigned state) {
    XKeyEvent event{};
    event.type = KeyPress;
    event.display = display;
    event.keycode = keycode;
    event.state = state;
    char text[8] = {};
    KeySym symbol = NoSymbol;
    const int length = XLookupString(&event, text, sizeof text, &symbol, nullptr);
    if (length > 0) return static_cast<unsigned char>(text[0]);
    for (const specialkey& key : specialKeys)
        if (key.symbol == symbol) return specialKeyBase | key.glutCode;
    return -1;
}

// Whether one of the keys down can deliver `code` with some modifiers held or
// locked, in any keyboard group: a key pressed as "Z" and released as "z", as 26
// with Ctrl or as ISO_Left_Tab with Shift is still the same key. The states are
// tried in order, so a key held as pressed is found at once.
bool someKeyCanDeliver(Display* display, const unsigned* keycodes, int count, int code) {
    for (int group = 0; group < keyboardGroups; ++group)
        for (int modifiers = 0; modifiers < modifierStates; ++modifiers)
            for (int k = 0; k < count; ++k)
                if (codeFor(display, keycodes[k], static_cast<unsigned>(modifiers | (group << groupShift))) == code)
                    return true;
    return false;
}
}  // namespace

void xwindowwatch::watchCurrentWindow() {
    display = glXGetCurrentDisplay();
    window = glXGetCurrentDrawable();
    if (!display || !window) return;
    watchedWindow = window;
    watchedWindowGone = false;
    int errorBase = 0;
    int eventBase = 0;
    glxErrorBase = glXQueryExtension(display, &errorBase, &eventBase) ? errorBase : -1;
    const XErrorHandler replaced = XSetErrorHandler(&toleratingLostWindow);
    if (replaced != &toleratingLostWindow) previousHandler = replaced;
}

void xwindowwatch::stopWatching() { display = nullptr; }

bool xwindowwatch::windowGone() {
    if (watchedWindowGone || !display || !window) return watchedWindowGone;
    int width = 0;
    int height = 0;
    if (!sizeOf(display, window, width, height)) watchedWindowGone = true;
    return watchedWindowGone;
}

bool xwindowwatch::windowKnownGone() const { return watchedWindowGone; }

bool xwindowwatch::screenSize(int& width, int& height) {
    return display && sizeOf(display, DefaultRootWindow(display), width, height);
}

bool xwindowwatch::sizeOf(Display* display, unsigned long window, int& width, int& height) {
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned windowWidth = 0;
    unsigned windowHeight = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &windowWidth, &windowHeight, &border, &depth)) return false;
    width = static_cast<int>(windowWidth);
    height = static_cast<int>(windowHeight);
    return true;
}

void xwindowwatch::keyPressed(int code) {
    if (code < 0 || code >= keyCodeCount || held[code]) return;
    held[code] = 1;
    ++heldCount;
}

void xwindowwatch::keyReleased(int code) {
    if (code < 0 || code >= keyCodeCount || !held[code]) return;
    held[code] = 0;
    --heldCount;
}

void xwindowwatch::forgetKeys() {
    held.fill(0);
    heldCount = 0;
}

void xwindowwatch::releaseLiftedKeys(const std::function<void(int code)>& release) {
    if (heldCount == 0 || !display || watchedWindowGone) return;
    // The keyboard as a whole, whichever window has the focus.
    char keymap[32] = {};
    XQueryKeymap(display, keymap);
    std::array<unsigned, 256> down{};
    int downCount = 0;
    for (unsigned keycode = 8; keycode < 256; ++keycode)
        if (keymap[keycode / 8] & (1 << (keycode % 8))) down[downCount++] = keycode;

    for (int code = 0; code < keyCodeCount; ++code) {
        if (!held[code] || someKeyCanDeliver(display, down.data(), downCount, code)) continue;
        keyReleased(code);
        release(code);
    }
}
