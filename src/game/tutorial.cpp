#include "game/tutorial.h"

#include "audio/soundclass.h"
#include "game/cameraeffects.h"
#include "game/gameclass.h"
#include "render/graphicsclass.h"

namespace {

// Scheme of each ring entry: 0 level 0, 5 level 1, 4 level 2, 3..1 the hyper
// levels (grey while locked).
constexpr int lockedScheme = 100;
constexpr int ringSchemes[6] = {0, 9, 6, 3, 10, 5};
constexpr int ringHyperLevel[6] = {-1, 2, 1, 0, -1, -1};

}  // namespace

void titleVoiceStep(gameclass& game, soundclass& sound) {
    if (!game.titleVoiceArmed) return;
    if (game.titleVoiceDelay > 0) {
        --game.titleVoiceDelay;
        return;
    }
    game.titleVoiceArmed = 0;
    sound.playSound(SOUND_ZARVIVORTANE);
}

void stageSelectColours(gameclass& game, graphicsclass& graphics) {
    if (game.ringIndex < 0 || game.ringIndex > 5) return;
    int scheme = ringSchemes[game.ringIndex];
    const int hyperLevel = ringHyperLevel[game.ringIndex];
    if (hyperLevel >= 0 && game.unlockedHyper[hyperLevel] != 1) scheme = lockedScheme;
    if (graphics.colours.currentScheme != scheme) setColourScheme(graphics.colours, scheme, false);
}

// Filled in with the music pulse tables.
void musicPulse(gameclass&, soundclass&) {}

// Filled in with the level atmosphere and its phase switches.
void levelAtmosphere(gameclass&, graphicsclass&, soundclass&, patterndraws&) {}

// Filled in with the tutorial run.
void tutorialBranch(gameclass&, graphicsclass&, patterndraws&) {}

void stageSelectCamera(gameclass& game) {
    game.turnStep = 4;
    game.spinClass = -1;
    game.cameraAngle = ((540 - game.previousPlayerAngle) % 360 + 360) % 360;
    stepTilt(game, 45);
    stepTilt(game, 45);
}
