// The picture in a window of another size than the design area, fullscreen or
// a window the window manager keeps at its own size (maximised): the whole
// 768x480 picture scaled by one factor and centred, black bars on the rest.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "render/drawpass.h"
#include "render/glwindowsupport.h"
#include "render/rendertestsupport.h"

namespace {

using pixelrgb = std::array<int, 3>;

struct surfacecase {
    int width;
    int height;
    bool fullscreen;
    const char* what;
};

void PrintTo(const surfacecase& c, std::ostream* out) { *out << c.what << " " << c.width << "x" << c.height; }

class ScaledPixels : public ::testing::TestWithParam<surfacecase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(testwindow::open(768, 480)) << testwindow::failure();
    }

    scenefixture scene;

    // Resizes the window, lets the game know its size and draws one display.
    void drawIn(int width, int height, bool fullscreen) {
        glutReshapeWindow(width, height);
        ASSERT_TRUE(testwindow::waitForSize(width, height));
        // Mesa takes the new drawable size at the next buffer swap.
        glutSwapBuffers();
        testwindow::pump(2);
        testwindow::setUpScreen(width, height);
        scene.game.fullscreen = fullscreen ? 1 : 0;
        scene.graphics.windowWidth = width;
        scene.graphics.windowHeight = height;
        scene.graphics.fitPicture(fullscreen);
        render::drawDisplay(scene.game, scene.graphics, scene.trig, nullptr);
    }

    // The whole back buffer, rows from the top.
    static std::vector<pixelrgb> readAll(int width, int height) {
        std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * 3);
        std::vector<pixelrgb> out(static_cast<std::size_t>(width * height));
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        for (int y = 0; y < height; ++y) {
            glReadPixels(0, height - 1 - y, width, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
            for (int x = 0; x < width; ++x) {
                const std::size_t i = static_cast<std::size_t>(x) * 3;
                out[static_cast<std::size_t>(y * width + x)] = {rgb[i], rgb[i + 1], rgb[i + 2]};
            }
        }
        return out;
    }
};

TEST_P(ScaledPixels, WholePictureLetterboxedIntoTheWindow) {
    const surfacecase& c = GetParam();
    scene.graphics.computeLetterbox(768, 480, 1024, 768);  // the screen, at start-up
    scene.setWall(0, 1, 1000, 40);

    // The picture at the design size, to compare with.
    drawIn(768, 480, false);
    ASSERT_EQ(scene.graphics.scaledMode, 0);
    const std::vector<pixelrgb> design = readAll(768, 480);

    drawIn(c.width, c.height, c.fullscreen);
    ASSERT_EQ(scene.graphics.scaledMode, 1);
    const std::vector<pixelrgb> shown = readAll(c.width, c.height);
    const graphicsclass& g = scene.graphics;
    auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y * c.width + x)]; };

    // Every design point whose neighbourhood has one colour shows that colour
    // where the letterbox puts it: the picture is whole, scaled and centred.
    int compared = 0;
    int wrong = 0;
    for (int y = 4; y < 476; y += 6)
        for (int x = 4; x < 764; x += 6) {
            const pixelrgb colour = design[static_cast<std::size_t>(y * 768 + x)];
            bool flat = true;
            for (int dy = -3; dy <= 3 && flat; ++dy)
                for (int dx = -3; dx <= 3 && flat; ++dx)
                    flat = design[static_cast<std::size_t>((y + dy) * 768 + x + dx)] == colour;
            if (!flat) continue;
            ++compared;
            const int sx = static_cast<int>(g.toScreenX(x + 0.5));
            const int sy = static_cast<int>(g.toScreenY(y + 0.5));
            if (at(sx, sy) != colour) ++wrong;
        }
    EXPECT_GT(compared, 5000);
    EXPECT_EQ(wrong, 0) << "of " << compared << " points";

    // Black bars close the rest of the window, on both sides of the picture.
    const int left = static_cast<int>(g.letterboxOffsetX);
    const int top = static_cast<int>(g.letterboxOffsetY);
    const int right = static_cast<int>(g.toScreenX(768.0));
    const int bottom = static_cast<int>(g.toScreenY(480.0));
    EXPECT_TRUE(left > 0 || top > 0) << "this window leaves room for bars";
    int notBlack = 0;
    for (int y = 0; y < c.height; y += 3)
        for (int x = 0; x < c.width; x += 3) {
            const bool inPicture = x >= left && x < right && y >= top && y < bottom;
            if (!inPicture && at(x, y) != pixelrgb{0, 0, 0}) ++notBlack;
        }
    EXPECT_EQ(notBlack, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScaledPixels,
                         ::testing::Values(surfacecase{1024, 768, true, "Fullscreen"},
                                           surfacecase{1024, 700, false, "Maximised"},
                                           surfacecase{900, 480, false, "Wide"}),
                         [](const ::testing::TestParamInfo<surfacecase>& info) { return info.param.what; });

}  // namespace
