#include "game/tutorial.h"

#include <cmath>

#include "audio/soundclass.h"
#include "game/cameraeffects.h"
#include "game/gameclass.h"
#include "game/gameupdate.h"
#include "game/patterns.h"
#include "game/phases.h"
#include "render/colourschemes.h"
#include "render/graphicsclass.h"
#include "save/savefiles.h"

namespace game {

namespace {

// Scheme of each ring entry: 0 level 0, 5 level 1, 4 level 2, 3..1 the hyper
// levels (grey while locked).
constexpr int lockedScheme = render::menuScheme;
constexpr int ringSchemes[6] = {0, 9, 6, 3, 10, 5};
constexpr int ringHyperLevel[6] = {-1, 2, 1, 0, -1, -1};

// The pulse's steady beats: the ring, and level 2 while its walls are frozen.
constexpr int ringBeat = 120;
constexpr int frozenBeat = 60;

constexpr int hyperShift = levelLength;
constexpr int phaseSwitchTime = 3 * levelLength;
constexpr int deathTiltReturn = 39;  // gameOverCounter after which the tilt goes back to 0

// Tilt each level settles to while it is played.
constexpr int levelZeroTilt = 30;
constexpr int levelOneTilt = 20;
constexpr int levelTwoTilt = 0;

constexpr int colourStepLength = 120;  // level 2's colours change this often

// The tutorial.
constexpr int slideInSteps = 10;
constexpr int leftPressedFirst = 1;
constexpr int rightPressedFirst = 2;
constexpr int bothKeysPressed = 3;
constexpr int turningLessonHold = 59;
constexpr int firstWallsSpeed = 18;
constexpr int firstWallsLength = 299;
constexpr int fasterWallsSpeed = 22;
constexpr int fasterWallsLength = 119;
constexpr int tutorialPattern = 205;
constexpr int tutorialTilt = 30;

// A colour stage of a long run: fades from one scheme to the next once, when
// the shown scheme is still the earlier one and no other fade is running.
bool fadeStage(graphicsclass& graphics, int from, int to) {
    if (graphics.colours.currentScheme != from || render::fadeRunning(graphics.colours)) return false;
    render::fadeToColourScheme(graphics.colours, to);
    return true;
}

void levelZeroAtmosphere(gameclass& game, graphicsclass& graphics, soundclass& sound, patterndraws& draws) {
    if (game.gameOverCounter == 0) {
        stepTilt(game, levelZeroTilt);
        const int t = game.runTime;
        if (t > phaseSwitchTime) {
            switchPhase(game, 1, graphics, sound, draws);
        } else if (t > 2 * levelLength) {
            if (fadeStage(graphics, 3, 1)) game.depthPulseState = 1;
        } else if (t > levelLength) {
            if (fadeStage(graphics, 0, 3)) game.depthPulseState = 1;
        }
        return;
    }
    if (game.gameOverCounter > deathTiltReturn) stepTilt(game, 0);
    // The polygon grows back to six sides in the game-over view.
    if (game.zoom > menuZoom - 1 && game.sides < 6 && game.morphState == 0) game.morphState = 4;
}

void levelOneAtmosphere(gameclass& game, graphicsclass& graphics, soundclass& sound, patterndraws& draws) {
    if (game.gameOverCounter == 0) {
        stepTilt(game, levelOneTilt);
        const int t = game.runTime;
        if (t > phaseSwitchTime) {
            switchPhase(game, 0, graphics, sound, draws);
        } else if (t > 2 * levelLength) {
            fadeStage(graphics, 6, 7);
        } else if (t > levelLength) {
            fadeStage(graphics, 5, 6);
        }
        return;
    }
    // The level's own tilt holds through the first steps of a death, then the
    // camera comes back level for the game-over view. (Stepping toward both
    // tilts in one step would leave it hanging one degree below 20.)
    stepTilt(game, game.gameOverCounter > deathTiltReturn ? 0 : levelOneTilt);
}

// Level 2's later phase: the white, frozen, settled scene with the ending music.
void levelTwoLaterPhase(gameclass& game, graphicsclass& graphics, soundclass& sound, patterndraws& draws) {
    if (graphics.colours.currentScheme == render::whiteScheme || render::fadeRunning(graphics.colours)) return;
    settleWhiteScene(game, graphics, sound, draws);
}

void levelTwoAtmosphere(gameclass& game, graphicsclass& graphics, soundclass& sound, patterndraws& draws) {
    stepTilt(game, levelTwoTilt);
    if (game.gameOverCounter != 0) return;
    const int t = game.runTime;
    if (t <= levelLength) {
        // Schemes 10 to 15 in turn, whether or not the last fade has finished.
        if (t > 0 && t % colourStepLength == 0) {
            render::fadeToColourScheme(graphics.colours, (graphics.colours.currentScheme - 9) % 6 + 10);
        }
    } else if (t <= 2 * levelLength) {
        if (graphics.colours.currentScheme > 9 && !render::fadeRunning(graphics.colours)) {
            render::fadeToColourScheme(graphics.colours, 9);
            game.depthPulseState = 1;
        }
    } else {
        levelTwoLaterPhase(game, graphics, sound, draws);
    }
}

// A tutorial text slides out (the slide counter rises by one a step against its
// own count-down), then the next lesson starts.
void slideOutThen(gameclass& game, int nextStep) {
    game.slideCounter += 2;
    if (game.slideCounter > slideInSteps) {
        game.tutorialStep = nextStep;
        game.tutorialProgress = 0;
    }
}

}  // namespace

void titleVoiceStep(gameclass& game, soundclass& sound) {
    if (!game.titleVoiceArmed) return;
    if (game.titleVoiceDelay > 0) {
        --game.titleVoiceDelay;
        return;
    }
    game.titleVoiceArmed = 0;
    sound.playSound(effect::zarviVortane);
}

void stageSelectColours(gameclass& game, graphicsclass& graphics) {
    if (game.ringIndex < 0 || game.ringIndex > 5) return;
    int scheme = ringSchemes[game.ringIndex];
    const int hyperLevel = ringHyperLevel[game.ringIndex];
    if (hyperLevel >= 0 && game.unlockedHyper[hyperLevel] != 1) scheme = lockedScheme;
    if (graphics.colours.currentScheme != scheme) render::setColourScheme(graphics.colours, scheme, false);
}

void musicPulse(gameclass& game, soundclass& sound) {
    // The table lookup stays inside the table whatever the play position.
    if (sound.currentMusic >= 0) game.beatValue = sound.beatAtMusicPosition();

    int target = 0;
    if (game.levelState == levelstate::ring) {
        game.beatValue = ringBeat;
        target = ringBeat / 2;
    } else if (game.levelState == levelstate::thirdLevel && game.wallFreeze > 0) {
        game.beatValue = frozenBeat;
        target = frozenBeat / 3;
    } else if (game.levelState == levelstate::thirdLevel) {
        target = static_cast<int>(std::fabs(game.beatValue / 3.0));
    } else {
        target = static_cast<int>(std::fabs(game.beatValue * 0.5));
    }

    if (game.beatPulse < target) {
        game.beatPulse = target > 0 ? target - 1 : target;
    } else {
        game.beatPulse = game.beatPulse - 1 > 0 ? game.beatPulse - 2 : 0;
    }
}

void levelAtmosphere(gameclass& game, graphicsclass& graphics, soundclass& sound, patterndraws& draws) {
    switch (game.levelState) {
        case levelstate::firstLevel:
            levelZeroAtmosphere(game, graphics, sound, draws);
            break;
        case levelstate::secondLevel:
            levelOneAtmosphere(game, graphics, sound, draws);
            break;
        case levelstate::thirdLevel:
            levelTwoAtmosphere(game, graphics, sound, draws);
            break;
        default:
            break;
    }
}

void tutorialBranch(gameclass& game, graphicsclass& graphics, patterndraws& draws) {
    // The true run time stays 0: the phase frame takes its hyper shift back off at
    // the end of the step, so a hyper level's tutorial holds the shifted 0.
    game.runTime = game.hyperMode == 1 ? hyperShift : 0;
    if (game.gameOverCounter != 0) return;  // the death sequence brings it back
    stepTilt(game, tutorialTilt);
    switch (game.tutorialStep) {
        case 0:
            game.slideCounter = slideInSteps;
            game.tutorialStep = 1;
            game.tutorialProgress = 0;
            break;
        case 1:
            // The lesson is done once both turn keys have been pressed; the text
            // stays a second, then slides out.
            if (game.tutorialProgress > bothKeysPressed - 1) {
                ++game.tutorialProgress;
                if (game.tutorialProgress > turningLessonHold) slideOutThen(game, 2);
            }
            break;
        case 2:
            game.wallSpeed = firstWallsSpeed;
            ++game.tutorialProgress;
            if (game.shapeChangeQueued != 1) --game.nextPatternDelay;
            if (game.nextPatternDelay <= 0) spawnPattern(game, tutorialPattern, draws);
            if (game.tutorialProgress > firstWallsLength) slideOutThen(game, 3);
            break;
        case 3:
            game.wallSpeed = fasterWallsSpeed;
            ++game.tutorialProgress;
            if (game.tutorialProgress > fasterWallsLength) slideOutThen(game, 4);
            break;
        case 4:
            game.tutorialActive = 0;
            game.tutorialProgress = 0;
            game.tutorialStep = 0;
            game.tutorialFlag = 1;
            save::saveRecords(game);
            graphics.clearResultVoiceDone();
            break;
        default:
            break;
    }
}

void tutorialKeyCheck(gameclass& game) {
    if (!game.tutorialActive || game.tutorialStep != 1) return;
    const bool left = game.virtualButtons[buttonLeft] != 0;
    const bool right = game.virtualButtons[buttonRight] != 0;
    switch (game.tutorialProgress) {
        case 0:
            if (right) {
                game.tutorialProgress = rightPressedFirst;
            } else if (left) {
                game.tutorialProgress = leftPressedFirst;
            }
            break;
        case leftPressedFirst:
            if (right) game.tutorialProgress = bothKeysPressed;
            break;
        case rightPressedFirst:
            if (left) game.tutorialProgress = bothKeysPressed;
            break;
        default:
            break;
    }
}

void stageSelectCamera(gameclass& game) {
    game.turnStep = 4;
    game.spinClass = -1;
    game.cameraAngle = ((540 - game.previousPlayerAngle) % 360 + 360) % 360;
    stepTilt(game, 45);
    stepTilt(game, 45);
}

}  // namespace game
