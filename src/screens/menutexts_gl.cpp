#include "screens/menutexts.h"

// These screens draw no texts yet.
void drawMenuScreenTexts(gameclass& /*game*/, graphicsclass& /*graphics*/, const trigtabledata& /*trig*/) {}
void drawGameOverTexts(gameclass& /*game*/, graphicsclass& /*graphics*/, const trigtabledata& /*trig*/) {}
void drawLevelCompleteTexts(gameclass& /*game*/, graphicsclass& /*graphics*/, const trigtabledata& /*trig*/) {}
void drawStageSelectTexts(gameclass& /*game*/, graphicsclass& /*graphics*/, const trigtabledata& /*trig*/) {}
