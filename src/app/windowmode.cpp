#include "app/windowmode.h"

#include "app/platformcalls.h"
#include "game/gameclass.h"
#include "render/graphicsclass.h"
#include "render/textdraw.h"

namespace app {

void changeWindowMode(graphicsclass& graphics, gameclass& game, const platformcalls& platform, bool toggle) {
    graphics.textCacheDirty = 1;
    platform.clearLabelTextures(graphics);
    if (toggle) platform.flipFullscreen();
    // The scale is the one computed at start-up, valid before the window has
    // actually changed mode.
    if (game.fullscreen)
        graphics.fontSizes = render::fullscreenFontSizes(graphics.letterboxScaleY);
    else
        graphics.fontSizes = render::windowedFontSizes();
    render::loadFont(graphics);
    graphics.scaledMode = game.fullscreen ? 1 : 0;
    if (game.fullscreen)
        platform.concealPointer();
    else
        platform.revealPointer();
}

}  // namespace app
