// Zarvi Vortane: one window, one application object, the fixed-step loop.
#include <memory>

#include "app/apprunner.h"
#include "app/ofAppGlutWindow.h"
#include "app/windowcalls.h"
#include "app/zarvivort.h"
#include "audio/openalsoundplayer.h"

int main() {
    auto window = std::make_shared<ofAppGlutWindow>();
    app::prepareWindow(window, designWidth, designHeight, ofAppBaseWindow::windowMode);
    // The OpenAL device opens with the first sound loaded, at start-up.
    app::launchApp(std::make_shared<zarvivort>(app::windowPlatformCalls(),
                                               audio::makeOpenALPlayerFactory(std::make_shared<ofOpenALDevice>())));
    return 0;
}
