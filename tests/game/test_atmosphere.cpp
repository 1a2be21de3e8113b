// The music pulse of the centre polygon and each level's atmosphere (tilt,
// colour stages, level 2's later phase), through the real game step.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/gameupdate.h"
#include "game/test_update_support.h"
#include "game/tutorial.h"
#include "game/walltable.h"
#include "render/colourschemes.h"

using zvtest::gamefixture;
using zvtest::liveWalls;
using zvtest::scripteddraws;

namespace {

// A music player whose play position the test sets.
class positionplayer : public zvtest::recordingplayer {
public:
    positionplayer(std::shared_ptr<std::vector<std::string>> log, std::shared_ptr<int32_t> positionMs)
        : recordingplayer(std::move(log)), position(std::move(positionMs)) {}
    int32_t tellMillis() override { return *position; }

private:
    std::shared_ptr<int32_t> position;
};

}  // namespace

class AtmosphereTest : public gamefixture {
protected:
    void SetUp() override {
        gamefixture::SetUp();
        app->sound.musicPlayers[1].setPlayer(std::make_shared<positionplayer>(sounds, position));
    }

    void step() { game::updateGame(*app, draws); }
    colourschemestate& colours() { return app->graphics.colours; }

    std::shared_ptr<int32_t> position = std::make_shared<int32_t>(0);
    scripteddraws draws;
};

TEST_F(AtmosphereTest, PulseFollowsTheTableAtThePlayPosition) {
    struct row {
        const char* what;
        int levelState;
        int wallFreeze;
        bool trackPlays;
        int32_t positionMs;
        int tableIndex;  // where the value is put
        int tableValue;
        int beatBefore;
        int expectedBeat;
        int expectedPulse;  // steady value after a few steps from 0
    };
    const row rows[] = {
        {"level 0", levelstate::firstLevel, 0, true, 1000, 60, 40, 0, 40, 19},
        {"level 0 negative", levelstate::firstLevel, 0, true, 1000, 60, -41, 0, -41, 19},
        {"level 1 odd value", levelstate::secondLevel, 0, true, 1000, 60, 41, 0, 41, 19},
        {"position within a sixtieth", levelstate::secondLevel, 0, true, 999, 59, 30, 0, 30, 14},
        {"position rounded down", levelstate::secondLevel, 0, true, 1017, 61, 30, 0, 30, 14},
        {"level 2 a third", levelstate::thirdLevel, 0, true, 1000, 60, 40, 0, 40, 12},
        {"level 2 negative", levelstate::thirdLevel, 0, true, 1000, 60, -40, 0, -40, 12},
        {"level 2 frozen", levelstate::thirdLevel, 5, true, 1000, 60, 40, 0, 60, 19},
        {"ring", levelstate::ring, 0, true, 1000, 60, 40, 0, 120, 59},
        {"past the table's end", levelstate::firstLevel, 0, true, 600000, beatTableSize - 1, 50, 0, 50, 24},
        {"longest position", levelstate::firstLevel, 0, true, INT32_MAX, beatTableSize - 1, 50, 0, 50, 24},
        {"negative position", levelstate::firstLevel, 0, true, -5, 0, 22, 0, 22, 10},
        {"no track keeps the last value", levelstate::firstLevel, 0, false, 1000, 60, 40, 30, 30, 14},
        {"target 1", levelstate::firstLevel, 0, true, 1000, 60, 2, 0, 2, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        playing(isLevel(r.levelState) ? r.levelState : levelstate::firstLevel);
        gameclass& g = game();
        g.levelState = r.levelState;
        g.beatValue = r.beatBefore;
        app->sound.beatTable.fill(0);
        app->sound.beatTable[r.tableIndex] = r.tableValue;
        app->sound.currentMusic = r.trackPlays ? 1 : -1;
        *position = r.positionMs;
        for (int k = 0; k < 4; ++k) {
            g.wallFreeze = r.wallFreeze;
            g.beatPulse = 0;
            game::musicPulse(g, app->sound);
            EXPECT_EQ(g.beatValue, r.expectedBeat);
            EXPECT_EQ(g.beatPulse, r.expectedPulse);
        }
        // A steady value holds the pulse one below the target.
        game::musicPulse(g, app->sound);
        EXPECT_EQ(g.beatPulse, r.expectedPulse);
    }
}

// Jumps out with each beat, sinks back by 2 a step, never below 0.
TEST_F(AtmosphereTest, PulseSinksBackByTwo) {
    gameclass& g = game();
    playing(0);
    app->sound.currentMusic = -1;
    g.beatValue = 0;
    g.beatPulse = 12;
    std::vector<int> seen;
    for (int k = 0; k < 8; ++k) {
        game::musicPulse(g, app->sound);
        seen.push_back(g.beatPulse);
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 8, 6, 4, 2, 0, 0, 0}));
    g.beatPulse = 3;
    game::musicPulse(g, app->sound);
    EXPECT_EQ(g.beatPulse, 1);
    game::musicPulse(g, app->sound);
    EXPECT_EQ(g.beatPulse, 0);
    g.beatValue = 50;  // a beat: out to 24 at once
    g.beatPulse = 5;
    game::musicPulse(g, app->sound);
    EXPECT_EQ(g.beatPulse, 24);
}

