/*
 * Asks GLUT for the whole screen's size in pixels through the two out-parameters.
 */
#include <GL/glut.h>

#include "render/graphicsclass.h"

void queryScreenSize(int& width, int& height) {
    width = glutGet(GLUT_SCREEN_WIDTH);
    height = glutGet(GLUT_SCREEN_HEIGHT);
}
