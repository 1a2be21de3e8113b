#pragma once
// The picture of the game as coloured triangles: the centre polygon, the
// background wedges, the outline, the walls, the player with its shadow and the
// burst after a hit. The scene is built as scene points (before the projection),
// then the projected points become triangles in the batch renderer. Also the quad
// routines that the screen panels use and the rank icon. No GL here.

class gameclass;
class graphicsclass;
struct trigtabledata;

namespace render {

// Scene points numbered from 0: a fixed block of 24 shape points (four rings of up
// to six), the extra wedge 24..27, then the player, then four points per wall slot.
constexpr int polygonCornersFirst = 0;
constexpr int farPointsFirst = 6;
constexpr int outlineInnerFirst = 12;
constexpr int outlineOuterFirst = 18;
constexpr int extraWedgeFirst = 24;
constexpr int fixedShapePoints = 24;
constexpr int shapePointsWithExtraWedge = 28;
constexpr int playerPoints = 6;
constexpr int playerPointsWithBurst = 12;
constexpr int farPointRadius = 20000;

// Scene points and counts for every level state but 4 (the scripted final scene).
void buildScene(graphicsclass& graphics, gameclass& game, const trigtabledata& trig);
// The final scene: no player, walls drawn from the outside in.
void buildSceneLevel4(graphicsclass& graphics, gameclass& game, const trigtabledata& trig);

// Triangles of the scene from the projected points, into layer 0 of the batch.
void drawScene(graphicsclass& graphics, const gameclass& game);
void drawSceneLevel4(graphicsclass& graphics, const gameclass& game);

// One triangle between projected points a, b, c in blended colour k.
void addSceneTriangle(graphicsclass& graphics, int a, int b, int c, int colour);
// Triangles (a, b, d) and (b, c, d).
void addSceneQuad(graphicsclass& graphics, int a, int b, int c, int d, int colour);

// A filled quadrilateral in design units in blended colour k (black for -1):
// triangles (p1, p2, p4) and (p2, p3, p4); the letterbox applies while the
// picture is scaled. The game object is taken as by every shape, and not read.
void fillQuad(const gameclass& game, graphicsclass& graphics, int colour, double x1, double y1, double x2,
              double y2, double x3, double y3, double x4, double y4);
// fillQuad with the corners given as (x, y) pairs in the order p1, p4, p2, p3.
void fillQuadInt(const gameclass& game, graphicsclass& graphics, int x1, int y1, int x4, int y4, int x2, int y2,
                 int x3, int y3, int colour);
// The rank icon in colour 7 around (x, y): n 0 a square, 1 a bar, 2 or more the
// outline of a regular polygon with n + 1 corners; below 0 nothing.
void drawRankIcon(const gameclass& game, graphicsclass& graphics, int x, int y, int shape, int angle, int size);
// How far the rank icon of this size reaches from its centre at any angle: its
// corners plus the polygon's outline width.
int rankIconReach(const graphicsclass& graphics, int size);

// The side of the polygon the player is on (-1 when the polygon has no sides).
int playerSide(const gameclass& game);
// True when wall slot i is drawn in this display.
bool wallVisible(const gameclass& game, int slot);

}  // namespace render
