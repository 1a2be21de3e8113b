/*
 * Tests for projecting scene points. projectVertices turns each point in game.scenePoints by the
 * level's angles and adds the camera depth (850 in play) plus zoom, tilt and pulse terms to z. It
 * then writes screenX and screenY as the focal length times x or y over that depth, around the
 * centre (384, 240). projectOne makes the table hold exactly one point by setting the shape count
 * to 1 and the player and wall counts to 0. The free-standing angleIndex and the vertex rotations
 * are tested as well.
 */
#include <gtest/gtest.h>

#include <climits>

#include "render/rendertestsupport.h"

namespace {

class Projection : public ::testing::Test {
protected:
    scenefixture scene;
    gameclass& game = scene.game;

    // One scene point alone in the table, projected.
    void projectOne(double x, double y, double z) {
        game.shapePointCount = 1;
        game.playerPointCount = 0;
        game.wallPointCount = 0;
        render::setVertex(game, 0, 1, x, y, z);
        render::projectVertices(game, scene.graphics);
    }
    int screenX() const { return game.scenePoints.screenX[0]; }
    int screenY() const { return game.scenePoints.screenY[0]; }
    double depth() const { return game.scenePoints.z[0]; }
};

// With y = 100 at depth 850: 240 + 100 * 707.017 / 850 = 323.18, which truncates to 323.
TEST_F(Projection, WorkedExampleInPlay) {
    projectOne(0, 100, 0);
    EXPECT_DOUBLE_EQ(depth(), 850.0);
    EXPECT_EQ(screenX(), 384);
    EXPECT_EQ(screenY(), 323);
    EXPECT_EQ(game.scenePointCount, 1);
}

// Profile 4 leaves cameraDepth as it is, and profile 1 sets it to 1300. Profile 6 derives both
// focal lengths from half of 768 and half of screenHeightCopy, each divided by its constant.
TEST_F(Projection, CameraConstantsOfTheProfiles) {
    EXPECT_EQ(game.cameraDepth, 850);
    EXPECT_DOUBLE_EQ(game.focalLengths[0], 665.1074861379998);
    EXPECT_DOUBLE_EQ(game.focalLengths[1], 707.0171784371619);
    game.deviceProfile = 4;  // keeps the depth it has
    render::setCameraConstants(game);
    EXPECT_EQ(game.cameraDepth, 850);
    game.deviceProfile = 1;
    render::setCameraConstants(game);
    EXPECT_EQ(game.cameraDepth, 1300);
    game.deviceProfile = 6;
    game.screenHeightCopy = 480;
    render::setCameraConstants(game);
    EXPECT_DOUBLE_EQ(game.focalLengths[0], 384.0 / 0.5773502899955719);
    EXPECT_DOUBLE_EQ(game.focalLengths[1], 240.0 / 0.3394542643016722);
}

// Each zoom step above 250 adds 4 to the depth: zoom 251 gives 850 + 4, and zoom 320 gives 850 +
// 70 * 4 = 1130.
TEST_F(Projection, ZoomAddsDepthFrom251) {
    const std::pair<int, double> cases[] = {{40, 850.0}, {250, 850.0}, {251, 854.0}, {320, 1130.0}};
    for (const auto& [zoom, expected] : cases) {
        game.zoom = zoom;
        projectOne(0, 0, 0);
        EXPECT_DOUBLE_EQ(depth(), expected) << "zoom " << zoom;
    }
}

TEST_F(Projection, TiltAndDepthPulseMoveTheCamera) {
    game.tilt = 10;
    game.depthPulseOffset = 30;
    // Tilt 10 takes 50 off the depth and the pulse offset adds its 30, so the depth is 830.
    projectOne(0, 0, 0);
    EXPECT_DOUBLE_EQ(depth(), 850.0 - 50.0 + 30.0);
}

TEST_F(Projection, ZeroDepthSumAndPointsBehindTheCamera) {
    // When z plus the camera depth is exactly 0, the depth is replaced by 0.1 so the division can
    // go ahead; x = 1 then lands about 6651 pixels right of the centre.
    projectOne(1, 0, -850);  // depth sum exactly 0
    EXPECT_DOUBLE_EQ(depth(), 0.1);
    EXPECT_EQ(screenX(), static_cast<int>(384.0 + 665.1074861379998 / 0.1));

    // For z = -1000 the depth sum is -150, which is used as +150, so the point is projected as if
    // it were in front of the camera.
    projectOne(100, 100, -1000);  // behind the camera: mirrored in front of it
    EXPECT_DOUBLE_EQ(depth(), 150.0);
    EXPECT_EQ(screenX(), static_cast<int>(384.0 + 100.0 * 665.1074861379998 / 150.0));
    EXPECT_EQ(screenY(), static_cast<int>(240.0 + 100.0 * 707.0171784371619 / 150.0));
}

TEST_F(Projection, PointsRightInFrontOfTheCameraAreClampedNotOverflowed) {
    // The quotient here, about 1.3e10, is clamped to projectedCoordinateLimit with the sign kept.
    // Even 1e300 ends up at the limit, below INT_MAX, so the integer conversion stays in range.
    projectOne(2.0e6, -2.0e6, -850);  // 1.3e10 design units out
    EXPECT_EQ(screenX(), static_cast<int>(render::projectedCoordinateLimit));
    EXPECT_EQ(screenY(), -static_cast<int>(render::projectedCoordinateLimit));
    projectOne(1e300, 0, 0);
    EXPECT_EQ(screenX(), static_cast<int>(render::projectedCoordinateLimit));
    EXPECT_LT(screenX(), INT_MAX);
}

// In the ring state the same point lands exactly 130 pixels lower on screen, and x stays at the
// centre.
TEST_F(Projection, StageSelectShowsEverything130UnitsLower) {
    projectOne(0, 100, 0);
    const int playY = screenY();
    game.levelState = levelstate::ring;
    projectOne(0, 100, 0);
    EXPECT_EQ(screenY(), playY + 130);
    EXPECT_EQ(screenX(), 384);
}

TEST_F(Projection, MenuViewPushesBackAndTilts) {
    game.levelState = levelstate::menus;
    game.zoom = menuZoom;
    projectOne(0, 0, 0);
    // z 1500, turned by -55 degrees about the x axis: z' = 1500 cos 305 = 1500 cos 55.
    const double turnedZ = 1500.0 * game.sincosTables.cosine[305];
    const double turnedY = -1500.0 * game.sincosTables.sine[305];
    EXPECT_DOUBLE_EQ(depth(), turnedZ + 1130.0);
    EXPECT_EQ(screenY(), static_cast<int>(240.0 + turnedY * 707.0171784371619 / (turnedZ + 1130.0)));
}

// In level 1 the angle is the tilt effect plus the spin, -32 + -20 = -52, which is table index
// 308. Level 0 uses only -32, which is index 328.
TEST_F(Projection, SpinArgumentBelowZeroUsesItsTableIndex) {
    // Tilt effect -32 plus spin -20 in level 1: turned by -52 degrees, index 308.
    game.levelState = levelstate::secondLevel;
    game.tiltFxAngle = -32;
    game.spinSpeed = -20;
    projectOne(100, 0, 0);
    const double expectedX = 100.0 * game.sincosTables.cosine[308];
    const double expectedZ = -100.0 * game.sincosTables.sine[308] + 850.0;
    EXPECT_DOUBLE_EQ(game.scenePoints.x[0], expectedX);
    EXPECT_DOUBLE_EQ(depth(), expectedZ);
    // Level 0 ignores the spin speed.
    game.levelState = levelstate::firstLevel;
    projectOne(100, 0, 0);
    EXPECT_DOUBLE_EQ(game.scenePoints.x[0], 100.0 * game.sincosTables.cosine[328]);
}

// angleIndex wraps any int into 0..359. For example -725 becomes -5, which is 355. INT_MIN has
// remainder -128, which gives 232.
TEST(AngleIndex, EveryAngleBecomesATableIndex) {
    const std::pair<int, int> cases[] = {{0, 0},     {359, 359}, {360, 0},   {-1, 359}, {-52, 308},
                                         {-360, 0},  {-361, 359}, {-725, 355}, {725, 5}, {INT_MIN, 232}};
    for (const auto& [angle, index] : cases) EXPECT_EQ(render::angleIndex(angle), index) << angle;
}

TEST_F(Projection, RotationsTurnAboutTheirAxes) {
    // Starting from (10, 20, 30): XZ by 90 gives x = 30 and z = -10. YZ by -270 then uses index
    // 90, giving y = -(-10) = 10 and z = 20.
    render::setVertex(game, 3, 2, 10, 20, 30);
    render::rotateVertexXZ(game, 3, 90);  // x' = z, z' = -x
    EXPECT_NEAR(game.scenePoints.x[3], 30.0, 1e-9);
    EXPECT_NEAR(game.scenePoints.z[3], -10.0, 1e-9);
    EXPECT_DOUBLE_EQ(game.scenePoints.y[3], 20.0);
    render::rotateVertexYZ(game, 3, -270);  // index 90: y' = -z, z' = y
    EXPECT_NEAR(game.scenePoints.y[3], 10.0, 1e-9);
    EXPECT_NEAR(game.scenePoints.z[3], 20.0, 1e-9);
    render::rotateVertexXY(game, 3, -1000);  // far below -360 still lands in the table
    render::moveVertex(game, 3, 1, 1, 1);
    EXPECT_EQ(game.scenePoints.colourIndex[3], 2);
    // Points outside the table are ignored.
    render::setVertex(game, maxScenePoints, 1, 1, 1, 1);
    render::rotateVertexXZ(game, -1, 10);
}

}  // namespace
