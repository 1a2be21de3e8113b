#include <gtest/gtest.h>

#include "render/drawpass.h"
#include "render/rendertestsupport.h"
#include "render/scenegeometry.h"

namespace {

class SceneGeometry : public ::testing::Test {
protected:
    scenefixture scene;
    gameclass& game = scene.game;
    graphicsclass& graphics = scene.graphics;
    const ShapeBatchRender& batch = graphics.batchRenderer;

    void display() { render::prepareDisplayGeometry(game, graphics, scene.trig); }
    int triangles() const { return batch.layerObjectCount(0); }
    std::array<int, 2> vertex(int triangle, int v) const {
        const std::array<float, 2> p = batchVertex(batch, triangle, v);
        return {static_cast<int>(p[0]), static_cast<int>(p[1])};
    }
    std::array<int, 2> projected(int k) const {
        return {game.scenePoints.screenX[static_cast<std::size_t>(k)], game.scenePoints.screenY[static_cast<std::size_t>(k)]};
    }
};

// Six sides: 3 wedges and 6 outline quads, then the walls, then shadow and player.
constexpr int hexagonBackgroundTriangles = 2 * (3 + 6);

TEST_F(SceneGeometry, HexagonCornersWedgesAndOutline) {
    display();
    EXPECT_EQ(game.shapePointCount, 24);
    EXPECT_EQ(game.playerPointCount, 6);
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(projected(j), playViewPoint(60 * j, 40)) << "corner " << j;
        EXPECT_EQ(projected(6 + j), playViewPoint(60 * j, 20000)) << "far point " << j;
        EXPECT_EQ(projected(12 + j), playViewPoint(60 * j, 34)) << "outline inner " << j;
    }
    ASSERT_EQ(triangles(), hexagonBackgroundTriangles + 2);
    // Wedge (1, 2, 8, 7): triangles (1, 2, 7) and (2, 8, 7) in colour 1.
    EXPECT_EQ(vertex(0, 0), playViewPoint(60, 40));
    EXPECT_EQ(vertex(0, 1), playViewPoint(120, 40));
    EXPECT_EQ(vertex(0, 2), playViewPoint(60, 20000));
    EXPECT_EQ(vertex(1, 1), playViewPoint(120, 20000));
    // Wedges between corners 3 and 4, and 5 and 0.
    EXPECT_EQ(vertex(2, 0), playViewPoint(180, 40));
    EXPECT_EQ(vertex(4, 0), playViewPoint(300, 40));
    EXPECT_EQ(vertex(4, 1), playViewPoint(0, 40));
    for (int t = 0; t < 6; ++t) EXPECT_EQ(batchColour(batch, t), scene.shown(1)) << t;
    // Outline quads (18 + j, 19 + j, 13 + j, 12 + j) in colour 2; the last closes the ring.
    EXPECT_EQ(vertex(6, 0), playViewPoint(0, 40));
    EXPECT_EQ(vertex(6, 2), playViewPoint(0, 34));
    EXPECT_EQ(vertex(16, 1), playViewPoint(0, 40));
    for (int t = 6; t < 18; ++t) EXPECT_EQ(batchColour(batch, t), scene.shown(2)) << t;
    // Shadow in colour 5, then the player in colour 7.
    EXPECT_EQ(batchColour(batch, 18), scene.shown(5));
    EXPECT_EQ(batchColour(batch, 19), scene.shown(7));
}

TEST_F(SceneGeometry, PlayerSitsOutsideThePolygonOnItsAngle) {
    game.previousPlayerAngle = 90;
    game.turnMomentum = 0;
    display();
    // Centre at radius 54 to the right; the tip at angle 90, 8 units further out.
    const int s = game.shapePointCount;
    EXPECT_EQ(game.scenePoints.colourIndex[static_cast<std::size_t>(s)], 5);
    EXPECT_EQ(projected(s), playViewPoint(90, 62));
    // The player proper floats 6 units nearer: the same point at depth 844.
    EXPECT_DOUBLE_EQ(game.scenePoints.z[static_cast<std::size_t>(s + 3)], 844.0);
}

