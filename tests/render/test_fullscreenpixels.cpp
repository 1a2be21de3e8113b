#include <gtest/gtest.h>

#include "render/drawpass.h"
#include "render/glwindowsupport.h"
#include "render/rendertestsupport.h"

namespace {

using pixelrgb = std::array<int, 3>;

// Fullscreen on a 1024x768 screen: the design area is scaled by 4/3 and centred
// with black bars of 64 pixels above and below.
TEST(FullscreenPixels, LetterboxBarsAreBlackAndTheSceneLiesBetween) {
    if (!testwindow::open(768, 480)) GTEST_SKIP() << "no display to open a window on";
    if (glutGet(GLUT_SCREEN_WIDTH) != 1024 || glutGet(GLUT_SCREEN_HEIGHT) != 768)
        GTEST_SKIP() << "needs a 1024x768 screen";
    glutFullScreen();
    ASSERT_TRUE(testwindow::waitForSize(1024, 768));
    // Mesa takes the new drawable size at the next buffer swap.
    glutSwapBuffers();
    testwindow::pump(2);
    testwindow::setUpScreen(1024, 768);

    scenefixture scene;
    // The screen's own size, as the window reports it to the game.
    scene.graphics.computeLetterbox(768, 480, glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
    ASSERT_EQ(scene.graphics.screenWidth, 1024);
    ASSERT_NEAR(scene.graphics.letterboxOffsetY, 64.0, 1e-4);
    scene.game.fullscreen = 1;
    render::drawDisplay(scene.game, scene.graphics, scene.trig, nullptr);

    const pixelrgb black{0, 0, 0};
    for (int y : {0, 10, 63, 704, 740, 767})
        for (int x : {0, 512, 1023}) EXPECT_EQ(testwindow::pixel(x, y), black) << x << ", " << y;
    const rgb clearColour = scene.shown(0);
    const rgb wedgeColour = scene.shown(1);
    EXPECT_EQ(testwindow::pixel(900, 100), (pixelrgb{clearColour.r, clearColour.g, clearColour.b}));
    EXPECT_EQ(testwindow::pixel(900, 384), (pixelrgb{wedgeColour.r, wedgeColour.g, wedgeColour.b}));
    EXPECT_EQ(testwindow::pixel(600, 66), (pixelrgb{clearColour.r, clearColour.g, clearColour.b}));
    EXPECT_EQ(testwindow::pixel(100, 700), (pixelrgb{wedgeColour.r, wedgeColour.g, wedgeColour.b}));
}

}  // namespace
