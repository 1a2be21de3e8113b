#include "game/displaystate.h"

#include "game/gameclass.h"
#include "render/colourschemes.h"
#include "render/graphicsclass.h"
#include "render/trigtables.h"

namespace {

bool inMenuView(const gameclass& game) { return game.gameOverCounter >= 2 && game.zoom >= 300; }

// Same choice as the panel dispatch: the HUD is the play view of a level
// outside the tutorial, and no panels are drawn during a flash or the final scene.
bool hudDrawn(const gameclass& game) {
    if (game.levelState == 4 || game.flashTimer > 0) return false;
    if (inMenuView(game)) return false;
    return game.levelState >= 0 && !game.tutorialActive;
}

}  // namespace

displaychanges applyDisplayState(gameclass& game, graphicsclass& graphics, const trigtabledata& trig) {
    displaychanges changes;
    if (game.gameOverCounter > 0) {
        game.blendAmount = 255 - trig.pulseValue;
        blendPalette(graphics.colours, game.blendAmount);
    }
    if (game.flashTimer > 0) whitePalette(graphics.colours);

    changes.hudDrawn = hudDrawn(game);
    if (!changes.hudDrawn) return changes;
    if (game.levelUpTimer > 0) {
        changes.levelUpBoxShown = true;
        --game.levelUpTimer;
    } else if (game.newBestFlash <= 0 && game.rankIndex >= 5 &&
               game.runTime == game.bestTimes[levelSlot(game)]) {
        game.previousThreshold = 0;
        game.nextThreshold = game.runTime;
    }
    return changes;
}
