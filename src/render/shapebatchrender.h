#pragma once
// Batched renderer of flat-coloured primitives. Every coloured shape of a display
// (scene and screen panels) is collected here in arrays allocated once, then handed
// to OpenGL with one draw call per non-empty layer.
//
// The add operations and the bookkeeping run without GL; only render() touches
// OpenGL (shapebatchrender_gl.cpp).
#include <array>
#include <cstdint>
#include <vector>

// A point as three floats (x, y, z), passed by value.
struct shapepoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct batchcolour {
    int r = 255;
    int g = 255;
    int b = 255;
    int a = 255;
};

class ShapeBatchRender {
public:
    static constexpr int linesMode = 2;
    static constexpr int trianglesMode = 3;
    static constexpr int maxCircleResolution = 1024;

    ShapeBatchRender() = default;
    ShapeBatchRender(const ShapeBatchRender&) = delete;
    ShapeBatchRender& operator=(const ShapeBatchRender&) = delete;

    // Allocates room for layerCount x objectsPerLayer objects of the given mode
    // (2 lines, 3 triangles); line widths 1, circle table of 22 points, colour
    // opaque white, client state managed, every layer empty.
    void initBatch(int vertsPerObject, int objectsPerLayer, int layerCount);

    void setColor(int r, int g, int b, int a);

    // Each add returns true when stored; refusals print one error line to stderr.
    bool addTriangle(int layer, shapepoint p1, shapepoint p2, shapepoint p3);
    bool addTriangle(shapepoint p1, shapepoint p2, shapepoint p3, batchcolour c1, batchcolour c2, batchcolour c3,
                     int layer);
    bool addLine(int layer, shapepoint p1, shapepoint p2);
    bool addLine(shapepoint p1, shapepoint p2, batchcolour c1, batchcolour c2, int layer);
    bool addCircle(int layer, float x, float y, float z, float width, float height);
    bool addCircle(int layer, float x, float y, float z, float size);
    bool addRect(int layer, float x, float y, float z, float width, float height);
    bool addRectCentered(int layer, float x, float y, float z, float width, float height);

    // Empties every layer; the buffers keep their contents.
    void clearLayers();
    // Draws every non-empty layer with client-side vertex and colour arrays, with
    // texturing and blending off (restored afterwards). GL thread only.
    void render();

    void setCircleResolution(int resolution);
    void setLineWidth(int layer, int width);
    void setClientStateManaged(bool managed);
    void releaseBuffers();

    // Read access for the draw pass, the tests and the benchmarks.
    const float* vertexData() const { return vertices.data(); }
    const std::uint8_t* colorData() const { return colors.data(); }
    int layerObjectCount(int layer) const;
    int layers() const { return layerCount; }
    int capacityPerLayer() const { return objectsPerLayer; }
    int mode() const { return vertsPerObject; }
    int lineWidthOf(int layer) const;
    batchcolour color() const { return currentColor; }
    int circlePointCount() const { return circleResolution; }
    std::array<float, 2> circlePoint(int k) const { return circlePoints[k]; }
    bool clientStateManaged() const { return manageClientState != 0; }
    // First vertex of object k in layer L.
    int firstVertexOf(int layer, int object) const { return (layer * objectsPerLayer + object) * vertsPerObject; }

private:
    bool layerValid(int layer) const;
    void reportBogusLayer(int layer) const;
    void reportOverAllocated(int layer, const char* suffix) const;
    void storeObject(int layer, const shapepoint* points, const batchcolour* pointColours, int count);
    // Whether one more object fits the layer in this mode; prints why not.
    bool acceptObject(int layer, int mode, const char* wrongModeMessage);
    bool acceptTriangle(int layer);

    std::vector<float> vertices;        // x, y, z per vertex
    std::vector<std::uint8_t> colors;   // r, g, b, a per vertex, parallel to vertices
    std::vector<int> layerCounts;       // objects added since the last clearLayers
    std::vector<int> lineWidths;        // per layer
    int layerCount = 0;
    int objectsPerLayer = 0;
    std::uint8_t manageClientState = 0;
    int vertsPerObject = 0;
    batchcolour currentColor{};
    std::array<std::uint8_t, 4> currentColorBytes{255, 255, 255, 255};  // as stored per vertex
    int circleResolution = 0;
    std::array<std::array<float, 2>, maxCircleResolution> circlePoints{};
};
