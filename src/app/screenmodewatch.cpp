#include "app/screenmodewatch.h"

void screenmodewatch::asked(int mode, double nowMs) {
    askedMode = mode;
    askedAtMs = nowMs;
}

int screenmodewatch::follow(int mode, int shown, double nowMs) {
    if (shown < 0) {
        askedMode = -1;
        return mode;
    }
    // Until the switch asked for shows, the window keeps the mode it was given.
    if (askedMode >= 0 && shown != askedMode && nowMs - askedAtMs < patienceMs) return mode;
    askedMode = -1;
    return shown;
}
