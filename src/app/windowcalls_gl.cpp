/*
 * Builds the platform calls for the real window by replacing every do-nothing default with the
 * runner's window functions, GLUT, the toolkit's GL background, the render module's label textures
 * and draw pass, and the toolkit's clock.
 */
#include "app/windowcalls.h"

#include <GL/freeglut.h>

#include "app/apprunner.h"
#include "render/drawpass.h"
#include "render/textdraw.h"
#include "toolkit/ofGraphics.h"

namespace app {

platformcalls windowPlatformCalls() {
    platformcalls calls;
    // Per window, never for the whole X server.
    calls.ignoreKeyRepeat = [] { glutIgnoreKeyRepeat(1); };
    calls.setBackground = [](int r, int g, int b, int a) { ofBackground(r, g, b, a); };
    calls.retitleWindow = &windowRetitle;
    calls.moveWindowTo = &windowMoveTo;
    calls.resizeWindowTo = &windowResizeTo;
    // Reports the real display's size, where the default claims the 768x480 design area.
    calls.screenSize = [] { return screensize{displayWidth(), displayHeight()}; };
    calls.flipFullscreen = &windowFlipFullscreen;
    calls.windowScreenMode = &windowScreenMode;
    calls.concealPointer = &windowConcealPointer;
    calls.revealPointer = &windowRevealPointer;
    calls.applySwapInterval = &applySwapInterval;
    calls.clearLabelTextures = &render::clearLabelTextures;
    calls.quitProgram = &quitProgram;
    calls.drawPass = &render::drawPass;
    calls.elapsedMillis = &ofGetElapsedTimeMillis;
    return calls;
}

}  // namespace app
