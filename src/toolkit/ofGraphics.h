#pragma once
// Drawing state of the toolkit: the background colour, the current drawing colour,
// clearing, the viewport and the screen projection, plus a filled rectangle.
// The state lives in the current renderer; with no renderer installed (logic
// tests, tools) the calls do nothing and the queries give the defaults.
#include <memory>

// A colour as four floats 0..1.
struct ofFloatColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

class ofGLRenderer {
public:
    // Background colour used by the window's clears; dark grey until the game sets it.
    void setBackgroundColor(float r, float g, float b, float a) { background = {r, g, b, a}; }
    ofFloatColor getBackgroundColor() const { return background; }
    void setBackgroundAuto(bool on) { backgroundAuto = on; }
    bool getBackgroundAuto() const { return backgroundAuto; }

    // GL side (ofGraphics_gl.cpp).
    // Sets the GL viewport; with invertY, y counts down from the top of the window.
    void viewport(int x, int y, int width, int height, bool invertY);
    // Projection for the window: one unit per pixel, origin at the top left, y down.
    void setupScreen();
    void clear(float r, float g, float b, float a);
    void setColor(int r, int g, int b, int a);
    void drawRectangle(float x, float y, float width, float height);

    int windowHeight = 0;  // height of the window, kept by the window before each display
    int viewportWidth = 0;
    int viewportHeight = 0;

private:
    ofFloatColor background{0.2f, 0.2f, 0.2f, 1.0f};
    bool backgroundAuto = true;
};

void ofSetCurrentRenderer(std::shared_ptr<ofGLRenderer> renderer);
std::shared_ptr<ofGLRenderer> ofGetCurrentRenderer();

// Sets the background colour (components 0..255) and clears the window to it.
void ofBackground(int r, int g, int b, int a = 255);
// Sets the background colour without clearing.
void ofSetBackgroundColor(int r, int g, int b, int a = 255);
ofFloatColor ofGetBackgroundColor();
void ofSetBackgroundAuto(bool on);
bool ofGetBackgroundAuto();
// Clears colour and depth to the given colour (components 0..255).
void ofClear(float r, float g, float b, float a = 255.0f);
// Current drawing colour for the toolkit's own shapes (components 0..255).
void ofSetColor(int r, int g, int b, int a = 255);
// Filled rectangle in the current colour, in window pixels.
void ofDrawRectangle(float x, float y, float width, float height);
void ofViewport(int x, int y, int width, int height, bool invertY = true);
void ofSetupScreen();
