/*
 * Tests a batch that stores shapes in fixed slices of one vertex array (three floats per vertex)
 * and one colour array (four bytes per vertex), with one slice per layer. initBatch(vertices per
 * object, objects per layer, layers) must run before any add call, and layer k's slice starts at
 * object k times the per-layer capacity. Each add call returns false and writes one RENDER ERROR
 * line to stderr for a bogus layer, a shape that doesn't match the batch's mode, or a full layer.
 * clearLayers resets the counts so slots are used again from the start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render/shapebatchrender.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Shared corner points with z 0; their distinct x values show in the vertex array which point
// landed where.
const shapepoint a{1.0f, 2.0f, 0.0f};
const shapepoint b{3.0f, 4.0f, 0.0f};
const shapepoint c{5.0f, 6.0f, 0.0f};

// The game's renderer: triangles, 1000 objects, one layer.
std::unique_ptr<ShapeBatchRender> gameRenderer() {
    auto batch = std::make_unique<ShapeBatchRender>();
    // Three vertices per object is triangle mode; WrongModeIsRefused uses 2 for lines.
    batch->initBatch(3, 1000, 1);
    return batch;
}

TEST(ShapeBatchRender, InitialState) {
    auto batch = gameRenderer();
    EXPECT_EQ(batch->color().r, 255);
    EXPECT_EQ(batch->color().a, 255);
    EXPECT_EQ(batch->lineWidthOf(0), 1);
    // The default circle table holds 22 unit points, the first at angle 0, so point 0 is (1, 0).
    EXPECT_EQ(batch->circlePointCount(), 22);
    EXPECT_EQ(batch->circlePoint(0)[0], 1.0f);
    EXPECT_EQ(batch->circlePoint(0)[1], 0.0f);
    EXPECT_TRUE(batch->clientStateManaged());
    EXPECT_EQ(batch->layerObjectCount(0), 0);
}

TEST(ShapeBatchRender, TriangleStoresPointsAndCurrentColourLowBytes) {
    auto batch = gameRenderer();
    batch->setColor(10, 20, 300, 255);  // 300 keeps its low eight bits: 44
    ASSERT_TRUE(batch->addTriangle(0, a, b, c));
    // This overload takes the three points, then one RGBA colour per vertex, with the layer last.
    ASSERT_TRUE(batch->addTriangle({7, 8, 9}, {1, 1, 1}, {2, 2, 2}, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, 0));
    EXPECT_EQ(batch->layerObjectCount(0), 2);
    const float* v = batch->vertexData();
    EXPECT_EQ(v[0], 1.0f);
    // Float 4 is the y of vertex 1 (point b) and float 6 the x of vertex 2 (point c).
    EXPECT_EQ(v[4], 4.0f);
    EXPECT_EQ(v[6], 5.0f);
    EXPECT_EQ(v[9], 7.0f);  // second triangle starts at vertex 3
    const std::uint8_t* col = batch->colorData();
    EXPECT_EQ(col[0], 10);
    // Byte 2 is vertex 0's blue and byte 11 vertex 2's alpha; bytes 12 to 23 hold the second
    // triangle's three colours.
    EXPECT_EQ(col[2], 44);
    EXPECT_EQ(col[11], 255);
    EXPECT_EQ(col[12], 1);   // per-vertex colours of the second triangle
    EXPECT_EQ(col[23], 12);
}

TEST(ShapeBatchRender, LayerHoldsItsCapacityThenRefusesWithOneLineEach) {
    auto batch = gameRenderer();
    CaptureStderr();
    // Exactly 1000 triangles fit, and none of them prints anything.
    for (int k = 0; k < 1000; ++k) ASSERT_TRUE(batch->addTriangle(0, a, b, c));
    EXPECT_EQ(GetCapturedStderr(), "");
    CaptureStderr();
    EXPECT_FALSE(batch->addTriangle(0, a, b, c));
    EXPECT_FALSE(batch->addTriangle(0, a, b, c));
    const std::string line = "RENDER ERROR: Layer 0 over allocated! Max 1000 objects per layer!\n";
    EXPECT_EQ(GetCapturedStderr(), line + line);
    EXPECT_EQ(batch->layerObjectCount(0), 1000);

    // Only the counts are reset; adding c first makes float 0 read 5 instead of a's 1, which shows
    // the slot was written again.
    batch->clearLayers();
    EXPECT_EQ(batch->layerObjectCount(0), 0);
    EXPECT_TRUE(batch->addTriangle(0, c, b, a));
    EXPECT_EQ(batch->vertexData()[0], 5.0f);  // the next display starts again at slot 0
}

TEST(ShapeBatchRender, BogusLayersAreRefused) {
    auto batch = gameRenderer();
    CaptureStderr();
    EXPECT_FALSE(batch->addTriangle(1, a, b, c));
    // Negative indexes are refused as well as ones at or past the layer count, and addRect runs
    // the same check.
    EXPECT_FALSE(batch->addTriangle(-1, a, b, c));
    EXPECT_FALSE(batch->addRect(3, 0, 0, 0, 1, 1));
    EXPECT_EQ(GetCapturedStderr(),
              "RENDER ERROR: Bogus layer '1'! Only 1 layers compiled!\n"
              "RENDER ERROR: Bogus layer '-1'! Only 1 layers compiled!\n"
              "RENDER ERROR: Bogus layer '3'! Only 1 layers compiled!\n");
    EXPECT_EQ(batch->layerObjectCount(0), 0);
}

TEST(ShapeBatchRender, WrongModeIsRefused) {
    auto triangles = gameRenderer();
    auto lines = std::make_unique<ShapeBatchRender>();
    lines->initBatch(2, 10, 2);
    CaptureStderr();
    EXPECT_FALSE(triangles->addLine(0, a, b));
    EXPECT_FALSE(lines->addTriangle(0, a, b, c));
    EXPECT_EQ(GetCapturedStderr(),
              "RENDER ERROR: Could not add line to ShapeBatchRender set up for triangles!\n"
              "RENDER ERROR: Could not add triangle to ShapeBatchRender set up for lines!\n");
    EXPECT_TRUE(lines->addLine(1, a, b));
    EXPECT_EQ(lines->layerObjectCount(1), 1);
    // Layer 1 starts at object 10: vertex 20, float 60.
    EXPECT_EQ(lines->vertexData()[60], 1.0f);
}

TEST(ShapeBatchRender, RectanglesNeedMoreThanTheirObjectsFree) {
    auto batch = std::make_unique<ShapeBatchRender>();
    batch->initBatch(3, 5, 1);
    // Arguments are layer, x, y, z, width and height; the rectangle fills two triangle slots, six
    // vertices.
    EXPECT_TRUE(batch->addRect(0, 10, 20, 0, 30, 40));  // slots 0, 1
    EXPECT_EQ(batch->layerObjectCount(0), 2);
    // Float 3 is vertex 1's x: 10 + 30.
    EXPECT_EQ(batch->vertexData()[3], 40.0f);  // second vertex at (x + w, y)
    // Float 16 is vertex 5's y: 20 + 40.
    EXPECT_EQ(batch->vertexData()[16], 60.0f); // last vertex at (x + w, y + h)
    batch->addTriangle(0, a, b, c);            // three used, exactly two free
    CaptureStderr();
    // The two free slots would hold a rectangle, yet it is refused and the count stays 3, so
    // addRect asks for more free slots than it fills.
    EXPECT_FALSE(batch->addRect(0, 0, 0, 0, 1, 1));
    EXPECT_EQ(GetCapturedStderr(),
              "RENDER ERROR: Layer 0 over allocated! Max 5 objects per layer! Ran out during rect addition\n");
    EXPECT_EQ(batch->layerObjectCount(0), 3);
}

TEST(ShapeBatchRender, CircleFillsUntilTheLayerRunsOut) {
    auto batch = std::make_unique<ShapeBatchRender>();
    batch->initBatch(3, 30, 1);
    // The circle becomes one triangle per table point. Vertex 0 lies 10 right of the centre, half
    // the last argument, and float 6 is vertex 2's x, the centre itself.
    EXPECT_TRUE(batch->addCircle(0, 100, 100, 0, 20));
    EXPECT_EQ(batch->layerObjectCount(0), 22);
    // Triangle 0 joins point 0, point 21 and the centre.
    EXPECT_EQ(batch->vertexData()[0], 110.0f);
    EXPECT_EQ(batch->vertexData()[6], 100.0f);
    CaptureStderr();
    // Only 8 of 30 slots remain for the 22 triangles this circle needs; those 8 are filled before
    // the error.
    EXPECT_FALSE(batch->addCircle(0, 0, 0, 0, 4));
    EXPECT_EQ(GetCapturedStderr(),
              "RENDER ERROR: Layer 0 over allocated! Max 30 objects per layer! Ran out during circle addition\n");
    EXPECT_EQ(batch->layerObjectCount(0), 30);  // the objects added before running out stay
}

TEST(ShapeBatchRender, CircleResolutionLimits) {
    auto batch = gameRenderer();
    // Resolutions 1 and 0 leave the table as it was, and 22 rebuilds it with the same values.
    batch->setCircleResolution(1);
    batch->setCircleResolution(0);
    EXPECT_EQ(batch->circlePointCount(), 22);
    const float before = batch->circlePoint(5)[0];
    batch->setCircleResolution(22);
    EXPECT_EQ(batch->circlePoint(5)[0], before);
    // Requests above 1024 are capped at 1024.
    batch->setCircleResolution(5000);
    EXPECT_EQ(batch->circlePointCount(), 1024);
    // Point i lies at angle 2πi/n, so with four points point 1 is (0, 1) and point 2 is (-1, 0).
    batch->setCircleResolution(4);
    EXPECT_NEAR(batch->circlePoint(1)[0], 0.0f, 1e-6f);
    EXPECT_NEAR(batch->circlePoint(1)[1], 1.0f, 1e-6f);
    EXPECT_NEAR(batch->circlePoint(2)[0], -1.0f, 1e-6f);
}

TEST(ShapeBatchRender, LineWidthsAndReleasedBuffers) {
    auto batch = std::make_unique<ShapeBatchRender>();
    batch->initBatch(2, 4, 2);
    // Widths are kept per layer; layer 0 keeps the default 1.
    batch->setLineWidth(1, 3);
    EXPECT_EQ(batch->lineWidthOf(0), 1);
    EXPECT_EQ(batch->lineWidthOf(1), 3);
    batch->setClientStateManaged(false);
    EXPECT_FALSE(batch->clientStateManaged());
    // After release, add calls see layer 0 as past the end and report it as bogus.
    batch->releaseBuffers();
    CaptureStderr();
    EXPECT_FALSE(batch->addLine(0, a, b));  // nothing to store into any more
    EXPECT_NE(GetCapturedStderr().find("Bogus layer '0'"), std::string::npos);
}

}  // namespace
