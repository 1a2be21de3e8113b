/*
 * Holds the layout and letterbox state of the graphics context. initLayoutMetrics sets the device
 * profile's design size, centre, font sizes and layout positions, and resets the palettes.
 * computeLetterbox records the whole-screen size and places the design area in it with one uniform
 * scale and centring offsets. fitPicture places the design area in the window's reported size, or
 * a fallback size, and reports whether anything changed. The remaining methods clear and fill the
 * projected point and spare vertex tables within their bounds, and initGraphics sets the layout
 * metrics before it loads the font.
 */
#include "render/graphicsclass.h"

#include <algorithm>
#include <iterator>

#include "app/appstate.h"
#include "render/textdraw.h"
#include "toolkit/ofLog.h"

namespace {

// Layout positions 0 to 69 of device profile 0 (768x480); 70 to 99 stay 0.
constexpr std::array<int, 70> profile0Positions = {
    30,  80,  75,  200, 150, 50,  25,  180, 200, 400,  // 0
    1,   129, 234, 334, 101, 211, 311, 133, 50,  55,   // 10
    18,  35,  351, 374, 72,  180, 270, 45,  320, 162,  // 20
    300, 252, 242, 195, 25,  0,   0,   5,   0,   124,  // 30
    210, 320, 130, 0,   0,   0,   5,   2,   2,   22,   // 40
    1,   70,  3,   0,   10,  180, 220, 250, 50,  140,  // 50
    230, 18,  45,  20,  110, 60,  35,  20,  0,   128,  // 60
};

// Design size and the five font sizes of one profile, in the order of fontSizes (font 0 to font
// 4).
struct profilesize {
    int width;
    int height;
    std::array<int, 5> fonts;
};

// Other device profiles of the layout (not used on this platform): design size and
// font sizes; their positions are those of profile 0 scaled by the height.
constexpr profilesize profile1{480, 320, {11, 20, 32, 32, 44}};
constexpr profilesize profile2{960, 640, {22, 40, 64, 64, 88}};
constexpr profilesize profile3{1024, 768, {17, 32, 51, 51, 71}};
constexpr profilesize profile5{568, 320, {11, 20, 32, 32, 44}};

// Profile 0's positions are in units of this height, so other profiles scale them by their height
// over 480.
constexpr int designHeightOfProfile0 = 480;
constexpr double widestLetterboxAspect = 1.6;
// Centring offsets under five pixels are snapped to 0, so the picture starts at the surface edge
// instead of leaving a thin bar.
constexpr double smallestLetterboxOffset = 5.0;

}  // namespace

graphicsclass::graphicsclass() {
    batchRenderer.initBatch(ShapeBatchRender::trianglesMode, batchTriangles, 1);
}

