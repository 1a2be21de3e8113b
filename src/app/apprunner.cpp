/*
 * Picks which GLX swap-interval extension to call by matching whole space-separated names in the
 * extension string, preferring EXT, then SGI, then MESA.
 */
#include "app/apprunner.h"

namespace app {

bool extensionListed(const std::string& extensions, const std::string& name) {
    // Whole names only: "GLX_EXT_swap_control_tear" does not list "GLX_EXT_swap_control".
    size_t start = 0;
    while (start < extensions.size()) {
        const size_t end = extensions.find(' ', start);
        // Without another space the name runs to the string's end: in "A BC" from start 2 the
        // length is 4 - 2 = 2.
        const size_t length = (end == std::string::npos ? extensions.size() : end) - start;
        if (length == name.size() && extensions.compare(start, length, name) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

swapcontrol chooseSwapControl(const std::string& glxExtensions, bool haveDrawable) {
    // EXT is passed over without a current drawable, since its call takes one.
    if (haveDrawable && extensionListed(glxExtensions, "GLX_EXT_swap_control")) return swapcontrol::ext;
    if (extensionListed(glxExtensions, "GLX_SGI_swap_control")) return swapcontrol::sgi;
    if (extensionListed(glxExtensions, "GLX_MESA_swap_control")) return swapcontrol::mesa;
    return swapcontrol::none;
}

}  // namespace app
