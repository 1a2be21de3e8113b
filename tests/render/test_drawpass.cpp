/*
 * Checks which letterbox bars the draw pass asks for, using the offsets that graphicsclass
 * computes for a 768 by 480 view on a given screen, in both windowed and fullscreen modes.
 */
#include <gtest/gtest.h>

#include "render/drawpass.h"
#include "render/rendertestsupport.h"

namespace {

struct barcase {
    int width;
    int height;
    bool fullscreen;
    int bars;
    render::letterboxbar first;
    render::letterboxbar second;
};

// Scaled to 1024 wide, the view is 640 high, leaving (768 − 640) / 2 = 64 above and below. Scaled
// to 1080 high, it is 1728 wide, leaving 96 on each side. A 777-wide screen leaves 4.5 per side.
const barcase barTable[] = {
    {1024, 768, false, 0, {}, {}},  // windowed: never, whatever the offsets say
    {1024, 768, true, 2, {0, 0, 1024, 64}, {0, 704, 1024, 64}},
    {1920, 1080, true, 2, {0, 0, 96, 1080}, {1824, 0, 96, 1080}},
    {1920, 1200, true, 0, {}, {}},  // exactly 16:10: both offsets 0
    {777, 480, true, 0, {}, {}},    // an offset below 5 pixels is dropped
};

TEST(LetterboxBars, ByScreenAndMode) {
    scenefixture scene;
    for (const barcase& c : barTable) {
        scene.graphics.computeLetterbox(768, 480, c.width, c.height);
        // Bars depend on scaledMode as well as on the offsets, so both are set for each case.
        scene.graphics.scaledMode = c.fullscreen ? 1 : 0;
        std::array<render::letterboxbar, 2> bars{};
        ASSERT_EQ(render::letterboxBars(scene.graphics, bars), c.bars) << c.width << "x" << c.height;
        if (c.bars == 0) continue;
        const render::letterboxbar expected[2] = {c.first, c.second};
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(bars[k].x, expected[k].x, 1e-3) << c.width << "x" << c.height << " bar " << k;
            EXPECT_NEAR(bars[k].y, expected[k].y, 1e-3) << c.width << "x" << c.height << " bar " << k;
            EXPECT_NEAR(bars[k].width, expected[k].width, 1e-3) << c.width << "x" << c.height << " bar " << k;
            EXPECT_NEAR(bars[k].height, expected[k].height, 1e-3) << c.width << "x" << c.height << " bar " << k;
        }
    }
}

}  // namespace
