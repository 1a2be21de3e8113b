#pragma once
// How the level schedulers and the final scene pick a pattern: one draw among
// fixed choices, some of which toss a coin between two patterns.
#include <algorithm>
#include <cstddef>

#include "game/patterns.h"

namespace game {

// low if draw(100) <= 50, else high: the game's coin toss between two patterns.
inline int coinToss(patterndraws& draws, int low, int high) { return draws.draw(100) <= 50 ? low : high; }

// What a chooser answers when no pattern is to be placed.
constexpr int noPattern = -1;

struct patternchoice {
    int pattern = 0;
    int tossedWith = 0;  // not 0: a coin toss between pattern (low) and this one
};

// draw(count) picks one of the first `count` choices, and a toss among them
// draws once more. A draw outside 0 .. count-1 (a broken source) counts as the
// last of them.
template <std::size_t N>
int choosePattern(patterndraws& draws, int count, const patternchoice (&choices)[N]) {
    const int drawn = draws.draw(count);
    const int last = std::clamp(count, 1, static_cast<int>(N)) - 1;
    const patternchoice& choice = choices[drawn >= 0 && drawn < last ? drawn : last];
    return choice.tossedWith == 0 ? choice.pattern : coinToss(draws, choice.pattern, choice.tossedWith);
}

// Level 1's early rule takes the first five; the final scene's fast spin all six.
inline constexpr patternchoice earlyChoices[] = {{101}, {103}, {104}, {111}, {113, 112}, {200}};
// Level 2's late rule takes 3, 4 or 7 as the run time grows; the final scene's
// first spin the first three.
inline constexpr patternchoice levelTwoLateChoices[] = {{101},      {102},      {110, 109}, {125},
                                                        {113, 112}, {600, 120}, {103, 123}};

}  // namespace game
