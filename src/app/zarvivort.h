#pragma once
// The application object: receives every callback of the window and owns every
// other object of the game, built in member order and destroyed in reverse.
// The game, the simulator and the tests all build it and start it the same way;
// they differ only in the platform calls and the sound players they hand in.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/platformcalls.h"
#include "audio/soundclass.h"
#include "game/gameclass.h"
#include "render/graphicsclass.h"
#include "render/trigtables.h"
#include "toolkit/ofBaseApp.h"

class zarvivort : public ofBaseApp {
public:
    // `calls` reach the window (none by default: headless); `sounds` makes the
    // sound players (none by default: every sound silent).
    explicit zarvivort(platformcalls calls = {}, ofSoundPlayerFactory sounds = {});
    ~zarvivort() override = default;

    // The whole start-up, once, before the first step: the window's set-up
    // through the platform calls, then tables, sounds, the menu view and
    // prepareGame, in one order for the game, the simulator and the tests.
    void startApp() override;
    void stepApp() override;
    void paintApp() override;
    void quitApp() override;
    void windowResized(int width, int height) override;
    void keyDown(int key) override;
    void keyUp(int key) override;
    void pointerMoved(int x, int y) override;
    void pointerDragged(int x, int y, int button) override;
    void buttonDown(int x, int y, int button) override;
    void buttonUp(int x, int y, int button) override;
    void spareNoticeA(const std::vector<std::string>& droppedPaths, int x, int y) override;
    void spareNoticeB(const std::string& message) override;

    // The end of start-up: prompt texts, layout, colours, letterbox and fonts.
    void prepareGame();

    gameclass game;
    graphicsclass graphics;
    soundclass sound;
    trigtabledata trigtables;
    platformdata platforminfo;
    inputdata inputstate;
    int32_t elapsedMs = 0;  // platform clock at the latest display
    platformcalls platform;
};

namespace app {

// The vertical-sync start-up guard on the game object's settings: a first start
// records 2 before switching sync on, so a start that dies there leaves 2 behind
// and later starts never touch the swap interval again. `applySync` switches the
// swap interval; `save` writes the settings.
void runVsyncGuard(gameclass& game, const std::function<void(bool)>& applySync, const std::function<void()>& save);

}  // namespace app
