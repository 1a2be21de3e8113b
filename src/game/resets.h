#pragma once
// Putting the game object back into a known state between runs, and the small
// helpers of the game object that the screens use.
class gameclass;

namespace game {

// An empty wall table, a fresh pattern schedule and a whole polygon of six
// sides with no shape change under way; the run timer stays as it is.
void restartScene(gameclass& game);

// Before every run, and after a death in the tutorial: empties the wall table
// and restarts the run timer, the pattern schedule and the polygon. Camera
// effects, wall speed, spin class, turn step and scene style stay as they are.
void resetRun(gameclass& game);

// For the hyper run starts, after resetRun: empties the table again and
// restarts the schedule and the rank labels; the run timer is left alone.
void restartPatterns(gameclass& game);

// When the stage-select ring opens: levelstate::ring, an empty table, no run, and
// an input latch that swallows the button that opened the ring.
void enterStageSelect(gameclass& game);

// Where the ring opens after a first level completion: entry 6 - offset.
// completedLevel 0 or 3 -> 3, 1 or 4 -> 4, 2 or 5 -> 5, anything else 0.
int hyperRingOffset(const gameclass& game);

// Whole seconds x 100 plus the steps within the second (125 -> 205).
int timeCode(int steps);
// steps / 60, integer division.
int wholeSeconds(int steps);
// The three unlockedHyper flags plus the three finishedHyper flags, 0 to 6.
int countHyperFlags(const gameclass& game);
// Lowers a counter by 1, never below 0.
void decrementToZero(int& counter);

// milestoneTarget := 600, 1200, 1800, 2700 or 3600 for k = 0 to 4, else 0;
// returns it.
int setMilestoneTarget(gameclass& game, int k);
// The run time of the next rank's milestone: 600, 1200, 1800, 2700 or 3600 for
// rankIndex 0 to 4; a higher rank takes the stored milestoneTarget.
int nextMilestone(const gameclass& game);
// milestoneTarget := nextMilestone() - runTime; returns it.
int framesToMilestone(gameclass& game);
int milestoneFrames(gameclass& game);   // framesToMilestone() mod 60
int milestoneSeconds(gameclass& game);  // framesToMilestone() / 60
// (runTime - previousThreshold) / (nextThreshold - previousThreshold); 0 when the
// two thresholds are equal.
float rankProgress(const gameclass& game);

}  // namespace game
