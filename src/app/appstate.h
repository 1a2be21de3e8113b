#pragma once
// The two small records the application object shares between the window's input
// callbacks, the input mapping and the screens.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// What the platform tells the game about itself.
struct platformdata {
    static constexpr int promptTextCount = 20;
    std::array<std::string, promptTextCount> promptTexts{};  // entries 0..11 used
    int inputKind = 0;      // 0 keyboard and mouse, 1 touch
    int deviceProfile = 0;  // layout profile; 0 is the 768x480 desktop
    int designWidth = 0;    // 768 once prepareGame has run
    int designHeight = 0;   // 480 once prepareGame has run
};

// Raw input as the callbacks leave it; sampled once per step by the input mapping.
struct inputdata {
    static constexpr int keyCodeCount = 1000;  // printable keys 0..255, special keys 256 + code
    static constexpr int mouseButtonCount = 4;
    static constexpr int pointerSlots = 100;
    static constexpr int joyButtonCount = 100;
    static constexpr int joyAxisCount = 50;
    static constexpr int joyHatCount = 4;

    std::array<uint8_t, mouseButtonCount> mouseButtons{};  // 0 left, 1 middle, 2 right, 3 fourth
    std::array<uint8_t, keyCodeCount> keyTable{};          // 1 while the key is held (see pressKey)
    std::array<uint8_t, keyCodeCount> keyUnseen{};         // pressed since the last step
    std::array<uint8_t, keyCodeCount> releaseDue{};        // let go before any step saw the press
    uint8_t pointerTapped = 0;
    uint8_t mouseDown = 0;
    uint8_t pointerReleased = 0;
    // Touch and joypad state: nothing on this platform writes it.
    std::array<int, pointerSlots> pointerX{};
    std::array<int, pointerSlots> pointerY{};
    std::array<int, pointerSlots> pointerId = freePointerIds();
    int pointerCount = 0;
    std::array<uint8_t, joyButtonCount> joyButtons{};
    std::array<double, joyAxisCount> joyAxes{};
    std::array<uint8_t, joyHatCount> joyHats{};
    double axisThreshold = 0.4;  // an axis counts as pressed beyond +/- this

    // A tap shorter than a step, or one that falls in a stall where the press and
    // the release arrive together, still holds its key for one step: a release
    // that no step has seen the press of waits for the end of the next step.
    void pressKey(int code) {
        keyTable[static_cast<std::size_t>(code)] = 1;
        keyUnseen[static_cast<std::size_t>(code)] = 1;
        releaseDue[static_cast<std::size_t>(code)] = 0;
    }
    void releaseKey(int code) {
        if (keyUnseen[static_cast<std::size_t>(code)])
            releaseDue[static_cast<std::size_t>(code)] = 1;
        else
            keyTable[static_cast<std::size_t>(code)] = 0;
    }
    // Called once at the end of every step.
    void stepTaken() {
        for (std::size_t code = 0; code < releaseDue.size(); ++code)
            if (releaseDue[code]) keyTable[code] = releaseDue[code] = 0;
        keyUnseen.fill(0);
    }

    static std::array<int, pointerSlots> freePointerIds() {
        std::array<int, pointerSlots> ids{};
        ids.fill(-1);
        return ids;
    }
};

// Special keys arrive as 256 plus GLUT's code.
namespace keycodes {
constexpr int specialBase = 256;
constexpr int left = 356;
constexpr int up = 357;
constexpr int right = 358;
constexpr int down = 359;
constexpr int tab = 9;
constexpr int enter = 13;
constexpr int escape = 27;
constexpr int space = 32;
constexpr int backspace = 8;
}  // namespace keycodes
