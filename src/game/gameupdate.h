#pragma once
// One game step of the simulation: run timer and ranks, death sequence,
// collisions, wall motion, palette step, the phase frame and the level branch
// with its pattern scheduler.
#include "game/vocabulary.h"

class zarvivort;
class gameclass;
class soundclass;

namespace game {

class patterndraws;

// One game step. The first form draws from the toolkit's random source; the
// second takes the source of every draw of the step (tests script it).
void updateGame(zarvivort& app);
void updateGame(zarvivort& app, patterndraws& draws);

// Rank k (1..5) with its level-up blink and the thresholds around it.
void setRank(gameclass& game, int k);
// rankIndex := the rank a time has passed, 0..6.
void rankForTime(gameclass& game, int time);

// The run timer with the live best time, then at most one rank-up with its voices.
void runTimerStep(gameclass& game, soundclass& sound);

// The phase frame around the scheduling part of a step: the hyper shift of the
// run time and the overrides of the phase switches, and their undoing.
void enterPhaseFrame(gameclass& game);
void leavePhaseFrame(gameclass& game);

// The pattern scheduler of levels 0..2 (level and run time as the scheduling part
// sees them): counts the delay down and, when it has run out, makes one request.
void schedulePatterns(gameclass& game, patterndraws& draws);

// Level 0's side-count pattern for a polygon of n sides at run time t, or -1
// for none; also used by the final scene's picker.
int sideCountPattern(const gameclass& game, int n, int t, patterndraws& draws);

// Level 1's late pattern at run time t; the final scene's tilted spin picks the same way.
int levelOneLatePattern(int t, patterndraws& draws);

}  // namespace game
