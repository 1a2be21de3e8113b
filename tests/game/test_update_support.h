#pragma once
// Shared set-up of the game-step tests: an application object started as the
// game starts it, without a window, on a temporary data folder, with no
// leaderboard traffic, and sound players that only record which effects and
// tracks were started.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/zarvivort.h"
#include "game/scripteddraws.h"

namespace zvtest {

// Remembers, in order, the file name (without folder and extension) of every
// sound started.
class recordingplayer : public ofBaseSoundPlayer {
public:
    explicit recordingplayer(std::shared_ptr<std::vector<std::string>> sharedLog) : log(std::move(sharedLog)) {}
    bool openSound(const std::string& path, bool) override {
        name = std::filesystem::path(path).stem().string();
        return true;
    }
    void releaseSound() override {}
    void startPlayback() override { log->push_back(name); }
    void haltPlayback() override {}
    void applyVolume(float) override {}
    void applyPan(float) override {}
    void applyPitch(float) override {}
    void holdPlayback(bool) override {}
    void applyLooping(bool) override {}
    void allowOverlap(bool) override {}
    void seekFraction(float) override {}
    void seekMillis(int32_t) override {}
    float tellFraction() override { return 0.0f; }
    int32_t tellMillis() override { return 0; }
    bool isAudible() override { return false; }
    float readPitch() override { return 1.0f; }
    float readPan() override { return 0.0f; }
    bool hasSound() override { return true; }
    float readVolume() override { return 1.0f; }

private:
    std::shared_ptr<std::vector<std::string>> log;
    std::string name;
};

class gamefixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zvtest-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        sounds = std::make_shared<std::vector<std::string>>();
        auto log = sounds;
        app = std::make_unique<zarvivort>(platformcalls{}, [log](const std::shared_ptr<ofMasterVolume>&) {
            return std::make_shared<recordingplayer>(log);
        });
        app->game.scoreClient.stop();  // requests stay queued: countable, never sent
        app->startApp();
        game().tutorialFlag = 1;
    }
    void TearDown() override {
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    gameclass& game() { return app->game; }

    // A level being played, alive, in the play view.
    void playing(int level, bool hyper = false) {
        gameclass& g = game();
        g.levelState = level;
        g.hyperMode = hyper ? 1 : 0;
        g.gameOverCounter = 0;
        g.zoom = 40;
        g.wallDrift = 10;
        g.nextPatternDelay = 1000;
        g.playerAngle = 30;
        g.previousPlayerAngle = 30;
        app->graphics.clearResultVoiceDone();  // as every run start does
        sounds->clear();
    }

    int countSound(const std::string& name) const {
        return static_cast<int>(std::count(sounds->begin(), sounds->end(), name));
    }

    std::size_t queuedRequests() { return app->game.scoreClient.formPoster.queuedForms(); }

    std::string folder;
    std::unique_ptr<zarvivort> app;
    std::shared_ptr<std::vector<std::string>> sounds;
};

// A table of cases, each run on a fresh game; a case's row names it by its
// `name` (letters and digits only, as test names must be).
template <typename row>
class gamecases : public gamefixture, public ::testing::WithParamInterface<row> {};

struct casename {
    template <typename row>
    std::string operator()(const ::testing::TestParamInfo<row>& info) const {
        return info.param.name;
    }
};

// Puts one live wall into the table at a slot of the test's choosing.
inline void placeWall(gameclass& game, int slot, int side, int distance, int thickness) {
    game.walls[slot].side = side;
    game.walls[slot].distance = distance;
    game.walls[slot].thickness = thickness;
    game.walls[slot].active = true;
    game.wallCount = std::max(game.wallCount, slot + 1);
}

inline int liveWalls(const gameclass& game) {
    int count = 0;
    for (int k = 0; k < game.wallCount; ++k) count += game.walls[k].active ? 1 : 0;
    return count;
}

}  // namespace zvtest
