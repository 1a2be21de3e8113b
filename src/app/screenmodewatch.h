#pragma once
// Keeps the window's screen mode what the window manager really shows. A switch
// the game asks for is given time to happen; after that, and whenever the
// window manager switches on its own (its key, a double click, another
// program), what it shows is the mode.
class screenmodewatch {
public:
    // How long a window manager may take to carry out a switch before what it
    // shows counts again (so a refused switch is given up).
    static constexpr double patienceMs = 2000.0;

    // The game asked the window manager for `mode` (0 window, 1 fullscreen).
    void asked(int mode, double nowMs);
    // The mode the window is in, given the mode it was in and what the window
    // manager shows (1 fullscreen, 0 not, -1 when no window manager handles
    // fullscreen: then the game's own switches are all there is).
    int follow(int mode, int shown, double nowMs);
    bool waiting() const { return askedMode >= 0; }

private:
    int askedMode = -1;  // none
    double askedAtMs = 0.0;
};