// Through the whole step: the pulse reads the table of the playing track.
TEST_F(AtmosphereTest, PulseInTheGameStep) {
    playing(0);
    gameclass& g = game();
    app->sound.beatTable.fill(0);
    app->sound.beatTable[120] = 36;
    app->sound.currentMusic = 1;
    *position = 2000;
    g.beatPulse = 0;
    step();
    EXPECT_EQ(g.beatValue, 36);
    EXPECT_EQ(g.beatPulse, 17);
}

// The camera tilts a degree a step to the level's tilt, holds it through the
// first 39 steps of a death, then comes back to 0.
TEST_F(AtmosphereTest, TiltSettlesPerLevelAndReturnsAfterADeath) {
    struct row {
        int level;
        int startTilt;
        int levelTilt;
    };
    const row rows[] = {{0, 0, 30}, {1, 0, 20}, {2, 30, 0}, {0, 45, 30}};
    for (const row& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level) + " from " + std::to_string(r.startTilt));
        playing(r.level);
        gameclass& g = game();
        g.tilt = r.startTilt;
        for (int k = 0; k < 50; ++k) step();
        EXPECT_EQ(g.tilt, r.levelTilt);

        // A death: held while the counter is at most 39, then back to 0.
        g.gameOverCounter = 1;
        g.wallDrift = 0;
        for (int k = 0; k < 38; ++k) step();
        EXPECT_EQ(g.gameOverCounter, 39);
        EXPECT_EQ(g.tilt, r.levelTilt);
        for (int k = 0; k < 40; ++k) step();
        EXPECT_EQ(g.tilt, 0);
        for (int k = 0; k < 40; ++k) step();
        EXPECT_EQ(g.tilt, 0);
    }
}

// Level 0's polygon grows back to six sides in the game-over view.
TEST_F(AtmosphereTest, LevelZeroRegrowsItsSidesAfterADeath) {
    playing(0);
    gameclass& g = game();
    g.gameOverCounter = 1;
    g.wallDrift = 0;
    g.sides = 4;
    g.morphState = 0;
    for (int k = 0; k < 70; ++k) step();
    EXPECT_EQ(g.sides, 4);  // not before the view has zoomed out
    for (int k = 0; k < 60; ++k) step();
    EXPECT_EQ(g.sides, 6);
    EXPECT_EQ(g.morphState, 0);
}

