#include "game/phases.h"

// The scripted scenes come with their own change; until then these keep their
// places in the game step and change nothing.

void switchPhase(gameclass&, int, graphicsclass&, soundclass&, patterndraws&) {}

void startEndingEvent(gameclass&, graphicsclass&, soundclass&, patterndraws&) {}

void closingRingStep(gameclass&, patterndraws&) {}

void startFinale(gameclass&, graphicsclass&, soundclass&, int) {}

void finaleStep(gameclass&, graphicsclass&, soundclass&, int, patterndraws&) {}