TEST_F(SceneGeometry, StripeParitySwapsTheWedgesNotTheWalls) {
    game.sceneVariant = 1;
    scene.setWall(0, 0, 1000, 40);
    game.runTime = 44;
    display();
    const std::array<int, 2> cornerBefore = projected(0);
    const std::array<int, 2> wallBefore = projected(30);
    game.runTime = 45;
    display();
    EXPECT_EQ(cornerBefore, playViewPoint(0, 40));
    EXPECT_EQ(projected(0), playViewPoint(60, 40));  // every ring starts one step later
    EXPECT_EQ(projected(30), wallBefore);
    game.runTime = 90;
    display();
    EXPECT_EQ(projected(0), playViewPoint(0, 40));
}

TEST_F(SceneGeometry, MorphStepAndTheClosingWall) {
    game.morphFraction = 0.5;  // step trunc(360 / 5.5) = 65
    scene.setWall(0, 5, 1000, 40);
    display();
    EXPECT_EQ(projected(5), playViewPoint(325, 40));
    // The wall on the last side runs from 325 to the camera angle plus one degree.
    const int w = game.shapePointCount + game.playerPointCount;
    EXPECT_EQ(projected(w), playViewPoint(325, 240));
    EXPECT_EQ(projected(w + 1), playViewPoint(1, 240));
    ASSERT_EQ(triangles(), hexagonBackgroundTriangles + 2 + 2);
    EXPECT_EQ(vertex(hexagonBackgroundTriangles, 1), playViewPoint(1, 240));
}

TEST_F(SceneGeometry, WallRadiiAndNeighbourOverlap) {
    game.cameraAngle = -30;  // any camera angle walks modulo 360: 330
    scene.setWall(0, 1, 1000, 40);
    display();
    const int w = game.shapePointCount + game.playerPointCount;
    // Side 1 from 330 + 60 = 30 to 91 degrees (one degree of overlap), radii 240 to 248.
    EXPECT_EQ(projected(w + 0), playViewPoint(30, 240));
    EXPECT_EQ(projected(w + 1), playViewPoint(91, 240));
    EXPECT_EQ(projected(w + 2), playViewPoint(91, 248));
    EXPECT_EQ(projected(w + 3), playViewPoint(30, 248));
    // Quad (w, w+1, w+2, w+3) as triangles (w, w+1, w+3) and (w+1, w+2, w+3).
    EXPECT_EQ(vertex(hexagonBackgroundTriangles, 2), playViewPoint(30, 248));
    EXPECT_EQ(vertex(hexagonBackgroundTriangles + 1, 1), playViewPoint(91, 248));
}

TEST_F(SceneGeometry, WallsThatAreNotDrawn) {
    scene.setWall(0, 1, 3500, 40);         // at the view distance
    scene.setWall(1, 1, 1000, 40, false);  // inactive
    scene.setWall(2, 6, 1000, 40);         // a side the hexagon does not have
    scene.setWall(3, eventShrink, 1000, 1);
    scene.setWall(4, -1, 1000, 40);        // no such side
    display();
    EXPECT_EQ(game.wallPointCount, 4 * 5);
    EXPECT_EQ(triangles(), hexagonBackgroundTriangles + 2);
    scene.setWall(0, 1, 3499, 40);
    display();
    EXPECT_EQ(triangles(), hexagonBackgroundTriangles + 2 + 2);
}

TEST_F(SceneGeometry, WallColoursFollowTheSlotAndThePlayersSide) {
    game.previousPlayerAngle = 10;  // side 0
    scene.setWall(0, 1, 1000, 40);
    scene.setWall(1, 1, 1200, 40);
    scene.setWall(2, 0, 1000, 40);
    scene.setWall(3, 0, 1200, 40);
    scene.setWall(4, 3, 1400, 40);
    display();
    const int first = hexagonBackgroundTriangles;
    EXPECT_EQ(batchColour(batch, first + 0), scene.shown(2));
    EXPECT_EQ(batchColour(batch, first + 2), scene.shown(3));
    EXPECT_EQ(batchColour(batch, first + 4), scene.shown(6));
    EXPECT_EQ(batchColour(batch, first + 6), scene.shown(7));
    EXPECT_EQ(batchColour(batch, first + 8), scene.shown(2));  // odd side, even slot
    EXPECT_EQ(batchColour(batch, first + 9), scene.shown(2));
}

