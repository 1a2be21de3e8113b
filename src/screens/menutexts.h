#pragma once
// The texts of the screens outside play, called by the screen-text dispatch
// (screentexts.h) once per display after the flush (GL side). Each screen's
// texts are laid out first as a list of screentext records (no GL, in
// menutexts.cpp), then drawn in that order (menutexts_gl.cpp).
#include <string>
#include <vector>

#include "screens/screentexts.h"

class gameclass;
class graphicsclass;
struct trigtabledata;

namespace screens {

// Title and menus by menuScreen: title, credits, delete warning, options,
// leaderboard screens, name entry (and the screens never entered). On the
// leaderboard list a negative menuCursor is set to 0 first.
void drawMenuScreenTexts(gameclass& game, graphicsclass& graphics, const trigtabledata& trig);
// The game-over view after a run: last and best time, progress or the arcade
// table. Clears outlineFlag, so an outlined panel style does not carry over.
void drawGameOverTexts(gameclass& game, graphicsclass& graphics, const trigtabledata& trig);
// The level-complete and game-complete results.
void drawLevelCompleteTexts(gameclass& game, graphicsclass& graphics, const trigtabledata& trig);
// The stage-select ring: level name, difficulty, best time, prompts.
void drawStageSelectTexts(gameclass& game, graphicsclass& graphics, const trigtabledata& trig);

// --- Layouts, in drawing order (no GL; widths are measured with the loaded fonts) ---

std::vector<screentext> stageSelectTexts(const gameclass& game, const graphicsclass& graphics,
                                         const trigtabledata& trig);
std::vector<screentext> gameOverTexts(const gameclass& game, const graphicsclass& graphics,
                                      const trigtabledata& trig);
std::vector<screentext> levelCompleteTexts(const gameclass& game, const trigtabledata& trig);
// Every menu screen by menuScreen, the credits included.
std::vector<screentext> menuScreenTexts(const gameclass& game, const graphicsclass& graphics,
                                        const trigtabledata& trig);
std::vector<screentext> creditsTexts(const gameclass& game);

// The 29 cells of the letter strip of both name entries: "A" to "Z", the blank
// shown as "_", and "DEL  END".
void addLetterStripTexts(std::vector<screentext>& texts);

// The one who made each part of the game, as the first credits page lists them.
struct creditline {
    const char* role;
    const char* name;
    const char* address;
};
inline constexpr int creditLineCount = 3;
const creditline& creditLine(int k);

}  // namespace screens
