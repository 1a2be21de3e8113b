#include "screens/panels.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "app/zarvivort.h"
#include "game/displaystate.h"
#include "game/gameclass.h"
#include "render/drawhooks.h"
#include "render/graphicsclass.h"
#include "render/labelcache.h"
#include "render/scenegeometry.h"
#include "render/textdraw.h"
#include "render/trigtables.h"
#include "screens/panelshapes.h"
#include "screens/prompttexts.h"

namespace screens {

namespace {

// Palette colours of the rank bar and the name-entry cursor.
constexpr int barTrackColour = 1;
constexpr int barFillColour = 7;
constexpr int cursorFrameColour = 6;
constexpr int cursorFrameWidth = 2;
// The large cursor frame lies this much further out on every side than the small one.
constexpr int cursorFrameGrowth = 2;

// The name-entry strip's second row: "DEL  END" right-aligned at 20 units from
// the right edge (as the strip's texts lay it out), and the room its cursor
// frames leave around either word where the other word allows.
constexpr const char* eraseAndDoneWords = "DEL  END";
constexpr int stripWordsInset = 20;
constexpr int stripWordMargin = 5;
constexpr int stripWordsTop = 360;
constexpr int stripWordsBottom = 385;
constexpr int nothingBeside = 1 << 20;

// The game-over progress block: the left block, the level line centred on x 130
// (as the game-over texts lay it out) and the rank icon beside it.
constexpr int leftBlockTop = 157;
constexpr int leftBlockRight = 340;
constexpr int leftBlockBottom = 300;
constexpr int levelLineCentre = 130;
constexpr int rankIconY = 195;
constexpr int rankIconSize = 25;

// Width of a text in design units (font 0 unless given).
int w(const graphicsclass& graphics, const std::string& text, int font = 0) {
    return render::textWidthScaled(graphics, text, font);
}

std::string labelText(const graphicsclass& graphics, int slot) {
    if (slot < 0 || slot >= graphicsclass::labelTextCount) return std::string();
    return graphics.labelTexts[static_cast<std::size_t>(slot)];
}

// The small cursor frame (corners; its right band lies outside x1).
struct framebox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// The small cursor frame around a word of the strip's second row that covers
// [left, right): the word margin on either side, less where the large frame
// would reach the word beside it (its ink ends before `clearLeft`, or begins at
// `clearRight`).
framebox frameAroundWord(int left, int right, int clearLeft, int clearRight) {
    const int leftMargin = std::clamp(left - cursorFrameGrowth - clearLeft, 0, stripWordMargin);
    const int rightMargin =
        std::clamp(clearRight - cursorFrameWidth - cursorFrameGrowth - right, 0, stripWordMargin);
    return framebox{left - leftMargin, stripWordsTop, right + rightMargin, stripWordsBottom};
}

// --- In-game HUD ---

// Fill end of the rank bar: the share of the way from the previous threshold to
// the next, in single precision as the bar was always drawn. Equal thresholds
// (a record line at a time of 0) would divide by zero: the bar then shows full.
int barFillEnd(const gameclass& game, int labelWidth) {
    const int span = game.nextThreshold - game.previousThreshold;
    const float share = span != 0 ? static_cast<float>(game.runTime - game.previousThreshold) / static_cast<float>(span)
                                   : 1.0f;
    const float end = 18.0f + static_cast<float>(labelWidth - 2) * share;
    // Keep the conversion defined whatever the thresholds hold.
    if (!(end > -100000.0f)) return -100000;
    if (end > 100000.0f) return 100000;
    return static_cast<int>(end);
}

void drawRankLine(gameclass& game, graphicsclass& graphics) {
    int slot = render::labelBestTime;
    if (game.rankIndex < 5) {
        slot = game.nextRankLabel + render::labelFirstRankName;
    } else if (game.runTime == game::getBestTime(game)) {
        // applyDisplayState has set the thresholds so that the bar shows full.
        slot = render::labelNewRecord;
    } else {
        const std::string best = "BEST: " + bestTimeText(game);
        if (graphics.labelTexts[render::labelBestTime] != best) {
            graphics.labelTexts[render::labelBestTime] = best;
            graphics.labelRefreshDone = 0;
        }
    }
    const int b = w(graphics, labelText(graphics, slot));
    const int f = game.rankFlash;  // the box follows the sliding rank line
    drawQuad(game, graphics, 53 + b + f, 0, 30 + b + f, 32, 0, 32, 0, 0);
    drawBar(game, graphics, 18, 27, b + 16, 27, barTrackColour);
    drawBar(game, graphics, 18, 27, barFillEnd(game, b), 27, barFillColour);
}

void drawHudPanels(gameclass& game, graphicsclass& graphics, const game::displaychanges& display) {
    if (display.levelUpBoxShown) {
        int b = 0;
        if (game.rankIndex >= 1 && game.rankIndex <= 5) b = w(graphics, rankName(game.rankIndex), 1) + 30;
        drawQuad(game, graphics, 23 + b, 0, b, 72, 0, 72, 0, 0);
    } else if (game.newBestFlash > 0) {
        const int b = w(graphics, labelText(graphics, render::labelNewRecord), 1) + 30;
        drawQuad(game, graphics, 23 + b, 0, b, 50, 0, 50, 0, 0);
    } else {
        drawRankLine(game, graphics);
    }

    // The time boxes move 35 units left for every digit of the seconds beyond the first.
    const int right = graphics.layoutWidth;
    const int o = 35 * (secondsDigitCount(game.runTime) - 1);
    const int labelLeft = game.hyperMode ? 434 : 534;
    drawQuad(game, graphics, labelLeft - o, 0, labelLeft + 23 - o, 32, right, 32, right, 0);
    drawQuad(game, graphics, 639 - o, 0, 667 - o, 52, right, 52, right, 0);
}

void drawTutorialPanels(gameclass& game, graphicsclass& graphics) {
    if (game.tutorialStep == 1) {
        const int s = game.slideCounter;
        const int h = w(graphics, promptText(game, promptTutorialSecond)) / 2 + 20;
        drawPanel(game, graphics, graphics.centreX - h, 25 - 8 * s, graphics.centreX + h, 86 - 8 * s, 1);
    }
    drawKeyBadges(game, graphics);
}

// --- Stage-select ring ---

void drawStageSelectPanels(gameclass& game, graphicsclass& graphics) {
    if (!game.arcadeMode) drawTopLeftScoresTab(game, graphics, 0);
    drawKeyBadges(game, graphics);
    drawTopRightPromptTab(game, graphics, promptText(game, promptReturn));

    auto band = [&](bool outlined) {
        graphics.outlineFlag = outlined ? 1 : 0;
        drawPanel(game, graphics, 0, 75, graphics.layoutWidth, 200, 1);
        graphics.outlineFlag = 0;
    };
    const int entry = game.ringIndex;
    bool startShown = true;
    if (entry >= 1 && entry <= 3) {
        // Entries 3, 2 and 1 are the hyper levels 0, 1 and 2.
        const bool unlocked = game.unlockedHyper[static_cast<std::size_t>(3 - entry)] == 1;
        if (unlocked) {
            band(entry == 2);
            const std::string hyper = "HYPER MODE";
            drawBoxLeft(game, graphics, graphics.layoutWidth - 35 - w(graphics, hyper), 60, graphics.layoutWidth, 105);
        } else {
            band(false);
            startShown = false;
        }
    } else {
        band(entry == 5);
    }
    if (startShown) drawCentredPromptTab(game, graphics, promptText(game, promptStart), 215, 250, 40);
}

// --- Menu screens ---

// The options cursor bar, a framed rectangle sized for the longest item.
void drawCursorBar(gameclass& game, graphicsclass& graphics, int top) {
    const int h = w(graphics, "CHANGE TO FULLSCREEN") / 2 + 20;
    const int y = top + 40 * game.menuCursor;
    drawFramedPanel(game, graphics, graphics.centreX - h, y, graphics.centreX + h, y + 30, 0);
}

void drawMenuScreenPanels(gameclass& game, graphicsclass& graphics, const trigtabledata& trig) {
    switch (game.menuScreen) {
        case menuscreen::title: {
            const std::string user = "USERNAME: " + game.scoreClient.userName;
            drawFramedPanel(game, graphics, -30, -5, w(graphics, user) + 42, 30, -1);
            drawCentredPromptTab(game, graphics, "STAGE SELECT XX", 350, 390, 20);
            drawKeyBadges(game, graphics);
            drawTopRightPromptTab(game, graphics, promptText(game, promptQuit));
            break;
        }
        case menuscreen::credits:
            drawKeyBadges(game, graphics);
            drawTopRightPromptTab(game, graphics, promptText(game, promptReturn));
            break;
        case menuscreen::deleteWarning:
            drawTopRightPromptTab(game, graphics, promptText(game, promptCancel));
            drawCentredPromptTab(game, graphics, promptText(game, promptConfirm), 315, 350, 20);
            break;
        case menuscreen::achievements:
            drawTopRightPromptTab(game, graphics, promptText(game, promptCancel));
            break;
        case menuscreen::options:
            drawTopRightPromptTab(game, graphics, promptText(game, promptReturn));
            drawCursorBar(game, graphics, 177);
            break;
        case menuscreen::leaderboardWait: {  // a hexagon outline turning at twice the camera's angle
            drawTopRightPromptTab(game, graphics, promptText(game, promptReturn));
            const int angle = ((2 * game.cameraAngle) % 360 + 360) % 360;
            render::drawRankIcon(game, graphics, 595, 264, 5, angle, 15);
            break;
        }
        case menuscreen::friendsLeaderboard:
        case menuscreen::globalLeaderboard:
            drawTopRightPromptTab(game, graphics, promptText(game, promptReturn));
            break;
        case menuscreen::joypadSettings:
            drawTopRightPromptTab(game, graphics, promptText(game, promptReturn));
            drawCursorBar(game, graphics, 107);
            break;
        case menuscreen::nameEntry:
            drawNameEntryStrip(game, graphics, trig);
            break;
        default:
            break;
    }
}

// --- Results ---

void drawLevelCompletePanels(gameclass& game, graphicsclass& graphics) {
    drawBoxLeft(game, graphics, 0, 175, graphics.layoutWidth, 300);
    if (game.resultFrames > 59) drawCentredPromptTab(game, graphics, promptText(game, promptContinue), 315, 350, 20);
}

// The bottom panel behind "PRESS SPACE TO RETRY", sliding in from below.
void drawRetryPanel(gameclass& game, graphicsclass& graphics, int s) {
    const int h = w(graphics, promptText(game, promptRetry)) / 2 + 20;
    drawPanel(game, graphics, graphics.centreX - h, 445 + 15 * s, graphics.centreX + h, 480 + 15 * s, 1);
}

// Where the rank icon stands at rest: in the left block, midway between the end
// of the level line and the block's slanted edge, and never past that edge.
int rankIconX(const gameclass& game, const graphicsclass& graphics) {
    const int lineWidth = w(graphics, levelLineText(game), 1);
    const int lineEnd = levelLineCentre - lineWidth / 2 + lineWidth;
    // The edge leans right going down, so the icon's top corner meets it first.
    const int reach = render::rankIconReach(graphics, rankIconSize);
    const int edge = boxLeftRightEdgeAt(game, leftBlockTop, leftBlockRight, leftBlockBottom, rankIconY - reach);
    return std::min((lineEnd + edge) / 2, edge - reach);
}

void drawGameOverPanels(gameclass& game, graphicsclass& graphics, const trigtabledata& trig) {
    const int s = game.slideCounter;
    const int right = graphics.layoutWidth;
    const int best = game::getBestTime(game);
    const bool entering = game.arcadeMode && game.arcadeEntryRow >= 0;

    if (!game.arcadeMode) drawTopLeftScoresTab(game, graphics, 15 * s);
    if (game.levelState == levelstate::secondLevel) graphics.outlineFlag = 1;

    drawBoxLeft(game, graphics, 431 + 60 * s, 157, right, 192);
    drawBoxLeft(game, graphics, 674 - 35 * secondsDigitCount(game.runTime) + 60 * s, 157, right, 207);

    drawBoxLeft(game, graphics, 463 + 60 * s, 247, right, 282);
    if (!entering && game.runTime != best)
        drawBoxLeft(game, graphics, 704 - 35 * secondsDigitCount(best) + 60 * s, 247, right, 297);

    drawBoxLeft(game, graphics, -60 * s, leftBlockTop, leftBlockRight - 60 * s, leftBlockBottom);

    if (!game.arcadeMode) {
        const int shape = game.rankIndex < 5 ? game.rankIndex : 5;
        render::drawRankIcon(game, graphics, rankIconX(game, graphics) - 60 * s, rankIconY, shape, game.cameraAngle,
                             rankIconSize);
        drawRetryPanel(game, graphics, s);
    } else {
        drawBoxLeft(game, graphics, -60 * s, 87, 440 - 60 * s, 142);
        if (game.arcadeEntryRow >= 0) {
            drawNameEntryStrip(game, graphics, trig);
            drawPanel(game, graphics, 234, 385 + 15 * s, 534, 445 + 15 * s, 1);
        } else {
            drawRetryPanel(game, graphics, s);
        }
    }
    graphics.outlineFlag = 0;

    const int b = w(graphics, promptText(game, promptStageSelect)) + 10;
    drawFramedPanel(game, graphics, right - 30 - b, -15 * s, right + 40, 30 - 15 * s, -1);
}

}  // namespace

int secondsDigitCount(int steps) { return static_cast<int>(std::to_string(steps / stepsPerSecond).size()); }

panelpage choosePanelPage(const gameclass& game) {
    if (game::menuViewShowing(game)) {
        if (game.levelState == levelstate::menus) return panelpage::menuScreen;
        if (game.levelState >= levelstate::firstLevel)
            return game.endResult >= endresult::levelComplete ? panelpage::levelComplete : panelpage::gameOver;
        return panelpage::none;
    }
    if (game.levelState == levelstate::ring) return panelpage::stageSelect;
    if (game.levelState < levelstate::firstLevel) return panelpage::none;
    return game.tutorialActive ? panelpage::tutorial : panelpage::hud;
}

void drawKeyBadges(const gameclass& game, graphicsclass& graphics) {
    drawBadgeLeft(game, graphics, 80, 330, game.virtualButtons[buttonLeft] != 0);
    drawBadgeRight(game, graphics, 608, 330, game.virtualButtons[buttonRight] != 0);
}

void drawTopRightPromptTab(const gameclass& game, graphicsclass& graphics, const std::string& text) {
    const int right = graphics.layoutWidth;
    drawFramedPanel(game, graphics, right - 30 - w(graphics, text), 0, right + 30, 30, -1);
}

void drawTopLeftScoresTab(const gameclass& game, graphicsclass& graphics, int raise) {
    drawFramedPanel(game, graphics, -30, -5 - raise, w(graphics, promptText(game, promptScores)) + 52, 30 - raise, -1);
}

void drawCentredPromptTab(const gameclass& game, graphicsclass& graphics, const std::string& text, int y0, int y1,
                          int margin) {
    const int h = w(graphics, text) / 2 + margin;
    drawFramedPanel(game, graphics, graphics.centreX - h, y0, graphics.centreX + h, y1, -1);
}

void drawNameEntryStrip(const gameclass& game, graphicsclass& graphics, const trigtabledata& trig) {
    const int right = graphics.layoutWidth;
    drawBoxLeft(game, graphics, -30, 325, right + 30, 360);
    drawBoxLeft(game, graphics, right - 35 - w(graphics, eraseAndDoneWords), stripWordsTop, right + 30, 390);

    const int c = game.letterCursor;
    framebox frame;
    if (c >= 0 && c <= letterstrip::blank) {
        frame = framebox{30 + 26 * c, 330, 52 + 26 * c, 355};
    } else if (c == letterstrip::erase || c == letterstrip::done) {
        // Both words as the strip draws them: DEL from the left end of the pair,
        // END up to its right end.
        const int wordsRight = right - stripWordsInset;
        const int delLeft = wordsRight - w(graphics, eraseAndDoneWords);
        const int delRight = delLeft + w(graphics, "DEL");
        const int endLeft = wordsRight - w(graphics, "END");
        frame = c == letterstrip::erase ? frameAroundWord(delLeft, delRight, -nothingBeside, endLeft)
                                        : frameAroundWord(endLeft, wordsRight, delRight, nothingBeside);
    } else {
        return;  // no such cell: no frame
    }
    // The frame grows by two units on every side for 15 of every 32 steps.
    const int grow = trig.pulseCounter % 32 < 17 ? 0 : cursorFrameGrowth;
    drawRectFrame(game, graphics, frame.x0 - grow, frame.y0 - grow, frame.x1 + grow, frame.y1 + grow,
                  cursorFrameColour, cursorFrameWidth);
}

void drawMenuPanels(gameclass& game, graphicsclass& graphics, const trigtabledata& trig,
                    const game::displaychanges& display) {
    switch (choosePanelPage(game)) {
        case panelpage::menuScreen:
            drawMenuScreenPanels(game, graphics, trig);
            break;
        case panelpage::levelComplete:
            drawLevelCompletePanels(game, graphics);
            break;
        case panelpage::gameOver:
            drawGameOverPanels(game, graphics, trig);
            break;
        case panelpage::stageSelect:
            drawStageSelectPanels(game, graphics);
            break;
        case panelpage::tutorial:
            drawTutorialPanels(game, graphics);
            break;
        case panelpage::hud:
            drawHudPanels(game, graphics, display);
            break;
        case panelpage::none:
            break;
    }
}

void drawScreenPanels(zarvivort& app, const game::displaychanges& display) {
    drawMenuPanels(app.game, app.graphics, app.trigtables, display);
}

}  // namespace screens
