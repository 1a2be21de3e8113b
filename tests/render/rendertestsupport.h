#pragma once
// A game object and a graphics context set up as for play, with the trig tables
// built, for tests of the scene, the projection and the draw pass. The game
// object's save files go to a private temporary data folder.
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "game/gameclass.h"
#include "render/colourschemes.h"
#include "render/graphicsclass.h"
#include "render/projection.h"
#include "render/trigtables.h"
#include "save/savetestsupport.h"

struct rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const rgb& other) const { return r == other.r && g == other.g && b == other.b; }
};

inline std::ostream& operator<<(std::ostream& out, const rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

struct scenefixture {
    TempDataHome home;
    std::unique_ptr<gameclass> gamePtr = std::make_unique<gameclass>();
    std::unique_ptr<graphicsclass> graphicsPtr = std::make_unique<graphicsclass>();
    trigtabledata trig;
    gameclass& game = *gamePtr;
    graphicsclass& graphics = *graphicsPtr;

    // Play view of a level: zoom 40, no effects, scheme 0 shown as palette A.
    scenefixture() {
        render::buildTrigTables(trig);
        graphics.initLayoutMetrics(0);
        render::setColourScheme(graphics.colours, 0, true);
        game.deviceProfile = 0;
        render::setCameraConstants(game);
        game.levelState = levelstate::firstLevel;
        game.zoom = playZoom;
        game.gameOverCounter = 0;
        game.flashTimer = 0;
        game.cameraAngle = 0;
        game.previousPlayerAngle = 0;
        game.wallCount = 0;
    }

    rgb shown(int colour) const {
        const colourpalette& p = graphics.colours.blendedPalette;
        return rgb{p.red[static_cast<std::size_t>(colour)], p.green[static_cast<std::size_t>(colour)],
                   p.blue[static_cast<std::size_t>(colour)]};
    }

    void setWall(int slot, int side, int distance, int thickness, bool active = true) {
        wallrecord& wall = game.walls[static_cast<std::size_t>(slot)];
        wall.side = side;
        wall.distance = distance;
        wall.thickness = thickness;
        wall.active = active;
        if (game.wallCount < slot + 1) game.wallCount = slot + 1;
    }
};

// Screen position of the scene point at angle a (degrees) and radius r in the play
// view without tilt, spin or zoom depth: the scene point (sin a r, cos a r, 0) at
// depth 850, truncated toward zero.
inline std::array<int, 2> playViewPoint(int angle, double radius) {
    const double a = 2.0 * angle * M_PI / 360.0;
    const double x = std::sin(a) * radius;
    const double y = std::cos(a) * radius;
    return {static_cast<int>(384.0 + x * render::horizontalFocalLength / 850.0),
            static_cast<int>(240.0 + y * render::verticalFocalLength / 850.0)};
}

// Vertex v (0..2) of triangle t of layer 0, as drawn.
inline std::array<float, 2> batchVertex(const ShapeBatchRender& batch, int triangle, int v) {
    const std::size_t at = static_cast<std::size_t>(batch.firstVertexOf(0, triangle) + v) * 3;
    return {batch.vertexData()[at], batch.vertexData()[at + 1]};
}

inline rgb batchColour(const ShapeBatchRender& batch, int triangle, int v = 0) {
    const std::size_t at = static_cast<std::size_t>(batch.firstVertexOf(0, triangle) + v) * 4;
    const std::uint8_t* c = batch.colorData();
    return rgb{c[at], c[at + 1], c[at + 2]};
}
