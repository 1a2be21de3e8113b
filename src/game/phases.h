#pragma once
// The scripted turns of a long run: the phase switches to a later hyper level's
// schedule, the ending of the normal game with its closing ring, and the scripted
// final scene after the hyper game is complete. The game step calls these at
// fixed places of its order.
class gameclass;
class graphicsclass;
class soundclass;

namespace game {

class patterndraws;

// A long run on level 0 (outcome 1) or level 1 (outcome 0) switches to a later
// hyper level's music, colours and schedule. Runs inside the phase frame: the
// first switch of a run keeps the level and hyper mode it sees as the true ones.
void switchPhase(gameclass& game, int outcome, graphicsclass& graphics, soundclass& sound, patterndraws& draws);

// The white, frozen, settled scene with the ending music, its walls cleared:
// level 2's later phase and the ending both open with it.
void settleWhiteScene(gameclass& game, graphicsclass& graphics, soundclass& sound, patterndraws& draws);

// The hit after the first completion of the third level: the closing scene
// starts instead of a death (white colours, frozen walls, the ending music).
void startEndingEvent(gameclass& game, graphicsclass& graphics, soundclass& sound, patterndraws& draws);

// Level branch while the closing ring of the ending runs (endingPhase 2 or more):
// slow closed rings until one ends the run.
void closingRingStep(gameclass& game, patterndraws& draws);

// The game-over view of a hyper game completion gives way to the final scene.
// nowMs is the display clock (the application's elapsedMs) that finaleStep reads,
// so the scene's clock starts at 0 on the same clock it is measured by.
void startFinale(gameclass& game, graphicsclass& graphics, soundclass& sound, int nowMs);

// Level branch of the final scene (levelstate::finale): its phases of speed,
// spin and colour follow the display clock in milliseconds, not the step count; after
// 168 s it hands over to an ordinary death with the game-complete result.
void finaleStep(gameclass& game, graphicsclass& graphics, soundclass& sound, int elapsedMs, patterndraws& draws);

}  // namespace game
