#pragma once
// The game without a window: the application's own start-up and step, fed with
// scripted keys, each step followed by a display that only changes what a display
// changes in the game state, on a virtual clock of 16 ms per step. Header-only so
// the step benchmark can share it.
//
// The application object must be constructed after the data folder has been
// pointed somewhere harmless (XDG_DATA_HOME); see main.cpp.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/zarvivort.h"
#include "game/collision.h"
#include "game/displaystate.h"
#include "render/colourschemes.h"
#include "screens/screenflow.h"

namespace zvsim {

enum class botkind { dodge, idle };

// Steers toward the side whose nearest wall is farthest away, among the sides
// it can reach without crossing a wall on the way or turning into a thick one.
class dodgebot {
public:
    // Key to hold this step: -1 none, else the key code.
    int chooseKey(const gameclass& game) {
        if (game.gameOverCounter != 0 || game.levelState < levelstate::firstLevel) return -1;
        const int sides = std::clamp(game.sides, 1, maxSides);
        const int span = 360 / sides;
        const int speed = std::max(1, game.wallSpeed);
        const int frozen = std::max(0, game.wallFreeze);
        std::array<int, maxSides> impact{};  // steps until a wall enters the ring on each side
        std::array<bool, maxSides> blocked{};
        impact.fill(INT_MAX);
        blocked.fill(false);
        const int reach = game::playerRingInner - speed;
        for (int k = 0; k < game.wallCount; ++k) {
            const wallrecord& wall = game.walls[k];
            if (!wall.active || wall.side < 0 || wall.side >= sides) continue;
            if (wall.distance < reach) {
                if (wall.thickness >= game::blockingThickness) blocked[wall.side] = true;
                continue;
            }
            const int steps = std::max(0, (wall.distance - game::playerRingOuter) / speed) + frozen;
            impact[wall.side] = std::min(impact[wall.side], steps);
        }

        const int here = game::sideOfAngle(game.playerAngle, sides);
        int bestKey = -1;
        int bestScore = impact[here];
        int bestSteps = 0;
        const int centreOffset = game.playerAngle - (here * span + span / 2);
        // Staying put: drift to the middle of the side.
        if (std::abs(centreOffset) > game.turnStep) bestKey = centreOffset > 0 ? keycodes::right : keycodes::left;
        for (int direction : {1, -1}) {
            std::array<int, maxSides> arrival{};
            arrival.fill(-1);
            reachableSides(game, direction, span, impact, blocked, arrival);
            for (int side = 0; side < sides; ++side) {
                if (side == here || arrival[side] < 0) continue;
                const int steps = arrival[side];
                const int score = impact[side];
                if (score > bestScore || (score == bestScore && bestKey != -1 && steps < bestSteps)) {
                    bestScore = score;
                    bestSteps = steps;
                    bestKey = direction > 0 ? keycodes::left : keycodes::right;
                }
            }
        }
        return bestKey;
    }

private:
    static constexpr int maxSides = 6;

    // Walks the angle step by step in one direction, once around at most, while
    // every side passed stays clear of walls; records the steps to the middle of
    // each side reached.
    static void reachableSides(const gameclass& game, int direction, int span,
                               const std::array<int, maxSides>& impact, const std::array<bool, maxSides>& blocked,
                               std::array<int, maxSides>& arrival) {
        const int sides = 360 / span;
        const int turn = std::max(1, game.turnStep);
        int angle = game.playerAngle;
        int side = std::min(angle / span, sides - 1);
        for (int steps = 0; steps < 360 / turn + 2; ++steps) {
            // The position after `steps` moves is tested by the steps-th collision
            // test; the current position is not tested again unless kept.
            if (steps > 0 && impact[side] <= steps) return;
            const int goal = side * span + span / 2;
            if (arrival[side] < 0 && std::abs(angle - goal) <= turn) arrival[side] = steps;
            int next = angle + direction * turn;
            if (next < 0) next += 360;
            if (next >= 360) next -= 360;
            const int nextSide = std::min(next / span, sides - 1);
            if (nextSide != side && blocked[nextSide]) return;
            angle = next;
            side = nextSide;
        }
    }
};

struct simresult {
    long steps = 0;
    long runs = 0;    // runs started
    long played = 0;  // steps of a live run
    long deaths = 0;
    long longest = 0;
    long maxWalls = 0;
    uint64_t hash = 1469598103934665603ull;
};

// Runs the real step with scripted keys. One object per application object.
class simulation {
public:
    // Replaces the application's clock and display with the virtual ones; every
    // other platform call stays a headless one that does nothing.
    simulation(zarvivort& application, int levelChosen, bool hyperChosen, botkind botChosen)
        : app(application), level(std::clamp(levelChosen, 0, 2)), hyper(hyperChosen), bot(botChosen) {
        app.platform.elapsedMillis = [clock = clockSteps] { return static_cast<uint64_t>(*clock * stepMs); };
        app.platform.drawPass = [](zarvivort& shown) {
            game::applyDisplayState(shown.game, shown.graphics, shown.trigtables);
        };
    }