TEST_F(SceneGeometry, TriangleHasTheExtraWedgeButNoBackground) {
    game.sides = 3;
    display();
    EXPECT_EQ(game.shapePointCount, 28);
    EXPECT_EQ(game.scenePoints.x[24], game.scenePoints.x[2]);   // corner n - 1
    EXPECT_EQ(game.scenePoints.y[25], game.scenePoints.y[0]);   // corner 0
    EXPECT_EQ(game.scenePoints.x[26], game.scenePoints.x[6]);   // far point 6
    EXPECT_EQ(game.scenePoints.y[27], game.scenePoints.y[8]);   // far point n + 5
    EXPECT_EQ(game.scenePoints.colourIndex[26], 8);
    EXPECT_EQ(triangles(), 2);  // only shadow and player
    EXPECT_EQ(batchColour(batch, 0), scene.shown(5));
}

TEST_F(SceneGeometry, PentagonDrawsTheExtraWedgeInColour8) {
    game.sides = 5;
    display();
    ASSERT_EQ(triangles(), 2 * (2 + 1 + 5) + 2);
    EXPECT_EQ(batchColour(batch, 4), scene.shown(8));
    EXPECT_EQ(vertex(4, 0), projected(24));
    for (int t = 6; t < 16; ++t) EXPECT_EQ(batchColour(batch, t), scene.shown(2));
}

TEST_F(SceneGeometry, SquareHasTwoWedgesAndFourOutlineQuads) {
    game.sides = 4;
    display();
    EXPECT_EQ(triangles(), 2 * (2 + 4) + 2);
    EXPECT_EQ(vertex(2, 0), playViewPoint(270, 40));  // wedge (3, 0, 6, 9)
    EXPECT_EQ(vertex(2, 1), playViewPoint(0, 40));
}

TEST_F(SceneGeometry, BurstAroundThePlayerWhileTheCounterRuns) {
    game.gameOverCounter = 17;  // radii 12 and 4, colour 7 for odd counts
    display();
    EXPECT_EQ(game.playerPointCount, 12);
    const int s = game.shapePointCount;
    EXPECT_EQ(game.scenePoints.colourIndex[static_cast<std::size_t>(s + 6)], 7);
    // Tip angle 0 (player down, no momentum): centre (0, 54), outer burst point 12 further.
    ASSERT_EQ(triangles(), hexagonBackgroundTriangles + 6 + 2);
    for (int t = hexagonBackgroundTriangles; t < hexagonBackgroundTriangles + 6; ++t)
        EXPECT_EQ(batchColour(batch, t), scene.shown(7));
    EXPECT_EQ(vertex(hexagonBackgroundTriangles, 0), playViewPoint(0, 54 + 12));
}

TEST_F(SceneGeometry, FinalSceneBandsComeFromOutside) {
    game.levelState = levelstate::finale;
    game.zoom = playZoom;
    game.viewDistance = 4000;  // let the wall at 3500 be drawn
    scene.setWall(0, 1, 3000, 100);  // band (80, 20): radii 120 to 140
    scene.setWall(1, 2, 3500, 40);   // d5 700: band (0, 0)
    scene.setWall(2, 3, 3300, 100);  // inner 40 not below t5 20: band (20, 20)
    scene.setWall(3, 4, 3450, 100);  // inner 10 below t5 20 -> (0, 10)
    display();
    EXPECT_EQ(game.playerPointCount, 0);
    const int w = game.shapePointCount;
    EXPECT_EQ(projected(w + 0), playViewPoint(60, 120));
    EXPECT_EQ(projected(w + 3), playViewPoint(60, 140));
    EXPECT_EQ(projected(w + 4), playViewPoint(120, 40));
    EXPECT_EQ(projected(w + 7), playViewPoint(120, 40));
    EXPECT_EQ(projected(w + 8), playViewPoint(180, 60));
    EXPECT_EQ(projected(w + 11), playViewPoint(180, 80));
    EXPECT_EQ(projected(w + 12), playViewPoint(240, 40));
    EXPECT_EQ(projected(w + 15), playViewPoint(240, 50));
    // Every wall in its slot colour; no player triangles.
    ASSERT_EQ(triangles(), hexagonBackgroundTriangles + 2 * 4);
    EXPECT_EQ(batchColour(batch, hexagonBackgroundTriangles), scene.shown(2));
    EXPECT_EQ(batchColour(batch, hexagonBackgroundTriangles + 2), scene.shown(3));
}

