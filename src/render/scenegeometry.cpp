/*
 * Builds the scene points of each display and turns the projected points into batch triangles.
 * buildScene or buildSceneLevel4 fills the shared scene point table in a fixed order: shape rings,
 * then player, then walls. It stores each block's count in the game object, because each block's
 * first index is the sum of the counts before it. The draw functions read the same counts to name
 * the corners of the quads and triangles they send to layer 0 of the batch renderer. They look
 * those corners up in graphics.projectedPoints, one record per scene point. The quad, rank icon
 * and colour helpers at the end work in design units and feed the same batch.
 */
#include "render/scenegeometry.h"

#include <cmath>
#include <utility>

#include "game/gameclass.h"
#include "render/graphicsclass.h"
#include "render/projection.h"
#include "render/trigtables.h"

namespace render {

// Drawing indexes projectedPoints with scene point numbers, so the projected table must be at
// least as long as the scene table.
static_assert(graphicsclass::maxProjectedPoints >= maxScenePoints,
              "every scene point needs a projected record");
// Worst case is 28 shape points with the extra wedge, 12 player points with the burst and four
// points per wall slot; setVertex silently drops any index beyond the table.
static_assert(shapePointsWithExtraWedge + playerPointsWithBurst + 4 * maxWalls <= maxScenePoints,
              "every wall slot needs room in the scene tables");

namespace {

constexpr int degreesInTurn = 360;
constexpr int maxRingPoints = 6;  // the fixed block holds rings of up to six points
// Added to the polygon radius, so the player sits just outside the polygon's edge.
constexpr int playerRadiusOffset = 14;
constexpr int playerSize = 8;
constexpr int playerLift = -6;  // the player floats nearer to the viewer than its shadow
constexpr int rankIconColour = 7;
constexpr int rankIconOutlinePosition = 46;
// Radius beyond the polygon edge at which walls of the final scene appear; see buildSceneLevel4.
constexpr int finaleInnerRadius = 700;

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// Degrees between corners: trunc(360 / (n - morph)), kept to a sane range when the
// polygon has no sides to speak of.
int cornerStep(const gameclass& game) {
    const double corners = game.sides - game.morphFraction;
    // The negated test also catches NaN. Example: 6 sides with morph 0.5 give 5.5 corners and
    // trunc(65.45) = 65 degrees; 0.5 corners give a full turn.
    if (!(corners >= 1.0)) return degreesInTurn;
    return static_cast<int>(std::trunc(degreesInTurn / corners));
}

// Clamps the side count to 0..6 so a ring never writes past its six-point block.
int ringPointCount(int sides) {
    if (sides < 0) return 0;
    return sides < maxRingPoints ? sides : maxRingPoints;
}

void setPolarPoint(gameclass& game, const trigtabledata& trig, int k, int colour, int angle, double radius,
                   double z = 0.0) {
    const std::size_t a = at(angleIndex(angle));
    setVertex(game, k, colour, trig.sines[a] * radius, trig.cosines[a] * radius, z);
}

void copyPoint(gameclass& game, int to, int from, int colour) {
    scenepointtable& points = game.scenePoints;
    setVertex(game, to, colour, points.x[at(from)], points.y[at(from)], 0.0);
}

// Stripe parity 1 starts every ring one step later, which swaps the wedge colours.
void buildShapeRings(gameclass& game, const trigtabledata& trig, int step, int parity) {
    const int cameraAngle = angleIndex(game.cameraAngle);
    // Example: camera angle 10 and step 60 start parity-1 rings at 70, so each wedge takes the
    // colour its neighbour would have had.
    const int startAngle = parity == 1 ? angleIndex(cameraAngle + step) : cameraAngle;
    const int n = ringPointCount(game.sides);
    const int polygonRadius = game.zoom + game.beatPulse;
    // The four rings share their angles and differ only in radius and colour: corners 0..5, far
    // points 6..11 for the background wedges, inner outline 12..17 and outer outline 18..23.
    struct ring {
        int first;
        double radius;
        int colour;
    };
    const ring rings[4] = {
        {polygonCornersFirst, static_cast<double>(polygonRadius), 1},
        {farPointsFirst, static_cast<double>(farPointRadius), 1},
        {outlineInnerFirst, static_cast<double>(polygonRadius - game.polygonBorder), 2},
        {outlineOuterFirst, static_cast<double>(polygonRadius), 2},
    };
    for (const ring& r : rings) {
        int angle = startAngle;
        for (int j = 0; j < n; ++j) {
            setPolarPoint(game, trig, r.first + j, r.colour, angle, r.radius);
            angle = angleIndex(angle + step);
        }
    }
    // The count is the full block of 24 even for fewer than six sides, so the player's first index
    // does not depend on the side count; ring slots past n keep whatever they held.
    game.shapePointCount = fixedShapePoints;
    // An odd polygon cannot alternate two wedge colours all the way round. The wedge between the
    // last corner and corner 0 therefore gets its own points 24..27 in colour 8: last corner,
    // first corner, first far point, last far point.
    if (game.sides == 3 || game.sides == 5) {
        const int n1 = game.sides - 1;
        copyPoint(game, extraWedgeFirst + 0, polygonCornersFirst + n1, 8);
        copyPoint(game, extraWedgeFirst + 1, polygonCornersFirst, 8);
        copyPoint(game, extraWedgeFirst + 2, farPointsFirst, 8);
        copyPoint(game, extraWedgeFirst + 3, farPointsFirst + n1, 8);
        game.shapePointCount = shapePointsWithExtraWedge;
    }
}

void buildPlayer(gameclass& game, const trigtabledata& trig) {
    const int s = game.shapePointCount;
    // Player angle relative to the camera. The position is truncated toward zero, so a sine of 0.5
    // at radius 115 gives 57.
    const int a = angleIndex(game.cameraAngle + game.previousPlayerAngle);
    const double r = game.zoom + game.beatPulse + playerRadiusOffset;
    const double px = std::trunc(trig.sines[at(a)] * r);
    const double py = std::trunc(trig.cosines[at(a)] * r);
    // Tips are 120 degrees apart, and the first is turned back four degrees per unit of turn
    // momentum.
    const int b = angleIndex(a + degreesInTurn - 4 * game.turnMomentum);
    const int c = angleIndex(b + 120);
    const int d = angleIndex(c + 120);
    const int tips[3] = {b, c, d};
    // Points s..s+2 (colour 5, depth 0) form the shadow, and s+3..s+5 (colour 7) form the same
    // triangle lifted toward the viewer.
    for (int j = 0; j < 3; ++j) {
        const double x = px + playerSize * trig.sines[at(tips[j])];
        const double y = py + playerSize * trig.cosines[at(tips[j])];
        setVertex(game, s + j, 5, x, y, 0.0);
        setVertex(game, s + 3 + j, 7, x, y, playerLift);
    }
    game.playerPointCount = playerPoints;

    const int g = game.gameOverCounter;
    if (g > 0) {
        // Burst radii grow with the counter and wrap every 15 steps; g = 17 gives outer 12, inner
        // 4 and colour 7. Outer points go to s+6..s+8 and inner points to s+9..s+11, along the tip
        // directions.
        const double outer = g % 15 + 10;
        const double inner = g % 15 + 2;
        const int colour = g % 2 + 6;
        for (int j = 0; j < 3; ++j) {
            const double sine = trig.sines[at(tips[j])];
            const double cosine = trig.cosines[at(tips[j])];
            setVertex(game, s + 6 + j, colour, px + outer * sine, py + outer * cosine, 0.0);
            setVertex(game, s + 9 + j, colour, px + inner * sine, py + inner * cosine, 0.0);
        }
        game.playerPointCount = playerPointsWithBurst;
    }
}

int wallSlotsInUse(const gameclass& game) {
    // A negative count gives no slots, and counts above maxWalls are cut to the room the
    // static_assert reserves.
    if (game.wallCount < 0) return 0;
    return game.wallCount < maxWalls ? game.wallCount : maxWalls;
}

// Angles of a wall on its side: neighbouring walls overlap by one degree, and the
// last side ends exactly where the ring started.
std::pair<int, int> wallAngles(const gameclass& game, int side, int step) {
    const int cameraAngle = angleIndex(game.cameraAngle);
    const int start = angleIndex(cameraAngle + side * step);
    // Example with 6 sides, step 60 and camera 0: side 2 spans 120..181 and side 5 spans 300..1.
    // With a morphed step of 65 the last side still ends at the camera angle, so the ring closes.
    int end = side == game.sides - 1 ? cameraAngle : angleIndex(start + step);
    end = angleIndex(end + 1);
    return {start, end};
}

int wallPointColour(int side, int playerOnSide) {
    // Example: side 3 with the player on it gives 7, and side 2 elsewhere gives 2.
    return side % 2 + (side == playerOnSide ? 6 : 2);
}

// radii(i) gives the inner and outer radius of the wall in slot i.
template <typename Radii>
void buildWalls(gameclass& game, const trigtabledata& trig, int step, Radii radii) {
    // Walls follow the shape and player blocks, so both of their counts must be set before this
    // runs.
    const int w = game.shapePointCount + game.playerPointCount;
    const int slots = wallSlotsInUse(game);
    const int playerOnSide = playerSide(game);
    for (int i = 0; i < slots; ++i) {
        // A hidden slot leaves its four points unwritten, but the count below still covers every
        // slot, so slot i always sits at w + 4i.
        if (!wallVisible(game, i)) continue;
        const wallrecord& wall = game.walls[at(i)];
        const std::pair<int, int> angles = wallAngles(game, wall.side, step);
        const std::pair<int, int> band = radii(wall);
        const int colour = wallPointColour(wall.side, playerOnSide);
        const int k = w + 4 * i;
        // Corners run inner start, inner end, outer end, outer start, which is the order
        // addSceneQuad splits into two triangles.
        setPolarPoint(game, trig, k + 0, colour, angles.first, band.first);
        setPolarPoint(game, trig, k + 1, colour, angles.second, band.first);
        setPolarPoint(game, trig, k + 2, colour, angles.second, band.second);
        setPolarPoint(game, trig, k + 3, colour, angles.first, band.second);
    }
    game.wallPointCount = 4 * slots;
}

int stripeParity(const gameclass& game, int clock, int period) {
    // Only scene variant 1 shifts the stripes. Example: clock 50 with period 45 gives parity 1,
    // and clock 100 gives 0; a negative remainder is made positive.
    if (game.sceneVariant != 1) return 0;
    const int parity = (clock / period) % 2;
    return parity < 0 ? -parity : parity;
}

void drawBackgroundAndOutline(graphicsclass& graphics, const gameclass& game) {
    // Quad (1, 2, 8, 7) is the wedge from corners 1 and 2 out to far points 8 and 7. Quad (18 + j,
    // 19 + j, 13 + j, 12 + j) is the outline band on side j, and the last outline quad closes the
    // band back to points 18 and 12.
    switch (game.sides) {
        case 4:
            addSceneQuad(graphics, 1, 2, 8, 7, 1);
            addSceneQuad(graphics, 3, 0, 6, 9, 1);
            addSceneQuad(graphics, 18, 19, 13, 12, 2);
            addSceneQuad(graphics, 19, 20, 14, 13, 2);
            addSceneQuad(graphics, 20, 21, 15, 14, 2);
            addSceneQuad(graphics, 21, 18, 12, 15, 2);
            break;
        case 5:
            addSceneQuad(graphics, 1, 2, 8, 7, 1);
            addSceneQuad(graphics, 3, 4, 10, 9, 1);
            // The odd wedge that buildShapeRings stored in points 24..27.
            addSceneQuad(graphics, 24, 25, 26, 27, 8);
            for (int j = 0; j <= 3; ++j) addSceneQuad(graphics, 18 + j, 19 + j, 13 + j, 12 + j, 2);
            addSceneQuad(graphics, 22, 18, 12, 16, 2);
            break;
        case 6:
            addSceneQuad(graphics, 1, 2, 8, 7, 1);
            addSceneQuad(graphics, 3, 4, 10, 9, 1);
            addSceneQuad(graphics, 5, 0, 6, 11, 1);
            for (int j = 0; j <= 4; ++j) addSceneQuad(graphics, 18 + j, 19 + j, 13 + j, 12 + j, 2);
            addSceneQuad(graphics, 23, 18, 12, 17, 2);
            break;
        default: break;  // other polygons show the clear colour behind them
    }
}

// Walls take their colour from the slot number, not the side.
void drawWalls(graphicsclass& graphics, const gameclass& game, bool markPlayerSide) {
    const int w = game.shapePointCount + game.playerPointCount;
    const int slots = wallSlotsInUse(game);
    // A value of -1 never equals the side of a visible wall, so no wall is marked.
    const int playerOnSide = markPlayerSide ? playerSide(game) : -1;
    for (int i = 0; i < slots; ++i) {
        if (!wallVisible(game, i)) continue;
        const int onPlayerSide = markPlayerSide && game.walls[at(i)].side == playerOnSide;
        const int k = w + 4 * i;
        addSceneQuad(graphics, k, k + 1, k + 2, k + 3, i % 2 + (onPlayerSide ? 6 : 2));
    }
}

// A colour outside the palette comes back black instead of being read from the table.
void colourOf(const graphicsclass& graphics, int colour, int& r, int& g, int& b) {
    if (colour < 0 || colour >= colourpalette::colourCount) {
        r = g = b = 0;
        return;
    }
    const colourpalette& shown = graphics.colours.blendedPalette;
    r = shown.red[at(colour)];
    g = shown.green[at(colour)];
    b = shown.blue[at(colour)];
}

void setBatchColour(graphicsclass& graphics, int colour) {
    int r = 0;
    int g = 0;
    int b = 0;
    colourOf(graphics, colour, r, g, b);
    graphics.batchRenderer.setColor(r, g, b, 255);
}

// Design coordinates become screen coordinates only in scaled mode; z is always 0.
shapepoint screenPoint(const graphicsclass& graphics, double x, double y) {
    if (graphics.scaledMode) {
        x = graphics.toScreenX(x);
        y = graphics.toScreenY(y);
    }
    return shapepoint{static_cast<float>(x), static_cast<float>(y), 0.0f};
}

}  // namespace

int playerSide(const gameclass& game) {
    // For more than 360 sides, 360 / sides would be 0 and the division below would fail, so those
    // counts are refused. Example: 6 sides make 60-degree sides, and angle 130 gives side 2.
    if (game.sides <= 0 || game.sides > degreesInTurn) return -1;
    return game.previousPlayerAngle / (degreesInTurn / game.sides);
}

bool wallVisible(const gameclass& game, int slot) {
    if (slot < 0 || slot >= wallSlotsInUse(game)) return false;
    const wallrecord& wall = game.walls[at(slot)];
    // The side range check keeps wallAngles and the wall colours within the polygon's real sides.
    return wall.active && wall.distance < game.viewDistance && wall.side >= 0 && wall.side < game.sides;
}

void buildScene(graphicsclass& /*graphics*/, gameclass& game, const trigtabledata& trig) {
    // The step is computed once so that the rings and the walls share the same corner angles.
    const int step = cornerStep(game);
    buildShapeRings(game, trig, step, stripeParity(game, game.runTime, 45));
    buildPlayer(game, trig);
    const int zoomRadius = game.zoom + game.beatPulse;
    // Radii move in whole steps of distance / 5. Example: zoom radius 100, distance 500 and
    // thickness 150 give a band from 200 to 230.
    buildWalls(game, trig, step, [zoomRadius](const wallrecord& wall) {
        const int inner = wall.distance / 5 + zoomRadius;
        const int outer = wall.thickness / 5 + zoomRadius + wall.distance / 5;
        return std::pair<int, int>{inner, outer};
    });
}

void buildSceneLevel4(graphicsclass& /*graphics*/, gameclass& game, const trigtabledata& trig) {
    const int step = cornerStep(game);
    buildShapeRings(game, trig, step, stripeParity(game, game.finaleClock, 750));
    // With no player block, the walls start right after the shape points.
    game.playerPointCount = 0;
    const int zoomRadius = game.zoom + game.beatPulse;
    buildWalls(game, trig, step, [zoomRadius](const wallrecord& wall) {
        // Walls come from the outside in: the band grows from radius 700 inward.
        const int d5 = wall.distance / 5;
        const int t5 = wall.thickness / 5;
        std::pair<int, int> band{0, 0};
        // Example: distance 2500 and thickness 500 give d5 500 and t5 100, so the band runs
        // 100..200 beyond the zoom radius. At distance 3400 the inner edge of 20 is below t5, and
        // the band shrinks to 0..20. From d5 700 on, the band has no width and sits on the polygon
        // edge.
        if (d5 <= finaleInnerRadius) {
            const int inner = finaleInnerRadius - d5;
            band = inner < t5 ? std::pair<int, int>{0, inner} : std::pair<int, int>{inner - t5, t5};
        }
        const int r0 = zoomRadius + band.first;
        return std::pair<int, int>{r0, r0 + band.second};
    });
}

void drawScene(graphicsclass& graphics, const gameclass& game) {
    drawBackgroundAndOutline(graphics, game);
    // Walls are added after the background and before the burst and player, so they come between
    // them in the layer.
    drawWalls(graphics, game, true);
    const int s = game.shapePointCount;
    // The burst is drawn only when its points were built this display, which the 12-point count
    // shows.
    if (game.gameOverCounter != 0 && game.playerPointCount == playerPointsWithBurst) {
        // Each quad joins two neighbouring outer points to the matching inner ones, giving three
        // ring segments around the player.
        addSceneQuad(graphics, s + 6, s + 7, s + 10, s + 9, 7);
        addSceneQuad(graphics, s + 7, s + 8, s + 11, s + 10, 7);
        addSceneQuad(graphics, s + 8, s + 6, s + 9, s + 11, 7);
    }
    if (game.playerPointCount >= playerPoints) {
        addSceneTriangle(graphics, s, s + 1, s + 2, 5);
        addSceneTriangle(graphics, s + 3, s + 4, s + 5, 7);
    }
}

void drawSceneLevel4(graphicsclass& graphics, const gameclass& game) {
    drawBackgroundAndOutline(graphics, game);
    drawWalls(graphics, game, false);
}

void addSceneTriangle(graphicsclass& graphics, int a, int b, int c, int colour) {
    const int count = graphics.projectedCount;
    // Any index outside the projected table drops the triangle without changing the batch colour.
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) return;
    setBatchColour(graphics, colour);
    const int corners[3] = {a, b, c};
    for (int j = 0; j < 3; ++j) {
        const projectedpoint& p = graphics.projectedPoints[at(corners[j])];
        graphics.triangleScratch[at(j)] =
            screenPoint(graphics, static_cast<float>(p.x), static_cast<float>(p.y));
    }
    graphics.batchRenderer.addTriangle(0, graphics.triangleScratch[0], graphics.triangleScratch[1],
                                       graphics.triangleScratch[2]);
}

