/*
 * Collects lines or triangles in fixed-size layers in memory for a batched draw. initBatch sizes
 * flat arrays with three floats of position and four colour bytes per vertex, giving each layer
 * objectsPerLayer slots of vertsPerObject vertices. layerCounts records how many slots each layer
 * has filled, and firstVertexOf gives the vertex index where a slot starts. Every add method
 * checks the mode, the layer and the room left; on refusal it prints one error line and returns
 * false, and otherwise it writes the next slot and raises the count. clearLayers empties the
 * layers, and releaseBuffers frees the arrays until initBatch runs again.
 */
#include "render/shapebatchrender.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Error lines go straight to standard error, one whole line per refusal.
void printRenderError(const std::string& line) {
    // The newline is joined first so the whole line goes out in one write, and the flush makes it
    // appear at once.
    std::string whole = line + "\n";
    std::fputs(whole.c_str(), stderr);
    std::fflush(stderr);
}

// Keeps the low eight bits, so 256 becomes 0 and -1 becomes 255.
std::uint8_t lowByte(int value) { return static_cast<std::uint8_t>(value & 0xff); }

constexpr int initialCircleResolution = 22;

}  // namespace

void ShapeBatchRender::initBatch(int vertsPerObjectWanted, int objectsPerLayerWanted, int layerCountWanted) {
    vertsPerObject = vertsPerObjectWanted;
    // Negative counts become 0 and give empty arrays, while vertsPerObject is kept as given but
    // counts as 0 when sizing. Example: 3 vertices, 1000 objects and 2 layers make 6000 vertices,
    // 18000 floats and 24000 colour bytes.
    objectsPerLayer = objectsPerLayerWanted > 0 ? objectsPerLayerWanted : 0;
    layerCount = layerCountWanted > 0 ? layerCountWanted : 0;
    const std::size_t vertexCount = static_cast<std::size_t>(layerCount) * static_cast<std::size_t>(objectsPerLayer) *
                                    static_cast<std::size_t>(vertsPerObject > 0 ? vertsPerObject : 0);
    vertices.assign(vertexCount * 3, 0.0f);
    colors.assign(vertexCount * 4, 0);
    layerCounts.assign(static_cast<std::size_t>(layerCount), 0);
    lineWidths.assign(static_cast<std::size_t>(layerCount), 1);
    // When the resolution is already 22, setCircleResolution returns early and the table built
    // earlier stays.
    setCircleResolution(initialCircleResolution);
    setColor(255, 255, 255, 255);
    manageClientState = 1;
}

void ShapeBatchRender::setColor(int r, int g, int b, int a) {
    currentColor = batchcolour{r, g, b, a};
    // Both forms are kept: the ints for the per-vertex paths and the bytes for the fast triangle
    // path.
    currentColorBytes = {lowByte(r), lowByte(g), lowByte(b), lowByte(a)};
}

bool ShapeBatchRender::layerValid(int layer) const { return layer >= 0 && layer < layerCount; }

int ShapeBatchRender::layerObjectCount(int layer) const {
    return layerValid(layer) ? layerCounts[static_cast<std::size_t>(layer)] : 0;
}

int ShapeBatchRender::lineWidthOf(int layer) const {
    return layerValid(layer) ? lineWidths[static_cast<std::size_t>(layer)] : 0;
}

void ShapeBatchRender::reportBogusLayer(int layer) const {
    printRenderError("RENDER ERROR: Bogus layer '" + std::to_string(layer) + "'! Only " + std::to_string(layerCount) +
                     " layers compiled!");
}

void ShapeBatchRender::reportOverAllocated(int layer, const char* suffix) const {
    printRenderError("RENDER ERROR: Layer " + std::to_string(layer) + " over allocated! Max " +
                     std::to_string(objectsPerLayer) + " objects per layer!" + suffix);
}

void ShapeBatchRender::storeObject(int layer, const shapepoint* points, const batchcolour* pointColours, int count) {
    // This step does no checks, so callers must already have accepted the layer and seen a free
    // slot. Each call in this file passes the vertex count of the batch's mode.
    int& filled = layerCounts[static_cast<std::size_t>(layer)];
    const std::size_t first = static_cast<std::size_t>(firstVertexOf(layer, filled));
    for (int v = 0; v < count; ++v) {
        const std::size_t vertex = first + static_cast<std::size_t>(v);
        vertices[vertex * 3 + 0] = points[v].x;
        vertices[vertex * 3 + 1] = points[v].y;
        vertices[vertex * 3 + 2] = points[v].z;
        colors[vertex * 4 + 0] = lowByte(pointColours[v].r);
        colors[vertex * 4 + 1] = lowByte(pointColours[v].g);
        colors[vertex * 4 + 2] = lowByte(pointColours[v].b);
        colors[vertex * 4 + 3] = lowByte(pointColours[v].a);
    }
    ++filled;
}

