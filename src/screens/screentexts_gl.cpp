/*
 * Draws the screen texts with the toolkit's GL text calls. drawMenuTexts asks chooseTextPage which
 * screen is up and hands it to that screen's drawing function. For the HUD it takes either the
 * label-texture path or the records from hudTexts, sent one by one through drawScreenText.
 * drawScreenText maps a record's font and alignment onto the text calls. drawScreenTexts only
 * binds the application's members for the draw pass.
 */
#include <cstddef>
#include <string>

#include "app/zarvivort.h"
#include "game/gameclass.h"
#include "render/graphicsclass.h"
#include "render/labelcache.h"
#include "render/textdraw.h"
#include "screens/menutexts.h"
#include "screens/prompttexts.h"
#include "screens/screentexts.h"
#include "toolkit/ofGraphics.h"

namespace screens {

namespace {

// The HUD drawn from the label textures. Nothing selects it on this platform;
// the live-text HUD below is what shows.
void drawTextureHud(gameclass& game, graphicsclass& graphics) {
    // Same priority as the laid-out rank box: level-up blink, then new-best flash, then the steady
    // label.
    if (game.levelUpTimer > 0) {
        const bool greyTwin = (game.levelUpTimer & blinkBit) != 0;
        // A rank outside 0..5 falls back to 0, so the offset stays within the six rank-name slots.
        const int rank = game.rankIndex >= 0 && game.rankIndex <= 5 ? game.rankIndex : 0;
        render::drawLabelTop(graphics, greyTwin ? 5 : 4, 0);
        render::drawLabelLeft(graphics, (greyTwin ? 21 : 14) + rank, 24);
    } else if (game.newBestFlash > 0) {
        render::drawLabelLeft(graphics, (game.newBestFlash & blinkBit) ? 20 : 13, 2);
    } else {
        // The next rank's name is the default, and it is replaced from rank 5 upward.
        int slot = render::labelFirstRankName + game.nextRankLabel;
        if (game.rankIndex >= 5) {
            const bool record = game.runTime == game::getBestTime(game);
            slot = record ? render::labelNewRecord : render::labelBestTime;
            if (!record)
                render::drawCachedLabel(graphics, render::labelBestTime, graphics.labelTexts[render::labelBestTime]);
        }
        render::drawLabelTop(graphics, slot, game.rankFlash);
    }
    // Whole seconds and the step within the second come from the quotient and remainder of runTime
    // by stepsPerSecond.
    const int seconds = game.runTime / stepsPerSecond;
    const int digits = static_cast<int>(std::to_string(seconds).size());
    // Each further digit shifts the label left by the stored digit pitch, as digitShift does in
    // the laid-out HUD.
    render::drawLabelTopRight(graphics, game.hyperMode ? 1 : 0,
                              (digits - 1) * graphics.layoutPositions[render::digitPitchPosition]);
    render::drawScoreDigits(graphics, seconds);
    const int step = game.runTime % stepsPerSecond;
    // The range check keeps the index inside secondTextures; a negative remainder skips the step
    // label.
    if (step >= 0 && step < graphicsclass::secondTextureCount) {
        ofSetColor(255, 255, 255);
        const ofTexture& texture = graphics.secondTextures[static_cast<std::size_t>(step)];
        // In scaled mode the design position goes through toScreenX/Y; otherwise it is used as
        // screen pixels.
        if (graphics.scaledMode)
            texture.draw(static_cast<float>(graphics.toScreenX(graphics.secondLabelX)),
                         static_cast<float>(graphics.toScreenY(graphics.secondLabelY)));
        else
            texture.draw(graphics.secondLabelX, graphics.secondLabelY);
    }
}

}  // namespace

void drawScreenText(graphicsclass& graphics, const screentext& item) {
    const bool centred = item.align == textalign::centred;
    // Font 0 and any value outside 1..4 use the default-font calls.
    if (item.font < 1 || item.font > 4) {
        if (item.align == textalign::right)
            render::drawTextRight(graphics, item.x, item.y, item.text, item.r, item.g, item.b);
        else
            render::drawText(graphics, item.x, item.y, item.text, item.r, item.g, item.b, centred);
        return;
    }
    if (item.align == textalign::right)
        render::drawTextFontRight(graphics, item.x, item.y, item.text, item.r, item.g, item.b, false, item.font);
    else
        render::drawTextFont(graphics, item.x, item.y, item.text, item.r, item.g, item.b, centred, item.font);
}

void drawMenuTexts(gameclass& game, graphicsclass& graphics, const trigtabledata& trig) {
    switch (chooseTextPage(game)) {
        case textpage::menuScreen: drawMenuScreenTexts(game, graphics, trig); break;
        case textpage::gameOver: drawGameOverTexts(game, graphics, trig); break;
        case textpage::levelComplete: drawLevelCompleteTexts(game, graphics, trig); break;
        case textpage::stageSelect: drawStageSelectTexts(game, graphics, trig); break;
        case textpage::hud:
            // The texture HUD is used only outside the tutorial, so tutorial lines are always live
            // text.
            if (graphics.labelTextureHud && !game.tutorialActive) {
                drawTextureHud(game, graphics);
                break;
            }
            // hudTexts builds a fresh list on every display.
            for (const screentext& item : hudTexts(game)) drawScreenText(graphics, item);
            break;
        case textpage::none: break;
    }
}

void drawScreenTexts(zarvivort& app) { drawMenuTexts(app.game, app.graphics, app.trigtables); }

}  // namespace screens
