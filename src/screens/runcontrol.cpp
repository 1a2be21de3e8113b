/*
 * Starts runs and handles play input. startRun clamps levelState to a level, reads that level's
 * row of levelStarts, resets rank, tutorial and run state, asks for the level's board and starts
 * music and voices, then branches: normal runs draw a spin class and fade to the level's scheme,
 * while hyper runs set the hyper scheme at once and seed the pattern counter, ring flag and wall
 * speed. turnAndEscape and the ring code in screenflow both feed steerTurnMomentum, which keeps
 * turnMomentum within plus or minus maxMomentum.
 */
#include "screens/runcontrol.h"

#include <algorithm>

#include "app/zarvivort.h"
#include "game/cameraeffects.h"
#include "game/gameupdate.h"
#include "game/patterns.h"
#include "game/resets.h"
#include "render/colourschemes.h"

namespace screens {

namespace {

constexpr int maxMomentum = 10;

// One row per level: the normal fields are used when hyperMode is off, the hyper fields when it is
// on.
struct levelstart {
    int music;
    int sceneVariant;
    int turnStep;
    int normalScheme;
    int firstSpinClass;  // normal runs: firstSpinClass + draw(2)
    int hyperScheme;
    int hyperPatternCounter;
    int hyperWallSpeed;
};

// Start values of the three levels.
constexpr levelstart levelStarts[levelCount] = {
    {musictrack::firstLevel, 0, 7, 0, 0, 3, 31, 33},
    {musictrack::secondLevel, 1, 7, 5, 0, 6, 51, 33},
    {musictrack::thirdLevel, 1, 9, 10, 2, 9, 51, 40},
};

// Hyper runs draw their spin class from this base instead of the row's firstSpinClass.
constexpr int hyperFirstSpinClass = 4;

void startNormalColours(int level, graphicsclass& graphics) {
    colourschemestate& colours = graphics.colours;
    const int scheme = levelStarts[level].normalScheme;
    // The third level keeps a colour stage of its own already under way.
    const bool needsFade =
        level == levelstate::thirdLevel ? colours.currentScheme < scheme : colours.currentScheme != scheme;
    // Example: on the third level (scheme 10) a current scheme of 10 or more is left alone while 9
    // fades; the other levels fade from any other scheme.
    if (needsFade) render::fadeToColourScheme(colours, scheme);
}

}  // namespace

bool runStartWanted(const gameclass& game) {
    const bool pressed = game.virtualButtons[buttonUp] || game.virtualButtons[buttonAction];
    // Either button counts only once the menu view has settled and a level is chosen.
    return pressed && game::menuViewSettled(game) && game.levelState >= levelstate::firstLevel;
}

void startRun(zarvivort& app) {
    // This overload draws with a fresh toolkitdraws; the four-argument form takes any patterndraws
    // source.
    game::toolkitdraws draws;
    startRun(app.game, app.graphics, app.sound, draws);
}

void startRun(gameclass& game, graphicsclass& graphics, soundclass& sound, game::patterndraws& draws) {
    // Clamping keeps the levelStarts index in range even if levelState holds a value below the
    // first level or above the third.
    const int level = std::clamp<int>(game.levelState, levelstate::firstLevel, levelstate::thirdLevel);
    const levelstart& start = levelStarts[level];

    game.pointerLayout = pointerlayout::play;
    game.nextRankLabel = 0;
    game.phaseSwitchB = -1;
    game.phaseSwitchA = -1;
    // A flag left by an earlier Escape would silence this run's game-over voice.
    game.quitRequest = 0;

    // rankForTime sets rankIndex from the best time; below rank 5 the next threshold is that
    // rank's table entry, at rank 5 it is the best time itself.
    game::rankForTime(game, game::getBestTime(game));
    game.previousThreshold = 0;
    game.nextThreshold = game.rankIndex < 5 ? game.rankThresholds[game.rankIndex] : game::getBestTime(game);

    // tutorialFlag 0 starts the tutorial from its first step; otherwise, outside an active
    // tutorial, the result-voice mark is cleared.
    if (game.tutorialFlag == 0) {
        game.tutorialActive = 1;
        game.tutorialStep = 0;
    } else if (!game.tutorialActive) {
        graphics.clearResultVoiceDone();
    }

    game.scoreClient.getleaderboard(game::levelSlot(game));

    game::resetRun(game);
    sound.playMusic(start.music);
    sound.playSound(effect::begin);
    sound.playSound(effect::start);
    game.sceneVariant = start.sceneVariant;
    game.turnStep = start.turnStep;
    // sideEventCount is reset only when the first level starts.
    if (level == levelstate::firstLevel) game.sideEventCount = 0;

    // Normal runs end here; the hyper values below are set only in hyper mode.
    if (!game.hyperMode) {
        game.spinClass = game::drawSpinClass(start.firstSpinClass, game.spinClass, draws);
        startNormalColours(level, graphics);
        return;
    }
    if (graphics.colours.currentScheme != start.hyperScheme) {
        render::setColourScheme(graphics.colours, start.hyperScheme, false);
    }
    game.spinClass = game::drawSpinClass(hyperFirstSpinClass, game.spinClass, draws);
    // restartPatterns runs before patternCounter is set, so the row's hyper counter is the value
    // the run starts with.
    game::restartPatterns(game);
    game.patternCounter = start.hyperPatternCounter;
    game.ringFirst = 1;
    game.wallSpeed = start.hyperWallSpeed;
}

void steerTurnMomentum(gameclass& game, int push) {
    if (push != 0) {
        // Example: momentum 10 with a push of +1 becomes 11 and is clamped back to 10; momentum -3
        // with no push becomes -2.
        game.turnMomentum += push;
    } else if (game.turnMomentum > 0) {
        --game.turnMomentum;
    } else if (game.turnMomentum < 0) {
        ++game.turnMomentum;
    }
    game.turnMomentum = std::clamp(game.turnMomentum, -maxMomentum, maxMomentum);
}

void turnAndEscape(gameclass& game) {
    int push = 0;
    if (game.virtualButtons[buttonLeft]) {
        // Turns start from previousPlayerAngle, not playerAngle, and left is checked first, so
        // holding both turns left; the push is opposite in sign to turnDirection.
        game.playerAngle = game.previousPlayerAngle + game.turnStep;
        game.turnDirection = 1;
        push = -1;
    } else if (game.virtualButtons[buttonRight]) {
        game.playerAngle = game.previousPlayerAngle - game.turnStep;
        game.turnDirection = -1;
        push = 1;
    }
    steerTurnMomentum(game, push);
    // One correction each way is enough while turnStep is under 360: 355 + 7 = 362 becomes 2.
    if (game.playerAngle < 0) game.playerAngle += 360;
    if (game.playerAngle > 359) game.playerAngle -= 360;

    // inputLatch keeps a held back button from requesting the quit again; startRun clears
    // quitRequest for the next run.
    if (game.virtualButtons[buttonBack] && !game.inputLatch) {
        game.hitCounter = 2;
        game.inputLatch = 1;
        game.quitRequest = 1;
    }
}

}  // namespace screens