bool ShapeBatchRender::acceptTriangle(int layer) {
    return acceptObject(layer, trianglesMode,
                        "RENDER ERROR: Could not add triangle to ShapeBatchRender set up for lines!");
}

bool ShapeBatchRender::acceptObject(int layer, int mode, const char* wrongModeMessage) {
    // The checks run as mode, then layer, then room, so only the first failure is printed.
    if (vertsPerObject != mode) {
        printRenderError(wrongModeMessage);
        return false;
    }
    if (!layerValid(layer)) {
        reportBogusLayer(layer);
        return false;
    }
    if (layerCounts[static_cast<std::size_t>(layer)] >= objectsPerLayer) {
        reportOverAllocated(layer, "");
        return false;
    }
    return true;
}

// The form every scene triangle and panel quad takes: kept lean, it runs about a
// thousand times per display.
bool ShapeBatchRender::addTriangle(int layer, shapepoint p1, shapepoint p2, shapepoint p3) {
    // These are the same three tests as acceptObject, inlined. Only a refusal pays for
    // acceptTriangle, which repeats them in order to print the reason.
    const bool fits = vertsPerObject == trianglesMode && layerValid(layer) &&
                      layerCounts[static_cast<std::size_t>(layer)] < objectsPerLayer;
    if (!fits) {
        acceptTriangle(layer);  // prints why it is refused
        return false;
    }
    int& filled = layerCounts[static_cast<std::size_t>(layer)];
    const std::size_t first = static_cast<std::size_t>(firstVertexOf(layer, filled));
    float* v = vertices.data() + first * 3;
    v[0] = p1.x;
    v[1] = p1.y;
    v[2] = p1.z;
    v[3] = p2.x;
    v[4] = p2.y;
    v[5] = p2.z;
    v[6] = p3.x;
    v[7] = p3.y;
    v[8] = p3.z;
    std::uint8_t* c = colors.data() + first * 4;
    // All three vertices take the bytes of the current colour.
    for (int vertex = 0; vertex < 3; ++vertex) std::memcpy(c + vertex * 4, currentColorBytes.data(), 4);
    ++filled;
    return true;
}

bool ShapeBatchRender::addTriangle(shapepoint p1, shapepoint p2, shapepoint p3, batchcolour c1, batchcolour c2,
                                   batchcolour c3, int layer) {
    // This form takes per-vertex colours and puts the layer last.
    if (!acceptTriangle(layer)) return false;
    const shapepoint points[3] = {p1, p2, p3};
    const batchcolour pointColours[3] = {c1, c2, c3};
    storeObject(layer, points, pointColours, 3);
    return true;
}

bool ShapeBatchRender::addLine(int layer, shapepoint p1, shapepoint p2) {
    return addLine(p1, p2, currentColor, currentColor, layer);
}

bool ShapeBatchRender::addLine(shapepoint p1, shapepoint p2, batchcolour c1, batchcolour c2, int layer) {
    if (!acceptObject(layer, linesMode, "RENDER ERROR: Could not add line to ShapeBatchRender set up for triangles!"))
        return false;
    const shapepoint points[2] = {p1, p2};
    const batchcolour pointColours[2] = {c1, c2};
    storeObject(layer, points, pointColours, 2);
    return true;
}

bool ShapeBatchRender::addCircle(int layer, float x, float y, float z, float width, float height) {
    if (!layerValid(layer)) {
        reportBogusLayer(layer);
        return false;
    }
    // A batch in any other mode accepts the call and adds nothing.
    if (vertsPerObject != linesMode && vertsPerObject != trianglesMode) return true;
    const char* suffix = " Ran out during circle addition";
    int& filled = layerCounts[static_cast<std::size_t>(layer)];
    // Room is checked once here and again after each segment but the last. A layer that fills up
    // keeps the segments already added, and the call returns false.
    if (filled >= objectsPerLayer) {
        reportOverAllocated(layer, suffix);
        return false;
    }
    const int n = circleResolution;
    // The unit points are scaled by half the width and half the height, so unequal sizes give an
    // ellipse.
    const float halfWidth = width / 2.0f;
    const float halfHeight = height / 2.0f;
    const shapepoint centre{x, y, z};
    const batchcolour c = currentColor;
    for (int i = 0; i < n; ++i) {
        // Segment i joins point i to the point before it, with point 0 wrapping to n - 1, so n
        // objects close the ring. In triangle mode each segment becomes a wedge to the centre.
        const int previous = i == 0 ? n - 1 : i - 1;
        const shapepoint here{circlePoints[static_cast<std::size_t>(i)][0] * halfWidth + x,
                              circlePoints[static_cast<std::size_t>(i)][1] * halfHeight + y, z};
        const shapepoint before{circlePoints[static_cast<std::size_t>(previous)][0] * halfWidth + x,
                                circlePoints[static_cast<std::size_t>(previous)][1] * halfHeight + y, z};
        if (vertsPerObject == linesMode) {
            const shapepoint points[2] = {here, before};
            const batchcolour pointColours[2] = {c, c};
            storeObject(layer, points, pointColours, 2);
        } else {
            const shapepoint points[3] = {here, before, centre};
            const batchcolour pointColours[3] = {c, c, c};
            storeObject(layer, points, pointColours, 3);
        }
        if (i + 1 < n && filled >= objectsPerLayer) {
            reportOverAllocated(layer, suffix);
            return false;
        }
    }
    return true;
}

