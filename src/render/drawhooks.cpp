#include "render/drawhooks.h"

// Stand-ins: the screens and the text code replace these with the real drawing.
void refreshTextCache(zarvivort& /*app*/) {}
void drawScreenPanels(zarvivort& /*app*/) {}
void drawScreenTexts(zarvivort& /*app*/) {}
