#pragma once
// The scripted turns of a long run: the phase switches, the ending of the normal
// game and the scripted final scene. The game step calls these at fixed places
// of its order; what they do beyond that is filled in with the scenes themselves.
class gameclass;
class graphicsclass;
class soundclass;
class patterndraws;

// A long run on level 0 (outcome 1) or level 1 (outcome 0) switches to a later
// hyper level's music, colours and schedule.
void switchPhase(gameclass& game, int outcome, graphicsclass& graphics, soundclass& sound, patterndraws& draws);

// The hit after the first completion of the third level: the closing scene
// starts instead of a death.
void startEndingEvent(gameclass& game, graphicsclass& graphics, soundclass& sound, patterndraws& draws);

// Level branch while the closing ring of the ending runs (endingPhase 2 or more).
void closingRingStep(gameclass& game, patterndraws& draws);

// The game-over view of a hyper game completion gives way to the final scene.
// nowMs is the clock the scene is timed by.
void startFinale(gameclass& game, graphicsclass& graphics, soundclass& sound, int nowMs);

// Level branch of the final scene (level state 4), timed by the display clock.
void finaleStep(gameclass& game, graphicsclass& graphics, soundclass& sound, int elapsedMs, patterndraws& draws);
