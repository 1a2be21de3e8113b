#pragma once
// The graphics context: everything the drawing code keeps between displays.
// The layout of the 768x480 design area on the real screen (letterbox), the
// layout metrics of the device profile, the colour-scheme state, the projected
// scene points of the current display and the one batch renderer.
//
// Construction reads no file and touches no GL; the layout and palettes are set
// by initGraphics during start-up, before anything is drawn.
#include <array>
#include <cstdint>
#include <string>

#include "game/wallrecord.h"
#include "render/colourschemes.h"
#include "render/shapebatchrender.h"
#include "toolkit/ofRectangle.h"
#include "toolkit/ofTexture.h"
#include "toolkit/ofTrueTypeFont.h"

struct platformdata;
class gameclass;

// One projected scene point as the draw pass hands it on: screen position in
// design units and the blended colour the point was built with.
struct projectedpoint {
    int x = 0;
    int y = 0;
    float z = 0.0f;  // always 0
    int red = 0;
    int green = 0;
    int blue = 0;
};

struct sparevertex {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class graphicsclass {
public:
    // Room for every point a scene can have, so a wall is never left out of the
    // picture for want of table space.
    static constexpr int maxProjectedPoints = maxScenePoints;
    static constexpr int maxSpareVertices = 500;
    static constexpr int layoutPositionCount = 100;
    static constexpr int coordinateMapSize = 1000;
    static constexpr int fontCount = 5;
    // The batch holds the whole scene (two triangles for every wall slot, at most
    // 1026 triangles in all) and the screen panels, so no wall is ever dropped.
    static constexpr int batchTriangles = 2048;

    graphicsclass();
    ~graphicsclass() = default;
    graphicsclass(const graphicsclass&) = delete;
    graphicsclass& operator=(const graphicsclass&) = delete;

    // Layout metrics of the platform's device profile, then the five fonts at
    // their windowed sizes.
    void initGraphics(const platformdata& platform);
    void initLayoutMetrics(int deviceProfile);

    // Letterbox of the design area on a whole screen of the given size.
    void computeLetterbox(const platformdata& platform, int width, int height);
    void computeLetterbox(int designWidth, int designHeight, int width, int height);
    // Fits the picture to the surface it is drawn into: the window's reported
    // size, or before the window has reported its size in this mode the whole
    // screen (fullscreen) or the design size (a window). The picture is scaled
    // (scaledMode) fullscreen and in a window that is not at the design size.
    // Returns whether the placement or the scaling changed.
    bool fitPicture(bool fullscreen);
    // The window is about to change mode: its size is unknown until it reports again.
    void forgetWindowSize() { windowWidth = windowHeight = 0; }

    // Appends (x, y, 0, r, g, b) to projectedPoints; false when the table is full.
    bool appendProjectedPoint(int x, int y, int /*unused*/, int red, int green, int blue) {
        if (projectedCount < 0 || projectedCount >= maxProjectedPoints) return false;
        projectedPoints[static_cast<std::size_t>(projectedCount)] = projectedpoint{x, y, 0.0f, red, green, blue};
        ++projectedCount;
        return true;
    }
    // Zeroes the used records of both point tables and their counts.
    void resetSceneTables();

    void setResultVoiceDone();
    void clearResultVoiceDone() { resultVoiceDone = 0; }
    void setFinaleFlag() { finaleFlag = 1; }
    void flagResultVoiceDone() { resultVoiceDone = 1; }

    // Kept for experiments with the point tables; the game does not call them.
    bool setSpareVertex(int k, int x, int y, int z);
    bool setProjectedRecord(int k, int x, int y, int unused, int red, int green, int blue);
    bool appendSpareVertex(int x, int y, int z);
    static double asDouble(int value) { return static_cast<double>(value); }
    // A box the screen texts ask for; it draws nothing.
    void drawBoxStub(const gameclass& /*game*/, int /*x0*/, int /*y0*/, int /*x1*/, int /*y1*/) const {}

    // Design point to window pixels while the picture is scaled.
    double toScreenX(double x) const { return x * letterboxScaleX + letterboxOffsetX; }
    double toScreenY(double y) const { return y * letterboxScaleY + letterboxOffsetY; }

    int layoutWidth = 0;
    int layoutHeight = 0;
    int centreX = 0;
    int centreY = 0;
    int screenWidth = 0;   // the whole screen, taken at start-up
    int screenHeight = 0;
    int windowWidth = 0;   // the window's size as it last reported it; 0 unknown
    int windowHeight = 0;
    int surfaceWidth = 0;  // the size the letterbox was placed in
    int surfaceHeight = 0;
    double letterboxScaleX = 1.0;
    double letterboxScaleY = 1.0;
    double letterboxOffsetX = 0.0;
    double letterboxOffsetY = 0.0;
    // 1 while the picture is scaled through the letterbox into its surface:
    // fullscreen, or a window the window manager keeps at another size.
    std::uint8_t scaledMode = 0;
    std::array<int, fontCount> fontSizes{};
    std::array<int, layoutPositionCount> layoutPositions{};
    std::array<int, coordinateMapSize> verticalIndex{};    // identity on this platform
    std::array<int, coordinateMapSize> horizontalIndex{};  // identity on this platform
    std::uint8_t resultVoiceDone = 0;
    colourschemestate colours;  // palettes A, B, the blended palette and the transition state
    std::uint8_t outlineFlag = 0;  // the panel shapes draw their outlined variants while set
    std::uint8_t finaleFlag = 0;
    std::array<projectedpoint, maxProjectedPoints> projectedPoints{};
    std::array<sparevertex, maxSpareVertices> spareVertices{};
    int projectedCount = 0;
    int spareCount = 0;
    ShapeBatchRender batchRenderer;
    std::array<shapepoint, 3> triangleScratch{};
    std::uint8_t textCacheDirty = 0;  // label textures must be rendered again at the next display

    // --- Text: the one font in five sizes and the label texture cache (render/textdraw.h,
    // render/labelcache.h) ---
    static constexpr int labelTextCount = 100;     // slots 0..26 are filled
    static constexpr int labelTextureCount = 30;   // one per label slot; 0..26 are built
    static constexpr int secondTextureCount = 60;  // ":00" .. ":59"
    static constexpr int digitTextureCount = 10;   // "0" .. "9"
    std::array<ofTrueTypeFont, fontCount> fonts;   // font 0 (smallest) .. font 4
    std::array<std::string, labelTextCount> labelTexts{};
    std::array<ofTexture, labelTextureCount> labelTextures;
    std::array<ofTexture, secondTextureCount> secondTextures;
    std::array<ofTexture, digitTextureCount> digitTextures;
    ofRectangle secondTextureSize{};
    float secondLabelX = 0.0f;
    float secondLabelY = 0.0f;
    std::string digitText;  // the last number drawn with the digit textures
    int scoreDigitCount = 0;
    std::array<int, 10> scoreDigits{};  // least significant first
    float scoreDigitsX = 0.0f;
    std::array<int, 10> powersOfTen{};
    std::uint8_t labelRefreshDone = 0;  // label 3 was re-captured since it last changed
    std::uint8_t labelTextureHud = 0;   // draw the HUD from the textures; nothing sets it

private:
    // The letterbox of the design area in a surface of the given size.
    void placeLetterbox(int designWidth, int designHeight, int width, int height);
};
