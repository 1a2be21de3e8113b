#pragma once
// The game's window as the desktop's window manager sees it. A window manager may
// switch the window to fullscreen and back, maximise it or refuse a size on its
// own; it is asked for fullscreen in the desktop's common language (the EWMH
// _NET_WM_STATE requests), and what it shows is read back from the window. It
// also groups and names windows by their class, and offers to resize a window
// unless the window says its size is fixed; the window carries both from before
// it is first shown.
struct _XDisplay;

class windowmanagerlink {
public:
    // The window's class: the instance name fits the game's binary, the class
    // name the game's name.
    static constexpr const char* instanceName = "zarvivortane";
    static constexpr const char* className = "ZarviVortane";

    // Around the creation of the GLUT window: the one window GLUT shows while
    // creating it is prepared for the window manager before it is shown (see
    // windowmaphook_gl.cpp).
    static void classNextWindow();
    static void classNoMoreWindows();
    // What a window receives before it is first shown: its class, and its
    // present size as its fixed size.
    static void prepareForManager(_XDisplay* display, unsigned long window);

    // While one lives, an X error about a window that does not exist, met
    // reading a property, is logged once and passed over instead of ending the
    // process, and so is GLUT's own report of the failed read: a window manager
    // that was killed may have left its check property naming a window that is
    // gone, and GLUT reads it while it opens the display, before anything of
    // the game's can look. GLUT's other errors end the process as before.
    class startupguard {
    public:
        startupguard();
        ~startupguard();
        startupguard(const startupguard&) = delete;
        startupguard& operator=(const startupguard&) = delete;
    };

    // Takes the window whose GL context is current; gives it the class if it has
    // none yet.
    void watchCurrentWindow();
    // GLUT has closed its connection: nothing is asked any more.
    void stopWatching();

    // The running window manager that switches windows to fullscreen on request,
    // as the check window it names itself by; 0 when there is none (also when
    // the one named on the screen is gone).
    unsigned long fullscreenManager();
    bool handlesFullscreen() { return fullscreenManager() != 0; }
    // Asks it to show the window fullscreen, or no longer.
    void askFullscreen(bool on);
    // Whether the window's state says fullscreen (a window manager that has not
    // taken the window on, or that keeps no state for a plain window, leaves
    // none: that reads as not fullscreen).
    bool stateSaysFullscreen();
    // Tells the window manager the window's size is fixed at width x height
    // (no resizing, no maximising offered), or with 0 x 0 that it is free (for
    // fullscreen: some window managers keep a fixed window at its size there).
    void fixSize(int width, int height);

private:
    _XDisplay* display = nullptr;
    unsigned long window = 0;
    // The atoms of the requests and properties, once the display is known.
    unsigned long stateAtom = 0;
    unsigned long fullscreenAtom = 0;
    unsigned long checkAtom = 0;
    unsigned long supportedAtom = 0;
};
