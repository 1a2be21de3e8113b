#include "app/screenmodewatch.h"

void screenmodewatch::asked(int mode, double nowMs) {
    askedMode = mode;
    askedAtMs = nowMs;
    lastAskMs = nowMs;
}

screenmodewatch::verdict screenmodewatch::follow(int mode, unsigned long manager, int shown, double nowMs) {
    if (manager == 0) {
        knownManager = 0;
        askedMode = -1;
        return {mode, false, false};
    }
    verdict seen{mode, false, manager != knownManager};
    if (seen.newcomer) {
        // Asked even when it shows the mode already: it may not have taken the
        // window on yet, and then shows only what the window held before.
        knownManager = manager;
        managerShowedMode = false;
        askedMode = -1;
        lastAskMs = nowMs;
        seen.ask = true;
    }
    if (!managerShowedMode) {
        // Whatever a newcomer shows before it has shown the game's mode (a
        // window with no state yet reads as not fullscreen) is not a switch.
        managerShowedMode = shown == mode;
        if (!managerShowedMode && nowMs - lastAskMs >= askAgainMs) {
            lastAskMs = nowMs;
            seen.ask = true;
        }
        return seen;
    }
    // Until the switch asked for shows, the window keeps the mode it was given.
    if (askedMode >= 0 && shown != askedMode && nowMs - askedAtMs < patienceMs) return seen;
    askedMode = -1;
    seen.mode = shown;
    return seen;
}
