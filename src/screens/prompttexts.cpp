/*
 * Supplies the fixed words the screens draw. setPromptTexts copies one of two twelve-entry prompt
 * sets into the platform's prompt list, and the naming helpers turn rank, milestone and level
 * numbers into text through pick, which returns a given fallback for any index outside its table.
 * The time helpers split a step count into whole seconds and the step within the second, raising
 * negative counts to zero first. The game-state readers only format values that other code keeps.
 */
#include "screens/prompttexts.h"

#include <array>
#include <cstddef>

#include "app/appstate.h"
#include "game/gameclass.h"
#include "game/resets.h"
#include "render/labelcache.h"

namespace screens {

namespace {

// Only the first twelve prompt slots get text; setPromptTexts leaves every later slot empty.
constexpr std::size_t usedPromptCount = 12;

constexpr std::array<const char*, usedPromptCount> keyboardPrompts = {
    "ESC - RETURN TO MENU",      "PRESS SPACE TO START",       "ESC - STAGE SELECT",
    "PRESS LEFT AND RIGHT KEYS", "TO MOVE AROUND THE VORTANE", "PRESS SPACE TO CONTINUE",
    "PRESS SPACE TO RETRY",      "ESC - QUIT",                 "ESC - CANCEL",
    "PRESS SPACE TO CONFIRM",    "C - CLEAR RECORDS",          "TAB - HIGH SCORES",
};

// Same order as keyboardPrompts, entry for entry, so one prompt number picks the matching touch
// wording.
constexpr std::array<const char*, usedPromptCount> touchPrompts = {
    "MAIN MENU",       "TAP TO START",            "STAGE SELECT", "TOUCH THE LEFT AND RIGHT",
    "SIDES OF THE SCREEN TO MOVE", "TAP TO CONTINUE", "TAP THE SCREEN TO RETRY", "CREDITS",
    "CANCEL",          "TAP TO CONFIRM",          "CLEAR RECORDS", "HIGH SCORES",
};

constexpr std::array<const char*, 6> rankNames = {"POINT", "LINE", "TRIANGLE", "SQUARE", "PENTAGON", "VORTANE"};
constexpr std::array<const char*, 6> milestoneLabels = {"10 SECONDS", "20 SECONDS", "30 SECONDS",
                                                        "45 SECONDS", "60 SECONDS", "STAGE COMPLETE"};
constexpr std::array<const char*, 6> levelNames = {"VORTANE",       "VORTANER",       "VORTANEST",
                                                   "HYPER VORTANE", "HYPER VORTANER", "HYPER VORTANEST"};
template <std::size_t N>
const char* pick(const std::array<const char*, N>& table, int index, const char* fallback) {
    // Any index below zero or at or past N yields the fallback, so callers may pass unchecked
    // numbers: rankName(6) gives "POLYGON". The negative test comes before the cast so -1 cannot
    // wrap to a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= N) return fallback;
    return table[static_cast<std::size_t>(index)];
}

}  // namespace

// A variant other than 0 or 1 leaves every prompt empty and inputKind and deviceProfile unchanged.
void setPromptTexts(platformdata& platform, int variant, int value) {
    for (std::string& text : platform.promptTexts) text.clear();
    if (variant == 0) {
        for (std::size_t k = 0; k < usedPromptCount; ++k) platform.promptTexts[k] = keyboardPrompts[k];
        platform.inputKind = 0;
        platform.deviceProfile = 0;
    } else if (variant == 1) {
        for (std::size_t k = 0; k < usedPromptCount; ++k) platform.promptTexts[k] = touchPrompts[k];
        platform.inputKind = 1;
        platform.deviceProfile = value;
    }
}

const std::string& promptText(const gameclass& game, int k) {
    // No range check: k must already be a valid index into the game object's prompt list.
    return game.promptTexts[static_cast<std::size_t>(k)];
}

std::string rankName(int rank) { return pick(rankNames, rank, "POLYGON"); }

std::string milestoneLabel(int rank) { return pick(milestoneLabels, rank, ""); }

std::string levelName(int slot) { return pick(levelNames, slot, "VORTANE"); }

std::string joypadCodeText(const std::string& code) {
    if (code.empty()) return "???";
    // The first character picks the kind and the rest is the number, so "b4" gives "BUTTON 4" and
    // the lone code "b" gives "BUTTON ".
    const std::string number = code.substr(1);
    switch (code[0]) {
        case 'b': return "BUTTON " + number;
        case 'p': return "D-PAD " + number;
        case '+': return "AXIS " + number + " +";
        case '-': return "AXIS " + number + " -";
        default: return "???";
    }
}

namespace {

// No time the game counts is negative; a damaged record is not shown as one.
int shownSteps(int steps) { return steps < 0 ? 0 : steps; }

}  // namespace

std::string timeText(int steps) {
    // stepInSecondText gets the raw count and applies its own flooring, so both halves show zero
    // for a negative count.
    return render::twoDigits(shownSteps(steps) / stepsPerSecond) + stepInSecondText(steps);
}

std::string wholeSecondsText(int steps) { return std::to_string(shownSteps(steps) / stepsPerSecond); }

std::string stepInSecondText(int steps) { return ":" + render::twoDigits(shownSteps(steps) % stepsPerSecond); }

std::string levelLineText(const gameclass& game) {
    // rankIndex 0 shows LEVEL 1; any rankIndex of 5 or more shows LEVEL 6.
    const int level = game.rankIndex + 1 < 6 ? game.rankIndex + 1 : 6;
    return "LEVEL " + std::to_string(level);
}

std::string bestTimeText(const gameclass& game) {
    // The board's slot stays inside the table whatever screen is up.
    return timeText(game::getBestTime(game));
}

std::string levelBestTimeText(const gameclass& game, int slot) {
    return timeText(game.bestTimes[static_cast<std::size_t>(game::checkedSlot(slot))]);
}

std::string currentTimeText(const gameclass& game) { return timeText(game.runTime); }

std::string timeToNextRankText(const gameclass& game) {
    // Once runTime passes the milestone the difference is negative and prints as 00:00.
    return timeText(game::nextMilestone(game) - game.runTime);
}

std::string testerName(const gameclass& game, int index) {
    // Any index outside the list, negative included, gives an empty name instead of reading past
    // the vector.
    if (index < 0 || static_cast<std::size_t>(index) >= game.testersList.size()) return "";
    return game.testersList[static_cast<std::size_t>(index)];
}

}  // namespace screens
