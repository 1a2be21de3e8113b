/*
 * Runs one game step, and picks the wall patterns of the three levels. updateGame calls, in a
 * fixed order: the leaderboard hook, the title voice, the camera effects, then either the run
 * timer or the death sequence, then the collision, the wall motion and the palette. Last comes the
 * level branch, wrapped in enterPhaseFrame and leavePhaseFrame. That pair shifts runTime, and for
 * phase switches also levelState and hyperMode, only while the branch runs, so hyper play and
 * switched phases read the timings of later stages. schedulePatterns runs whenever
 * nextPatternDelay falls to 0. It ramps wallSpeed, draws a new spin class, and asks the level's
 * chooser for a pattern id keyed by patternCounter (p) and runTime (t).
 */
#include "game/gameupdate.h"

#include <algorithm>

#include "game/patternchoice.h"

#include "app/zarvivort.h"
#include "game/cameraeffects.h"
#include "game/collision.h"
#include "game/patterns.h"
#include "game/phases.h"
#include "game/tutorial.h"
#include "render/colourschemes.h"
#include "save/records.h"

namespace game {

namespace {

// In hyper mode the branch sees runTime raised by one level length, so the t > levelLength cases
// apply from the start.
constexpr int hyperShift = levelLength;
constexpr int phaseShift = 2 * levelLength;

// Voice of each rank-up row k = 1..6.
constexpr int rankVoices[6] = {effect::line, effect::triangle, effect::square, effect::pentagon, effect::vortane,
                               effect::awesome};

// Called once per scheduled pattern, so speed rises by one per pattern, not per step. A speed
// already above the cap is left as it is.
void raiseBelow(int& speed, int cap) {
    if (speed < cap) ++speed;
}

// First level: pinned at 22 for the first 12 patterns, then raised one per pattern up to 25, then
// up to 28, and past levelLength up to 33. Every other level reaching default is the third, which
// is set outright to 35 early and to 40 late.
void rampWallSpeed(gameclass& game, int level, int p, int t) {
    int& speed = game.wallSpeed;
    switch (level) {
        case levelstate::firstLevel:
            if (p < 12) {
                speed = 22;
            } else if (p < 30) {
                raiseBelow(speed, 25);
            } else {
                raiseBelow(speed, 28);
            }
            if (t > levelLength) raiseBelow(speed, 33);
            break;
        case levelstate::secondLevel:
            if (p < 12) {
                speed = 24;
            } else if (p < 30) {
                raiseBelow(speed, 28);
            }
            if (t > levelLength) raiseBelow(speed, 33);
            break;
        default:
            if (p < 12) speed = 35;
            if (t > levelLength) speed = 40;
            break;
    }
}

// First spin class of the pair drawn at multiples of 4 above 5.
int laterSpinClass(int level, int t) {
    // Example: the third level with t between one and two level lengths gives the pair 6 and 7.
    if (level < levelstate::thirdLevel) return t <= levelLength ? 2 : 4;
    if (t <= levelLength) return 4;
    return t <= 2 * levelLength ? 6 : 8;
}

// A new class is drawn at p 5 and at every multiple of 4 from 8 on. Example: p 8 on the first
// level before levelLength draws from classes 2 and 3.
void changeSpin(gameclass& game, int level, int p, int t, patterndraws& draws) {
    int firstClass = -1;
    if (p == 5) {
        firstClass = level < levelstate::thirdLevel ? 0 : 2;
    } else if (p > 5 && p % 4 == 0) {
        firstClass = laterSpinClass(level, t);
    }
    if (firstClass < 0) return;
    game.spinClass = drawSpinClass(firstClass, game.spinClass, draws);
    game.beatPulse = 12;
}

int sixSidedOpening(const gameclass& game, patterndraws& draws) {
    switch (draws.draw(3)) {
        case 0:
            return 103;
        case 1:
            return 107;
        default:
            // Of the three outcomes, the last one depends on speed: walls slower than 26 get 105.
            return game.wallSpeed < 26 ? 105 : 108;
    }
}

// Used for each fourth side-event pattern of the first level. Side counts outside 3 to 6 give no
// pattern.
int shapeChangePattern(int n, patterndraws& draws) {
    switch (n) {
        case 6:
            return coinToss(draws, 401, 400);
        case 5:
            if (draws.draw(100) <= 50) return 407;
            return coinToss(draws, 403, 402);
        case 4:
            return 406;
        case 3:
            return 405;
        default:
            return noPattern;
    }
}

int levelZeroChoice(gameclass& game, int p, int t, patterndraws& draws) {
    // At p 10 and at multiples of 20 from 40 on (p 20 does not count, since 20 is not above 21), a
    // tilt effect starts with state 1 + draw(2). No pattern is spawned, and the next scheduling
    // comes after 5 steps.
    if (p == 10 || (p % 20 == 0 && p > 21)) {
        game.tiltFxState = 1 + draws.draw(2);
        game.nextPatternDelay = 5;
        return noPattern;
    }
    if (p % 4 == 0) {
        if (p == 0) return 200;
        // With six sides and no morph running, every fourth pattern is 101. Under a morph nothing
        // spawns. Other side counts fall through to the rules below.
        if (game.sides == 6) return game.morphState == 0 ? 101 : noPattern;
    }
    if (p < 6) return 200;
    if (p < 12) {
        // Setting the count to 5 makes the first side event after p 12 a shape change, because the
        // increment below takes it to 6, which is at least 4.
        game.sideEventCount = 5;
        if (draws.draw(100) > 10) return 200;
        return sixSidedOpening(game, draws);
    }
    // While shrinking (morphState 1) the pattern is chosen for the side count being reached. After
    // each shape change three side-count patterns follow, then the next shape change.
    const int n = game.morphState == 1 ? game.sides - 1 : game.sides;
    ++game.sideEventCount;
    if (game.sideEventCount < 4) return sideCountPattern(game, n, t, draws);
    const int id = shapeChangePattern(n, draws);
    game.sideEventCount = 0;
    return id;
}

// One of the four plain patterns, a draw below 0 counting as the first.
int plainFourPattern(patterndraws& draws) {
    constexpr int ids[4] = {101, 102, 104, 108};
    // The clamp also folds any draw above 3 into the last id.
    return ids[std::clamp(draws.draw(4), 0, 3)];
}

int levelOneChoice(gameclass& game, int p, int t, patterndraws& draws) {
    // Multiples of 20 from 20 on start a depth pulse together with their pattern. p 0 always opens
    // with 200.
    if (p % 20 == 0) {
        if (p == 0) return 200;
        game.depthPulseState = 1;
        constexpr patternchoice pulseChoices[] = {{101}, {103}, {108}, {113, 112}};
        return choosePattern(draws, 4, pulseChoices);
    }
    if (p % 4 == 0) return 101;
    if (p == 1) return choosePattern(draws, 5, earlyChoices);
    if (p < 6) return 200;
    // A draw of 100 that is at most 20 takes an early choice, and anything else gives 200.
    if (p < 12) return draws.draw(100) > 20 ? 200 : choosePattern(draws, 5, earlyChoices);
    if (p < 25) {
        if (draws.draw(100) <= 30) {
            constexpr patternchoice choices[] = {{101}, {103}, {104}, {108}, {113, 112}, {noPattern}};
            return choosePattern(draws, 6, choices);
        }
        return coinToss(draws, 200, 201);
    }
    // Between p 25 and 49, a draw of 100 at most 40 gives one of the plain four, and otherwise
    // 201.
    if (p < 50) return draws.draw(100) <= 40 ? plainFourPattern(draws) : 201;
    if (draws.draw(100) <= 60) return levelOneLatePattern(t, draws);
    return coinToss(draws, 201, 202);
}

int levelTwoChoice(gameclass& game, int p, int t, patterndraws& draws) {
    if (p % 20 == 0) {
        if (p == 0) return 200;
        game.depthPulseState = 1;
        return plainFourPattern(draws);
    }
    if (p % 4 == 0) return 101;
    if (p < 6) return 200;
    if (p < 12) return draws.draw(100) <= 20 ? plainFourPattern(draws) : 200;
    if (p < 25) {
        if (draws.draw(100) <= 30) {
            constexpr patternchoice choices[] = {{101}, {102}, {104}, {108}, {110, 109}};
            return choosePattern(draws, 5, choices);
        }
        return coinToss(draws, 200, 201);
    }
    if (p < 50) {
        if (draws.draw(100) <= 40) {
            constexpr patternchoice choices[] = {{101}, {102}, {108}, {110, 109}};
            return choosePattern(draws, 4, choices);
        }
        return 201;
    }
    if (draws.draw(100) <= 60) {
        // The late table widens with time: 3 choices up to levelLength, 4 up to twice that, 7
        // beyond.
        const int choices = t <= levelLength ? 3 : (t <= 2 * levelLength ? 4 : 7);
        return choosePattern(draws, choices, levelTwoLateChoices);
    }
    return coinToss(draws, 201, 202);
}

void levelBranch(zarvivort& app, patterndraws& draws) {
    gameclass& game = app.game;
    // The order is a priority: the finale, then the closing ring once endingPhase reaches 2, then
    // the tutorial, then a level, then the ring. Patterns are scheduled only while the player is
    // alive.
    if (game.levelState == levelstate::finale) {
        finaleStep(game, app.graphics, app.sound, app.elapsedMs, draws);
    } else if (game.endingPhase >= 2) {
        closingRingStep(game, draws);
    } else if (game.tutorialActive) {
        tutorialBranch(game, app.graphics, draws);
    } else if (playingLevel(game)) {
        levelAtmosphere(game, app.graphics, app.sound, draws);
        if (game.gameOverCounter == 0) schedulePatterns(game, draws);
    } else if (game.levelState == levelstate::ring) {
        stageSelectCamera(game);
    }
}

}  // namespace

void setRank(gameclass& game, int k) {
    // The clamp to 1..5 keeps both threshold indices valid. Example: k 3 sets the bar from 1800 to
    // 2700 and shows the level-up box for 90 displays.
    k = std::clamp(k, 1, rankCount - 1);
    game.rankIndex = k;
    game.levelUpTimer = 90;
    game.previousThreshold = game.rankThresholds[k - 1];
    game.nextThreshold = game.rankThresholds[k];
}

void rankForTime(gameclass& game, int time) {
    game.rankIndex = 0;
    for (int k = 0; k < rankCount; ++k) {
        // The rank rises only while thresholds pass in order. Example: time 2000 passes 600, 1200
        // and 1800, so the rank is 3.
        if (time > game.rankThresholds[k] && game.rankIndex == k) game.rankIndex = k + 1;
    }
}

void runTimerStep(gameclass& game, soundclass& sound) {
    // Time counts only in a live, non-tutorial level run outside the closing ring.
    if (game.tutorialActive || !playingLevel(game) || game.endingPhase >= 2 || game.gameOverCounter > 0) return;
    if (game.runTime < getBestTime(game)) {
        ++game.runTime;
        // The record is set once runTime reaches it. From then on the else branch keeps the best
        // time equal to runTime on every step.
        if (getBestTime(game) <= game.runTime) {
            setBestTime(game, game.runTime);
            game.newBestFlash = 45;
            sound.playSound(effect::excellent);
            sound.playSound(effect::start);
        }
    } else {
        ++game.runTime;
        setBestTime(game, game.runTime);
    }

    const int t = game.runTime;
    for (int k = 1; k <= rankCount; ++k) {
        // nextRankLabel makes each row fire once and in order, and the break allows one row per
        // step. Example: at t 601 with label 0, row 1 fires and the label becomes 1.
        if (t <= game.rankThresholds[k - 1] || game.nextRankLabel != k - 1) continue;
        game.nextRankLabel = k;
        game.rankFlash = 30;
        // Row 6 (past 7200) plays its voice but leaves the shown rank at 5, the most setRank
        // allows. Row 5 also completes the level.
        const int shownRank = std::min(k, 5);
        if (game.rankIndex < shownRank) setRank(game, shownRank);
        sound.playSound(effect::rankUp);
        sound.playSound(rankVoices[k - 1]);
        if (k == 5) save::completeLevel(game);
        break;
    }
}

namespace {

// The branch plays the later level in hyper mode, with runTime lowered by two level lengths.
void applySwitch(gameclass& game, int level) {
    game.levelState = level;
    game.hyperMode = 1;
    game.runTime -= phaseShift;
}

void undoSwitch(gameclass& game, int& fresh) {
    game.levelState = game.savedLevelState;
    game.hyperMode = game.savedHyperMode;
    // A fresh switch happened inside this frame, after the subtraction was due.
    if (fresh == 1) {
        // The flag is used up here, so only one frame skips the add-back.
        fresh = 0;
    } else {
        game.runTime += phaseShift;
    }
}

}  // namespace

// The hyper shift is tested before the switches set hyperMode. leavePhaseFrame undoes the steps in
// reverse order.
void enterPhaseFrame(gameclass& game) {
    if (game.hyperMode == 1) game.runTime += hyperShift;
    if (game.phaseSwitchA == 1) applySwitch(game, levelstate::secondLevel);
    if (game.phaseSwitchB == 2) applySwitch(game, levelstate::thirdLevel);
}

void leavePhaseFrame(gameclass& game) {
    if (game.phaseSwitchA == 1) undoSwitch(game, game.phaseSwitchAFresh);
    if (game.phaseSwitchB == 2) undoSwitch(game, game.phaseSwitchBFresh);
    if (game.hyperMode == 1) game.runTime -= hyperShift;
}

// For six sides, a draw of 100 above 30 gives 202. Otherwise the opening set is used, where fast
// walls late in the run may get 120 or 121. Five, four and three sides give their 30x pattern for
// a draw of 100 at most 80, and otherwise their 50x pattern.
int sideCountPattern(const gameclass& game, int n, int t, patterndraws& draws) {
    switch (n) {
        case 6:
            if (draws.draw(100) > 30) return 202;
            switch (draws.draw(3)) {
                case 0:
                    return 103;
                case 1:
                    return 107;
                default:
                    if (game.wallSpeed < 26) return 105;
                    if (t <= levelLength) return 108;
                    if (draws.draw(100) > 50) return 108;
                    return coinToss(draws, 120, 121);
            }
        case 5:
            return draws.draw(100) <= 80 ? 300 : 500;
        case 4:
            return draws.draw(100) <= 80 ? 301 : 501;
        case 3:
            return draws.draw(100) <= 80 ? 302 : 502;
        default:
            return noPattern;
    }
}

int levelOneLatePattern(int t, patterndraws& draws) {
    constexpr patternchoice choices[] = {{101}, {102}, {107}, {108}, {110, 109}, {123}};
    // The sixth choice, 123, becomes possible only after levelLength.
    return choosePattern(draws, t <= levelLength ? 5 : 6, choices);
}

void schedulePatterns(gameclass& game, patterndraws& draws) {
    const int level = game.levelState;
    if (!isLevel(level)) return;
    // On the first level a queued shape change holds the delay, so scheduling waits until the
    // shrink or grow wall fires.
    if (level != levelstate::firstLevel || game.shapeChangeQueued != 1) --game.nextPatternDelay;
    if (game.nextPatternDelay > 0) return;

    const int p = game.patternCounter;
    const int t = game.runTime;
    rampWallSpeed(game, level, p, t);
    changeSpin(game, level, p, t, draws);
    // The third level flips at p 12, 24 and 48, and at every fifth pattern once runTime passes
    // 8000.
    if (level == levelstate::thirdLevel && (p == 12 || p == 24 || p == 48 || (t > 8000 && p % 5 == 0)))
        game.flipMode = 1;
    // The ring pattern 100 comes in addition to the level's own choice for this scheduling.
    if (p == 0 || game.ringFirst > 0) {
        game.ringFirst = 0;
        spawnPattern(game, 100, draws);
    }
    int id = noPattern;
    switch (level) {
        case levelstate::firstLevel:
            id = levelZeroChoice(game, p, t, draws);
            break;
        case levelstate::secondLevel:
            id = levelOneChoice(game, p, t, draws);
            break;
        default:
            id = levelTwoChoice(game, p, t, draws);
            break;
    }
    if (id != noPattern) spawnPattern(game, id, draws);
    // p advances on every scheduling, even when no pattern was spawned.
    ++game.patternCounter;
}

// Uses the toolkit's draw source. The other overload lets a caller supply its own.
void updateGame(zarvivort& app) {
    toolkitdraws draws;
    updateGame(app, draws);
}

void updateGame(zarvivort& app, patterndraws& draws) {
    gameclass& game = app.game;
    game.scoreClient.frameHook();
    titleVoiceStep(game, app.sound);
    if (game.levelState == levelstate::ring) stageSelectColours(game, app.graphics);
    updateEffects(game, app.trigtables);
    if (game.slideCounter > 0) --game.slideCounter;

    if (game.gameOverCounter <= 0) {
        runTimerStep(game, app.sound);
        // While alive, a zoom above the play zoom comes back 20 per step. The death sequence takes
        // over the zoom otherwise.
        if (game.zoom > playZoom) game.zoom = std::max(playZoom, game.zoom - 20);
    } else {
        deathSequenceStep(game, app.graphics, app.sound, app.elapsedMs);
    }

    // Collision follows the death step and precedes the wall motion, so a hit found here starts
    // its death in this same step.
    collisionStep(game);
    hitAndWallMotion(game, app.graphics, app.sound, draws);
    render::stepPalette(app.graphics.colours, game.blendAmount, game.blendDirection);

    enterPhaseFrame(game);
    // Tested after enterPhaseFrame, so a phase switch into the second level also steps the spin
    // speed. A switch into the third does not.
    if (game.levelState == levelstate::secondLevel && game.phaseSwitchB != 2) stepSpinSpeed(game);
    musicPulse(game, app.sound);
    levelBranch(app, draws);
    leavePhaseFrame(game);
}

}  // namespace game