TEST_F(SceneGeometry, FullWallTableIsDrawnWhole) {
    for (int i = 0; i < maxWalls; ++i) scene.setWall(i, i % 6, 200 + 6 * i, 40);
    game.gameOverCounter = 3;  // the largest player block
    testing::internal::CaptureStderr();
    display();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(game.scenePointCount, 24 + 12 + 4 * maxWalls);
    EXPECT_EQ(graphics.projectedCount, game.scenePointCount);
    EXPECT_EQ(triangles(), hexagonBackgroundTriangles + 2 * maxWalls + 6 + 2);
    // The last slot lands at the end of the tables.
    const int last = 24 + 12 + 4 * (maxWalls - 1);
    EXPECT_EQ(vertex(hexagonBackgroundTriangles + 2 * (maxWalls - 1), 0), projected(last));
}

TEST_F(SceneGeometry, ProjectedPointsCarryTheirBuildColour) {
    game.flashTimer = 3;  // the flash turns every colour white
    display();
    EXPECT_EQ(graphics.projectedPoints[0].red, 255);
    game.flashTimer = 0;
    render::setColourScheme(graphics.colours, 0, true);
    display();
    EXPECT_EQ(graphics.projectedPoints[0].red, scene.shown(1).r);
    EXPECT_EQ(graphics.projectedPoints[12].green, scene.shown(2).g);
    EXPECT_EQ(graphics.projectedCount, 30);
}

TEST_F(SceneGeometry, DisplayPulsesTheScreensWithThePulseCounter) {
    render::setColourScheme(graphics.colours, 0, true);
    game.gameOverCounter = menuViewCounter;
    scene.trig.pulseValue = 62;
    display();
    EXPECT_EQ(game.blendAmount, 193);
    const int a = graphics.colours.paletteA.red[2];
    const int b = graphics.colours.paletteB.red[2];
    EXPECT_EQ(scene.shown(2).r, a + (b - a) * 193 / 255);
    // With the flash running as well the pulse is computed, then replaced by white.
    game.flashTimer = 1;
    display();
    EXPECT_EQ(game.blendAmount, 193);
    EXPECT_EQ(scene.shown(2), (rgb{255, 255, 255}));
}

TEST_F(SceneGeometry, FullscreenTrianglesAreLetterboxed) {
    graphics.computeLetterbox(768, 480, 1024, 768);
    graphics.scaledMode = 1;
    display();
    const std::array<int, 2> p = projected(1);
    const std::array<float, 2> v = batchVertex(batch, 0, 0);
    EXPECT_FLOAT_EQ(v[0], static_cast<float>(p[0] * graphics.letterboxScaleX + graphics.letterboxOffsetX));
    EXPECT_FLOAT_EQ(v[1], static_cast<float>(p[1] * graphics.letterboxScaleY + graphics.letterboxOffsetY));
}

class QuadsAndRankIcon : public SceneGeometry {};

