/*
 * Turns one catalogue entry into walls. spawnPattern looks up the id, draws an optional variant
 * choice and then up to two base sides from a patterndraws source, and places each row of the
 * chosen form ring by ring through spawnWall. It then sets nextPatternDelay, scaled by wallSpeed.
 * The draws always come in that order (choice, then bases), so a scripted source must answer them
 * in that order.
 */
#include "game/patterns.h"

#include <climits>
#include <cstdint>

#include "game/gameclass.h"
#include "game/walltable.h"
#include "toolkit/ofUtils.h"

namespace game {

int toolkitdraws::draw(int n) { return ofRandomBelow(n); }

int positiveModulo(int value, int divisor) {
    if (divisor < 1) return 0;
    const int remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

int32_t patternDelay(int32_t nominalDelay, int32_t wallSpeed) {
    const int64_t speed = wallSpeed < 1 ? 1 : wallSpeed;
    // The product is taken in 64 bits so a large nominal delay cannot overflow before the clamp;
    // e.g. 200 x 20 / 30 = 133.
    const int64_t delay = static_cast<int64_t>(nominalDelay) * 20 / speed;  // truncates toward zero
    if (delay > INT32_MAX) return INT32_MAX;
    if (delay < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(delay);
}

namespace {

// A draw from an outside source is folded into 0 .. n-1, so a faulty source can
// never pick a form or side the catalogue does not have.
int drawBelow(patterndraws& draws, int n) {
    const int value = draws.draw(n);
    // Example: a value of -1 with n = 6 folds to 5.
    return (value >= 0 && value < n) ? value : positiveModulo(value, n);
}

const patternform* formForChoice(const patterndef& def, int choice) {
    for (const patternform& form : def.forms) {
        // The first form whose range holds the choice wins; a choice that no form covers yields
        // nullptr.
        if (choice >= form.firstChoice && choice <= form.lastChoice) return &form;
    }
    return nullptr;
}

bool isOpen(const wallrow& row, int k, int ring, int sideCount) {
    for (int i = 0; i < row.sideCount; ++i) {
        // The gap moves by kStep per ring: with kStep 1, a gap listed at k = 0 is open at k = 2 in
        // ring 2.
        if (positiveModulo(row.sides[i] + row.kStep * ring, sideCount) == k) return true;
    }
    return false;
}

void placeRow(gameclass& game, const wallrow& row, int sideCount, int firstBase, int secondBase) {
    for (int j = 0; j < row.rings; ++j) {
        const int32_t offset = row.offset + row.offsetStep * j;
        // A single odd ring replaces the stepped thickness; the default oddRing of -1 never
        // matches j.
        const int32_t ringThickness = (j == row.oddRing) ? row.oddThickness : row.thickness + row.thicknessStep * j;
        if (row.mode == sidemode::allExceptFromBase) {
            for (int k = 0; k < sideCount; ++k) {
                if (isOpen(row, k, j, sideCount)) continue;
                spawnWall(game, positiveModulo(firstBase + k, sideCount), offset, ringThickness, 0);
            }
            continue;
        }
        for (int i = 0; i < row.sideCount; ++i) {
            const int32_t thickness = row.sideThickness[i] != 0 ? row.sideThickness[i] : ringThickness;
            int32_t side = row.sides[i];
            if (row.mode != sidemode::absolute) {
                const int base = row.mode == sidemode::fromSecondBase ? secondBase : firstBase;
                // Example: base 4, k 3, n 6 gives side (4 + 3) mod 6 = 1.
                side = positiveModulo(base + side + row.kStep * j, sideCount);
            }
            spawnWall(game, side, offset, thickness, 0);
        }
    }
}

}  // namespace

void spawnPattern(gameclass& game, int32_t id) {
    toolkitdraws draws;
    spawnPattern(game, id, draws);
}

void spawnPattern(gameclass& game, int32_t id, patterndraws& draws) {
    int32_t nominalDelay = game.nextPatternDelay;
    const patterndef* def = findPattern(id);
    if (def != nullptr) {
        int choice = 0;
        if (def->choiceDraw > 0) {
            choice = drawBelow(draws, def->choiceDraw);
            if (def->choiceStored) game.patternBase = choice;
        }
        const patternform* form = formForChoice(*def, choice);
        if (form != nullptr) {
            int bases[2] = {0, 0};
            for (int b = 0; b < form->baseDraws && b < 2; ++b) {
                bases[b] = drawBelow(draws, def->sideCount);
                // Each base draw overwrites patternBase, so after two draws it holds s.
                game.patternBase = bases[b];
            }
            for (const wallrow& row : form->rows) placeRow(game, row, def->sideCount, bases[0], bases[1]);
            nominalDelay = form->nominalDelay;
        }
        if (def->queuesShapeChange) game.shapeChangeQueued = 1;
    }
    game.nextPatternDelay = patternDelay(nominalDelay, game.wallSpeed);
}

}  // namespace game
