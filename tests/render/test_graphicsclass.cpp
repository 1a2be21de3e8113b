/*
 * Tests graphicsclass without opening a window: fitting the 768x480 design picture to a screen or
 * window, the profile layout tables, the projected-point and spare-vertex tables, two flags and
 * the state after construction. computeLetterbox takes the design size and a screen size, records
 * the screen and sets one scale for both axes plus centring offsets. fitPicture then fits the
 * picture again to the window's reported size, or falls back to the screen or the design size, and
 * sets scaledMode. Each test works on a fresh heap-allocated graphicsclass, so no state carries
 * over between cases.
 */
#include <gtest/gtest.h>

#include <memory>

#include "render/graphicsclass.h"

namespace {

// One expected computeLetterbox result for the 768x480 design on a screen of width by height; the
// smaller of the two axis ratios becomes the scale.
struct letterboxcase {
    int width;
    int height;
    double scale;
    double offsetX;
    double offsetY;
};

// Scales are single-precision quotients widened to double; offsets are not rounded.
const letterboxcase letterboxTable[] = {
    {1920, 1080, 2.25, 96.0, 0.0},
    {1366, 768, static_cast<double>(1.6f), (1366.0 - 768.0 * static_cast<double>(1.6f)) * 0.5, 0.0},
    {1024, 768, static_cast<double>(1024.0f / 768.0f), 0.0, (768.0 - 480.0 * static_cast<double>(1024.0f / 768.0f)) * 0.5},
    {1280, 1024, static_cast<double>(1280.0f / 768.0f), 0.0, (1024.0 - 480.0 * static_cast<double>(1280.0f / 768.0f)) * 0.5},
    // Exact 16:10 counts as wider than 1.6 in single precision: fit the height, no bars.
    {1920, 1200, 2.5, 0.0, 0.0},
    {768, 480, 1.0, 0.0, 0.0},
    // Offsets below 5 pixels are dropped; 5 itself stays.
    {777, 480, 1.0, 0.0, 0.0},
    {778, 480, 1.0, 5.0, 0.0},
};

// One scale on both axes, and the offsets.
void expectLetterbox(const graphicsclass& graphics, double scale, double offsetX, double offsetY) {
    // EXPECT_DOUBLE_EQ allows only a few ulps. That is why the table widens single-precision
    // quotients: 1.6f as a double is 1.600000023841858, which is far more than a few ulps from
    // 1.6.
    EXPECT_DOUBLE_EQ(graphics.letterboxScaleX, scale);
    EXPECT_DOUBLE_EQ(graphics.letterboxScaleY, scale);
    EXPECT_DOUBLE_EQ(graphics.letterboxOffsetX, offsetX);
    EXPECT_DOUBLE_EQ(graphics.letterboxOffsetY, offsetY);
}

class LetterboxTable : public ::testing::TestWithParam<letterboxcase> {};

// Worked case 1920x1080: 1920 / 768 = 2.5 and 1080 / 480 = 2.25. The smaller ratio, 2.25, wins, so
// the picture is 1728 wide and offsetX = (1920 - 1728) / 2 = 96.
TEST_P(LetterboxTable, ScaleAndOffsetsForTheScreen) {
    const letterboxcase& c = GetParam();
    auto graphics = std::make_unique<graphicsclass>();
    graphics->initLayoutMetrics(0);
    // initLayoutMetrics(0) supplies the 768x480 design size checked in the LayoutMetrics test.
    graphics->computeLetterbox(graphics->layoutWidth, graphics->layoutHeight, c.width, c.height);
    EXPECT_EQ(graphics->screenWidth, c.width);
    EXPECT_EQ(graphics->screenHeight, c.height);
    // For 777x480 the scale stays 1.0 and the raw offset is (777 - 768) / 2 = 4.5, which is below
    // 5 and becomes 0. For 778x480 the raw offset is exactly 5, which stays.
    expectLetterbox(*graphics, c.scale, c.offsetX, c.offsetY);
}

// Each instance is named by its screen size, such as 1920x1080. The table holds no duplicate
// sizes, so the names stay unique.
INSTANTIATE_TEST_SUITE_P(Screens, LetterboxTable, ::testing::ValuesIn(letterboxTable),
                         [](const ::testing::TestParamInfo<letterboxcase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// For 1366x768: 768 * 1.600000023841858 = 1228.80002, so the offset is 68.59999 and not 68.6. For
// 1024x768 the width wins: 480 * 1.3333334 = 640.00003, giving a top offset of 63.99999. For
// 1280x1024 the float scale 1.6666666 gives 800 minus a little, so the offset is 112.00001.
TEST(Letterbox, PublishedFiguresAreKeptUnrounded) {
    auto graphics = std::make_unique<graphicsclass>();
    graphics->computeLetterbox(768, 480, 1366, 768);
    EXPECT_DOUBLE_EQ(graphics->letterboxScaleX, 1.600000023841858);
    EXPECT_NEAR(graphics->letterboxOffsetX, 68.59999, 1e-5);
    EXPECT_NE(graphics->letterboxOffsetX, 68.6);
    graphics->computeLetterbox(768, 480, 1024, 768);
    EXPECT_NEAR(graphics->letterboxScaleX, 1.3333334, 1e-7);
    EXPECT_NEAR(graphics->letterboxOffsetY, 63.99999, 1e-5);
    graphics->computeLetterbox(768, 480, 1280, 1024);
    EXPECT_NEAR(graphics->letterboxOffsetY, 112.00001, 1e-5);
}

// A zero design size, or a zero screen side, leaves scale 1 and offset 0 rather than dividing by
// zero.
TEST(Letterbox, UnusableSizesDrawUnscaled) {
    auto graphics = std::make_unique<graphicsclass>();
    graphics->computeLetterbox(0, 0, 1920, 1080);  // a profile that sets no design size
    EXPECT_DOUBLE_EQ(graphics->letterboxScaleX, 1.0);
    EXPECT_DOUBLE_EQ(graphics->letterboxOffsetX, 0.0);
    graphics->computeLetterbox(768, 480, 1920, 0);
    EXPECT_DOUBLE_EQ(graphics->letterboxScaleY, 1.0);
    EXPECT_DOUBLE_EQ(graphics->letterboxOffsetY, 0.0);
}

// The picture fits the surface it is drawn into: the window's reported size,
// else the whole screen (fullscreen) or the design size (a window). It is scaled
// fullscreen and in a window kept at another size than the design area.
TEST(Letterbox, PictureFitsTheWindowsRealSize) {
    // surfaceWidth and surfaceHeight are the size that fitPicture is expected to fit into, and
    // scaled is the expected scaledMode.
    const struct {
        bool fullscreen;
        int windowWidth, windowHeight;  // 0: not reported
        int surfaceWidth, surfaceHeight;
        double scale, offsetX, offsetY;
        int scaled;
    } cases[] = {
        {false, 0, 0, 768, 480, 1.0, 0.0, 0.0, 0},                    // a window, before it reports
        {false, 768, 480, 768, 480, 1.0, 0.0, 0.0, 0},                // at the design size
        {true, 0, 0, 1920, 1080, 2.25, 96.0, 0.0, 1},                 // fullscreen, before it reports
        {true, 1920, 1080, 1920, 1080, 2.25, 96.0, 0.0, 1},
        {false, 1920, 1053, 1920, 1053, static_cast<double>(1053.0f / 480.0f),  // maximised under a title bar
         (1920.0 - 768.0 * static_cast<double>(1053.0f / 480.0f)) * 0.5, 0.0, 1},
        {false, 1024, 700, 1024, 700, static_cast<double>(1024.0f / 768.0f), 0.0,
         (700.0 - 480.0 * static_cast<double>(1024.0f / 768.0f)) * 0.5, 1},
        {true, 1024, 768, 1024, 768, static_cast<double>(1024.0f / 768.0f), 0.0,  // another screen than at start-up
         (768.0 - 480.0 * static_cast<double>(1024.0f / 768.0f)) * 0.5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.fullscreen ? "fullscreen " : "window ") << c.windowWidth << "x"
                                          << c.windowHeight);
        auto graphics = std::make_unique<graphicsclass>();
        graphics->initLayoutMetrics(0);
        // The start-up screen is 1920x1080, so a fullscreen window that has not reported its size
        // falls back to 1920x1080. An unreported plain window falls back to 768x480.
        graphics->computeLetterbox(768, 480, 1920, 1080);  // the screen, at start-up
        graphics->windowWidth = c.windowWidth;
        graphics->windowHeight = c.windowHeight;
        // Maximised case: 1053 / 480 = 2.19375 is below 1920 / 768 = 2.5, so the height is fitted
        // and the bars go left and right. For 1024x700 the width ratio of 1.333 is below 1.458, so
        // the bars go top and bottom.
        graphics->fitPicture(c.fullscreen);
        EXPECT_EQ(graphics->surfaceWidth, c.surfaceWidth);
        EXPECT_EQ(graphics->surfaceHeight, c.surfaceHeight);
        expectLetterbox(*graphics, c.scale, c.offsetX, c.offsetY);
        EXPECT_EQ(graphics->scaledMode, c.scaled);
        // fitPicture changes only the surface and the letterbox. The recorded screen stays
        // 1920x1080, even for the fullscreen 1024x768 case.
        EXPECT_EQ(graphics->screenWidth, 1920) << "the screen stays what it is";
        // A repeated call with unchanged inputs returns false.
        EXPECT_FALSE(graphics->fitPicture(c.fullscreen)) << "fitted again: nothing changes";
    }
}

TEST(LayoutMetrics, ProfileZeroSizesFontsAndPositions) {
    auto graphics = std::make_unique<graphicsclass>();
    // The 99 is planted so that the check at the end can show initLayoutMetrics clearing the
    // palettes.
    graphics->colours.paletteA.red[3] = 99;
    graphics->initLayoutMetrics(0);
    EXPECT_EQ(graphics->layoutWidth, 768);
    EXPECT_EQ(graphics->layoutHeight, 480);
    EXPECT_EQ(graphics->centreX, 384);
    EXPECT_EQ(graphics->centreY, 240);
    EXPECT_EQ(graphics->fontSizes, (std::array<int, 5>{12, 25, 38, 51, 58}));
    // One value from each row of the table, the two this subsystem reads, and the zero tail.
    const std::pair<int, int> positions[] = {{0, 30},  {9, 400},  {10, 1},  {19, 55}, {22, 351}, {29, 162},
                                             {39, 124}, {42, 130}, {46, 5},  {49, 22}, {51, 70},  {59, 140},
                                             {60, 230}, {69, 128}, {70, 0},  {99, 0}};
    // Indices 70 and 99 check that the table after the filled rows stays zero.
    for (const auto& [index, value] : positions)
        EXPECT_EQ(graphics->layoutPositions[static_cast<std::size_t>(index)], value) << "position " << index;
    // verticalIndex and horizontalIndex are identity maps, where each entry equals its index.
    EXPECT_EQ(graphics->verticalIndex[0], 0);
    EXPECT_EQ(graphics->verticalIndex[999], 999);
    EXPECT_EQ(graphics->horizontalIndex[480], 480);
    EXPECT_EQ(graphics->colours.paletteA.red[3], 0);  // palettes cleared
    EXPECT_EQ(graphics->resultVoiceDone, 1);
}

// Profile 4, profile 7 and the out-of-range -1 set no sizes, fonts or positions, but the index
// maps are still filled.
TEST(LayoutMetrics, ProfilesWithoutACaseLeaveEverythingZero) {
    for (int profile : {4, 7, -1}) {
        auto graphics = std::make_unique<graphicsclass>();
        graphics->initLayoutMetrics(profile);
        EXPECT_EQ(graphics->layoutWidth, 0) << profile;
        EXPECT_EQ(graphics->layoutHeight, 0) << profile;
        EXPECT_EQ(graphics->fontSizes[4], 0) << profile;
        EXPECT_EQ(graphics->layoutPositions[42], 0) << profile;
        EXPECT_EQ(graphics->verticalIndex[7], 7) << profile;  // the maps are still the identity
    }
}

TEST(ProjectedTable, HoldsEveryWallSlotAndRefusesBeyond) {
    auto graphics = std::make_unique<graphicsclass>();
    for (int k = 0; k < graphicsclass::maxProjectedPoints; ++k)
        ASSERT_TRUE(graphics->appendProjectedPoint(k, -k, 0, 1, 2, 3));
    // After filling every slot the count equals maxProjectedPoints, which is 40 + 4 * 500 = 2040.
    EXPECT_EQ(graphics->projectedCount, 40 + 4 * 500);
    // An append past capacity returns false and leaves both the count and the stored records as
    // they were.
    EXPECT_FALSE(graphics->appendProjectedPoint(1, 1, 0, 1, 1, 1));
    EXPECT_EQ(graphics->projectedCount, graphicsclass::maxProjectedPoints);
    // The last record holds the arguments of the final append: x = 2039 and blue = 3.
    const projectedpoint& last = graphics->projectedPoints[graphicsclass::maxProjectedPoints - 1];
    EXPECT_EQ(last.x, graphicsclass::maxProjectedPoints - 1);
    EXPECT_EQ(last.blue, 3);
    EXPECT_FLOAT_EQ(last.z, 0.0f);

    graphics->appendSpareVertex(4, 5, 6);
    // resetSceneTables zeroes both counts and the stored contents of both tables.
    graphics->resetSceneTables();
    EXPECT_EQ(graphics->projectedCount, 0);
    EXPECT_EQ(graphics->spareCount, 0);
    EXPECT_EQ(graphics->projectedPoints[5].x, 0);
    EXPECT_DOUBLE_EQ(graphics->spareVertices[0].z, 0.0);
    // Index -1 and index maxSpareVertices, one past the end, are both refused with false.
    EXPECT_FALSE(graphics->setProjectedRecord(-1, 1, 1, 0, 1, 1, 1));
    EXPECT_FALSE(graphics->setSpareVertex(graphicsclass::maxSpareVertices, 1, 1, 1));
}

TEST(GraphicsFlags, ResultVoiceAndFinale) {
    auto graphics = std::make_unique<graphicsclass>();
    // setFinaleFlag sets finaleFlag, and clearResultVoiceDone sets resultVoiceDone to 0.
    // setResultVoiceDone then sets resultVoiceDone to 1 and also clears finaleFlag, as the later
    // checks show.
    graphics->setFinaleFlag();
    graphics->clearResultVoiceDone();
    EXPECT_EQ(graphics->finaleFlag, 1);
    EXPECT_EQ(graphics->resultVoiceDone, 0);
    graphics->setResultVoiceDone();
    EXPECT_EQ(graphics->finaleFlag, 0);
    EXPECT_EQ(graphics->resultVoiceDone, 1);
}

// A new object has a batch renderer in triangles mode with one layer of batchTriangles capacity,
// black palettes, no projected points and flashState 0.
TEST(GraphicsConstruction, OneTriangleLayerBatchAndBlackPalettes) {
    auto graphics = std::make_unique<graphicsclass>();
    EXPECT_EQ(graphics->batchRenderer.mode(), ShapeBatchRender::trianglesMode);
    EXPECT_EQ(graphics->batchRenderer.layers(), 1);
    EXPECT_EQ(graphics->batchRenderer.capacityPerLayer(), graphicsclass::batchTriangles);
    EXPECT_EQ(graphics->colours.blendedPalette.red[9], 0);
    EXPECT_EQ(graphics->projectedCount, 0);
    EXPECT_EQ(graphics->colours.flashState, 0);
}

}  // namespace
