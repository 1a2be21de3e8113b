#pragma once
// The input that belongs to play itself: starting (or retrying) a run of the
// chosen level, turning the player around the polygon with momentum, and ending
// the run with the back button.
class zarvivort;
class gameclass;
class graphicsclass;
class soundclass;

namespace game {
class patterndraws;
}  // namespace game

namespace screens {

// The game-over view (or a ring start in the same step) asks for a run: up or
// action held, the view at zoom 320, a level chosen.
bool runStartWanted(const gameclass& game);

// Prepares a run of levelState / hyperMode: rank line, tutorial, board request,
// music and voices, colours, spin class, and the hyper start values.
void startRun(zarvivort& app);
void startRun(gameclass& game, graphicsclass& graphics, soundclass& sound, game::patterndraws& draws);

// One step of play input: left or right turns from the angle the collision test
// left (left wins), momentum follows, back ends the run without the voice.
void turnAndEscape(gameclass& game);

// The turn momentum after one step: a push of -1 or +1 adds to it, no push lets
// it sink one toward zero; it stays within ten either way.
void steerTurnMomentum(gameclass& game, int push);

}  // namespace screens
