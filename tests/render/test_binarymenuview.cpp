// The game binary, started under the test's X server, shows the menu view of the
// scene: the wedges of the centre polygon in the menu scheme's two greys.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "app/processtestkit.h"
#include "save/savetestsupport.h"

namespace {

using clocktype = std::chrono::steady_clock;

Window findWindowNamed(Display* display, Window parent, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, parent, &name) && name != nullptr) {
        const bool match = title == name;
        XFree(name);
        if (match) return parent;
    }
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int k = 0; k < count && found == 0; ++k) found = findWindowNamed(display, children[k], title);
    if (children != nullptr) XFree(children);
    return found;
}

int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1ul) == 0) ++shift;
    return static_cast<int>((pixel & mask) >> shift);
}

// How often each grey of the menu scheme shows on a grid over the window.
struct menucount {
    int background = 0;  // colour 0 (38, 38, 38)
    int wedges = 0;      // colour 1 (48, 48, 48)
    int samples = 0;
};

// A window that is being mapped or moved can make a request fail; such a sample is
// simply taken again.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// Samples the window's area as the screen shows it (read from the root window,
// clipped to the screen).
bool sampleWindow(Display* display, Window window, menucount& count) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    const Window root = DefaultRootWindow(display);
    int left = 0;
    int top = 0;
    Window unused = 0;
    if (!XTranslateCoordinates(display, window, root, 0, 0, &left, &top, &unused)) return false;
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    const int x0 = left < 0 ? 0 : left;
    const int y0 = top < 0 ? 0 : top;
    const int x1 = left + attributes.width > screenWidth ? screenWidth : left + attributes.width;
    const int y1 = top + attributes.height > screenHeight ? screenHeight : top + attributes.height;
    if (x1 - x0 < 16 || y1 - y0 < 16) return false;
    XImage* image = XGetImage(display, root, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    count = menucount{};
    for (int y = 8; y < y1 - y0; y += 16) {
        for (int x = 8; x < x1 - x0; x += 16) {
            const unsigned long p = XGetPixel(image, x, y);
            const int r = channel(p, image->red_mask);
            const int g = channel(p, image->green_mask);
            const int b = channel(p, image->blue_mask);
            ++count.samples;
            if (r == 38 && g == 38 && b == 38) ++count.background;
            if (r == 48 && g == 48 && b == 48) ++count.wedges;
        }
    }
    XDestroyImage(image);
    return true;
}

TEST(BinaryMenuView, ShowsThePolygonsWedgesInTheMenuColours) {
    const char* displayName = std::getenv("DISPLAY");
    ASSERT_NE(displayName, nullptr) << "needs an X display (run under xvfb-run)";
    const std::string binary = std::string(ZV_BINARY_DIR) + "/zarvivortane";
    if (::access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "game binary not built";

    TempDataHome home;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "cannot open the X display '" << displayName << "'";
    XSetErrorHandler(ignoreXErrors);

    const auto started = clocktype::now();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }

    // Generous limit: the goal of one second is a performance goal, not a test.
    menucount count;
    bool shown = false;
    double seconds = 0.0;
    std::string ending;  // how the game ended, if it did
    while (!shown && clocktype::now() - started < std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!stillRunning(child, ending)) break;  // ended early
        const Window window = findWindowNamed(display, DefaultRootWindow(display), "Zarvi Vortane");
        if (window == 0 || !sampleWindow(display, window, count)) continue;
        shown = count.background > 0 && count.wedges > 0 &&
                count.background + count.wedges >= count.samples / 2;
        seconds = std::chrono::duration<double>(clocktype::now() - started).count();
    }
    // The game's own log went to this test's output.
    const std::string state = childState(child, ending);
    if (child > 0) {
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
    }
    XCloseDisplay(display);

    EXPECT_TRUE(shown) << state << "; menu greys: background " << count.background << ", wedges " << count.wedges
                       << " of " << count.samples;
    if (shown) std::printf("menu view shown %.3f s after start\n", seconds);
}

}  // namespace
