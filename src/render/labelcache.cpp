/*
 * Number-text helpers and the half of the label cache that uses no GL. Its parts are the table of
 * 27 label slots with their font and grey level, filling graphics.labelTexts from that table, the
 * texture HUD's layout numbers and powers of ten, and splitting a score into digits.
 * buildTextCache calls fillLabelTexts before it captures the labels and resetLabelLayout before it
 * captures the digits. splitScoreDigits feeds drawScoreDigits.
 */
#include "render/labelcache.h"

#include <array>
#include <cstddef>

#include "render/graphicsclass.h"

namespace render {

namespace {

constexpr int white = 255;
constexpr int grey = 164;

// Slot 6 + k, 14 + k and 21 + k name rank k; the grey twins let a blinking
// text alternate between two textures.
constexpr std::array<labelslot, builtLabelCount> labelSlots = {{
    {"TIME", 0, white},
    {"HYPER MODE", 0, white},
    {"NEW RECORD", 0, white},
    {"BEST: 99999:59", 0, white},
    {"LEVEL UP", 0, white},
    {"LEVEL UP", 0, grey},
    {"POINT", 0, white},
    {"LINE", 0, white},
    {"TRIANGLE", 0, white},
    {"SQUARE", 0, white},
    {"PENTAGON", 0, white},
    {"VORTANE", 0, white},
    {"FPS: 9999", 0, white},
    {"NEW RECORD", 1, white},
    {"POINT", 1, white},
    {"LINE", 1, white},
    {"TRIANGLE", 1, white},
    {"SQUARE", 1, white},
    {"PENTAGON", 1, white},
    {"VORTANE", 1, white},
    {"NEW RECORD", 1, grey},
    {"POINT", 1, grey},
    {"LINE", 1, grey},
    {"TRIANGLE", 1, grey},
    {"SQUARE", 1, grey},
    {"PENTAGON", 1, grey},
    {"VORTANE", 1, grey},
}};

// Indexed by the number itself: entry 21 is "Twenty One".
constexpr std::array<const char*, 22> numberWords = {
    "Zero",    "One",      "Two",      "Three",    "Four",     "Five",      "Six",      "Seven",
    "Eight",   "Nine",     "Ten",      "Eleven",   "Twelve",   "Thirteen",  "Fourteen", "Fifteen",
    "Sixteen", "Seventeen", "Eighteen", "Nineteen", "Twenty",  "Twenty One",
};

// Layout positions of the texture HUD's time block.
constexpr int secondLabelRightPosition = 19;
constexpr int secondLabelTopPosition = 20;

}  // namespace

std::string twoDigits(int n) {
    const std::string text = std::to_string(n);
    return n <= 9 ? "0" + text : text;
}

std::string threeDigits(int n) {
    const std::string text = std::to_string(n);
    if (n < 10) return "00" + text;
    if (n < 100) return "0" + text;
    return text;
}

// Example: 1234567 gives "$1,234,567", and 1005 gives "$1,005" because threeDigits pads 5 to
// "005".
std::string thousandsText(int n) {
    if (n < 1000) return "$" + std::to_string(n);
    if (n < 1000000) return "$" + std::to_string(n / 1000) + "," + threeDigits(n % 1000);
    return "$" + std::to_string(n / 1000000) + "," + threeDigits((n / 1000) % 1000) + "," + threeDigits(n % 1000);
}

int halfTurn64(int n) { return (n + 32) % 64; }

int swapPairIndex(int n) {
    switch (n) {
        case 0: return 1;
        case 1: return 0;
        case 2: return 3;
        case 3: return 2;
        default: return 0;
    }
}

std::string numberWord(int n) {
    if (n < 0 || static_cast<std::size_t>(n) >= numberWords.size()) return "Some";
    return numberWords[static_cast<std::size_t>(n)];
}

const labelslot& labelSlotSpec(int slot) {
    // An out-of-range slot gets slot 0's spec instead of indexing past the table.
    if (slot < 0 || slot >= builtLabelCount) slot = 0;
    return labelSlots[static_cast<std::size_t>(slot)];
}

void fillLabelTexts(graphicsclass& graphics) {
    // All 100 texts are cleared first, so slots 27 to 99 are empty after every rebuild.
    for (std::string& text : graphics.labelTexts) text.clear();
    for (std::size_t k = 0; k < labelSlots.size(); ++k) graphics.labelTexts[k] = labelSlots[k].text;
}

void resetLabelLayout(graphicsclass& graphics) {
    // On profile 0, position 19 is 55 and position 20 is 18, which gives secondLabelX 713 and
    // secondLabelY 24.
    graphics.secondLabelX =
        static_cast<float>(graphics.layoutWidth - graphics.layoutPositions[secondLabelRightPosition]);
    graphics.secondLabelY = static_cast<float>(graphics.layoutPositions[secondLabelTopPosition] + 6);
    graphics.scoreDigits.fill(0);
    graphics.scoreDigitsX = 0.0f;
    int power = 1;
    for (int& entry : graphics.powersOfTen) {
        entry = power;
        // Entries run from 1 to 1000000000; the guard stops multiplying at that point, since one
        // more factor of ten would overflow int.
        if (power <= 100000000) power *= 10;
    }
}

void splitScoreDigits(graphicsclass& graphics, int number) {
    // Negative scores are drawn as "0" with a count of 1.
    if (number < 0) number = 0;
    graphics.digitText = std::to_string(number);
    graphics.scoreDigitCount = static_cast<int>(graphics.digitText.size());
    int rest = number;
    // All ten entries are written: 407 gives 7, 0, 4 and then zeros, with scoreDigitCount 3.
    for (int& digit : graphics.scoreDigits) {
        digit = rest % 10;
        rest /= 10;
    }
}

}  // namespace render