    // Start-up, as if the player had finished the tutorial and picked the level on the ring.
    void start() {
        // No leaderboard traffic: requests stay queued and are never sent.
        app.game.scoreClient.stop();
        app.startApp();
        app.game.tutorialFlag = 1;
    }

    void step() {
        gameclass& game = app.game;
        std::fill(std::begin(app.inputstate.keyTable), std::end(app.inputstate.keyTable), uint8_t{0});
        const bool aliveBefore = game::runLive(game);
        const bool inMenus = !game::playingLevel(game);
        if (!aliveBefore && game.inputLatch) {
            // A screen swallowed the key it acted on: let go for one step, as a
            // player does, or every button stays swallowed from here on.
        } else if (inMenus && game.levelState != levelstate::finale) {
            // The ring's action button; the run start follows through the retry
            // check of the same step's input handling.
            screens::startRingLevel(game, app.graphics, level, hyper);
            app.inputstate.keyTable[keycodes::up] = 1;
        } else if (game.gameOverCounter >= menuViewCounter && game::menuViewSettled(game)) {
            // The game-over view: retry (action also clears a level result first).
            app.inputstate.keyTable[game.endResult > endresult::none ? keycodes::space : keycodes::up] = 1;
        } else if (bot == botkind::dodge) {
            const int key = dodger.chooseKey(game);
            if (key >= 0) app.inputstate.keyTable[key] = 1;
        }

        app.stepApp();
        ++*clockSteps;
        app.paintApp();

        ++result.steps;
        if (!aliveBefore && game::runLive(game)) ++result.runs;
        if (game::runLive(game)) ++result.played;
        if (aliveBefore && game.gameOverCounter > 0) ++result.deaths;
        if (game::playingLevel(game)) result.longest = std::max<long>(result.longest, game.runTime);
        result.maxWalls = std::max<long>(result.maxWalls, game.wallCount);
        mix(game.playerAngle);
        mix(game.runTime);
        mix(game.wallCount);
        mix(game.gameOverCounter);
        mix(game.cameraAngle);
        mix(game.patternCounter);
        mix(game.wallSpeed);
        mix(game.sides);
        mix(game.levelState);
        mix(game.blendAmount);
    }

    // Folds the final wall table into the hash.
    const simresult& finish() {
        const gameclass& game = app.game;
        for (int k = 0; k < game.wallCount; ++k) {
            mix(game.walls[k].side);
            mix(game.walls[k].distance);
            mix(game.walls[k].thickness);
            mix(game.walls[k].active ? 1 : 0);
        }
        return result;
    }

    const simresult& current() const { return result; }

private:
    void mix(int64_t value) {
        uint64_t bits = static_cast<uint64_t>(value);
        for (int k = 0; k < 8; ++k) {
            result.hash ^= bits & 0xffu;
            result.hash *= 1099511628211ull;
            bits >>= 8;
        }
    }

    zarvivort& app;
    int level;
    bool hyper;
    botkind bot;
    dodgebot dodger;
    // Shared with the clock the application reads, which may outlive this object.
    std::shared_ptr<long> clockSteps = std::make_shared<long>(0);
    simresult result;
};

}  // namespace zvsim
