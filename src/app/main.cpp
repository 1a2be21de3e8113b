// Zarvi Vortane: one window, one application object, the fixed-step loop.
#include <memory>
#include <utility>

#include "app/apprunner.h"
#include "app/ofAppGlutWindow.h"
#include "app/windowcalls.h"
#include "app/zarvivort.h"
#include "audio/openalsoundplayer.h"

int main() {
    auto window = std::make_shared<ofAppGlutWindow>();
    app::prepareWindow(window, designWidth, designHeight, ofAppBaseWindow::windowMode);
    // Built in a statement of its own: launchApp ends the process, so whatever a
    // statement calling it holds (the sound device in the player factory's
    // argument) would never be released, and the device never closed. The
    // OpenAL device opens with the first sound loaded, at start-up.
    auto game = std::make_shared<zarvivort>(app::windowPlatformCalls(),
                                            audio::makeOpenALPlayerFactory(std::make_shared<ofOpenALDevice>()));
    app::launchApp(std::move(game));
    return 0;
}
