// The game binary played end to end through its screens with real key events,
// on an X server of its own (so no other test's window can take the keyboard),
// starting from an empty data folder: the name entry, the title, the options
// (arcade mode, so the first run is a real one and not the tutorial), the ring
// (opened by a Space let go under Ctrl), a run of the first level ended by
// Escape, the game-over view, back to the ring, back to the title, and back once
// more to quit with status 0. Screenshots of every screen are written next to
// the build as PPM files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/desktopgametest.h"

namespace {

using namespace std::chrono_literals;

class EndToEndScreens : public desktopgametest {
protected:
    void SetUp() override { prepare(ZV_GAME_BINARY, "e2e-screens"); }

    void startGame() {
        launch(ZV_GAME_BINARY);
        if (HasFatalFailure()) return;
        // The window shows before start-up has loaded sounds and fonts, and keys sent
        // before the first steps are lost: wait until the name entry is drawn.
        bool drawn = false;
        for (int k = 0; k < 120 && !drawn; ++k) {
            std::this_thread::sleep_for(250ms);
            drawn = whitePixels(screenshot("00-start"), 250, 180, 520, 270) > 50;
        }
        ASSERT_TRUE(drawn) << "the name entry never showed\n" << readFileText(logPath);
        std::this_thread::sleep_for(250ms);
    }

    bool running() { return waitpid(game, nullptr, WNOHANG) == 0; }

    int waitForExit(int seconds) { return ::waitForExit(game, seconds); }

    // One key held for about three game steps in one xdotool call, then a pause
    // that lets the latch of the next screen clear.
    void key(const std::string& name) {
        ASSERT_EQ(std::system(("xdotool keydown " + name + " sleep 0.05 keyup " + name).c_str()), 0) << name;
        std::this_thread::sleep_for(250ms);
    }
};

}  // namespace

TEST_F(EndToEndScreens, NameTitleOptionsRingRunGameOverAndOut) {
    startGame();
    screenshot("01-name-entry");

    // The stored name is still "PLAYER": Backspace clears it, then the typed name and Enter.
    key("BackSpace");
    key("shift+z");
    key("shift+e");
    key("shift+d");
    key("Return");
    screenshot("02-title");

    // Options, arcade mode on (its runs skip the tutorial), back to the title.
    key("Right");
    key("space");
    key("Down");
    key("Down");
    key("Down");
    screenshot("03-options");
    key("space");
    key("Escape");
    key("Left");
    screenshot("04-title-start-game");

    // "START GAME" opens the ring; action on its first entry starts level 0. The
    // first Space is let go under Ctrl, so it arrives as another code: the ring's
    // latch still clears once the key is up, and the next Space starts the run.
    ASSERT_EQ(std::system("xdotool keydown space sleep 0.05 keydown ctrl keyup space sleep 0.05 keyup ctrl"), 0);
    std::this_thread::sleep_for(250ms);
    screenshot("05-ring");
    key("space");
    std::this_thread::sleep_for(1000ms);
    const image play = screenshot("06-play");
    EXPECT_GT(whitePixels(play, 560, 2, 640, 24), 10) << "the HUD's time label";
    ASSERT_TRUE(running()) << readFileText(logPath);

    // Escape ends the run; the view zooms out to the game-over view.
    key("Escape");
    std::this_thread::sleep_for(2000ms);
    screenshot("07-game-over");

    // Back: the ring, the title, then out.
    key("Escape");
    screenshot("08-ring-again");
    ASSERT_TRUE(running());
    key("Escape");
    screenshot("09-title-again");
    ASSERT_TRUE(running()) << "back on the ring reaches the title, it does not quit";
    key("Escape");
    EXPECT_EQ(waitForExit(20), 0) << readFileText(logPath);

    const std::string settings = readFileText(home.file("settings.dat"));
    EXPECT_NE(settings.find("<username>ZED</username>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<arcademode>1</arcademode>"), std::string::npos) << settings;
}
