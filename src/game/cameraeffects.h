#pragma once
// The moving camera of a run: spin and flips, the tilt effect, the depth pulse,
// the side morph of the centre polygon, and the small steppers the level
// branches use. All of it is plain state in the game object, advanced once per
// game step by updateEffects.
class gameclass;
struct trigtabledata;

namespace game {

class patterndraws;

// One step of every camera effect, in the order: countdowns, depth pulse, tilt
// effect, spin and flips, side morph. The pulse counter paces the slow tilt phases.
void updateEffects(gameclass& game, const trigtabledata& trig);

// tilt moves one degree toward the target.
void stepTilt(gameclass& game, int target);
// The extra roll of level 1 and the final scene follows the spin class.
void stepSpinSpeed(gameclass& game);
// The extra roll moves one toward 0.
void decaySpinSpeed(gameclass& game);

// The menu view the program starts in.
void resetMenuView(gameclass& game);

// A spin class of the pair firstClass, firstClass + 1, drawn until it differs
// from previousClass. A source that keeps repeating the previous class cannot
// hold the game: after a bounded number of equal draws the other class of the
// pair is taken.
int drawSpinClass(int firstClass, int previousClass, patterndraws& draws);

}  // namespace game
