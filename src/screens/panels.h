#pragma once
// The black and palette-coloured panels beneath every screen's texts: the HUD's
// rank and time boxes with the rank progress bar, the tutorial's key badges, the
// stage-select band, the prompt tabs, the options cursor bar, the loading icon,
// the name-entry strip with its blinking cursor frame, and the game-over and
// level-complete boxes that slide in with slideCounter. They go into the batch
// after the scene and before its one flush. No GL here.
#include <string>

class zarvivort;
class gameclass;
class graphicsclass;
struct trigtabledata;

namespace game {
struct displaychanges;
}  // namespace game

namespace screens {

// Which panels a display shows.
enum class panelpage { none, menuScreen, levelComplete, gameOver, stageSelect, tutorial, hud };
panelpage choosePanelPage(const gameclass& game);

// Lays the current screen's panels into the batch. `display` is what this
// display's applyDisplayState did (the draw pass runs it once per display): the
// HUD draws its "LEVEL UP" box from it, since the countdown of levelUpTimer and
// the full progress bar of the record line happen there. Besides quads, the HUD
// keeps label 3 equal to the best-time text it shows (clearing labelRefreshDone
// when it changes), and the outlined panels switch outlineFlag on and leave it
// cleared.
void drawMenuPanels(gameclass& game, graphicsclass& graphics, const trigtabledata& trig,
                    const game::displaychanges& display);

// The draw pass's hook: drawMenuPanels on the application's members, with what
// this display's applyDisplayState did.
void drawScreenPanels(zarvivort& app, const game::displaychanges& display);

// Pieces several screens share.
void drawKeyBadges(const gameclass& game, graphicsclass& graphics);
// The framed tab hanging at the top right behind a prompt text.
void drawTopRightPromptTab(const gameclass& game, graphicsclass& graphics, const std::string& prompt);
// The framed tab at the top left behind the scores prompt, raised by `raise` units.
void drawTopLeftScoresTab(const gameclass& game, graphicsclass& graphics, int raise);
// A framed tab centred on the screen between rows y0 and y1, `margin` units wider
// than half the text on each side.
void drawCentredPromptTab(const gameclass& game, graphicsclass& graphics, const std::string& text, int y0, int y1,
                          int margin);
// The letter strip of the name entries with its cursor frame on letterCursor.
void drawNameEntryStrip(const gameclass& game, graphicsclass& graphics, const trigtabledata& trig);

// Number of decimal digits of the whole seconds of a step count.
int secondsDigitCount(int steps);

}  // namespace screens
