// The game binary played end to end through its screens with real key events,
// on an X server of its own (so no other test's window can take the keyboard),
// starting from an empty data folder: the name entry (Backspace, then letters
// typed with Shift), the title, the options (arcade mode, so the first run is a
// real one and not the tutorial), the ring (opened by a Space let go under
// Ctrl), a run of the first level ended by Escape, the game-over view, back to
// the ring, back to the title, and back once more to quit with status 0.
// Screenshots of every screen are written next to the build as PPM files.
//
// Every step waits for the screen to show what its key did. A busy machine can
// make the run meet the walls before its Escape has come: that run is said so
// and played again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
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
        // Keys sent before the first steps are lost: wait until the name entry is drawn.
        ASSERT_TRUE(waitForScreen("00-start", nameEntryShown)) << "the name entry never showed; " << gameReport();
    }

    // The name entry: its grey heading over the letter strip's black band.
    static bool nameEntryShown(const image& shot) {
        return countPixels(shot, 170, 110, 600, 130, [](const unsigned char* p) { return grey(p, 196); }) > 600 &&
               countPixels(shot, 0, 326, 20, 356, [](const unsigned char* p) { return grey(p, 0); }) > 500;
    }
    // Letters of the name being typed, told apart by the gaps between them.
    static int nameLetters(const image& shot) {
        int letters = 0;
        bool inLetter = false;
        for (int x = 100; x < 670; ++x) {
            const bool ink = whitePixels(shot, x, 212, x + 1, 237) > 0;
            if (ink && !inLetter) ++letters;
            inLetter = ink;
        }
        return letters;
    }

    // The title's item under its cursor, by the width of its name in the
    // button at the bottom (START GAME 108 pixels, OPTIONS 75, CREDITS 70),
    // taken at half its pulsing brightness over the button's grey.
    enum titleitem { unknownItem = -1, startGameItem, optionsItem, creditsItem };
    static int titleItem(const image& shot) {
        if (!titleShown(shot)) return unknownItem;
        int brightest = 0;
        for (int y = 352; y < 380; ++y)
            for (int x = 300; x < 470; ++x) brightest = std::max<int>(brightest, shot.at(x, y)[0]);
        const int threshold = std::max(140, (82 + brightest) / 2);
        int left = shotWidth;
        int right = -1;
        for (int y = 352; y < 380; ++y)
            for (int x = 300; x < 470; ++x)
                if (shot.at(x, y)[0] > threshold) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        const int width = right - left;
        return width > 90 ? startGameItem : width > 72 ? optionsItem : width > 55 ? creditsItem : unknownItem;
    }
    // "ARCADE MODE" under the title's logo.
    static bool arcadeLabelShown(const image& shot) { return whitePixels(shot, 470, 272, 600, 290) > 50; }

    // The options: the big heading under "ESC - RETURN TO MENU".
    static bool optionsShown(const image& shot) {
        return !whiteFlash(shot) && escapeLabelFrom(shot, 557) && whitePixels(shot, 265, 95, 505, 135) > 1000;
    }
    // The options row under the cursor, whose grey box frames it (-1 when none does).
    static int optionsRow(const image& shot) {
        if (!optionsShown(shot)) return -1;
        for (int row = 0; row < 6; ++row)
            if (countPixels(shot, 258, 180 + 40 * row, 282, 200 + 40 * row,
                            [](const unsigned char* p) { return grey(p, 82); }) > 300)
                return row;
        return -1;
    }
    static constexpr int arcadeRow = 3;

    // Presses the key until the screen's reading (a cursor's place) is
    // `wanted`, and stays so: a key that a busy machine held past the menu's
    // repeat can move the cursor once more after the first look. Each press is
    // waited for until the reading changes, so a cursor that moved twice is
    // followed round the cycle.
    bool pressUntilReading(const std::string& name, const std::string& shotName,
                           const std::function<int(const image&)>& reading, int wanted) {
        const auto settledAt = [&](int at) {
            if (reading(screenshot(shotName)) != at) return false;
            std::this_thread::sleep_for(300ms);
            return reading(screenshot(shotName)) == at;
        };
        for (int press = 0; press < 8 && gameRunning(); ++press) {
            if (settledAt(wanted)) return true;
            const int before = reading(screenshot(shotName));
            key(name);
            holdsWithin(
                [&] {
                    const int now = reading(screenshot(shotName));
                    return now >= 0 && now != before;
                },
                10s);
        }
        return settledAt(wanted);
    }

    // Types a letter with Shift held until the name shows `letters` letters;
    // a letter typed twice is taken back.
    void typeLetter(const std::string& letter, int letters) {
        const auto count = [this](const std::string& shotName) { return nameLetters(screenshot(shotName)); };
        ASSERT_TRUE(pressUntil("Shift_L+" + letter, [&] { return count("02-name") >= letters; })) << gameReport();
        if (count("02-name") > letters) {
            ASSERT_TRUE(pressUntil("BackSpace", [&] { return count("02-name") == letters; })) << gameReport();
        }
    }
};

}  // namespace

