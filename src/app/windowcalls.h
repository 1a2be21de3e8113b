#pragma once
// The game's platform calls in the real window: the runner's pass-throughs to
// the held window, GLUT's key repeat, the GL background and label textures, the
// draw pass and the toolkit's clock.
#include "app/platformcalls.h"

namespace app {

platformcalls windowPlatformCalls();

}  // namespace app