// The same two triangles as addSceneTriangle(a, b, d) and (b, c, d), with each
// corner converted once: a quad per wall makes this the busiest path of a display.
void addSceneQuad(graphicsclass& graphics, int a, int b, int c, int d, int colour) {
    const int count = graphics.projectedCount;
    const bool inTable = a >= 0 && b >= 0 && c >= 0 && d >= 0 && a < count && b < count && c < count && d < count;
    // When any corner is out of range, this falls back to the checked triangle path, so a triangle
    // whose corners are all valid still appears.
    if (!inTable) {
        addSceneTriangle(graphics, a, b, d, colour);
        addSceneTriangle(graphics, b, c, d, colour);
        return;
    }
    setBatchColour(graphics, colour);
    auto corner = [&](int k) {
        const projectedpoint& p = graphics.projectedPoints[at(k)];
        return screenPoint(graphics, static_cast<float>(p.x), static_cast<float>(p.y));
    };
    const shapepoint pa = corner(a);
    const shapepoint pb = corner(b);
    const shapepoint pc = corner(c);
    const shapepoint pd = corner(d);
    graphics.triangleScratch = {pa, pb, pd};
    graphics.batchRenderer.addTriangle(0, pa, pb, pd);
    graphics.triangleScratch = {pb, pc, pd};
    graphics.batchRenderer.addTriangle(0, pb, pc, pd);
}