TEST_F(EndToEndScreens, NameTitleOptionsRingRunGameOverAndOut) {
    startGame();
    if (HasFatalFailure()) return;
    screenshot("01-name-entry");

    // The stored name is still "PLAYER": Backspace clears it, then the typed name and Enter.
    ASSERT_TRUE(pressUntilScreen("BackSpace", "02-name",
                                 [](const image& shot) { return nameEntryShown(shot) && nameLetters(shot) == 0; }))
        << gameReport();
    typeLetter("z", 1);
    typeLetter("e", 2);
    typeLetter("d", 3);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pressUntilScreen("Return", "03-title", titleShown)) << gameReport();

    // Options, arcade mode on (its runs skip the tutorial), back to the title.
    ASSERT_TRUE(pressUntilReading("Right", "03-title", titleItem, optionsItem)) << gameReport();
    ASSERT_TRUE(pressUntilScreen("space", "04-options", optionsShown)) << gameReport();
    ASSERT_TRUE(pressUntilReading("Down", "04-options", optionsRow, arcadeRow)) << gameReport();
    key("space");
    ASSERT_TRUE(pressUntilScreen("Escape", "05-title-arcade", titleShown)) << gameReport();
    EXPECT_TRUE(arcadeLabelShown(screenshot("05-title-arcade"))) << "arcade mode is on";
    ASSERT_TRUE(pressUntilReading("Left", "06-title-start-game", titleItem, startGameItem)) << gameReport();

    // "START GAME" opens the ring. Its Space is let go under Ctrl, so it arrives
    // as another code: the ring's latch still clears once the key is up, and
    // one Space on the ring starts the run of its first entry, the first level.
    const auto spaceLetGoUnderCtrl = [this] {
        keyEvent("space", true);
        std::this_thread::sleep_for(50ms);
        keyEvent("Control_L", true);
        keyEvent("space", false);
        std::this_thread::sleep_for(50ms);
        keyEvent("Control_L", false);
    };
    ASSERT_TRUE(repeatUntil(spaceLetGoUnderCtrl, [this] { return ringShown(screenshot("07-ring")); }))
        << gameReport();
    // Escape ends the run; the view zooms out to the game-over view.
    playARunEndedByEscape("08-play", "09-game-over");
    if (HasFatalFailure()) return;

    // Back: the ring, the title, then out.
    ASSERT_TRUE(pressUntilScreen("Escape", "10-ring-again", ringShown)) << gameReport();
    ASSERT_TRUE(pressUntilScreen("Escape", "11-title-again", titleShown)) << gameReport();
    ASSERT_TRUE(gameRunning()) << "back on the ring reaches the title, it does not quit; " << gameReport();
    ASSERT_TRUE(pressUntil("Escape", [this] { return waitForGameExit(1) >= 0; })) << gameReport();
    EXPECT_EQ(gameExitStatus, 0) << gameReport();

    const std::string settings = readFileText(home.file("settings.dat"));
    EXPECT_NE(settings.find("<username>ZED</username>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<arcademode>1</arcademode>"), std::string::npos) << settings;
}
