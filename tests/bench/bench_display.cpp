// CPU work of one display with every wall slot in view: the palette overrides,
// building the scene, the projection, the projected table and the batch filled
// with the scene's triangles. Goal: well under 50 microseconds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "game/gameclass.h"
#include "render/colourschemes.h"
#include "render/drawpass.h"
#include "render/graphicsclass.h"
#include "render/projection.h"
#include "render/trigtables.h"

namespace {

struct displaysetup {
    std::unique_ptr<gameclass> game;
    std::unique_ptr<graphicsclass> graphics = std::make_unique<graphicsclass>();
    trigtabledata trig;

    explicit displaysetup(int levelState) {
        // Save files of the game object go to a throwaway folder.
        char folder[] = "/tmp/zv-bench-XXXXXX";
        if (::mkdtemp(folder) != nullptr) ::setenv("XDG_DATA_HOME", folder, 1);
        game = std::make_unique<gameclass>();
        render::buildTrigTables(trig);
        graphics->initLayoutMetrics(0);
        render::setColourScheme(graphics->colours, 0, true);
        render::setCameraConstants(*game);
        game->levelState = levelState;
        game->zoom = playZoom;
        game->gameOverCounter = 7;  // burst and pulse: the most work per display
        game->tilt = 12;
        game->tiltFxAngle = -20;
        game->spinSpeed = 3;
        for (int i = 0; i < maxWalls; ++i) {
            wallrecord& wall = game->walls[static_cast<std::size_t>(i)];
            wall.side = i % 6;
            wall.distance = 200 + 6 * i;
            wall.thickness = 40;
            wall.active = true;
        }
        game->wallCount = maxWalls;
    }
};

void BM_DisplayFullWallTable(benchmark::State& state) {
    displaysetup setup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        setup.game->cameraAngle = (setup.game->cameraAngle + 1) % 360;
        render::prepareDisplayGeometry(*setup.game, *setup.graphics, setup.trig);
        benchmark::DoNotOptimize(setup.graphics->batchRenderer.vertexData());
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = setup.graphics->batchRenderer.layerObjectCount(0);
}
// Play (level 1, spinning) and the menu view.
BENCHMARK(BM_DisplayFullWallTable)->Arg(1)->Arg(-1)->Unit(benchmark::kMicrosecond);

}  // namespace