void fillQuad(const gameclass& /*game*/, graphicsclass& graphics, int colour, double x1, double y1, double x2,
              double y2, double x3, double y3, double x4, double y4) {
    // p1..p4 go round the quad, so the diagonal from p2 to p4 splits it into two triangles.
    setBatchColour(graphics, colour);
    const shapepoint p1 = screenPoint(graphics, x1, y1);
    const shapepoint p2 = screenPoint(graphics, x2, y2);
    const shapepoint p3 = screenPoint(graphics, x3, y3);
    const shapepoint p4 = screenPoint(graphics, x4, y4);
    graphics.batchRenderer.addTriangle(0, p1, p2, p4);
    graphics.batchRenderer.addTriangle(0, p2, p3, p4);
}

void fillQuadInt(const gameclass& game, graphicsclass& graphics, int x1, int y1, int x4, int y4, int x2, int y2,
                 int x3, int y3, int colour) {
    fillQuad(game, graphics, colour, x1, y1, x2, y2, x3, y3, x4, y4);
}

void drawRankIcon(const gameclass& game, graphicsclass& graphics, int x, int y, int shape, int angle, int size) {
    const sincostabledata& tables = game.sincosTables;
    // Corner at angle a and radius r around (x, y), each coordinate truncated.
    auto cornerX = [&](int a, int r) {
        return static_cast<double>(static_cast<int>(x + tables.sine[at(angleIndex(a))] * r));
    };
    auto cornerY = [&](int a, int r) {
        return static_cast<double>(static_cast<int>(y + tables.cosine[at(angleIndex(a))] * r));
    };
    // This check follows the lambdas, which only capture, so nothing is read for a refused shape.
    if (shape < 0 || shape >= degreesInTurn) return;
    if (shape == 0) {
        // Shape 0 is a square of radius size / 4, with corners 90 degrees apart starting at angle.
        const int r = size / 4;
        fillQuad(game, graphics, rankIconColour, cornerX(angle, r), cornerY(angle, r), cornerX(angle + 90, r),
                 cornerY(angle + 90, r), cornerX(angle + 180, r), cornerY(angle + 180, r), cornerX(angle + 270, r),
                 cornerY(angle + 270, r));
        return;
    }
    if (shape == 1) {
        // Shape 1 is a sliver five degrees wide through the centre, reaching from angle to angle +
        // 180 at full size.
        const int r = size;
        fillQuad(game, graphics, rankIconColour, cornerX(angle, r), cornerY(angle, r), cornerX(angle + 5, r),
                 cornerY(angle + 5, r), cornerX(angle + 185, r), cornerY(angle + 185, r), cornerX(angle + 180, r),
                 cornerY(angle + 180, r));
        return;
    }
    // Example: shape 2 gives step 120 and three outline quads, each running between radius size
    // and size plus the layout width.
    const int step = degreesInTurn / (shape + 1);
    const int width = graphics.layoutPositions[rankIconOutlinePosition];
    int a = angleIndex(angle);
    for (int edge = 0; edge <= shape; ++edge) {
        const int next = a + step;
        fillQuad(game, graphics, rankIconColour, cornerX(a, size), cornerY(a, size), cornerX(a, size + width),
                 cornerY(a, size + width), cornerX(next, size + width), cornerY(next, size + width),
                 cornerX(next, size), cornerY(next, size));
        a = angleIndex(next);
    }
}

int rankIconReach(const graphicsclass& graphics, int size) {
    // Equals the outer radius of the outline quads that drawRankIcon draws.
    return size + graphics.layoutPositions[rankIconOutlinePosition];
}

}  // namespace render
