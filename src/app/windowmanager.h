#pragma once
// The game's window as the desktop's window manager sees it. A window manager may
// switch the window to fullscreen and back, maximise it or refuse a size on its
// own; it is asked for fullscreen in the desktop's common language (the EWMH
// _NET_WM_STATE requests), and what it shows is read back from the window. It
// also groups and names windows by their class, which the window carries from
// before it is first shown.
struct _XDisplay;

class windowmanagerlink {
public:
    // The window's class: the instance name fits the game's binary, the class
    // name the game's name.
    static constexpr const char* instanceName = "zarvivortane";
    static constexpr const char* className = "ZarviVortane";

    // Around the creation of the GLUT window: the one window GLUT shows while
    // creating it receives the class before it is shown.
    static void classNextWindow();
    static void classNoMoreWindows();

    // Takes the window whose GL context is current; gives it the class if it has
    // none yet.
    void watchCurrentWindow();
    // GLUT has closed its connection: nothing is asked any more.
    void stopWatching();

    // Whether a running window manager switches windows to fullscreen on request.
    bool handlesFullscreen();
    // Asks it to show the window fullscreen, or no longer.
    void askFullscreen(bool on);
    // What it shows: 1 fullscreen, 0 not, -1 no window manager handles fullscreen.
    int fullscreenShown();

private:
    _XDisplay* display = nullptr;
    unsigned long window = 0;
    // The atoms of the requests and properties, once the display is known.
    unsigned long stateAtom = 0;
    unsigned long fullscreenAtom = 0;
    unsigned long checkAtom = 0;
    unsigned long supportedAtom = 0;
};
