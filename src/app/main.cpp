// Zarvi Vortane: one window, one application object, the fixed-step loop.
#include <memory>

#include "app/apprunner.h"
#include "app/ofAppGlutWindow.h"
#include "app/zarvivort.h"

int main() {
    auto window = std::make_shared<ofAppGlutWindow>();
    prepareWindow(window, designWidth, designHeight, ofAppBaseWindow::windowMode);
    launchApp(std::make_shared<zarvivort>());
    return 0;
}
