#include "game/displaystate.h"

#include "game/gameclass.h"
#include "render/colourschemes.h"
#include "render/graphicsclass.h"
#include "render/trigtables.h"

namespace game {

namespace {

// Same choice as the panel dispatch: the HUD is the play view of a level
// outside the tutorial, and no panels are drawn during a flash or the final scene.
bool hudDrawn(const gameclass& game) {
    if (game.levelState == levelstate::finale || game.flashTimer > 0) return false;
    if (menuViewShowing(game)) return false;
    return game.levelState >= levelstate::firstLevel && !game.tutorialActive;
}

}  // namespace

displaychanges applyDisplayState(gameclass& game, graphicsclass& graphics, const trigtabledata& trig) {
    displaychanges changes;
    if (game.gameOverCounter > 0) {
        game.blendAmount = 255 - trig.pulseValue;
        render::blendPalette(graphics.colours, game.blendAmount);
    }
    if (game.flashTimer > 0) render::whitePalette(graphics.colours);

    changes.hudDrawn = hudDrawn(game);
    if (!changes.hudDrawn) return changes;
    if (game.levelUpTimer > 0) {
        changes.levelUpBoxShown = true;
        --game.levelUpTimer;
    } else if (game.newBestFlash <= 0 && game.rankIndex >= 5 && game.runTime == getBestTime(game)) {
        game.previousThreshold = 0;
        game.nextThreshold = game.runTime;
    }
    return changes;
}

}  // namespace game