// Each row steps once from `before` steps of true run time.
TEST_F(AtmosphereTest, ColourStagesOfALongRun) {
    struct row {
        int level;
        bool hyper;
        int before;
        int scheme;
        bool fadeRunning;
        int expectedQueued;  // -1: no new fade
        int expectedDepthPulse;
    };
    const row rows[] = {
        {0, false, 3599, 0, false, -1, 0},  {0, false, 3600, 0, false, 3, 1},  {0, false, 3600, 0, true, -1, 0},
        {0, false, 3600, 5, false, -1, 0},  {0, false, 7200, 3, false, 1, 1},  {0, false, 7200, 0, false, -1, 0},
        {0, true, 0, 0, false, 3, 1},       {1, false, 3600, 5, false, 6, 0},  {1, false, 7200, 6, false, 7, 0},
        {1, false, 7200, 6, true, -1, 0},   {2, false, 119, 10, false, 11, 0}, {2, false, 119, 15, false, 10, 0},
        {2, false, 119, 12, true, 13, 0},   {2, false, 120, 10, false, -1, 0}, {2, false, 3599, 10, false, 11, 0},
        {2, false, 3600, 15, false, 9, 1},  {2, false, 3600, 9, false, -1, 0}, {2, false, 3600, 15, true, -1, 0},
        {2, true, 3599, 9, false, -1, 0},   {2, false, -1, 10, false, -1, 0},
    };
    constexpr int sentinel = 77;
    for (const row& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level) + (r.hyper ? " hyper" : "") + " at " +
                     std::to_string(r.before + 1) + " scheme " + std::to_string(r.scheme) +
                     (r.fadeRunning ? " fading" : ""));
        playing(r.level, r.hyper);
        gameclass& g = game();
        g.runTime = r.before;
        g.bestTimes[game::levelSlot(g)] = 100000;
        g.nextRankLabel = 6;
        g.depthPulseState = 0;
        g.depthPulseOffset = 0;
        render::setColourScheme(colours(), r.scheme, true);
        colours().queuedScheme = sentinel;
        colours().flashState = r.fadeRunning ? 1 : 0;
        g.blendAmount = 255;  // a running fade stays in its holding state this step
        g.blendDirection = 2;

        step();

        EXPECT_EQ(colours().queuedScheme, r.expectedQueued < 0 ? sentinel : r.expectedQueued);
        EXPECT_EQ(colours().flashState, r.expectedQueued < 0 && !r.fadeRunning ? 0 : 1);
        EXPECT_EQ(g.depthPulseState, r.expectedDepthPulse);
    }
}

// Level 2 steps through schemes 10 to 15 every 120 steps of its first 3600.
TEST_F(AtmosphereTest, LevelTwoColoursTurnEvery120Steps) {
    playing(2);
    gameclass& g = game();
    g.runTime = 0;
    g.bestTimes[2] = 100000;
    g.nextRankLabel = 6;
    render::setColourScheme(colours(), 10, true);
    std::vector<int> fades;
    std::vector<int> at;
    int lastQueued = colours().queuedScheme;
    for (int k = 0; k < 900; ++k) {
        step();
        if (colours().flashState == 1 && colours().queuedScheme != lastQueued) {
            fades.push_back(colours().queuedScheme);
            at.push_back(g.runTime);
        }
        lastQueued = colours().flashState == 1 ? colours().queuedScheme : -1;
    }
    EXPECT_EQ(fades, (std::vector<int>{11, 12, 13, 14, 15, 10, 11}));
    EXPECT_EQ(at, (std::vector<int>{120, 240, 360, 480, 600, 720, 840}));
}

// Level 2's later phase comes once: at 7201 on the normal level, at a true
// 3601 on the hyper level.
TEST_F(AtmosphereTest, LevelTwoLaterPhaseComesOnce) {
    struct row {
        bool hyper;
        int before;
        bool comes;
    };
    const row rows[] = {{false, 7199, false}, {false, 7200, true}, {true, 3599, false}, {true, 3600, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.hyper ? "hyper" : "normal") + " at " + std::to_string(r.before + 1));
        playing(2, r.hyper);
        gameclass& g = game();
        game::clearWalls(g);
        g.runTime = r.before;
        g.bestTimes[game::levelSlot(g)] = 100000;
        g.nextRankLabel = 6;
        g.wallFreeze = 0;
        g.flashTimer = 0;
        g.spinClass = 4;
        render::setColourScheme(colours(), 9, true);
        app->sound.playMusic(3);
        game::spawnWall(g, 3, 2000, 200, 0);
        draws.values = {1};
        step();
        if (!r.comes) {
            EXPECT_EQ(liveWalls(g), 1);
            EXPECT_EQ(app->sound.currentMusic, 3);
            continue;
        }
        EXPECT_EQ(liveWalls(g), 0);
        EXPECT_EQ(app->sound.currentMusic, 4);
        EXPECT_EQ(colours().queuedScheme, 30);
        EXPECT_EQ(colours().flashState, 1);
        EXPECT_EQ(g.spinClass, 9);
        EXPECT_EQ(g.depthPulseState, 1);
        EXPECT_EQ(g.wallFreeze, 180);
        EXPECT_EQ(g.flashTimer, 10);

        // Never again in this run: a wall placed now is left alone.
        game::spawnWall(g, 3, 3000, 200, 0);
        app->sound.playMusic(3);
        for (int k = 0; k < 150; ++k) step();
        EXPECT_EQ(colours().currentScheme, 30);
        EXPECT_EQ(colours().flashState, 0);
        EXPECT_EQ(liveWalls(g), 1);
        EXPECT_EQ(app->sound.currentMusic, 3);
    }
}
