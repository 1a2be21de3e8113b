#pragma once
// The smaller branches of the game step: the title voice, the stage-select
// ring's colours and camera, the music pulse, each level's atmosphere and the
// tutorial run, with the tutorial's key check of the input step.
class gameclass;
class graphicsclass;
class soundclass;

namespace game {

class patterndraws;

// The product-name voice, 45 steps after start-up.
void titleVoiceStep(gameclass& game, soundclass& sound);

// On the stage-select ring: the colour scheme of the selected entry.
void stageSelectColours(gameclass& game, graphicsclass& graphics);

// The centre polygon throbs with the playing track's pulse table. With no track
// playing the last value read keeps driving it.
void musicPulse(gameclass& game, soundclass& sound);

// First part of a level's branch: the tilt it settles to, the colour stages of a
// long run and the phase switches. Runs with the level and run time the
// scheduling part sees.
void levelAtmosphere(gameclass& game, graphicsclass& graphics, soundclass& sound, patterndraws& draws);

// Level branch while the tutorial runs, whatever level was chosen.
void tutorialBranch(gameclass& game, graphicsclass& graphics, patterndraws& draws);

// Level branch of the stage-select ring: the camera follows the ring.
void stageSelectCamera(gameclass& game);

// The tutorial's part of the input step (updateControls, after the typed keys
// and before the screen input): during the turning lesson it records which turn
// keys have been pressed, from the virtual buttons of the step. Needs both keys,
// in either order; right wins when both are held at first.
void tutorialKeyCheck(gameclass& game);

}  // namespace game
