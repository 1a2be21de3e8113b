/*
 * Puts the game object back into known states and derives screen values from it. The resets nest:
 * restartSchedule underlies both restartScene, which also clears the morph, and restartPatterns.
 * resetRun builds on restartScene, while restartPatterns leaves the morph as it is. The milestone
 * helpers read and write milestoneTarget.
 */
#include "game/resets.h"

#include "game/gameclass.h"
#include "game/walltable.h"

namespace game {

namespace {

// The work every reset shares: an empty table and a fresh pattern schedule.
void restartSchedule(gameclass& game) {
    resetWallGenerator(game);
    game.sides = 6;
    game.shapeChangeQueued = 0;
}

constexpr int milestoneThresholds[] = {600, 1200, 1800, 2700, 3600};
constexpr int milestoneCount = sizeof(milestoneThresholds) / sizeof(milestoneThresholds[0]);

}  // namespace

void restartScene(gameclass& game) {
    restartSchedule(game);
    game.morphFraction = 0.0;
    game.morphState = 0;
}

void resetRun(gameclass& game) {
    restartScene(game);
    game.runTime = 0;
    game.hitCounter = 0;
    game.gameOverCounter = 0;
}

void restartPatterns(gameclass& game) {
    restartSchedule(game);
    game.hitCounter = 0;
    game.gameOverCounter = 0;
    game.nextRankLabel = 0;
}

void enterStageSelect(gameclass& game) {
    game.levelState = levelstate::ring;
    resetRun(game);
    game.nextRankLabel = -1;
    game.ringTurn = 0;
    game.inputLatch = 1;
    game.menuScreen = menuscreen::credits;  // every caller sets the screen again
    game.pointerLayout = pointerlayout::ring;
}

int hyperRingOffset(const gameclass& game) {
    switch (game.completedLevel) {
        case 0:
        case 3: return 3;
        case 1:
        case 4: return 4;
        case 2:
        case 5: return 5;
        default: return 0;
    }
}

int timeCode(int steps) { return (steps / stepsPerSecond) * 100 + steps % stepsPerSecond; }

int wholeSeconds(int steps) { return steps / stepsPerSecond; }

int countHyperFlags(const gameclass& game) {
    int count = 0;
    for (int flag : game.unlockedHyper) count += flag;
    for (int flag : game.finishedHyper) count += flag;
    return count;
}

// A negative counter is raised to 0 rather than lowered: -3 becomes 0, 4 becomes 3.
void decrementToZero(int& counter) {
    if (counter > 0) --counter;
    if (counter < 0) counter = 0;
}

int setMilestoneTarget(gameclass& game, int k) {
    game.milestoneTarget = (k >= 0 && k < milestoneCount) ? milestoneThresholds[k] : 0;
    return game.milestoneTarget;
}

int nextMilestone(const gameclass& game) {
    const int rank = game.rankIndex;
    return (rank >= 0 && rank < milestoneCount) ? milestoneThresholds[rank] : game.milestoneTarget;
}

int framesToMilestone(gameclass& game) {
    // For rankIndex 2 at runTime 1000: 1800 - 1000 = 800 is stored and returned. For ranks 0 to 4,
    // repeated calls give the same result while runTime is unchanged.
    game.milestoneTarget = nextMilestone(game) - game.runTime;
    return game.milestoneTarget;
}

// Past the milestone the remaining time is negative, and C++ division truncates toward zero: -70
// gives -10 frames and -1 seconds.
int milestoneFrames(gameclass& game) { return framesToMilestone(game) % stepsPerSecond; }

int milestoneSeconds(gameclass& game) { return framesToMilestone(game) / stepsPerSecond; }

float rankProgress(const gameclass& game) {
    const int span = game.nextThreshold - game.previousThreshold;
    if (span == 0) return 0.0f;
    // Not clamped: previous 600, next 1200 and runTime 1500 give 1.5.
    return static_cast<float>(game.runTime - game.previousThreshold) / static_cast<float>(span);
}

}  // namespace game
