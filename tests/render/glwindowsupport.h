#pragma once
// One real GLUT window per test process (under Xvfb with Mesa in the test run),
// with the toolkit's renderer installed as the game's window does it, and pixel
// read-back from the back buffer before any swap.
#include <GL/freeglut.h>
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "toolkit/ofGraphics.h"

class testwindow {
public:
    // False when there is no display to open a window on.
    static bool open(int width, int height) {
        static bool opened = false;
        if (opened) return true;
        if (std::getenv("DISPLAY") == nullptr) return false;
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
        opened = true;
        return true;
    }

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
