#pragma once
// Keeps the window's screen mode what the window manager really shows. A window
// manager that has just come (at start-up, or started or restarted while the
// game runs) is asked for the game's mode, and what it shows is not taken until
// it has shown the window in that mode once: a window it has only just taken on
// shows nothing of the player's choice. From then on, a switch the game asks for
// is given time to happen; after that, and whenever the window manager switches
// on its own (its key, a double click, another program), what it shows is the
// mode.
class screenmodewatch {
public:
    // How long a window manager may take to carry out a switch before what it
    // shows counts again (so a refused switch is given up).
    static constexpr double patienceMs = 2000.0;
    // How often a window manager that has just come is asked again while it
    // does not show the game's mode (it may not have taken the window on yet
    // when first asked).
    static constexpr double askAgainMs = 1000.0;

    struct verdict {
        int mode = 0;           // the window's mode from here on
        bool ask = false;       // ask the window manager for that mode now
        bool newcomer = false;  // a window manager this watch has not seen before
    };

    // The game asked the window manager for `mode` (0 window, 1 fullscreen).
    void asked(int mode, double nowMs);
    // The mode the window is in, given the mode it was in, the running window
    // manager that handles fullscreen (any number that names it, 0 none: then
    // the game's own switches are all there is) and what it shows (1
    // fullscreen, 0 not).
    verdict follow(int mode, unsigned long manager, int shown, double nowMs);
    // A window manager runs and has shown the window in the game's mode: what
    // it shows is followed.
    bool following() const { return knownManager != 0 && managerShowedMode; }

private:
    unsigned long knownManager = 0;
    bool managerShowedMode = false;
    double lastAskMs = 0.0;
    int askedMode = -1;  // none
    double askedAtMs = 0.0;
};
