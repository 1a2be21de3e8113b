/*
 * The GLUT build's start-up and display for the application object: startApp sets up the window
 * through GLUT and toolkit calls, runs the vertical-sync guard, builds the tables, installs OpenAL
 * sound players and shows the menu view, then ends in prepareGame. prepareGame settles the layout,
 * colours, letterbox and fonts before the first display, and paintApp records the clock before
 * each draw pass.
 */
#include "app/zarvivort.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <memory>

#include "app/apprunner.h"
#include "audio/openalsoundplayer.h"
#include "game/cameraeffects.h"
#include "render/colourschemes.h"
#include "render/drawpass.h"
#include "render/projection.h"
#include "render/textdraw.h"
#include "save/savefiles.h"
#include "screens/prompttexts.h"
#include "toolkit/ofGraphics.h"
#include "toolkit/ofLog.h"
#include "toolkit/ofUtils.h"

namespace {
constexpr int titleVoiceDelaySteps = 45;
}  // namespace

void zarvivort::startApp() {
    // Held keys give one press and one release; per window, never for the whole X server.
    glutIgnoreKeyRepeat(1);
    ofDisableDataPath();
    ofBackground(0, 0, 0, 255);
    windowRetitle("Zarvi Vortane");
    windowMoveTo(displayWidth() / 2 - designWidth / 2, displayHeight() / 2 - designHeight / 2);
    ofSetEscapeQuitsApp(false);

    runVsyncGuard(game, [](bool on) { applySwapInterval(on); }, [this] { saveSettings(game); });

    buildTrigTables(trigtables);
    // The factory must be in place before loadSounds; the shared device opens only when the first
    // sound is loaded.
    sound.playerFactory = makeOpenALPlayerFactory(std::make_shared<ofOpenALDevice>());
    sound.loadSounds();
    sound.playMusic(musictrack::menus);
    if (game.soundEnabled == 0) sound.setMasterVolume(0.0f);

    resetMenuView(game);
    game.pointerLayout = pointerlayout::menus;
    game.titleVoiceArmed = 1;
    game.titleVoiceDelay = titleVoiceDelaySteps;
    prepareGame();
}

void zarvivort::prepareGame() {
    ofLog(OF_LOG_NOTICE, "prepareGame()");
    platforminfo.designWidth = designWidth;
    platforminfo.designHeight = designHeight;
    setPromptTexts(platforminfo, 0, 0);
    graphics.initGraphics(platforminfo);
    game.pointerSplitX = graphics.centreX;
    setColourScheme(graphics.colours, menuScheme, true);
    platforminfo.designWidth = graphics.layoutWidth;
    platforminfo.designHeight = graphics.layoutHeight;
    game.screenHeightCopy = graphics.layoutHeight;
    graphics.computeLetterbox(platforminfo, false, 0, 0);
    std::copy(platforminfo.promptTexts.begin(), platforminfo.promptTexts.end(), game.promptTexts.begin());
    game.inputKind = platforminfo.inputKind;
    game.deviceProfile = platforminfo.deviceProfile;
    setCameraConstants(game);
    // Without toggle, only the fit, fonts and pointer follow the saved setting; the window itself
    // is flipped on the next line, and only when that setting is fullscreen.
    changeWindowMode(graphics, game, false);
    if (game.fullscreen) windowFlipFullscreen();
    graphics.textCacheDirty = 1;
}

void zarvivort::paintApp() {
    // Truncated to 32 bits; the draw pass reads it through *this.
    elapsedMs = static_cast<int32_t>(ofGetElapsedTimeMillis());
    drawPass(*this);
}