void graphicsclass::initLayoutMetrics(int deviceProfile) {
    fontSizes.fill(0);
    layoutPositions.fill(0);
    // Identity maps: every entry v of both index tables holds v.
    for (int v = 0; v < coordinateMapSize; ++v) {
        verticalIndex[static_cast<std::size_t>(v)] = v;
        horizontalIndex[static_cast<std::size_t>(v)] = v;
    }

    // Scaled profiles scale positions by integer arithmetic; with profile1's height of 320,
    // position 30 becomes 30*320/480 = 20 and 80 becomes 53. Positions 70 to 99 keep the 0 from
    // the fill above.
    auto applyScaledProfile = [this](const profilesize& size) {
        layoutWidth = size.width;
        layoutHeight = size.height;
        centreX = size.width / 2;
        centreY = size.height / 2;
        for (int k = 0; k < fontCount; ++k) fontSizes[static_cast<std::size_t>(k)] = size.fonts[static_cast<std::size_t>(k)];
        for (std::size_t k = 0; k < profile0Positions.size(); ++k)
            layoutPositions[k] = profile0Positions[k] * size.height / designHeightOfProfile0;
    };

    switch (deviceProfile) {
        case 0:
            layoutWidth = 768;
            layoutHeight = 480;
            centreX = 384;
            centreY = 240;
            fontSizes = {12, 25, 38, 51, 58};
            for (std::size_t k = 0; k < profile0Positions.size(); ++k) layoutPositions[k] = profile0Positions[k];
            break;
        case 1: applyScaledProfile(profile1); break;
        case 2: applyScaledProfile(profile2); break;
        case 3: applyScaledProfile(profile3); break;
        case 5: applyScaledProfile(profile5); break;
        // Case 6 reads screenWidth and screenHeight, which computeLetterbox sets; while they are
        // still 0 it uses 768x480. With a height of 1080, font 0 becomes 12*1080/480 = 27.
        case 6: {
            // The platform's reported size; without one, the design size of profile 0.
            const int width = screenWidth > 0 ? screenWidth : 768;
            const int height = screenHeight > 0 ? screenHeight : 480;
            profilesize size{width, height, {}};
            for (std::size_t k = 0; k < size.fonts.size(); ++k) {
                static constexpr std::array<int, 5> profile0Fonts = {12, 25, 38, 51, 58};
                size.fonts[k] = profile0Fonts[k] * height / designHeightOfProfile0;
            }
            applyScaledProfile(size);
            break;
        }
        // Any other profile number leaves the size, centre, fonts and positions at 0 but still
        // resets the palettes below.
        default: break;  // no case: sizes, fonts and positions stay 0
    }

    colours.paletteA = colourpalette{};
    colours.paletteB = colourpalette{};
    colours.blendedPalette = colourpalette{};
    // Both palettes and the blend start empty on every call, whatever the profile.
    resultVoiceDone = 1;
}

void graphicsclass::computeLetterbox(int designWidth, int designHeight, int width, int height) {
    screenWidth = width;
    screenHeight = height;
    placeLetterbox(designWidth, designHeight, width, height);
}

bool graphicsclass::fitPicture(bool fullscreen) {
    // windowWidth and windowHeight are 0 until the window reports its size, for example right
    // after forgetWindowSize.
    int width = windowWidth;
    int height = windowHeight;
    if (width <= 0 || height <= 0) {
        width = fullscreen ? screenWidth : layoutWidth;
        height = fullscreen ? screenHeight : layoutHeight;
    }
    // Values are snapped before placement so the return value can tell whether this call moved or
    // rescaled anything.
    const double before[] = {letterboxScaleX, letterboxScaleY, letterboxOffsetX, letterboxOffsetY};
    const int beforeWidth = surfaceWidth;
    const int beforeHeight = surfaceHeight;
    const std::uint8_t wasScaled = scaledMode;
    // With no size known at all, the letterbox stays as it is.
    if (width > 0 && height > 0) placeLetterbox(layoutWidth, layoutHeight, width, height);
    // A 1024x640 window on a 768x480 layout gives 1; a window at 768x480 gives 0 unless
    // fullscreen.
    scaledMode = fullscreen || width != layoutWidth || height != layoutHeight ? 1 : 0;
    const double after[] = {letterboxScaleX, letterboxScaleY, letterboxOffsetX, letterboxOffsetY};
    // Exact comparison works because untouched fields keep identical bits.
    return !std::equal(std::begin(before), std::end(before), std::begin(after)) || beforeWidth != surfaceWidth ||
           beforeHeight != surfaceHeight || wasScaled != scaledMode;
}

