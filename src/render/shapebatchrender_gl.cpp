#include <GL/gl.h>

#include "render/shapebatchrender.h"

void ShapeBatchRender::render() {
    // Text and texture drawing may leave texturing or blending on; flat triangles
    // must be drawn without either, and whatever comes after gets its state back.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT);
    glDisable(GL_TEXTURE_2D);
#ifdef GL_TEXTURE_RECTANGLE_ARB
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
#endif
    glDisable(GL_BLEND);

    if (manageClientState) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
    }
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors.data());

    for (int layer = 0; layer < layerCount; ++layer) {
        const int count = layerCounts[static_cast<std::size_t>(layer)];
        if (count <= 0) continue;
        glLineWidth(static_cast<float>(lineWidths[static_cast<std::size_t>(layer)]));
        const GLenum primitive = vertsPerObject == linesMode ? GL_LINES : GL_TRIANGLES;
        glDrawArrays(primitive, layer * objectsPerLayer * vertsPerObject, count * vertsPerObject);
    }

    if (manageClientState) {
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glPopAttrib();
}
