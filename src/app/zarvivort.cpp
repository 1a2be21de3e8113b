#include "app/zarvivort.h"

#include <algorithm>
#include <utility>

#include "app/windowmode.h"
#include "game/cameraeffects.h"
#include "game/gameupdate.h"
#include "render/colourschemes.h"
#include "render/projection.h"
#include "save/savefiles.h"
#include "screens/prompttexts.h"
#include "screens/screenflow.h"
#include "toolkit/ofLog.h"
#include "toolkit/ofUtils.h"

namespace {
constexpr int titleVoiceDelaySteps = 45;
constexpr int controlCodeOffset = 'a' - 1;  // Ctrl+a arrives as 1

bool validKey(int key) { return key >= 0 && key < inputdata::keyCodeCount; }

bool isLetter(int key) { return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z'); }

// Ctrl+letter codes 1..26, except the three that are also real keys.
bool isLetterControlCode(int key) {
    return key >= 1 && key <= 26 && key != keycodes::backspace && key != keycodes::tab && key != keycodes::enter;
}
}  // namespace

zarvivort::zarvivort(platformcalls calls, ofSoundPlayerFactory sounds) : platform(std::move(calls)) {
    sound.playerFactory = std::move(sounds);
}

void zarvivort::startApp() {
    platform.ignoreKeyRepeat();
    ofDisableDataPath();
    platform.setBackground(0, 0, 0, 255);
    platform.retitleWindow("Zarvi Vortane");
    const screensize screen = platform.screenSize();
    platform.moveWindowTo(screen.width / 2 - designWidth / 2, screen.height / 2 - designHeight / 2);
    ofSetEscapeQuitsApp(false);

    app::runVsyncGuard(game, platform.applySwapInterval, [this] { save::saveSettings(game); });

    render::buildTrigTables(trigtables);
    sound.loadSounds();
    sound.playMusic(musictrack::menus);
    if (game.soundEnabled == 0) sound.setMasterVolume(0.0f);

    game::resetMenuView(game);
    game.pointerLayout = pointerlayout::menus;
    game.titleVoiceArmed = 1;
    game.titleVoiceDelay = titleVoiceDelaySteps;
    prepareGame();
}

void zarvivort::prepareGame() {
    ofLog(OF_LOG_NOTICE, "prepareGame()");
    platforminfo.designWidth = designWidth;
    platforminfo.designHeight = designHeight;
    screens::setPromptTexts(platforminfo, 0, 0);
    graphics.initGraphics(platforminfo);
    game.pointerSplitX = graphics.centreX;
    render::setColourScheme(graphics.colours, render::menuScheme, true);
    platforminfo.designWidth = graphics.layoutWidth;
    platforminfo.designHeight = graphics.layoutHeight;
    game.screenHeightCopy = graphics.layoutHeight;
    const screensize screen = platform.screenSize();
    graphics.computeLetterbox(platforminfo, screen.width, screen.height);
    std::copy(platforminfo.promptTexts.begin(), platforminfo.promptTexts.end(), game.promptTexts.begin());
    game.inputKind = platforminfo.inputKind;
    game.deviceProfile = platforminfo.deviceProfile;
    render::setCameraConstants(game);
    app::changeWindowMode(graphics, game, platform, false);
    if (game.fullscreen) platform.flipFullscreen();
    graphics.textCacheDirty = 1;
}

void zarvivort::stepApp() {
    screens::updateControls(*this);
    game::updateGame(*this);
    render::tickPulse(trigtables);
    sound.updateSound();
    if (inputstate.pointerReleased) inputstate.pointerTapped = 0;
    inputstate.stepTaken();
}

void zarvivort::paintApp() {
    elapsedMs = static_cast<int32_t>(platform.elapsedMillis());
    platform.drawPass(*this);
}

void zarvivort::quitApp() {}

void zarvivort::windowResized(int width, int height) {
    ofLog(OF_LOG_NOTICE, ofVAString("windowResized(%d, %d)", width, height));
    app::followWindow(graphics, game, platform, width, height, [this] { save::saveSettings(game); });
    // A windowed game asks to go back to the design size; where the window
    // manager keeps another size, the picture has been fitted to it.
    if (!game.fullscreen) platform.resizeWindowTo(designWidth, designHeight);
}

void zarvivort::keyDown(int key) {
    if (validKey(key)) inputstate.pressKey(key);
}

void zarvivort::keyUp(int key) {
    if (!validKey(key)) return;
    inputstate.releaseKey(key);
    // GLUT reports a release with the modifiers held at release time: "Z" pressed
    // with Shift comes back as "z" once Shift is let go, and Ctrl turns letters
    // into control codes. Release every form of the letter so none stays held.
    int lower = 0;
    if (isLetter(key))
        lower = key | 0x20;
    else if (isLetterControlCode(key))
        lower = key + controlCodeOffset;
    if (lower == 0) return;
    inputstate.releaseKey(lower);
    inputstate.releaseKey(lower - ('a' - 'A'));
    if (isLetterControlCode(lower - controlCodeOffset)) inputstate.releaseKey(lower - controlCodeOffset);
}

void zarvivort::pointerMoved(int, int) {}

void zarvivort::pointerDragged(int, int, int) {}

void zarvivort::buttonDown(int, int, int button) {
    if (button >= 0 && button < inputdata::mouseButtonCount) inputstate.mouseButtons[button] = 1;
    inputstate.mouseDown = 1;
}

void zarvivort::buttonUp(int, int, int) {
    // Any release clears every button: the flags are not tracked per button.
    inputstate.mouseButtons.fill(0);
    inputstate.mouseDown = 0;
}

void zarvivort::spareNoticeA(const std::vector<std::string>&, int, int) {}

void zarvivort::spareNoticeB(const std::string&) {}

namespace app {

void runVsyncGuard(gameclass& game, const std::function<void(bool)>& applySync, const std::function<void()>& save) {
    if (game.vcrashGuard == 1) {
        // Recorded first: a start that dies switching sync on leaves 2 behind.
        game.vcrashGuard = 2;
        save();
        applySync(true);
        game.vcrashGuard = 0;
        save();
    }
    if (game.vcrashGuard == 0) applySync(game.vsyncSetting == 1);
}

}  // namespace app
