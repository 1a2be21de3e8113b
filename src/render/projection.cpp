#include "render/projection.h"

#include <array>
#include <cmath>

#include "game/gameclass.h"
#include "render/graphicsclass.h"

namespace render {

namespace {

constexpr int menuViewDepth = 1500;
constexpr int menuViewTilt = -55;
constexpr int stageSelectOffsetPosition = 42;  // layout position of the stage-select view offset
constexpr double depthForZeroSum = 0.1;

bool validPoint(int k) { return k >= 0 && k < maxScenePoints; }

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// Screen coordinate in design units, truncated toward zero; clamped first so that a
// point very close to the camera cannot overflow the int.
int toScreenCoordinate(double value) {
    value = value > projectedCoordinateLimit ? projectedCoordinateLimit : value;
    value = value < -projectedCoordinateLimit ? -projectedCoordinateLimit : value;
    return value == value ? static_cast<int>(value) : 0;  // NaN only from a broken point
}

// Turns one plane of a point by a table angle: u' = u cos + w sin, w' = w cos - u sin.
void turnPlane(const gameclass& game, int angle, double& u, double& w) {
    const std::size_t a = at(angleIndex(angle));
    const double c = game.sincosTables.cosine[a];
    const double s = game.sincosTables.sine[a];
    const double oldU = u;
    const double oldW = w;
    u = oldU * c + oldW * s;
    w = oldW * c - oldU * s;
}

}  // namespace

void setVertex(gameclass& game, int k, int colourIndex, double x, double y, double z) {
    if (!validPoint(k)) return;
    scenepointtable& points = game.scenePoints;
    points.x[at(k)] = x;
    points.y[at(k)] = y;
    points.z[at(k)] = z;
    points.colourIndex[at(k)] = colourIndex;
}

void rotateVertexXZ(gameclass& game, int k, int angle) {
    if (!validPoint(k)) return;
    scenepointtable& points = game.scenePoints;
    turnPlane(game, angle, points.x[at(k)], points.z[at(k)]);
}

void rotateVertexYZ(gameclass& game, int k, int angle) {
    if (!validPoint(k)) return;
    scenepointtable& points = game.scenePoints;
    turnPlane(game, angle, points.z[at(k)], points.y[at(k)]);
}

void rotateVertexXY(gameclass& game, int k, int angle) {
    if (!validPoint(k)) return;
    scenepointtable& points = game.scenePoints;
    turnPlane(game, angle, points.x[at(k)], points.y[at(k)]);
}

void moveVertex(gameclass& game, int k, double dx, double dy, double dz) {
    if (!validPoint(k)) return;
    scenepointtable& points = game.scenePoints;
    points.x[at(k)] += dx;
    points.y[at(k)] += dy;
    points.z[at(k)] += dz;
}

void setCameraConstants(gameclass& game) {
    game.focalLengths = {horizontalFocalLength, verticalFocalLength};
    switch (game.deviceProfile) {
        case 0: game.cameraDepth = cameraDepthProfile0; break;
        case 1: game.cameraDepth = 1300; break;
        case 2: game.cameraDepth = 650; break;
        case 3: game.cameraDepth = 580; break;
        case 5: game.cameraDepth = 1200; break;
        case 6: {
            game.cameraDepth = cameraDepthProfile0;
            const float height = static_cast<float>(game.screenHeightCopy);
            const float halfWidthAt16by10 = 1.6f * height * 0.5f;
            const float halfHeight = 0.5f * height;
            game.focalLengths = {static_cast<double>(halfWidthAt16by10) / 0.5773502899955719,
                                 static_cast<double>(halfHeight) / 0.3394542643016722};
            break;
        }
        default: break;  // profile 4 and unknown profiles keep the depth they have
    }
}

void projectVertices(gameclass& game, const graphicsclass& graphics) {
    game.scenePointCount = game.shapePointCount + game.playerPointCount + game.wallPointCount;
    double verticalViewOffset = 0.0;
    if (game.scenePointCount <= 0) return;
    const int count = game.scenePointCount < maxScenePoints ? game.scenePointCount : maxScenePoints;

    int spin = game.tiltFxAngle;
    if (game.levelState == levelstate::secondLevel || game.levelState == levelstate::finale || game.phaseSwitchA == 1)
        spin += game.spinSpeed;

    // The tall profile 3 shows the menus from further away and lower instead of tilting them.
    const bool menuView = game.levelState == levelstate::menus;
    const bool menuFromAfar = menuView && game.deviceProfile == 3;
    int depthBase = menuFromAfar ? 1000 : 0;
    if (game.zoom >= 251) depthBase += 4 * game.zoom - 1000;
    depthBase += game.cameraDepth - 5 * game.tilt + game.depthPulseOffset;

    if (game.levelState == levelstate::ring) verticalViewOffset = -graphics.layoutPositions[stageSelectOffsetPosition];
    if (menuFromAfar) verticalViewOffset = -600.0;

    // The three turns are the same for every point: look their sines up once.
    const sincostabledata& tables = game.sincosTables;
    auto turn = [&tables](int angle) {
        const std::size_t a = at(angleIndex(angle));
        return std::array<double, 2>{tables.cosine[a], tables.sine[a]};
    };
    const std::array<double, 2> tiltTurn = turn(-game.tilt);
    const std::array<double, 2> spinTurn = turn(spin);
    const std::array<double, 2> menuTurn = turn(menuViewTilt);
    const std::array<double, 2> ringTurn = turn(-game.turnMomentum);
    const bool stageSelectView = game.levelState == levelstate::ring;

    const double focalX = game.focalLengths[0];
    const double focalY = game.focalLengths[1];
    const double originX = graphics.centreX;
    const double originY = graphics.centreY - verticalViewOffset;
    scenepointtable& points = game.scenePoints;
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
        double x = points.x[k];
        double y = points.y[k];
        double z = points.z[k];
        // Tilt about the x axis, then the spin about the y axis.
        double turned = y * tiltTurn[0] - z * tiltTurn[1];
        z = z * tiltTurn[0] + y * tiltTurn[1];
        y = turned;
        turned = x * spinTurn[0] + z * spinTurn[1];
        z = z * spinTurn[0] - x * spinTurn[1];
        x = turned;
        if (menuView && !menuFromAfar) {
            z += menuViewDepth;
            turned = y * menuTurn[0] - z * menuTurn[1];
            z = z * menuTurn[0] + y * menuTurn[1];
            y = turned;
        } else if (stageSelectView) {
            turned = x * ringTurn[0] + z * ringTurn[1];
            z = z * ringTurn[0] - x * ringTurn[1];
            x = turned;
        }

        // A point that lands behind the camera is mirrored in front of it.
        z += depthBase;
        z = z == 0.0 ? depthForZeroSum : std::fabs(z);
        points.x[k] = x;
        points.y[k] = y;
        points.z[k] = z;
        points.screenX[k] = toScreenCoordinate(originX + x * focalX / z);
        points.screenY[k] = toScreenCoordinate(originY + y * focalY / z);
    }
}

}  // namespace render
