/*
 * Draws the texts of the screens outside play: each entry point builds its screen's list of
 * screentext records with the matching layout function, then passes every record, in list order,
 * to drawScreenText.
 */
#include "screens/menutexts.h"

#include "game/gameclass.h"
#include "render/graphicsclass.h"

namespace screens {

namespace {

void drawAll(graphicsclass& graphics, const std::vector<screentext>& texts) {
    for (const screentext& item : texts) drawScreenText(graphics, item);
}

}  // namespace

void drawMenuScreenTexts(gameclass& game, graphicsclass& graphics, const trigtabledata& trig) {
    // The list never starts above its first row.
    if (game.menuScreen == menuscreen::globalLeaderboard && game.menuCursor < 0) game.menuCursor = 0;
    // The layout is built after the clamp above, so the leaderboard list always reads a cursor of
    // 0 or more.
    drawAll(graphics, menuScreenTexts(game, graphics, trig));
}

void drawGameOverTexts(gameclass& game, graphicsclass& graphics, const trigtabledata& trig) {
    graphics.outlineFlag = 0;
    drawAll(graphics, gameOverTexts(game, graphics, trig));
}

void drawLevelCompleteTexts(gameclass& game, graphicsclass& graphics, const trigtabledata& trig) {
    drawAll(graphics, levelCompleteTexts(game, trig));
}

void drawStageSelectTexts(gameclass& game, graphicsclass& graphics, const trigtabledata& trig) {
    drawAll(graphics, stageSelectTexts(game, graphics, trig));
}

}  // namespace screens
