#pragma once
// One complete display from the state the game steps left behind: palette
// overrides, the scene built and projected, the scene and the screen panels
// flushed by the batch renderer in one call, the screen texts on top, and the
// black letterbox bars while the picture is scaled.
#include <array>

#include "game/displaystate.h"

class zarvivort;
class gameclass;
class graphicsclass;
struct trigtabledata;

namespace render {

// The whole display (GL thread, inside the window's display callback).
void drawPass(zarvivort& app);
// The same on the members; the screen panels and texts are drawn only when an
// application object is given (tests draw the scene alone).
void drawDisplay(gameclass& game, graphicsclass& graphics, const trigtabledata& trig, zarvivort* app);

// The CPU side of a display, without GL: what a display changes in the game
// state (applyDisplayState: the pulse and flash overrides of the palette, the HUD
// counters), the scene built and projected into the projected point table, the
// batch emptied and filled with the scene's triangles. Returns what
// applyDisplayState reported, for the screen panels.
game::displaychanges prepareDisplayGeometry(gameclass& game, graphicsclass& graphics, const trigtabledata& trig);
// Steps of prepareDisplayGeometry on their own.
void buildProjectedScene(gameclass& game, graphicsclass& graphics, const trigtabledata& trig);
void addSceneToBatch(graphicsclass& graphics, const gameclass& game);

// A black bar in window pixels.
struct letterboxbar {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
// The bars a scaled display closes with (fullscreen, or a window the window
// manager keeps at another size): top and bottom, or left and right, or none
// (a window at the design size, or a surface the design area fills). Returns
// how many.
int letterboxBars(const graphicsclass& graphics, std::array<letterboxbar, 2>& bars);

}  // namespace render
