#pragma once
// The part of the game step that ends runs: the collision test against the walls
// on the player's side, the motion of the wall table (with the firing of event
// walls), the hit that starts a death, and the death sequence that zooms out to
// the game-over view.
class gameclass;
class graphicsclass;
class soundclass;

namespace game {

class patterndraws;

// Walls closer than this are inside the player's ring.
constexpr int playerRingOuter = 150;
constexpr int playerRingInner = 145;
// A wall at least this thick blocks a sideways move into its side.
constexpr int blockingThickness = 200;
// The step of the death sequence (gameOverCounter) with the death event: the
// run's arcade entry, the records save and the score report. A level's view
// takes back only from here on.
constexpr int deathEventStep = 10;

// The polygon side under an angle: angle / (360 / sides), in integers.
int sideOfAngle(int angle, int sides);

// Counts hitCounter down, tests every live wall on the player's side (a wall
// reaching the ring hits, a thick wall already inside takes back the sideways
// move), then remembers the angle. In the final scene nothing hits.
void collisionStep(gameclass& game);

// A hit while alive starts the death (or, after the first completion of the
// third level, the ending event); then the walls move and the table is trimmed.
void hitAndWallMotion(gameclass& game, graphicsclass& graphics, soundclass& sound, patterndraws& draws);

// Moves every slot of the live range by the motion mode of wallDrift.
void moveWalls(gameclass& game);
// In at wallSpeed, draining into the centre and firing event walls.
void normalWallMotion(gameclass& game);
// By 5 x wallDrift (outward when negative); the distance saturates instead of
// overflowing however long the walls drift.
void driftWallMotion(gameclass& game);

// One step of the death sequence (gameOverCounter above 0): the voices, the save
// and score report at the tenth step, then the zoom out to the game-over view.
void deathSequenceStep(gameclass& game, graphicsclass& graphics, soundclass& sound, int elapsedMs);

}  // namespace game
