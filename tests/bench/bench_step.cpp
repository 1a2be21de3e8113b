// Cost of one game step with a full wall table: the scripted input, the same step
// as the application's stepApp and the display's changes to the game state, as
// the headless simulator runs them. Goal: under 2 microseconds per step.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "../../tools/sim/simulation.h"

namespace {

void fillWallTable(gameclass& game) {
    // Far enough out that no wall reaches the player while the benchmark runs;
    // spread over every side so each collision test scans real candidates.
    for (int k = 0; k < maxWalls; ++k) {
        wallrecord& wall = game.walls[k];
        wall.side = k % 6;
        wall.distance = 1000000000 + k * 10;
        wall.thickness = 200;
        wall.extra = 0;
        wall.active = true;
    }
    game.wallCount = maxWalls;
}

void BM_GameStepFullWallTable(benchmark::State& state) {
    char pattern[] = "/tmp/zvbench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temporary data folder");
        return;
    }
    setenv("XDG_DATA_HOME", pattern, 1);
    ofSeedRandom(1);
    {
        auto app = std::make_unique<zarvivort>();
        zvsim::simulation sim(*app, 1, false, zvsim::botkind::idle);
        sim.start();
        while (app->game.levelState != levelstate::secondLevel || app->game.gameOverCounter != 0) sim.step();
        fillWallTable(app->game);
        // A long benchmark would otherwise run past the long-run phase switch,
        // which clears the table: every so often, outside the timing, the run
        // time goes back and the table is filled again.
        const int startRunTime = app->game.runTime;
        int sinceRefill = 0;
        for (auto _ : state) {
            sim.step();
            benchmark::DoNotOptimize(app->game.wallCount);
            if (++sinceRefill == 1000) {
                state.PauseTiming();
                app->game.runTime = startRunTime;
                fillWallTable(app->game);
                sinceRefill = 0;
                state.ResumeTiming();
            }
        }
        state.counters["walls"] = app->game.wallCount;
        state.counters["steps_per_sec"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}

}  // namespace

BENCHMARK(BM_GameStepFullWallTable);
