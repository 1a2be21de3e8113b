#pragma once
// What the X server knows about the game's window, keyboard and screen beyond what
// GLUT reports: whether the window still exists (another program may destroy it),
// whether the keys GLUT reported pressed are still down, and the screen's present
// size (GLUT keeps the one it found at start-up). A release can arrive as another
// code than its press (the modifiers of the moment apply to it) or not at all (it
// went to another window), so the keys are checked against the keyboard.
#include <array>
#include <cstdint>
#include <functional>

struct _XDisplay;

class xwindowwatch {
public:
    static constexpr int keyCodeCount = 512;  // every code the window delivers is below 512

    // Watches the window whose GL context is current; from here on, X errors
    // about that window once it is gone no longer end the process.
    void watchCurrentWindow();
    // GLUT has closed its connection: nothing is asked any more.
    void stopWatching();
    // Whether the window has been destroyed; asks the server unless already known.
    bool windowGone();
    // Whether the window is known to be gone, without asking.
    bool windowKnownGone() const;
    // The screen's size as it is now (a change of resolution changes it); false
    // when the server was not asked.
    bool screenSize(int& width, int& height);
    // A window's size as the server has it; false when it has no such window.
    static bool sizeOf(_XDisplay* display, unsigned long window, int& width, int& height);

    void keyPressed(int code);
    void keyReleased(int code);
    void forgetKeys();
    bool anyKeyHeld() const { return heldCount > 0; }
    // Forgets each key reported held that no key now down can produce under any
    // modifiers, and hands its code to `release`.
    void releaseLiftedKeys(const std::function<void(int code)>& release);

private:
    _XDisplay* display = nullptr;
    unsigned long window = 0;
    std::array<uint8_t, keyCodeCount> held{};
    int heldCount = 0;
};
