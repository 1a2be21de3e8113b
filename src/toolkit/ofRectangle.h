/*
 * A plain position and size, all zero until they are set.
 */
#pragma once

struct ofRectangle {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
