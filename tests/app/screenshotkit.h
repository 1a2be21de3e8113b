#pragma once
// Screenshots of the game's 768x480 window taken from the X server's root window,
// as a player sees it, and counts of the pixels that tell the screens apart.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

struct image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[static_cast<std::size_t>((y * width + x) * 3)]; }
};

constexpr int shotWidth = 768;
constexpr int shotHeight = 480;

// Where the window is on the screen, and whether all of it lies on the screen.
inline bool windowOnScreen(Display* display, Window window, int& x, int& y) {
    Window child = 0;
    x = y = -1;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    XSync(display, False);
    return x >= 0 && y >= 0 && x + shotWidth <= DisplayWidth(display, DefaultScreen(display)) &&
           y + shotHeight <= DisplayHeight(display, DefaultScreen(display));
}

// The window as it is on the screen, also written to `ppmPath`; an empty image
// while the window is not wholly on the screen or cannot be grabbed.
inline image grabWindow(Display* display, Window window, const std::string& ppmPath) {
    image shot;
    int x = 0;
    int y = 0;
    if (!windowOnScreen(display, window, x, y)) return shot;
    XImage* grabbed = XGetImage(display, DefaultRootWindow(display), x, y, shotWidth, shotHeight, AllPlanes, ZPixmap);
    if (!grabbed) return shot;
    shot.width = shotWidth;
    shot.height = shotHeight;
    shot.rgb.resize(static_cast<std::size_t>(shotWidth * shotHeight * 3));
    for (int row = 0; row < shotHeight; ++row)
        for (int column = 0; column < shotWidth; ++column) {
            const unsigned long p = XGetPixel(grabbed, column, row);
            unsigned char* out = &shot.rgb[static_cast<std::size_t>((row * shotWidth + column) * 3)];
            out[0] = static_cast<unsigned char>((p >> 16) & 0xff);
            out[1] = static_cast<unsigned char>((p >> 8) & 0xff);
            out[2] = static_cast<unsigned char>(p & 0xff);
        }
    XDestroyImage(grabbed);
    std::ofstream file(ppmPath, std::ios::binary);
    file << "P6\n" << shotWidth << ' ' << shotHeight << "\n255\n";
    file.write(reinterpret_cast<const char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
    return shot;
}

inline int countPixels(const image& shot, int x0, int y0, int x1, int y1,
                       const std::function<bool(const unsigned char*)>& counted) {
    int count = 0;
    for (int y = y0; y < y1 && y < shot.height; ++y)
        for (int x = x0; x < x1 && x < shot.width; ++x)
            if (counted(shot.at(x, y))) ++count;
    return count;
}

// Near-white pixels in a region: the white texts.
inline int whitePixels(const image& shot, int x0, int y0, int x1, int y1) {
    return countPixels(shot, x0, y0, x1, y1,
                       [](const unsigned char* p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; });
}
