/*
 * Builds each display's geometry in a fixed order. The display state is applied first; the scene
 * is then built and projected, its points are turned into coloured projected points from the
 * blended palette, and the batch layers are refilled with the scene's draw calls. The finale state
 * uses its own level-4 builders at both stages. letterboxBars separately reports the bars that
 * fill the surface outside the scaled design area.
 */
#include "render/drawpass.h"

#include "game/gameclass.h"
#include "render/graphicsclass.h"
#include "render/projection.h"
#include "render/scenegeometry.h"
#include "render/trigtables.h"

namespace render {

void buildProjectedScene(gameclass& game, graphicsclass& graphics, const trigtabledata& trig) {
    if (game.levelState == levelstate::finale)
        buildSceneLevel4(graphics, game, trig);
    else
        buildScene(graphics, game, trig);
    projectVertices(game, graphics);

    game.scenePointCount = game.shapePointCount + game.playerPointCount + game.wallPointCount;
    // The projected list is rebuilt from empty each display. A point count beyond maxScenePoints
    // is cut there, so no index past the point tables is read.
    graphics.projectedCount = 0;
    graphics.spareCount = 0;
    const int count = game.scenePointCount < maxScenePoints ? game.scenePointCount : maxScenePoints;
    const colourpalette& shown = graphics.colours.blendedPalette;
    const scenepointtable& points = game.scenePoints;
    for (int k = 0; k < count; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        // A colour index outside 0..9 gives a black point instead of reading past the palette.
        const int colour = points.colourIndex[i];
        if (colour >= 0 && colour < colourpalette::colourCount) {
            const std::size_t c = static_cast<std::size_t>(colour);
            graphics.appendProjectedPoint(points.screenX[i], points.screenY[i], 0, shown.red[c], shown.green[c],
                                          shown.blue[c]);
        } else {
            graphics.appendProjectedPoint(points.screenX[i], points.screenY[i], 0, 0, 0, 0);
        }
    }
}

void addSceneToBatch(graphicsclass& graphics, const gameclass& game) {
    // Layers are cleared first, so the batch holds only this display's scene.
    graphics.batchRenderer.clearLayers();
    if (game.levelState == levelstate::finale)
        drawSceneLevel4(graphics, game);
    else
        drawScene(graphics, game);
}

// Returns what applyDisplayState did, so the screens' panels can use it later in the same display.
game::displaychanges prepareDisplayGeometry(gameclass& game, graphicsclass& graphics, const trigtabledata& trig) {
    // Before the scene: the screens' pulse and the white flash colour everything built below.
    const game::displaychanges changes = game::applyDisplayState(game, graphics, trig);
    buildProjectedScene(game, graphics, trig);
    addSceneToBatch(graphics, game);
    return changes;
}

// Returns how many bars were written: 0 outside scaled mode, otherwise 0 or 2. A vertical offset
// gives bars at the top and bottom and takes precedence over a horizontal one, which gives bars at
// the left and right. For example, a 600-high surface with an offset of 60 gets bars at y 0 and y
// 540, each 60 high.
int letterboxBars(const graphicsclass& graphics, std::array<letterboxbar, 2>& bars) {
    if (!graphics.scaledMode) return 0;
    const float width = static_cast<float>(graphics.surfaceWidth);
    const float height = static_cast<float>(graphics.surfaceHeight);
    if (graphics.letterboxOffsetY > 0.0) {
        const float bar = static_cast<float>(graphics.letterboxOffsetY);
        bars[0] = letterboxbar{0.0f, 0.0f, width, bar};
        bars[1] = letterboxbar{0.0f, height - bar, width, bar};
        return 2;
    }
    if (graphics.letterboxOffsetX > 0.0) {
        const float bar = static_cast<float>(graphics.letterboxOffsetX);
        bars[0] = letterboxbar{0.0f, 0.0f, bar, height};
        bars[1] = letterboxbar{width - bar, 0.0f, bar, height};
        return 2;
    }
    return 0;
}

}  // namespace render