void graphicsclass::placeLetterbox(int designWidth, int designHeight, int width, int height) {
    // The surface size is recorded even when it is unusable and the fallback below applies.
    surfaceWidth = width;
    surfaceHeight = height;
    if (designWidth <= 0 || designHeight <= 0 || width <= 0 || height <= 0) {
        ofLog(OF_LOG_WARNING, ofVAString("computeLetterbox: no usable size (design %dx%d, screen %dx%d); "
                                         "drawing unscaled",
                                         designWidth, designHeight, width, height));
        letterboxScaleX = letterboxScaleY = 1.0;
        letterboxOffsetX = letterboxOffsetY = 0.0;
        return;
    }

    const double surfaceW = width;
    const double surfaceH = height;
    // The scales come from a float division widened to double, so they carry float precision.
    letterboxScaleX = static_cast<double>(static_cast<float>(width) / static_cast<float>(designWidth));
    letterboxScaleY = static_cast<double>(static_cast<float>(height) / static_cast<float>(designHeight));
    const double aspect = static_cast<double>(static_cast<float>(width) / static_cast<float>(height));
    // Example: 1920x1080 on 768x480 has an aspect of 1.78, so both scales become 1080/480 = 2.25
    // and offsetX = (1920 - 1728) / 2 = 96. At 1024x768 the aspect is 1.33, both scales become
    // 1.333 and offsetY = (768 - 640) / 2 = 64.
    if (aspect > widestLetterboxAspect) {
        // Wider than 16:10: fit the height, bars left and right.
        letterboxOffsetY = 0.0;
        letterboxScaleX = letterboxScaleY;
        letterboxOffsetX = (surfaceW - designWidth * letterboxScaleX) * 0.5;
    } else {
        letterboxOffsetX = 0.0;
        letterboxScaleY = letterboxScaleX;
        letterboxOffsetY = (surfaceH - designHeight * letterboxScaleY) * 0.5;
    }
    // Example: a 770x480 surface gives offsetX 1, which becomes 0, so the 2 spare pixels all lie
    // on the right.
    if (letterboxOffsetX < smallestLetterboxOffset) letterboxOffsetX = 0.0;
    if (letterboxOffsetY < smallestLetterboxOffset) letterboxOffsetY = 0.0;
}

void graphicsclass::resetSceneTables() {
    // Bounded by both the count and the table size, so a count beyond the table never indexes past
    // it.
    for (int k = 0; k < projectedCount && k < maxProjectedPoints; ++k)
        projectedPoints[static_cast<std::size_t>(k)] = projectedpoint{};
    for (int k = 0; k < spareCount && k < maxSpareVertices; ++k) spareVertices[static_cast<std::size_t>(k)] = sparevertex{};
    projectedCount = 0;
    spareCount = 0;
}

void graphicsclass::setResultVoiceDone() {
    // Reporting the result voice as done also ends the finale flag.
    if (finaleFlag) finaleFlag = 0;
    resultVoiceDone = 1;
}

bool graphicsclass::setSpareVertex(int k, int x, int y, int z) {
    if (k < 0 || k >= maxSpareVertices) return false;
    spareVertices[static_cast<std::size_t>(k)] = sparevertex{asDouble(x), asDouble(y), asDouble(z)};
    return true;
}

bool graphicsclass::setProjectedRecord(int k, int x, int y, int /*unused*/, int red, int green, int blue) {
    if (k < 0 || k >= maxProjectedPoints) return false;
    // The third argument is ignored; the stored z is always 0.
    projectedPoints[static_cast<std::size_t>(k)] = projectedpoint{x, y, 0.0f, red, green, blue};
    return true;
}

bool graphicsclass::appendSpareVertex(int x, int y, int z) {
    // The count advances only after a successful write, so a full table keeps spareCount at
    // maxSpareVertices.
    if (!setSpareVertex(spareCount, x, y, z)) return false;
    ++spareCount;
    return true;
}

void graphicsclass::initGraphics(const platformdata& platform) {
    // The layout metrics come first, so fontSizes already holds this profile's sizes when
    // render::loadFont runs.
    initLayoutMetrics(platform.deviceProfile);
    render::loadFont(*this);
}

void graphicsclass::computeLetterbox(const platformdata& platform, int width, int height) {
    // The design size comes from the platform data; the given size is taken as the whole screen.
    computeLetterbox(platform.designWidth, platform.designHeight, width, height);
}