bool ShapeBatchRender::addCircle(int layer, float x, float y, float z, float size) {
    return addCircle(layer, x, y, z, size, size);
}

bool ShapeBatchRender::addRect(int layer, float x, float y, float z, float width, float height) {
    if (!layerValid(layer)) {
        reportBogusLayer(layer);
        return false;
    }
    const char* suffix = " Ran out during rect addition";
    const int filled = layerCounts[static_cast<std::size_t>(layer)];
    const batchcolour c = currentColor;
    const shapepoint topLeft{x, y, z};
    const shapepoint topRight{x + width, y, z};
    const shapepoint bottomLeft{x, y + height, z};
    const shapepoint bottomRight{x + width, y + height, z};
    if (vertsPerObject == trianglesMode) {
        // Example: with 10 slots and 7 filled, 9 < 10 accepts the two triangles; with 8 filled the
        // rect is refused.
        if (!(filled + 2 < objectsPerLayer)) {
            reportOverAllocated(layer, suffix);
            return false;
        }
        const batchcolour pointColours[3] = {c, c, c};
        // The two triangles share the diagonal from top right to bottom left.
        const shapepoint first[3] = {topLeft, topRight, bottomLeft};
        const shapepoint second[3] = {topRight, bottomLeft, bottomRight};
        storeObject(layer, first, pointColours, 3);
        storeObject(layer, second, pointColours, 3);
        return true;
    }
    if (vertsPerObject == linesMode) {
        if (!(filled + 4 < objectsPerLayer)) {
            reportOverAllocated(layer, suffix);
            return false;
        }
        const batchcolour pointColours[2] = {c, c};
        const shapepoint top[2] = {topLeft, topRight};
        const shapepoint left[2] = {topLeft, bottomLeft};
        const shapepoint right[2] = {topRight, bottomRight};
        const shapepoint bottom[2] = {bottomLeft, bottomRight};
        storeObject(layer, top, pointColours, 2);
        storeObject(layer, left, pointColours, 2);
        storeObject(layer, right, pointColours, 2);
        storeObject(layer, bottom, pointColours, 2);
        return true;
    }
    // Other modes accept the call and add nothing, as in addCircle.
    return true;
}

bool ShapeBatchRender::addRectCentered(int layer, float x, float y, float z, float width, float height) {
    return addRect(layer, x - width / 2.0f, y - height / 2.0f, z, width, height);
}

void ShapeBatchRender::clearLayers() {
    // Only the counts are reset; the old vertex data stays until the next adds overwrite it.
    for (int& count : layerCounts) count = 0;
}

void ShapeBatchRender::setCircleResolution(int resolution) {
    if (resolution > maxCircleResolution) resolution = maxCircleResolution;
    // A value below 2, or equal to the current resolution, leaves the table unchanged; a larger
    // value is first cut to maxCircleResolution.
    if (resolution < 2 || resolution == circleResolution) return;
    circleResolution = resolution;
    const float step = static_cast<float>(2.0 * M_PI / static_cast<double>(static_cast<float>(resolution)));
    float angle = 0.0f;
    circlePoints[0] = {1.0f, 0.0f};
    // Angles accumulate in float from the fixed point (1, 0). Example: resolution 4 gives step
    // pi/2 and points at about (0, 1), (-1, 0) and (0, -1).
    for (int k = 1; k < resolution; ++k) {
        angle += step;
        circlePoints[static_cast<std::size_t>(k)] = {std::cos(angle), std::sin(angle)};
    }
}

void ShapeBatchRender::setLineWidth(int layer, int width) {
    if (!layerValid(layer)) {
        reportBogusLayer(layer);
        return;
    }
    lineWidths[static_cast<std::size_t>(layer)] = width;
}

// Stored as 1 or 0; initBatch sets 1.
void ShapeBatchRender::setClientStateManaged(bool managed) { manageClientState = managed ? 1 : 0; }

void ShapeBatchRender::releaseBuffers() {
    vertices.clear();
    vertices.shrink_to_fit();
    colors.clear();
    colors.shrink_to_fit();
    layerCounts.assign(layerCounts.size(), 0);
    lineWidths.clear();
    lineWidths.shrink_to_fit();
    layerCounts.clear();
    layerCounts.shrink_to_fit();
    // With no layers, every later add is refused as a bogus layer until initBatch runs again.
    // vertsPerObject and the circle table are kept.
    layerCount = 0;
    objectsPerLayer = 0;
}