TEST_F(QuadsAndRankIcon, FillQuadSplitsIntoTwoTriangles) {
    graphics.batchRenderer.clearLayers();
    render::fillQuad(game, graphics, 4, 10, 20, 30, 20, 30, 40, 10, 40);
    render::fillQuad(game, graphics, -1, 0, 0, 1, 0, 1, 1, 0, 1);
    ASSERT_EQ(triangles(), 4);
    EXPECT_EQ(vertex(0, 0), (std::array<int, 2>{10, 20}));
    EXPECT_EQ(vertex(0, 1), (std::array<int, 2>{30, 20}));
    EXPECT_EQ(vertex(0, 2), (std::array<int, 2>{10, 40}));  // (p1, p2, p4)
    EXPECT_EQ(vertex(1, 0), (std::array<int, 2>{30, 20}));
    EXPECT_EQ(vertex(1, 1), (std::array<int, 2>{30, 40}));  // (p2, p3, p4)
    EXPECT_EQ(batchColour(batch, 0), scene.shown(4));
    EXPECT_EQ(batchColour(batch, 2), (rgb{0, 0, 0}));
}

TEST_F(QuadsAndRankIcon, FillQuadIntTakesCornersInItsOwnOrder) {
    graphics.batchRenderer.clearLayers();
    // Pairs p1, p4, p2, p3.
    render::fillQuadInt(game, graphics, 1, 2, 7, 8, 3, 4, 5, 6, 2);
    EXPECT_EQ(vertex(0, 0), (std::array<int, 2>{1, 2}));
    EXPECT_EQ(vertex(0, 1), (std::array<int, 2>{3, 4}));
    EXPECT_EQ(vertex(0, 2), (std::array<int, 2>{7, 8}));
    EXPECT_EQ(vertex(1, 1), (std::array<int, 2>{5, 6}));
}

TEST_F(QuadsAndRankIcon, FullscreenQuadsAreScaledInDoublePrecision) {
    graphics.computeLetterbox(768, 480, 1920, 1080);
    graphics.scaledMode = 1;
    graphics.batchRenderer.clearLayers();
    render::fillQuad(game, graphics, 4, 0, 0, 768, 0, 768, 480, 0, 480);
    EXPECT_FLOAT_EQ(batchVertex(batch, 0, 0)[0], 96.0f);
    EXPECT_FLOAT_EQ(batchVertex(batch, 0, 1)[0], 96.0f + 1728.0f);
    EXPECT_FLOAT_EQ(batchVertex(batch, 0, 2)[1], 1080.0f);
}

TEST_F(QuadsAndRankIcon, RankIconShapes) {
    graphics.batchRenderer.clearLayers();
    render::drawRankIcon(game, graphics, 100, 200, 1, 0, 50);  // a bar through (100, 200)
    ASSERT_EQ(triangles(), 2);
    EXPECT_EQ(vertex(0, 0), (std::array<int, 2>{100, 250}));
    EXPECT_EQ(vertex(0, 1), (std::array<int, 2>{104, 249}));  // 5 degrees on: (4.36, 49.8)
    EXPECT_EQ(vertex(1, 1), (std::array<int, 2>{95, 150}));   // 185 degrees: (-4.36, -49.8)
    EXPECT_EQ(vertex(0, 2), (std::array<int, 2>{100, 150}));
    EXPECT_EQ(batchColour(batch, 0), scene.shown(7));

    graphics.batchRenderer.clearLayers();
    render::drawRankIcon(game, graphics, 100, 200, 0, 0, 50);  // a square of radius 12
    EXPECT_EQ(vertex(0, 0), (std::array<int, 2>{100, 212}));
    EXPECT_EQ(vertex(0, 1), (std::array<int, 2>{112, 200}));

    graphics.batchRenderer.clearLayers();
    render::drawRankIcon(game, graphics, 595, 264, 5, -30, 15);  // the six-cornered loading icon
    EXPECT_EQ(triangles(), 2 * 6);
    // Each edge from radius 15 to 15 + 5 (layout position 46).
    EXPECT_EQ(vertex(0, 0), (std::array<int, 2>{static_cast<int>(595 - 7.5), static_cast<int>(264 + 15 * 0.8660254037844387)}));

    graphics.batchRenderer.clearLayers();
    render::drawRankIcon(game, graphics, 0, 0, -1, 0, 10);
    EXPECT_EQ(triangles(), 0);
}

}  // namespace
