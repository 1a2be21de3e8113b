#include "game/gameclass.h"

namespace game {

namespace {

// The credits' tester pages: two columns of six, then two columns of five.
const char* const testerNames[testerCount] = {
    "FIRST PLAYTESTER",   "SECOND PLAYTESTER",  "THIRD PLAYTESTER",    "FOURTH PLAYTESTER",
    "FIFTH PLAYTESTER",   "SIXTH PLAYTESTER",   "SEVENTH PLAYTESTER",  "EIGHTH PLAYTESTER",
    "NINTH PLAYTESTER",   "TENTH PLAYTESTER",   "ELEVENTH PLAYTESTER", "TWELFTH PLAYTESTER",
    "LEVEL REVIEWER",     "MUSIC REVIEWER",     "SOUND REVIEWER",      "COLOUR REVIEWER",
    "CONTROLS REVIEWER",  "LINUX BUILD TESTER", "SPEEDRUN TESTER",     "ARCADE MODE TESTER",
    "ACCESSIBILITY TESTER", "EVERY PLAYER",
};

}  // namespace

void fillTestersList(gameclass& game) {
    for (const char* name : testerNames) game.testersList.emplace_back(name);
}

}  // namespace game
