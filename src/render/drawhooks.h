#pragma once
// The parts of a display that belong to the screens and the text code: the label
// textures (render/labelcache), the screen panels (screens/panels) and the screen
// texts (screens/screentexts). The draw pass calls them at their places in its order.

class zarvivort;

namespace game {
struct displaychanges;
}  // namespace game

namespace render {

// Renders the label textures again; called first in a display while the graphics
// context's textCacheDirty is set (and expected to clear it).
void refreshTextCache(zarvivort& app);

}  // namespace render

namespace screens {

// Adds the screen's panels to the batch after the scene, before the one flush.
// `display` is what this display's applyDisplayState did (the draw pass runs it
// once per display, before the scene, also while no panels are drawn).
void drawScreenPanels(zarvivort& app, const game::displaychanges& display);
// Draws the screen's texts over the flushed geometry.
void drawScreenTexts(zarvivort& app);

}  // namespace screens
