/*
 * Draws through the fixed-function GL API and backs the free ofXxx calls with one process-wide
 * shared_ptr to the current renderer. Every free call forwards to that renderer; while it is null,
 * each call does nothing and each query answers with the defaults of a freshly built ofGLRenderer.
 * Colour components given as 0..255 are clamped and scaled to 0..1 by unitComponent before they
 * reach the renderer's background or GL's clear colour.
 */
#include "toolkit/ofGraphics.h"

#include <GL/glew.h>

#include <utility>

namespace {
std::shared_ptr<ofGLRenderer>& currentRenderer() {
    static std::shared_ptr<ofGLRenderer> renderer;
    return renderer;
}

// Clamps, then scales: -5 gives 0, 300 gives 1, 128 gives about 0.502.
float unitComponent(float value) {
    if (value < 0.0f) return 0.0f;
    if (value > 255.0f) return 1.0f;
    return value / 255.0f;
}
}  // namespace

void ofGLRenderer::viewport(int x, int y, int width, int height, bool invertY) {
    viewportWidth = width;
    viewportHeight = height;
    // GL counts viewport rows from the bottom of the window.
    const int bottom = invertY ? windowHeight - y - height : y;
    glViewport(x, bottom, width, height);
}

void ofGLRenderer::setupScreen() {
    // A zero or negative viewport size falls back to 1, so glOrtho never gets equal bounds.
    const double width = viewportWidth > 0 ? viewportWidth : 1;
    const double height = viewportHeight > 0 ? viewportHeight : 1;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Passing height as bottom and 0 as top makes y grow downward from the top left corner.
    glOrtho(0.0, width, height, 0.0, -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void ofGLRenderer::clear(float r, float g, float b, float a) {
    glClearColor(unitComponent(r), unitComponent(g), unitComponent(b), unitComponent(a));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofGLRenderer::setColor(int r, int g, int b, int a) {
    glColor4ub(static_cast<GLubyte>(r), static_cast<GLubyte>(g), static_cast<GLubyte>(b),
               static_cast<GLubyte>(a));
}

void ofGLRenderer::drawRectangle(float x, float y, float width, float height) {
    // Vertices go top-left, top-right, bottom-left, bottom-right, so the strip's two triangles
    // cover the whole rectangle.
    glBegin(GL_TRIANGLE_STRIP);
    glVertex3f(x, y, 0.0f);
    glVertex3f(x + width, y, 0.0f);
    glVertex3f(x, y + height, 0.0f);
    glVertex3f(x + width, y + height, 0.0f);
    glEnd();
}

// The renderer is shared; replacing it drops this holder's reference to the previous one.
void ofSetCurrentRenderer(std::shared_ptr<ofGLRenderer> renderer) { currentRenderer() = std::move(renderer); }

std::shared_ptr<ofGLRenderer> ofGetCurrentRenderer() { return currentRenderer(); }

void ofBackground(int r, int g, int b, int a) {
    ofSetBackgroundColor(r, g, b, a);
    // The stored colour is scaled here via ofSetBackgroundColor, while clear receives the raw
    // 0..255 values and scales them itself.
    if (auto& renderer = currentRenderer()) renderer->clear(r, g, b, a);
}

void ofSetBackgroundColor(int r, int g, int b, int a) {
    if (auto& renderer = currentRenderer())
        renderer->setBackgroundColor(unitComponent(r), unitComponent(g), unitComponent(b), unitComponent(a));
}

ofFloatColor ofGetBackgroundColor() {
    if (auto& renderer = currentRenderer()) return renderer->getBackgroundColor();
    // A temporary default renderer supplies the dark grey background when none is installed.
    return ofGLRenderer().getBackgroundColor();
}

void ofSetBackgroundAuto(bool on) {
    if (auto& renderer = currentRenderer()) renderer->setBackgroundAuto(on);
}

bool ofGetBackgroundAuto() {
    if (auto& renderer = currentRenderer()) return renderer->getBackgroundAuto();
    // Matches ofGLRenderer's own default for backgroundAuto.
    return true;
}

void ofClear(float r, float g, float b, float a) {
    if (auto& renderer = currentRenderer()) renderer->clear(r, g, b, a);
}

void ofSetColor(int r, int g, int b, int a) {
    if (auto& renderer = currentRenderer()) renderer->setColor(r, g, b, a);
}

void ofDrawRectangle(float x, float y, float width, float height) {
    if (auto& renderer = currentRenderer()) renderer->drawRectangle(x, y, width, height);
}

void ofViewport(int x, int y, int width, int height, bool invertY) {
    if (auto& renderer = currentRenderer()) renderer->viewport(x, y, width, height, invertY);
}

void ofSetupScreen() {
    if (auto& renderer = currentRenderer()) renderer->setupScreen();
}
