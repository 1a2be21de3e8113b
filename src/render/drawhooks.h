#pragma once
// The parts of a display that belong to the screens and the text code: the label
// textures, the screen panels and the screen texts. The draw pass calls them at
// their places in its order; until the screens land they draw nothing.

class zarvivort;

// Renders the label textures again; called first in a display while the graphics
// context's textCacheDirty is set (and expected to clear it).
void refreshTextCache(zarvivort& app);
// Adds the screen's panels to the batch after the scene, before the one flush.
void drawScreenPanels(zarvivort& app);
// Draws the screen's texts over the flushed geometry.
void drawScreenTexts(zarvivort& app);
