#include "app/standins.h"

#include <array>

#include "app/apprunner.h"
#include "app/inputmapping.h"
#include "app/zarvivort.h"
#include "screens/runcontrol.h"

void updateControls(zarvivort& app) {
    mapInputs(app);
    gameclass& game = app.game;
    if (game.gameOverCounter == 0 && game.levelState >= -1) {
        turnAndEscape(game);
        return;
    }
    if (game.levelState == -1 && game.menuScreen == 0 && game.virtualButtons[buttonBack]) quitProgram(0);
    if (runStartWanted(game)) startRun(app);
}

void setPromptTexts(platformdata& platform, int variant, int value) {
    static const std::array<const char*, 12> keyboardSet{
        "ESC - RETURN TO MENU",     "PRESS SPACE TO START",       "ESC - STAGE SELECT",
        "PRESS LEFT AND RIGHT KEYS", "TO MOVE AROUND THE VORTANE", "PRESS SPACE TO CONTINUE",
        "PRESS SPACE TO RETRY",     "ESC - QUIT",                 "ESC - CANCEL",
        "PRESS SPACE TO CONFIRM",   "C - CLEAR RECORDS",          "TAB - HIGH SCORES"};
    static const std::array<const char*, 12> touchSet{
        "MAIN MENU", "TAP TO START", "STAGE SELECT", "TOUCH THE LEFT AND RIGHT", "SIDES OF THE SCREEN TO MOVE",
        "TAP TO CONTINUE", "TAP THE SCREEN TO RETRY", "CREDITS", "CANCEL", "TAP TO CONFIRM", "CLEAR RECORDS",
        "HIGH SCORES"};
    for (auto& text : platform.promptTexts) text.clear();
    if (variant == 0) {
        for (size_t k = 0; k < keyboardSet.size(); ++k) platform.promptTexts[k] = keyboardSet[k];
        platform.inputKind = 0;
        platform.deviceProfile = 0;
    } else if (variant == 1) {
        for (size_t k = 0; k < touchSet.size(); ++k) platform.promptTexts[k] = touchSet[k];
        platform.inputKind = 1;
        platform.deviceProfile = value;
    }
}

void changeWindowMode(graphicsclass& graphics, gameclass& game, bool toggle) {
    graphics.textCacheDirty = 1;
    if (toggle) windowFlipFullscreen();
    graphics.scaledMode = game.fullscreen ? 1 : 0;
    if (game.fullscreen)
        windowConcealPointer();
    else
        windowRevealPointer();
}
