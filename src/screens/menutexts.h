#pragma once
// The texts of the screens outside play, called by the screen-text dispatch
// (screentexts.h) once per display after the flush (GL side).
class gameclass;
class graphicsclass;
struct trigtabledata;

// Title and menus by menuScreen: title, credits, delete warning, options,
// leaderboard screens, name entry (and the screens never entered).
void drawMenuScreenTexts(gameclass& game, graphicsclass& graphics, const trigtabledata& trig);
// The game-over view after a run: last and best time, progress or the arcade table.
void drawGameOverTexts(gameclass& game, graphicsclass& graphics, const trigtabledata& trig);
// The level-complete and game-complete results.
void drawLevelCompleteTexts(gameclass& game, graphicsclass& graphics, const trigtabledata& trig);
// The stage-select ring: level name, difficulty, best time, prompts.
void drawStageSelectTexts(gameclass& game, graphicsclass& graphics, const trigtabledata& trig);
