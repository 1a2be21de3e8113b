#pragma once
// Scene points and the perspective projection. The scene each display draws
// is built as points in scene space, x right, y down, z away from the viewer,
// turned by the camera's tilt and spin, pushed away by a depth that depends on the
// view and projected with a pinhole camera onto the 768x480 design area.
// Everything here fills arrays; nothing touches GL.

class gameclass;
class graphicsclass;

namespace render {

// Camera constants of device profile 0: the camera depth and the two focal
// lengths, half the design width seen at 30 degrees and half the design height at
// 18.75 degrees (the tangents taken in single precision), stored as they stand.
constexpr int cameraDepthProfile0 = 850;
constexpr double horizontalFocalLength = 665.1074861379998;
constexpr double verticalFocalLength = 707.0171784371619;

// Largest screen coordinate a projected point keeps; a point right in front of the
// camera is pushed to this instead of overflowing the integer it is stored in.
constexpr double projectedCoordinateLimit = 1.0e9;

// Any angle in whole degrees as a table index 0..359 (negative angles included).
inline int angleIndex(int angle) {
    if (static_cast<unsigned>(angle) < 360u) return angle;
    const int reduced = angle % 360;
    return reduced < 0 ? reduced + 360 : reduced;
}

// Writes scene point k; points outside the table are ignored.
void setVertex(gameclass& game, int k, int colourIndex, double x, double y, double z);
// Turns point k about the y axis: x' = x cos a + z sin a, z' = z cos a - x sin a.
void rotateVertexXZ(gameclass& game, int k, int angle);
// Turns point k about the x axis: y' = y cos a - z sin a, z' = z cos a + y sin a.
void rotateVertexYZ(gameclass& game, int k, int angle);
// Turns point k about the z axis (kept for experiments; the game does not use it).
void rotateVertexXY(gameclass& game, int k, int angle);
// Moves point k (kept for experiments; the game does not use it).
void moveVertex(gameclass& game, int k, double dx, double dy, double dz);

// Focal lengths and camera depth by the game object's device profile.
void setCameraConstants(gameclass& game);

// Projects every scene point in place: rotations, view depth, then the screen
// position in design units (truncated toward zero) into screenX and screenY.
void projectVertices(gameclass& game, const graphicsclass& graphics);

}  // namespace render
