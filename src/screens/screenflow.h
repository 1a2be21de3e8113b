#pragma once
// The first half of every game step: the input mapping, then the input of the
// screen that is up (title, options, delete warning, name entry, credits, the
// stage-select ring, the leaderboard screens, the game-over view with its result
// and its arcade name entry), then the checks every screen shares: back, scores
// and retry. Play itself (turning, Escape, the run start) is in runcontrol.h.
#include <string>

class zarvivort;
class gameclass;
class graphicsclass;

namespace screens {

// One step of input handling; the first thing stepApp does.
void updateControls(zarvivort& app);

// Enters a menu view (levelstate::menus) on a screen with the cursor at an item.
void enterMenuView(gameclass& game, graphicsclass& graphics, int screen, int cursor);
// Opens the stage-select ring at an entry with the player aligned on it.
void openRing(gameclass& game, int entry);
// What the ring's action button does on an open entry: the level (0..2) and
// hyper mode, the level's scheme, the board's best time posted, and the settled
// view, so that the retry check of the same step starts the run.
void startRingLevel(gameclass& game, graphicsclass& graphics, int level, bool hyper);

// Delete rule of the name entries: empty stays empty, a name equal to
// `wholeName` is cleared at once, any other loses its last character.
void deleteFromName(std::string& name, const std::string& wholeName);

}  // namespace screens
