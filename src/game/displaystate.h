#pragma once
// What one display changes in the game state. The draw pass calls this once per
// display before it builds the scene, and the headless simulator calls it in
// place of a display, so both follow the same path.
class gameclass;
class graphicsclass;
struct trigtabledata;

namespace game {

struct displaychanges {
    // The in-game HUD panels are drawn on this display.
    bool hudDrawn = false;
    // The HUD shows its "LEVEL UP" box on this display (levelUpTimer was above 0
    // before this display counted it down). The panels draw from this flag
    // instead of reading levelUpTimer again.
    bool levelUpBoxShown = false;
};

// While the game-over counter runs, the shown colours pulse with the trig
// tables' pulse value (blendAmount := 255 - pulseValue); during the white flash
// every colour is white. When the HUD is drawn it counts levelUpTimer down once,
// and while its rank line shows the record it fills the progress bar
// (previousThreshold 0, nextThreshold runTime).
displaychanges applyDisplayState(gameclass& game, graphicsclass& graphics, const trigtabledata& trig);

}  // namespace game
