#pragma once
// The shapes the screens lay behind their texts: slanted boxes, trapezoid panels
// and tabs, framed panels, rectangle frames, thin bars and the two arrow-key
// badges. Each computes its corners in design units (ints; slants and badge
// fractions truncated toward zero) and hands every quad to fillQuad, which
// colours it from the blended palette (-1 black), applies the letterbox while
// the picture is scaled and adds two triangles to the batch. No GL here.

class gameclass;
class graphicsclass;

namespace screens {

// Colours of the panel shapes (blended palette numbers; -1 is black).
constexpr int panelBlack = -1;
constexpr int panelFaceColour = 4;
constexpr int panelOutlineColour = 7;

// Layout positions the shapes read: the key badge size and the bar half-thickness.
constexpr int badgeSizePosition = 1;
constexpr int barHalfThicknessPosition = 10;

// A black quad with these corners, in fillQuad's order.
void drawQuad(const gameclass& game, graphicsclass& graphics, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
              int y4);
// A thin bar along the line (x0, y0)-(x1, y1) in palette colour k, one unit longer
// at both ends and the bar half-thickness above and below.
void drawBar(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1, int colour);

// Black parallelogram leaning left at the top (top edge x0 - j .. x1, bottom edge
// x0 .. x1 + j); the outlined variant while the graphics context's outlineFlag is set.
void drawBoxLeft(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1);
// Where the slanted right edge of drawBoxLeft(x0, y0, x1, y1) runs at row y.
int boxLeftRightEdgeAt(const gameclass& game, int y0, int x1, int y1, int y);
void drawOutlinedBoxLeft(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1);
// Black parallelogram leaning right at the top; outlined while outlineFlag is set.
void drawBoxRight(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1);
void drawOutlinedBoxRight(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1);

// Black trapezoid: direction 1 widens downward, -1 narrows downward (a tab hanging
// from the top edge), 0 is a rectangle. Outlined while outlineFlag is set.
void drawPanel(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1, int direction);
void drawOutlinedPanel(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1,
                       int direction);
// Colour-4 trapezoid in a colour-7 frame, 6 units wide at the sides and 4 at top
// and bottom; outlineFlag does not change it.
void drawFramedPanel(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1, int direction);

// Four bands of width w in palette colour k: top, bottom and left inside the
// rectangle, the right band outside x1.
void drawRectFrame(const gameclass& game, graphicsclass& graphics, int x0, int y0, int x1, int y1, int colour,
                   int width);

// The arrow-key badges: a shadow, the key face (dropped 6 and moved 3 outward
// while pressed), its inner face and a black arrow.
void drawBadgeLeft(const gameclass& game, graphicsclass& graphics, int x, int y, bool pressed);
void drawBadgeRight(const gameclass& game, graphicsclass& graphics, int x, int y, bool pressed);

}  // namespace screens
