#pragma once
// One real GLUT window per test process (under Xvfb with Mesa in the test run),
// with the toolkit's renderer installed as the game's window does it, and pixel
// read-back from the back buffer before any swap.
#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "toolkit/ofGraphics.h"

class testwindow {
public:
    // False when the X display cannot be opened; failure() then says which
    // display and why.
    static bool open(int width, int height) {
        static bool opened = false;
        if (opened) return true;
        // Opened here first, so that a display that cannot be opened fails the
        // test with its reason instead of GLUT's bare exit; held until GLUT's own
        // connection is set up.
        Display* held = openDisplay();
        if (held == nullptr) return false;
        int argc = 1;
        char name[] = "render-test";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
        glutInitWindowSize(width, height);
        glutCreateWindow("render test");
        glutDisplayFunc([] {});
        glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
        pump(5);
        keepDriverLoaded();
        XCloseDisplay(held);
        opened = true;
        return true;
    }

    static const std::string& failure() { return failureText(); }

    static void pump(int rounds) {
        for (int k = 0; k < rounds; ++k) {
            glutMainLoopEvent();
            ::usleep(10000);
        }
    }

    // Waits (bounded) until the window has the given size.
    static bool waitForSize(int width, int height) {
        for (int k = 0; k < 200; ++k) {
            if (glutGet(GLUT_WINDOW_WIDTH) == width && glutGet(GLUT_WINDOW_HEIGHT) == height) return true;
            pump(1);
        }
        return false;
    }

    // The toolkit renderer for a window of this size: one unit per pixel, y down.
    static void setUpScreen(int width, int height) {
        auto renderer = std::make_shared<ofGLRenderer>();
        renderer->windowHeight = height;
        ofSetCurrentRenderer(renderer);
        ofViewport(0, 0, width, height);
        ofSetupScreen();
    }

    // Pixel (x, y) of the back buffer, y counted from the top of the window.
    static std::array<int, 3> pixel(int x, int y) {
        const int height = glutGet(GLUT_WINDOW_HEIGHT);
        unsigned char rgb[3] = {0, 0, 0};
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }

private:
    static std::string& failureText() {
        static std::string text;
        return text;
    }

    static Display* openDisplay() {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0') {
            failureText() = "DISPLAY is not set: these tests draw in a window on an X server (run them under xvfb-run)";
            return nullptr;
        }
        Display* display = XOpenDisplay(name);
        if (display == nullptr)
            failureText() = std::string("cannot open the X display '") + name + "': " + localServerState(name);
        return display;
    }

    // Whether a server takes connections on a local display's socket at all, which
    // tells a missing server from one that refused or dropped the connection.
    static std::string localServerState(const std::string& name) {
        if (name.empty() || name[0] != ':') return "XOpenDisplay failed";
        const std::string path = "/tmp/.X11-unix/X" + name.substr(1, name.find('.') - 1);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool taken = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const std::string error = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        if (!taken) return "no server takes connections on " + path + " (" + error + ")";
        return "its server takes connections on " + path +
               " but refused or dropped this one while setting it up (Xlib prints a refusal's reason above; a "
               "server that resets as its last client leaves drops connections still being set up)";
    }

    // The GL driver is unloaded at exit before the leak checker runs, which leaves
    // its window buffers without a module name the suppressions can match. Keeping
    // the loaded driver modules resident lets the checker recognise them.
    static void keepDriverLoaded() {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line)) {
            const std::size_t slash = line.find('/');
            if (slash == std::string::npos) continue;
            const std::string path = line.substr(slash);
            if (path.find("_dri.so") == std::string::npos && path.find("libgallium") == std::string::npos) continue;
            ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
    }
};
