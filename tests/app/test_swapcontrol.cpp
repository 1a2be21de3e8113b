// Which swap-interval entry point the runner calls: only one whose extension
// the display really lists.
#include <gtest/gtest.h>

#include <string>

#include "app/apprunner.h"

TEST(SwapControl, ChoosesOnlyListedExtensionsInOrder) {
    const struct {
        const char* extensions;
        bool drawable;
        app::swapcontrol expected;
    } cases[] = {
        {"", true, app::swapcontrol::none},
        {"GLX_ARB_create_context GLX_EXT_visual_info", true, app::swapcontrol::none},
        {"GLX_SGI_swap_control", true, app::swapcontrol::sgi},
        {"GLX_MESA_swap_control", true, app::swapcontrol::mesa},
        {"GLX_EXT_swap_control GLX_SGI_swap_control GLX_MESA_swap_control", true, app::swapcontrol::ext},
        // EXT needs a current drawable; without one SGI, then MESA.
        {"GLX_EXT_swap_control GLX_SGI_swap_control GLX_MESA_swap_control", false, app::swapcontrol::sgi},
        {"GLX_EXT_swap_control GLX_MESA_swap_control", false, app::swapcontrol::mesa},
        {"GLX_EXT_swap_control", false, app::swapcontrol::none},
        // Whole names only.
        {"GLX_EXT_swap_control_tear GLX_SGI_swap_controlX", true, app::swapcontrol::none},
        {"  GLX_MESA_swap_control  ", true, app::swapcontrol::mesa},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extensions);
        EXPECT_EQ(app::chooseSwapControl(c.extensions, c.drawable), c.expected);
    }
}
