#include "app/windowmode.h"

#include <cstdint>

#include "app/platformcalls.h"
#include "game/gameclass.h"
#include "render/graphicsclass.h"
#include "render/textdraw.h"

namespace app {

void changeWindowMode(graphicsclass& graphics, gameclass& game, const platformcalls& platform, bool toggle) {
    graphics.textCacheDirty = 1;
    platform.clearLabelTextures(graphics);
    if (toggle) {
        platform.flipFullscreen();
        // Until the window reports its new size, the picture is fitted to the
        // screen (fullscreen) or the design size (a window), so the fonts are
        // right before the window has actually changed mode.
        graphics.forgetWindowSize();
    }
    graphics.fitPicture(game.fullscreen != 0);
    if (graphics.scaledMode)
        graphics.fontSizes = render::fullscreenFontSizes(graphics.letterboxScaleY);
    else
        graphics.fontSizes = render::windowedFontSizes();
    render::loadFont(graphics);
    if (game.fullscreen)
        platform.concealPointer();
    else
        platform.revealPointer();
}

void followWindow(graphicsclass& graphics, gameclass& game, const platformcalls& platform, int width, int height,
                  const std::function<void()>& saveSettings) {
    bool changed = false;
    const int mode = platform.windowScreenMode();
    if (mode == 0 || mode == 1) {
        const uint8_t fullscreen = mode == 1 ? 1 : 0;
        if (fullscreen != game.fullscreen) {
            game.fullscreen = fullscreen;
            saveSettings();
            changed = true;
        }
    }
    graphics.windowWidth = width;
    graphics.windowHeight = height;
    if (graphics.fitPicture(game.fullscreen != 0)) changed = true;
    if (changed) changeWindowMode(graphics, game, platform, false);
}

}  // namespace app
