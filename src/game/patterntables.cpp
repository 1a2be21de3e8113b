// The 39 wall patterns. Rows are listed in placement order. Notation:
//   ring(offset, thickness, {k...})            walls on (r + k) mod n at one offset
//   rings(first, step, count, thickness, {k})  the same walls at count offsets
//   gappedRing / gappedRings                   walls on every k except the listed gaps
//   .kPerRing(d)         ring j uses k + d x j
//   .thicknessPerRing(d) ring j is d x j thicker
//   .thicknessAtRing(j, t) ring j alone has thickness t
//   .thicknesses({...})  one thickness per listed side, in order
//   .absolute()          plain side numbers instead of k
//   .fromSecondBase()    k counted from the second base side s
#include "game/patterns.h"
#include "game/wallrecord.h"

namespace game {

namespace {

// Single-arrangement patterns.
constexpr patternform only(int32_t nominalDelay, int32_t baseDraws, tableview<wallrow> rows) {
    patternform form;
    form.nominalDelay = nominalDelay;
    form.baseDraws = baseDraws;
    form.rows = rows;
    return form;
}

// The arrangement a variant choice c in first .. last selects.
constexpr patternform choice(int32_t first, int32_t last, int32_t nominalDelay, int32_t baseDraws,
                             tableview<wallrow> rows) {
    patternform form = only(nominalDelay, baseDraws, rows);
    form.firstChoice = first;
    form.lastChoice = last;
    return form;
}

constexpr patterndef pattern(int32_t id, int32_t sideCount, int32_t choiceDraw, tableview<patternform> forms) {
    patterndef def;
    def.id = id;
    def.sideCount = sideCount;
    def.choiceDraw = choiceDraw;
    def.forms = forms;
    return def;
}

constexpr patterndef shapeChange(int32_t id, int32_t sideCount, tableview<patternform> forms) {
    patterndef def = pattern(id, sideCount, 0, forms);
    def.queuesShapeChange = true;
    return def;
}

constexpr wallrow pulseWall = ring(-1000, 1, {eventPulse}).absolute();

// ----- Six-sided patterns (one base side r = draw(6)) -----

// Six rings of five walls; ring j is open on k = j.
constexpr wallrow rows0[] = {
    gappedRings(0, 600, 6, 200, {0}).kPerRing(1),
};

// Two draws: r for the first ring, s for the second (the nearest start).
constexpr wallrow rows100[] = {
    ring(-1000, 200, {0, 2, 4}),
    ring(-2000, 200, {0, 3}).fromSecondBase(),
};

constexpr wallrow rows101[] = {
    rings(0, 2400, 2, 200, {0, 1, 2, 4, 5}),
    ring(1200, 200, {1, 2, 3, 4, 5}),
};

constexpr wallrow rows102[] = {
    rings(0, 1200, 3, 200, {0, 2, 4}),
    rings(600, 1200, 2, 200, {1, 3, 5}),
    ring(3200, 400, {1, 4}),
};

constexpr wallrow rows103[] = {
    pulseWall,
    ring(0, 3520, {0, 3}),
    rings(0, 1600, 3, 300, {1, 4}),
    rings(800, 1600, 2, 300, {2, 5}),
};

constexpr wallrow rows104[] = {
    pulseWall,
    ring(0, 200, {1, 2, 3, 4}),
    ring(0, 3010, {5}),
    ring(1400, 200, {0, 1, 2, 3}),
    ring(2800, 200, {1, 2, 3, 4}),
};

// A spiral between two staircases.
constexpr wallrow rows105[] = {
    ring(0, 0, {1, 2, 3, 4, 5}).thicknesses({200, 400, 600, 800, 1000}),
    rings(800, 200, 7, 300, {0}).kPerRing(1),
    rings(2200, 200, 5, 1100, {1}).kPerRing(1).thicknessPerRing(-200),
};

constexpr wallrow rows106[] = {
    ring(0, 0, {5, 4, 3, 2, 1}).thicknesses({200, 350, 600, 750, 900}),
    rings(750, 150, 7, 200, {0}).kPerRing(-1),
    // 1800 + 150j, j = 0..4, k = 5 - j: the thicknesses do not step evenly.
    ring(1800, 910, {5}),
    ring(1950, 760, {4}),
    ring(2100, 610, {3}),
    ring(2250, 450, {2}),
    ring(2400, 300, {1}),
};

constexpr wallrow rows107[] = {
    ring(0, 200, {1, 5}),
    ring(0, 800, {2, 4}),
    ring(0, 1400, {3}),
    ring(1000, 1800, {0}),
    ring(1400, 1600, {1, 5}),
    ring(2000, 800, {2, 4}),
};

constexpr wallrow rows108[] = {
    ring(0, 200, {1, 2, 3, 4, 5}),
    ring(800, 2400, {0}),
    ring(800, 600, {1, 5}),
    ring(1000, 400, {2, 4}),
    ring(1800, 1000, {3}),
    ring(2000, 400, {2, 4}),
    ring(2800, 400, {1, 5}),
};

// 109 and 110 are mirror images.
constexpr wallrow rows109[] = {
    ring(0, 300, {1, 4}),
    ring(0, 600, {2, 5}),
    rings(600, 300, 7, 300, {0, 3}).kPerRing(1).thicknessAtRing(5, 600),
};

constexpr wallrow rows110[] = {
    ring(0, 300, {2, 5}),
    ring(0, 600, {1, 4}),
    rings(600, 300, 7, 300, {0, 3}).kPerRing(-1).thicknessAtRing(5, 600),
};

constexpr wallrow rows111[] = {
    pulseWall,
    ring(0, 3200, {4}),
    rings(0, 1200, 3, 200, {5, 0, 1}),
    rings(600, 1200, 3, 200, {1, 2, 3}),
};

// Six rings of five walls behind a pulse wall; ring j open on k = -j.
constexpr wallrow rows112[] = {
    pulseWall,
    gappedRings(0, 600, 6, 200, {0}).kPerRing(-1),
};

// Pattern 0 with the pulse wall in front.
constexpr wallrow rows113[] = {
    pulseWall,
    gappedRings(0, 600, 6, 200, {0}).kPerRing(1),
};

// Six rings of four walls, each open on two opposite sides.
constexpr wallrow rows120[] = {
    gappedRings(0, 600, 6, 200, {0, 3}).kPerRing(-1),
};

constexpr wallrow rows121[] = {
    gappedRings(0, 600, 6, 200, {0, 3}).kPerRing(1),
};

constexpr wallrow rows123[] = {
    ring(0, 5400, {0, 5}),
    ring(0, 200, {1, 2, 3}),
    rings(1200, 2400, 2, 0, {2, 3, 4}).thicknesses({200, 400, 600}),
    rings(2400, 2400, 2, 0, {3, 2, 1}).thicknesses({200, 400, 600}),
};

constexpr wallrow rows125[] = {
    gappedRing(0, 200, {0, 3}),
    gappedRing(600, 200, {2, 5}),
    gappedRing(1200, 200, {1, 4}),
    gappedRing(1800, 200, {2, 5}),
    gappedRing(2400, 200, {0, 3}),
    gappedRing(3000, 200, {1, 4}),
};

constexpr patternform forms0[] = {only(200, 1, viewOf(rows0))};
constexpr patternform forms100[] = {only(50, 2, viewOf(rows100))};
constexpr patternform forms101[] = {only(200, 1, viewOf(rows101))};
constexpr patternform forms102[] = {only(220, 1, viewOf(rows102))};
constexpr patternform forms103[] = {only(240, 1, viewOf(rows103))};
constexpr patternform forms104[] = {only(240, 1, viewOf(rows104))};
constexpr patternform forms105[] = {only(300, 1, viewOf(rows105))};
constexpr patternform forms106[] = {only(200, 1, viewOf(rows106))};
constexpr patternform forms107[] = {only(200, 1, viewOf(rows107))};
constexpr patternform forms108[] = {only(200, 1, viewOf(rows108))};
constexpr patternform forms109[] = {only(180, 1, viewOf(rows109))};
constexpr patternform forms110[] = {only(180, 1, viewOf(rows110))};
constexpr patternform forms111[] = {only(200, 1, viewOf(rows111))};
constexpr patternform forms112[] = {only(200, 1, viewOf(rows112))};
constexpr patternform forms113[] = {only(200, 1, viewOf(rows113))};
constexpr patternform forms120[] = {only(200, 1, viewOf(rows120))};
constexpr patternform forms121[] = {only(200, 1, viewOf(rows121))};
constexpr patternform forms123[] = {only(350, 1, viewOf(rows123))};
constexpr patternform forms125[] = {only(220, 1, viewOf(rows125))};

// ----- Variant patterns (six sides; c drawn before r) -----

// 200: c = draw(11), no base side; absolute sides at offset 0.
constexpr wallrow rows200Even[] = {ring(0, 200, {0, 2, 4}).absolute()};
constexpr wallrow rows200Odd[] = {ring(0, 200, {1, 3, 5}).absolute()};
constexpr wallrow rows200c7[] = {ring(0, 200, {0, 1, 2, 4}).absolute()};
constexpr wallrow rows200c8[] = {ring(0, 200, {1, 3, 4, 5}).absolute()};
constexpr wallrow rows200c9[] = {ring(0, 200, {1, 2, 3, 4, 5}).absolute()};
constexpr wallrow rows200c10[] = {ring(0, 200, {0, 1, 2, 4, 5}).absolute()};
constexpr patternform forms200[] = {
    choice(0, 3, 60, 0, viewOf(rows200Even)),
    choice(4, 6, 60, 0, viewOf(rows200Odd)),
    choice(7, 7, 60, 0, viewOf(rows200c7)),
    choice(8, 8, 60, 0, viewOf(rows200c8)),
    choice(9, 9, 60, 0, viewOf(rows200c9)),
    choice(10, 10, 60, 0, viewOf(rows200c10)),
};

// 201: c = draw(6); only c = 5 draws a base side.
constexpr wallrow rows201c0[] = {ring(0, 400, {0, 2, 4}).absolute()};
constexpr wallrow rows201c1[] = {ring(0, 400, {1, 3, 5}).absolute()};
constexpr wallrow rows201c2c4[] = {ring(0, 200, {1, 2, 3, 4, 5}).absolute()};
constexpr wallrow rows201c3[] = {ring(0, 200, {0, 1, 2, 4, 5}).absolute()};
constexpr wallrow rows201c5[] = {ring(0, 200, {0, 1, 2, 4, 5})};
constexpr patternform forms201[] = {
    choice(0, 0, 60, 0, viewOf(rows201c0)),
    choice(1, 1, 60, 0, viewOf(rows201c1)),
    choice(2, 2, 60, 0, viewOf(rows201c2c4)),
    choice(3, 3, 60, 0, viewOf(rows201c3)),
    choice(4, 4, 60, 0, viewOf(rows201c2c4)),
    choice(5, 5, 60, 1, viewOf(rows201c5)),
};

// 202: c = draw(4), then r = draw(6) for every c.
constexpr wallrow rows202c0[] = {rings(0, 400, 2, 200, {0, 3})};
constexpr wallrow rows202c1[] = {ring(0, 200, {1, 2, 3, 4, 5})};
constexpr wallrow rows202c2[] = {rings(0, 400, 2, 200, {0, 2, 4})};
constexpr wallrow rows202c3[] = {ring(0, 200, {0, 1, 2, 4})};
constexpr patternform forms202[] = {
    choice(0, 0, 70, 1, viewOf(rows202c0)),
    choice(1, 1, 60, 1, viewOf(rows202c1)),
    choice(2, 2, 60, 1, viewOf(rows202c2)),
    choice(3, 3, 60, 1, viewOf(rows202c3)),
};

// 205: c = draw(2), then r = draw(6).
constexpr wallrow rows205c0[] = {ring(0, 200, {0, 3})};
constexpr wallrow rows205c1[] = {ring(0, 200, {0, 1, 2})};
constexpr patternform forms205[] = {
    choice(0, 0, 60, 1, viewOf(rows205c0)),
    choice(1, 1, 60, 1, viewOf(rows205c1)),
};

// ----- Five, four and three sides -----

// 300 (five sides): c = draw(5), then r = draw(5).
constexpr wallrow rows300c0[] = {rings(0, 400, 2, 200, {0, 3})};
constexpr wallrow rows300c1[] = {ring(0, 200, {1, 2, 3, 4})};
constexpr wallrow rows300c2[] = {rings(0, 400, 2, 200, {0, 2, 4})};
constexpr wallrow rows300c3[] = {ring(0, 200, {0, 1, 2, 4})};
constexpr wallrow rows300c4[] = {
    rings(0, 2000, 2, 200, {0, 1, 2, 4}),
    ring(1000, 200, {1, 2, 3, 4}),
};
constexpr patternform forms300[] = {
    choice(0, 0, 70, 1, viewOf(rows300c0)),
    choice(1, 1, 60, 1, viewOf(rows300c1)),
    choice(2, 2, 60, 1, viewOf(rows300c2)),
    choice(3, 3, 60, 1, viewOf(rows300c3)),
    choice(4, 4, 160, 1, viewOf(rows300c4)),
};

// 301 (four sides): c = draw(5), then r = draw(4).
constexpr wallrow rows301c0[] = {rings(0, 400, 2, 200, {0, 2})};
constexpr wallrow rows301c1[] = {
    ring(0, 200, {0, 1, 3}),
    ring(600, 200, {2}),
};
constexpr wallrow rows301c2[] = {
    ring(0, 200, {0, 1, 2}),
    ring(600, 200, {1, 2, 3}),
};
constexpr wallrow rows301c3[] = {ring(0, 200, {0, 1, 2})};
constexpr wallrow rows301c4[] = {
    rings(0, 2000, 3, 200, {0, 1, 2}),
    rings(1000, 2000, 2, 200, {0, 2, 3}),
};
constexpr patternform forms301[] = {
    choice(0, 0, 70, 1, viewOf(rows301c0)),
    choice(1, 1, 85, 1, viewOf(rows301c1)),
    choice(2, 2, 85, 1, viewOf(rows301c2)),
    choice(3, 3, 60, 1, viewOf(rows301c3)),
    choice(4, 4, 250, 1, viewOf(rows301c4)),
};

// 302 (three sides): c = draw(4), then r = draw(3).
constexpr wallrow rows302c0[] = {rings(0, 400, 2, 200, {0, 2})};
constexpr wallrow rows302c1[] = {
    ring(0, 200, {0, 1}),
    ring(600, 200, {2}),
};
constexpr wallrow rows302c2[] = {
    ring(0, 200, {0, 1}),
    ring(600, 200, {1, 2}),
};
constexpr wallrow rows302c3[] = {ring(0, 200, {0, 1})};
constexpr patternform forms302[] = {
    choice(0, 0, 70, 1, viewOf(rows302c0)),
    choice(1, 1, 85, 1, viewOf(rows302c1)),
    choice(2, 2, 85, 1, viewOf(rows302c2)),
    choice(3, 3, 60, 1, viewOf(rows302c3)),
};

// 500 (five sides): r = draw(5).
constexpr wallrow rows500[] = {
    ring(0, 400, {0, 2}),
    ring(0, 800, {1}),
    ring(1000, 400, {3, 4}),
    ring(1200, 400, {0, 2}),
};
constexpr patternform forms500[] = {only(120, 1, viewOf(rows500))};

// 501 (four sides): a mirror choice m = draw(100), not stored, then r = draw(4).
// m below 51 gives form A, otherwise its mirror image B.
constexpr wallrow rows501A[] = {
    ring(0, 200, {0}),
    ring(0, 800, {2, 3}),
    ring(600, 1400, {1}),
    ring(1200, 800, {0}),
    ring(1800, 200, {3}),
};
constexpr wallrow rows501B[] = {
    ring(0, 200, {0}),
    ring(0, 800, {1, 2}),
    ring(600, 1400, {3}),
    ring(1200, 800, {0}),
    ring(1800, 200, {1}),
};
constexpr patternform forms501[] = {
    choice(0, 50, 160, 1, viewOf(rows501A)),
    choice(51, 99, 160, 1, viewOf(rows501B)),
};

// 502 (three sides): r = draw(3).
constexpr wallrow rows502[] = {
    ring(0, 3200, {0}),
    rings(0, 1200, 3, 200, {1}),
    rings(600, 1200, 3, 200, {2}),
};
constexpr patternform forms502[] = {only(300, 1, viewOf(rows502))};

// ----- Shape changes: an event wall, then rings on absolute sides -----

constexpr wallrow shrinkWall = ring(0, 1, {eventShrink}).absolute();
constexpr wallrow growWall = ring(0, 1, {eventGrow}).absolute();

constexpr wallrow rows400[] = {shrinkWall, ring(800, 200, {0, 1, 2, 4}).absolute()};
constexpr wallrow rows401[] = {shrinkWall, ring(800, 200, {0, 2, 3, 4}).absolute()};
constexpr wallrow rows402[] = {shrinkWall, ring(800, 200, {0, 1, 2, 4}).absolute()};
constexpr wallrow rows403[] = {shrinkWall, ring(800, 200, {0, 1, 2, 4}).absolute()};
constexpr wallrow rows406[] = {growWall, rings(800, 400, 3, 200, {0, 1, 2, 3}).absolute()};
constexpr wallrow rows407[] = {growWall, rings(800, 400, 3, 200, {0, 1, 2, 3, 4}).absolute()};

constexpr patternform forms400[] = {only(5, 0, viewOf(rows400))};
constexpr patternform forms401[] = {only(5, 0, viewOf(rows401))};
constexpr patternform forms402[] = {only(5, 0, viewOf(rows402))};
constexpr patternform forms403[] = {only(5, 0, viewOf(rows403))};
constexpr patternform forms406[] = {only(5, 0, viewOf(rows406))};
constexpr patternform forms407[] = {only(5, 0, viewOf(rows407))};

// ----- Fixed patterns (six sides, no draw) -----

constexpr wallrow rows600[] = {rings(0, 1200, 2, 400, {0, 2, 4}).absolute()};
constexpr wallrow rows601[] = {rings(0, 150, 10, 100, {0, 3}).absolute()};
constexpr wallrow rows1000[] = {ring(0, 5000, {0, 1, 2, 3, 4, 5}).absolute()};
constexpr wallrow rows1001[] = {ring(0, 200, {0, 1, 2, 3, 4, 5}).absolute()};

constexpr patternform forms600[] = {only(120, 0, viewOf(rows600))};
constexpr patternform forms601[] = {only(120, 0, viewOf(rows601))};
constexpr patternform forms1000[] = {only(1200, 0, viewOf(rows1000))};
constexpr patternform forms1001[] = {only(50, 0, viewOf(rows1001))};

constexpr patterndef unstored(patterndef def) {
    def.choiceStored = false;
    return def;
}

constexpr patterndef catalogue[] = {
    pattern(0, 6, 0, viewOf(forms0)),
    pattern(100, 6, 0, viewOf(forms100)),
    pattern(101, 6, 0, viewOf(forms101)),
    pattern(102, 6, 0, viewOf(forms102)),
    pattern(103, 6, 0, viewOf(forms103)),
    pattern(104, 6, 0, viewOf(forms104)),
    pattern(105, 6, 0, viewOf(forms105)),
    pattern(106, 6, 0, viewOf(forms106)),
    pattern(107, 6, 0, viewOf(forms107)),
    pattern(108, 6, 0, viewOf(forms108)),
    pattern(109, 6, 0, viewOf(forms109)),
    pattern(110, 6, 0, viewOf(forms110)),
    pattern(111, 6, 0, viewOf(forms111)),
    pattern(112, 6, 0, viewOf(forms112)),
    pattern(113, 6, 0, viewOf(forms113)),
    pattern(120, 6, 0, viewOf(forms120)),
    pattern(121, 6, 0, viewOf(forms121)),
    pattern(123, 6, 0, viewOf(forms123)),
    pattern(125, 6, 0, viewOf(forms125)),

    pattern(200, 6, 11, viewOf(forms200)),
    pattern(201, 6, 6, viewOf(forms201)),
    pattern(202, 6, 4, viewOf(forms202)),
    pattern(205, 6, 2, viewOf(forms205)),

    pattern(300, 5, 5, viewOf(forms300)),
    pattern(301, 4, 5, viewOf(forms301)),
    pattern(302, 3, 4, viewOf(forms302)),
    pattern(500, 5, 0, viewOf(forms500)),
    unstored(pattern(501, 4, 100, viewOf(forms501))),
    pattern(502, 3, 0, viewOf(forms502)),

    // The side count a shape change is requested at.
    shapeChange(400, 6, viewOf(forms400)),
    shapeChange(401, 6, viewOf(forms401)),
    shapeChange(402, 5, viewOf(forms402)),
    shapeChange(403, 5, viewOf(forms403)),
    shapeChange(406, 4, viewOf(forms406)),
    shapeChange(407, 5, viewOf(forms407)),

    pattern(600, 6, 0, viewOf(forms600)),
    pattern(601, 6, 0, viewOf(forms601)),
    pattern(1000, 6, 0, viewOf(forms1000)),
    pattern(1001, 6, 0, viewOf(forms1001)),
};

static_assert(sizeof(catalogue) / sizeof(catalogue[0]) == 39, "the catalogue holds 39 patterns");

}  // namespace

tableview<patterndef> patternCatalogue() { return viewOf(catalogue); }

const patterndef* findPattern(int32_t id) {
    for (const patterndef& def : catalogue) {
        if (def.id == id) return &def;
    }
    return nullptr;
}

}  // namespace game
