/*
 * Draws full frames with drawDisplay into a real 768 by 480 GL test window and reads pixels back.
 * The expected colours come from the scene fixture's blended palette. Each test adjusts the
 * fixture's game state, draws, and probes fixed window points or centroids of projected scene
 * points, so the checks follow the shapes wherever the projection puts them.
 */
#include <gtest/gtest.h>

#include <set>

#include "render/drawpass.h"
#include "render/glwindowsupport.h"
#include "render/rendertestsupport.h"

namespace {

using pixelrgb = std::array<int, 3>;

pixelrgb asPixel(const rgb& c) { return {c.r, c.g, c.b}; }

class DrawPixels : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test opens the window first; if opening fails, the test stops with the reason from
        // testwindow::failure.
        ASSERT_TRUE(testwindow::open(768, 480)) << testwindow::failure();
        testwindow::setUpScreen(768, 480);
    }

    scenefixture scene;
    gameclass& game = scene.game;
    graphicsclass& graphics = scene.graphics;

    void draw() { render::drawDisplay(game, graphics, scene.trig, nullptr); }

    // Centroid of projected scene points, as a window pixel.
    std::array<int, 2> centroid(std::initializer_list<int> points) const {
        // Averages screenX and screenY of the listed points and truncates toward zero; for a
        // convex quad the result lies inside it.
        double x = 0.0;
        double y = 0.0;
        for (int k : points) {
            x += game.scenePoints.screenX[static_cast<std::size_t>(k)];
            y += game.scenePoints.screenY[static_cast<std::size_t>(k)];
        }
        return {static_cast<int>(x / points.size()), static_cast<int>(y / points.size())};
    }
    pixelrgb at(const std::array<int, 2>& p) const { return testwindow::pixel(p[0], p[1]); }
};

TEST_F(DrawPixels, SceneShowsTheSchemesColours) {
    scene.setWall(0, 1, 1000, 40);  // side 1, away from the player: colour 2
    draw();
    // Player points follow the shape points and wall points follow the player's, so s and w are
    // the first player index and the first wall index.
    const int s = game.shapePointCount;
    const int w = s + game.playerPointCount;
    EXPECT_EQ(testwindow::pixel(384, 240), asPixel(scene.shown(0))) << "inside the polygon";
    EXPECT_EQ(testwindow::pixel(700, 240), asPixel(scene.shown(1))) << "wedge between corners 1 and 2";
    // Not every wedge is drawn: the probes between corners 0 and 1 and between corners 4 and 5
    // must show colour 0.
    EXPECT_EQ(testwindow::pixel(459, 370), asPixel(scene.shown(0))) << "the undrawn wedge between corners 0 and 1";
    EXPECT_EQ(testwindow::pixel(80, 240), asPixel(scene.shown(0))) << "the undrawn wedge between corners 4 and 5";
    EXPECT_EQ(testwindow::pixel(325, 132), asPixel(scene.shown(1))) << "wedge between corners 3 and 4";
    EXPECT_EQ(at(centroid({18, 19, 13, 12})), asPixel(scene.shown(2))) << "outline";
    EXPECT_EQ(at(centroid({s + 3, s + 4, s + 5})), asPixel(scene.shown(7))) << "player";
    EXPECT_EQ(at(centroid({w, w + 1, w + 2, w + 3})), asPixel(scene.shown(2))) << "wall";
}

TEST_F(DrawPixels, MenuViewInTheMenuColours) {
    render::setColourScheme(graphics.colours, 100, true);
    game.levelState = levelstate::menus;
    game.zoom = menuZoom;
    game.gameOverCounter = menuViewCounter;
    // With pulseValue 0 the draw pass blends at 255, so palette B is shown; the first check
    // confirms this through blendAmount.
    scene.trig.pulseValue = 0;  // blend 255: palette B
    draw();
    EXPECT_EQ(game.blendAmount, 255);
    // The tilted view looks across the wedges fanning out from the polygon: a row
    // through the middle shows the menu scheme's two background colours and nothing else.
    std::set<pixelrgb> seen;
    for (int x = 0; x < 768; x += 4) seen.insert(testwindow::pixel(x, 240));
    EXPECT_EQ(seen, (std::set<pixelrgb>{{38, 38, 38}, {48, 48, 48}}));
}

TEST_F(DrawPixels, WhiteFlashShowsAWhiteWindow) {
    scene.setWall(0, 1, 1000, 40);
    game.flashTimer = 5;
    // With flashTimer 5, every probe, including the corners and the centre, must read white.
    draw();
    const pixelrgb white{255, 255, 255};
    for (const auto& p : {std::array<int, 2>{0, 0}, {767, 479}, {384, 240}, {700, 240}, {409, 240}, {384, 285}})
        EXPECT_EQ(at(p), white) << p[0] << ", " << p[1];
    // The scene's triangles went into the batch but were never flushed.
    EXPECT_GT(graphics.batchRenderer.layerObjectCount(0), 0);
}

TEST_F(DrawPixels, FinalSceneDuringAFlashIsWhiteOnWhite) {
    game.levelState = levelstate::finale;
    game.flashTimer = 2;
    draw();
    EXPECT_EQ(testwindow::pixel(700, 240), (pixelrgb{255, 255, 255}));
    EXPECT_EQ(testwindow::pixel(384, 240), (pixelrgb{255, 255, 255}));
}

// drawDisplay must draw the scheme's colours whatever texture and blend state the caller left, and
// it must give that state back.
TEST_F(DrawPixels, TexturingAndBlendingLeftOnDoNotTintTheScene) {
    // A bound black texture would turn every modulated triangle black.
    GLuint black = 0;
    const unsigned char texel[4] = {0, 0, 0, 255};
    glGenTextures(1, &black);
    glBindTexture(GL_TEXTURE_2D, black);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    draw();
    EXPECT_EQ(testwindow::pixel(700, 240), asPixel(scene.shown(1))) << "texturing left on";

    // Blending that keeps the destination would leave only the clear colour.
    glEnable(GL_BLEND);
    // GL_ZERO with GL_ONE keeps only what is already in the framebuffer.
    glBlendFunc(GL_ZERO, GL_ONE);
    draw();
    EXPECT_EQ(testwindow::pixel(700, 240), asPixel(scene.shown(1))) << "blending left on";
    // The caller's state comes back after the flush.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &black);
}

TEST_F(DrawPixels, WindowedDisplayDrawsNoBars) {
    // The offsets for this screen are not zero, yet with fullscreen 0, points near the top and
    // bottom edges must still show scene colours rather than bars.
    graphics.computeLetterbox(768, 480, 1024, 768);  // offsets describe the whole screen
    game.fullscreen = 0;
    draw();
    EXPECT_EQ(testwindow::pixel(700, 10), asPixel(scene.shown(0)));
    EXPECT_EQ(testwindow::pixel(70, 470), asPixel(scene.shown(1)));
}

}  // namespace
