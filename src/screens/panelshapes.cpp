/*
 * Fills the panel shapes and the arrow key badges as coloured quads through render::fillQuad. Each
 * sloped shape leans by its height times game.panelSlant, computed in double and truncated toward
 * zero. The box and panel drawers check graphics.outlineFlag and, when it is set, hand off to
 * their outlined variant, which queues a quad grown by 2 on every side in panelOutlineColour and
 * then the black shape on the plain corners. The framed panel always does the same, with a
 * panelFaceColour face. Badge size comes from graphics.layoutPositions.
 */
#include "screens/panelshapes.h"

#include "game/gameclass.h"
#include "render/graphicsclass.h"
#include "render/scenegeometry.h"

namespace screens {

namespace {

// A product formed in double precision and truncated toward zero.
int truncated(double value) { return static_cast<int>(value); }

// One quad, corners in the order fillQuad takes them.
void quad(const gameclass& game, graphicsclass& graphics, int colour, int x1, int y1, int x2, int y2, int x3, int y3,
          int x4, int y4) {
    render::fillQuad(game, graphics, colour, x1, y1, x2, y2, x3, y3, x4, y4);
}

// Edge length of both badges; every part of their arrows is a fraction of it.
int badgeSize(const graphicsclass& graphics) { return graphics.layoutPositions[badgeSizePosition]; }

// The key face of a badge and the parts of the arrow both badges share.
struct badgeface {
    int a = 0;  // left x of the face's top (left badge) or of its slanted side
    int b = 0;  // top y
    int h = 0;  // right x
    int g = 0;  // bottom y
};

}  // namespace

// Always panelBlack with the corners exactly as given: no slant, and outlineFlag is ignored.
void drawQuad(const gameclass& game, graphicsclass& graphics, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
              int y4) {
    quad(game, graphics, panelBlack, x1, y1, x2, y2, x3, y3, x4, y4);
}

void drawBar(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1, int colour) {
    // t is half the bar's thickness; the bar also reaches one unit past each end, so a bar from x
    // 18 to x 18 is still 2 units wide.
    const int t = graphics.layoutPositions[barHalfThicknessPosition];
    quad(game, graphics, colour, x0 - 1, y0 - t, x0 - 1, y1 + t, x1 + 1, y1 + t, x1 + 1, y1 - t);
}

void drawBoxLeft(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1) {
    if (graphics.outlineFlag) {
        drawOutlinedBoxLeft(game, graphics, x0, y0, x1, y1);
        return;
    }
    // Worked: 35 tall with panelSlant 0.5 gives j = 17 (17.5 truncated); the top runs from x0 - 17
    // to x1 and the bottom from x0 to x1 + 17, so the box shears right going down.
    const int j = truncated((y1 - y0) * game.panelSlant);
    quad(game, graphics, panelBlack, x0 - j, y0, x0, y1, x1 + j, y1, x1, y0);
}

int boxLeftRightEdgeAt(const gameclass& game, int y0, int x1, int y1, int y) {
    // A box of zero height returns x1 and never divides. Otherwise the edge runs from x1 at y0 to
    // x1 + j at y1, with integer division; e.g. y0 157, y1 300, x1 340, panelSlant 0.5 give j =
    // 71, and y 170 gives 340 + 13 * 71 / 143 = 346.
    if (y1 == y0) return x1;
    const int j = truncated((y1 - y0) * game.panelSlant);
    return x1 + (y - y0) * j / (y1 - y0);
}

void drawOutlinedBoxLeft(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1) {
    // The outline's lean is taken over the height grown by 4, so its sides follow the black box's
    // slope.
    const int k = truncated((y1 - y0 + 4) * game.panelSlant);
    quad(game, graphics, panelOutlineColour, x0 - k - 2, y0 - 2, x0 - 2, y1 + 2, x1 + k + 2, y1 + 2, x1 + 2, y0 - 2);
    const int j = truncated((y1 - y0) * game.panelSlant);
    quad(game, graphics, panelBlack, x0 - j, y0, x0, y1, x1 + j, y1, x1, y0);
}

// Mirror of drawBoxLeft: the bottom corners move left by j, so the box leans left going down.
void drawBoxRight(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1) {
    if (graphics.outlineFlag) {
        drawOutlinedBoxRight(game, graphics, x0, y0, x1, y1);
        return;
    }
    const int j = truncated((y1 - y0) * game.panelSlant);
    quad(game, graphics, panelBlack, x0, y0, x0 - j, y1, x1, y1, x1 + j, y0);
}

void drawOutlinedBoxRight(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1) {
    const int k = truncated((y1 - y0 + 4) * game.panelSlant);
    quad(game, graphics, panelOutlineColour, x0 - 2, y0 - 2, x0 - k - 2, y1 + 2, x1 + 2, y1 + 2, x1 + k + 2, y0 - 2);
    const int j = truncated((y1 - y0) * game.panelSlant);
    quad(game, graphics, panelBlack, x0, y0, x0 - j, y1, x1, y1, x1 + j, y0);
}

// direction signs the lean: 1 makes the bottom 2j wider than the top, -1 makes it narrower, and 0
// gives a rectangle.
void drawPanel(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1, int direction) {
    if (graphics.outlineFlag) {
        drawOutlinedPanel(game, graphics, x0, y0, x1, y1, direction);
        return;
    }
    const int j = truncated(direction * ((y1 - y0) * game.panelSlant));
    quad(game, graphics, panelBlack, x0, y0, x0 - j, y1, x1 + j, y1, x1, y0);
}

void drawOutlinedPanel(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1,
                       int direction) {
    const int k = truncated((y1 - y0 + 4) * game.panelSlant * direction);
    quad(game, graphics, panelOutlineColour, x0 - 2, y0 - 2, x0 - k - 2, y1 + 2, x1 + k + 2, y1 + 2, x1 + 2, y0 - 2);
    const int j = truncated(direction * ((y1 - y0) * game.panelSlant));
    quad(game, graphics, panelBlack, x0, y0, x0 - j, y1, x1 + j, y1, x1, y0);
}

void drawFramedPanel(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1, int direction) {
    // The frame is 6 wider on each side and 4 taller at top and bottom, with its lean over the
    // height plus 8. Worked: direction -1, 30 tall, panelSlant 0.5 give j = -15, so the face's
    // bottom runs from x0 + 15 to x1 - 15.
    const int k = truncated((y1 - y0 + 8) * game.panelSlant * direction);
    quad(game, graphics, panelOutlineColour, x0 - 6, y0 - 4, x0 - k - 6, y1 + 4, x1 + k + 6, y1 + 4, x1 + 6, y0 - 4);
    const int j = truncated(direction * ((y1 - y0) * game.panelSlant));
    quad(game, graphics, panelFaceColour, x0, y0, x0 - j, y1, x1 + j, y1, x1, y0);
}

void drawRectFrame(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1, int colour,
                   int width) {
    // Each band lies inside the rectangle except the right one, so the frame spans x0 to x1 + w
    // across but y0 to y1 down.
    const int w = width;
    quad(game, graphics, colour, x0, y0, x0, y0 + w, x1, y0 + w, x1, y0);          // top
    quad(game, graphics, colour, x0, y1 - w, x0, y1, x1, y1, x1, y1 - w);          // bottom
    quad(game, graphics, colour, x0, y0, x0 + w, y0, x0 + w, y1, x0, y1);          // left
    quad(game, graphics, colour, x1, y0, x1 + w, y0, x1 + w, y1, x1, y1);          // right, outside x1
}

// Queues five quads in order: a black shadow 8 down and 5 left, the outline-coloured key leaning
// like drawBoxLeft, a face inset by 4, the arrow's black shaft, and its black head pointing left.
void drawBadgeLeft(const gameclass& game, graphicsclass& graphics, int x, int y, bool pressed) {
    const double slant = game.panelSlant;
    const int size = badgeSize(graphics);
    const double L = size;
    const int s = truncated(L * slant);

    quad(game, graphics, panelBlack, x - s - 5, y + 8, x - 5, y + size + 8, x + size - 5 + s, y + size + 8,
         x + size - 5, y + 8);

    // A pressed key drops 6 and moves 3 toward its arrow.
    badgeface f{x, y, x + size, y + size};
    if (pressed) f = badgeface{x - 3, y + 6, x + size - 3, y + size + 6};
    quad(game, graphics, panelOutlineColour, f.a - s, f.b, f.a, f.g, f.h + s, f.g, f.h, f.b);

    const int r = truncated((L - 8) * slant);
    const int t = f.b + 4;
    const int o = f.g - 4;
    quad(game, graphics, panelFaceColour, f.a - r + 4, t, f.a + 4, o, f.h + r - 4, o, f.h - 4, t);

    // The shaft starts 0.3 L inside the face's left edge, stops 0.1 L short of its right edge, and
    // sits 0.25 L inside the face's top and bottom.
    const int w = truncated(f.h - 4 - 0.1 * L);
    const int u = truncated(o - 0.25 * L);
    const int t2 = truncated(t + 0.25 * L);
    const int A = truncated((u - t2) * slant);
    const int a2 = truncated(f.a + 4 + 0.3 * L);
    quad(game, graphics, panelBlack, a2 - A, t2, a2, u, w + A, u, w, t2);

    // The head: the fourth corner repeats the first, so only a triangle is filled.
    const int a3 = truncated(a2 + 0.1 * L);
    // The point D lies 0.4 L left of the head's base, level with its middle row (B + c) / 2; the
    // base reaches 0.15 L past the shaft above and below.
    const int D = truncated(a3 - 0.4 * L);
    const int B = truncated(u + 0.15 * L);
    const int c = truncated(t2 - 0.15 * L);
    const int E = truncated((B - c) * slant);
    quad(game, graphics, panelBlack, a3 - E, c, a3, B, D, (B + c) / 2, a3 - E, c);
}

// Mirror of drawBadgeLeft: the key leans like drawBoxRight, the shadow sits 5 right, a press moves
// the face 3 right, the shaft's wider margin is on the right, and the head's base stands 0.1 L
// past the shaft's end with its point 0.2 L further right.
void drawBadgeRight(const gameclass& game, graphicsclass& graphics, int x, int y, bool pressed) {
    const double slant = game.panelSlant;
    const int size = badgeSize(graphics);
    const double L = size;
    const int s = truncated(L * slant);

    quad(game, graphics, panelBlack, x + 5, y + 8, x - s + 5, y + size + 8, x + size + 5, y + size + 8,
         x + size + 5 + s, y + 8);

    badgeface f{x, y, x + size, y + size};
    if (pressed) f = badgeface{x + 3, y + 6, x + size + 3, y + size + 6};
    quad(game, graphics, panelOutlineColour, f.a, f.b, f.a - s, f.g, f.h, f.g, f.h + s, f.b);

    const int r = truncated((L - 8) * slant);
    const int t = f.b + 4;
    const int o = f.g - 4;
    quad(game, graphics, panelFaceColour, f.a + 4, t, f.a - r + 4, o, f.h - 4, o, f.h + r - 4, t);

    const int w = truncated(f.h - 4 - 0.3 * L);
    const int u = truncated(o - 0.25 * L);
    const int t2 = truncated(t + 0.25 * L);
    const int A = truncated((u - t2) * slant);
    const int a2 = truncated(f.a + 4 + 0.1 * L);
    quad(game, graphics, panelBlack, a2, t2, a2 - A, u, w, u, w + A, t2);

    const int e = truncated(w + 0.1 * L);
    const int G = truncated(e + 0.2 * L);
    const int B = truncated(u + 0.15 * L);
    const int c = truncated(t2 - 0.15 * L);
    const int H = truncated((B - c) * slant);
    quad(game, graphics, panelBlack, e, c, e - H, B, G, (B + c) / 2, e, c);
}

}  // namespace screens
