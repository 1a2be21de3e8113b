#pragma once
// The wall pattern catalogue and its generator. A pattern is a fixed
// arrangement of walls at set distances behind one another, turned to a random
// side; spawnPattern places one into the wall table and sets the delay until
// the game update asks for the next one.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

class gameclass;

namespace game {

// Where a pattern's random choices come from. The game uses the toolkit's
// random generator; tests hand in a scripted source.
class patterndraws {
public:
    virtual ~patterndraws() = default;
    // A whole number 0 .. n-1 (0 when n <= 1).
    virtual int draw(int n) = 0;
};

// The toolkit's random generator (draw(n) = ofRandomBelow(n)).
class toolkitdraws final : public patterndraws {
public:
    int draw(int n) override;
};

// Places the walls of pattern `id` and sets nextPatternDelay. An id without a
// pattern places nothing, draws nothing and only rescales the current delay.
void spawnPattern(gameclass& game, int32_t id);
void spawnPattern(gameclass& game, int32_t id, patterndraws& draws);

// nominalDelay x 20 / wallSpeed, truncated toward zero. A speed below 1 counts
// as 1 (the game never asks then, but the delay must stay defined); the result
// saturates at the int32 range.
int32_t patternDelay(int32_t nominalDelay, int32_t wallSpeed);

// value mod divisor in 0 .. divisor-1 even for negative values (k is often
// negative). A divisor below 1 gives 0.
int positiveModulo(int value, int divisor);

// ---------------------------------------------------------------------------
// The catalogue as data. Each pattern lists its rows in placement order; a row
// places walls at one or more offsets (outer loop) on one or more sides (inner
// loop). Rings repeated with a counter j shift their offset, thickness and k by
// a fixed step per ring.

// How a row's side values are read.
enum class sidemode : uint8_t {
    fromBase,           // k: walls on sides (r + k) mod n
    fromSecondBase,     // k: walls on sides (s + k) mod n, s the second base draw
    allExceptFromBase,  // k: walls on every (r + k) mod n except the listed gaps k
    absolute,           // plain side numbers (event walls and unturned arrangements)
};

constexpr int maxRowSides = 6;
constexpr int32_t defaultWallThickness = 200;

struct wallrow {
    sidemode mode = sidemode::fromBase;
    int32_t offset = 0;          // offset of ring j = 0
    int32_t offsetStep = 0;      // ring j lies at offset + offsetStep x j
    int32_t rings = 1;           // j = 0 .. rings - 1
    int32_t thickness = defaultWallThickness;  // thickness of ring j = 0
    int32_t thicknessStep = 0;   // added per ring
    int32_t oddRing = -1;        // one ring whose thickness is oddThickness instead
    int32_t oddThickness = 0;
    int32_t kStep = 0;           // added to every listed k per ring
    int32_t sideCount = 0;
    int32_t sides[maxRowSides] = {};
    int32_t sideThickness[maxRowSides] = {};  // per listed side; 0 = the ring's thickness

    // Modifiers, so a table row reads like the catalogue's own notation.
    constexpr wallrow kPerRing(int32_t step) const {
        wallrow row = *this;
        row.kStep = step;
        return row;
    }
    constexpr wallrow thicknessPerRing(int32_t step) const {
        wallrow row = *this;
        row.thicknessStep = step;
        return row;
    }
    constexpr wallrow thicknessAtRing(int32_t ring, int32_t value) const {
        wallrow row = *this;
        row.oddRing = ring;
        row.oddThickness = value;
        return row;
    }
    // Thicknesses of the listed sides, in the order they are listed.
    constexpr wallrow thicknesses(std::initializer_list<int32_t> values) const {
        wallrow row = *this;
        int i = 0;
        for (int32_t value : values) {
            if (i < maxRowSides) row.sideThickness[i] = value;
            ++i;
        }
        return row;
    }
    constexpr wallrow fromSecondBase() const { return withMode(sidemode::fromSecondBase); }
    constexpr wallrow absolute() const { return withMode(sidemode::absolute); }

    constexpr wallrow withMode(sidemode value) const {
        wallrow row = *this;
        row.mode = value;
        return row;
    }
};

// Walls at one offset.
constexpr wallrow ring(int32_t offset, int32_t thickness, std::initializer_list<int32_t> sideValues) {
    wallrow row;
    row.offset = offset;
    row.thickness = thickness;
    for (int32_t value : sideValues) {
        if (row.sideCount < maxRowSides) row.sides[row.sideCount++] = value;
    }
    return row;
}

// The same walls at `count` offsets: first, first + step, ...
constexpr wallrow rings(int32_t first, int32_t step, int32_t count, int32_t thickness,
                        std::initializer_list<int32_t> sideValues) {
    wallrow row = ring(first, thickness, sideValues);
    row.offsetStep = step;
    row.rings = count;
    return row;
}

// Rings with walls on every k except the listed gaps.
constexpr wallrow gappedRing(int32_t offset, int32_t thickness, std::initializer_list<int32_t> gapK) {
    return ring(offset, thickness, gapK).withMode(sidemode::allExceptFromBase);
}
constexpr wallrow gappedRings(int32_t first, int32_t step, int32_t count, int32_t thickness,
                              std::initializer_list<int32_t> gapK) {
    return rings(first, step, count, thickness, gapK).withMode(sidemode::allExceptFromBase);
}

// A table of rows (or of forms) without owning it.
template <class T>
struct tableview {
    const T* items = nullptr;
    int32_t count = 0;
    constexpr const T* begin() const { return items; }
    constexpr const T* end() const { return items + count; }
};

template <class T, std::size_t N>
constexpr tableview<T> viewOf(const T (&items)[N]) {
    return tableview<T>{items, static_cast<int32_t>(N)};
}

// One arrangement of a pattern, chosen by its variant choice c (or the only one).
struct patternform {
    int32_t firstChoice = 0;  // c values firstChoice .. lastChoice select this form
    int32_t lastChoice = 0;
    int32_t nominalDelay = 0;
    int32_t baseDraws = 0;    // 0, 1 (r) or 2 (r, then s)
    tableview<wallrow> rows{};
};

struct patterndef {
    int32_t id = 0;
    int32_t sideCount = 6;        // n: the polygon the pattern is made for
    int32_t choiceDraw = 0;       // variant choice c = draw(choiceDraw); 0 for none
    bool choiceStored = true;     // the choice goes into patternBase (not the mirror of 501)
    bool queuesShapeChange = false;
    tableview<patternform> forms{};
};

// All 39 patterns, in catalogue order.
tableview<patterndef> patternCatalogue();
// The pattern of an id, or nullptr when the id has none.
const patterndef* findPattern(int32_t id);

}  // namespace game
