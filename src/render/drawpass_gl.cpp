#include "app/zarvivort.h"
#include "render/drawhooks.h"
#include "render/drawpass.h"
#include "toolkit/ofGraphics.h"

namespace render {

void drawPass(zarvivort& app) { drawDisplay(app.game, app.graphics, app.trigtables, &app); }

void drawDisplay(gameclass& game, graphicsclass& graphics, const trigtabledata& trig, zarvivort* app) {
    // The label textures draw into the window; the clear below wipes that again.
    if (graphics.textCacheDirty && app) refreshTextCache(*app);

    const game::displaychanges changes = prepareDisplayGeometry(game, graphics, trig);

    const colourpalette& shown = graphics.colours.blendedPalette;
    ofBackground(shown.red[0], shown.green[0], shown.blue[0], 255);

    if (game.levelState == levelstate::finale) {
        // The final scene alone: no panels, no texts; during a flash it is white on white.
        graphics.batchRenderer.render();
    } else if (game.flashTimer <= 0) {
        if (app) screens::drawScreenPanels(*app, changes);
        graphics.batchRenderer.render();
        if (app) screens::drawScreenTexts(*app);
    }
    // During the white flash the scene's triangles stay in the batch unflushed.

    ofSetColor(0, 0, 0);
    std::array<letterboxbar, 2> bars{};
    const int barCount = letterboxBars(graphics, bars);
    for (int k = 0; k < barCount; ++k) {
        const letterboxbar& bar = bars[static_cast<std::size_t>(k)];
        ofDrawRectangle(bar.x, bar.y, bar.width, bar.height);
    }
}

}  // namespace render
