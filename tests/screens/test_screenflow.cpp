// The screen flow driven through real key codes in the input table and the real
// game step, without a window: each screen's moves, wraps, return cursors,
// effects and saves, held keys and the latch, the ring's turn and start, the
// name entries and the game-over view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/zarvivort.h"
#include "audio/openalsoundplayer.h"
#include "render/colourschemes.h"
#include "save/records.h"
#include "save/savetestsupport.h"
#include "screens/screenflow.h"
#include "toolkit/ofUtils.h"

namespace {

constexpr int keyBackspace = 8;
constexpr int keyTab = 9;
constexpr int keyEnter = 13;
constexpr int keyEscape = 27;
constexpr int keySpace = 32;
constexpr int keyLeft = 356;
constexpr int keyUp = 357;
constexpr int keyRight = 358;
constexpr int keyDown = 359;

// The game as its start-up leaves it, without a window: no leaderboard traffic,
// silent sounds unless asked for (then OpenAL Soft without output).
class ScreenFlow : public ::testing::Test {
protected:
    void SetUp() override { start(false); }

    void start(bool withSound) {
        ofSeedRandom(11);
        ofSoundPlayerFactory sounds;
        if (withSound) {
            ::setenv("ALSOFT_DRIVERS", "null", 1);
            sounds = audio::makeOpenALPlayerFactory(std::make_shared<ofOpenALDevice>());
        }
        app = std::make_unique<zarvivort>(platformcalls{}, sounds);
        app->game.scoreClient.stop();
        app->startApp();
    }

    gameclass& game() { return app->game; }

    void step(int n = 1) {
        for (int k = 0; k < n; ++k) app->stepApp();
    }
    void down(int key) { app->keyDown(key); }
    void up(int key) { app->keyUp(key); }
    // Pressed for one step and released for one, so the latch clears again.
    void tap(int key) {
        down(key);
        step();
        up(key);
        step();
    }

    // A settled menu screen (the menu view at zoom 320) with the cursor on an item.
    void onMenu(int screen, int cursor = 0) {
        gameclass& g = game();
        g.scoreClient.userName = "ZED";
        g.levelState = levelstate::menus;
        g.menuScreen = screen;
        g.menuCursor = cursor;
        g.menuRepeat = 0;
        g.gameOverCounter = menuViewCounter;
        g.zoom = menuZoom;
        g.inputLatch = 0;
    }

    // The ring at an entry, settled.
    void onRing(int entry) {
        onMenu(menuscreen::title);
        screens::openRing(game(), entry);
        game().inputLatch = 0;
        game().menuRepeat = 0;
        step();  // the ring's own step: colours, camera, previous angle
    }

    // A run of a level started from the ring, past the tutorial.
    void playLevel(int entry) {
        game().tutorialFlag = 1;
        onRing(entry);
        tap(keySpace);
        ASSERT_TRUE(game::playingLevel(game()));
        ASSERT_EQ(game().gameOverCounter, 0);
    }

    // Escape during play, then the death sequence up to the settled game-over view.
    void dieAndSettle() {
        tap(keyEscape);
        for (int k = 0; k < 200 && game().zoom != 320; ++k) step();
        ASSERT_EQ(game().zoom, 320);
        step(5);
    }

    std::string settingsFile() const { return readFileText(home.file("settings.dat")); }
    std::string scoresFile() const { return readFileText(home.file("scores.dat")); }
    std::string recordsFile() const { return readFileText(home.file("zarvort.dat")); }

    TempDataHome home;
    std::unique_ptr<zarvivort> app;
};

struct screenstate {
    int levelState;
    int menuScreen;
    int menuCursor;
};

std::ostream& operator<<(std::ostream& out, const screenstate& s) {
    return out << "{" << s.levelState << ", " << s.menuScreen << ", " << s.menuCursor << "}";
}

}  // namespace

TEST_F(ScreenFlow, AFreshFolderStartsOnTheNameEntry) {
    EXPECT_EQ(game().levelState, levelstate::menus);
    EXPECT_EQ(game().menuScreen, menuscreen::nameEntry);
    EXPECT_EQ(game().scoreClient.userName, "PLAYER");
}

TEST_F(ScreenFlow, NameTypingTimeline) {
    // Backspace clears "PLAYER" as a whole; an empty name stays empty.
    down(keyBackspace);
    step();
    EXPECT_EQ(game().scoreClient.userName, "");
    step(12);
    EXPECT_EQ(game().scoreClient.userName, "");
    up(keyBackspace);
    step();
    EXPECT_EQ(game().typeRepeat, 0);

    // A held letter adds itself at once, then every 11 steps.
    down('z');
    step();
    EXPECT_EQ(game().scoreClient.userName, "Z");
    step(10);
    EXPECT_EQ(game().scoreClient.userName, "Z");
    step();
    EXPECT_EQ(game().scoreClient.userName, "ZZ");
    up('z');
    step();
    // Released, the next press acts in the same step.
    down('e');
    step();
    EXPECT_EQ(game().scoreClient.userName, "ZZE");
    up('e');
    step();

    // Backspace takes the last letter of any other name.
    tap(keyBackspace);
    EXPECT_EQ(game().scoreClient.userName, "ZZ");

    // Fifteen characters at most.
    for (const char* letter = "ABCDEFGHIJKLMNOP"; *letter; ++letter) tap(*letter | 0x20);
    EXPECT_EQ(game().scoreClient.userName, "ZZABCDEFGHIJKLM");

    // Enter saves the name and goes to the title; the action it also is does not
    // act on the title in the same step.
    down(keyEnter);
    step();
    EXPECT_EQ(game().menuScreen, menuscreen::title);
    EXPECT_EQ(game().menuCursor, 0);
    EXPECT_EQ(game().levelState, levelstate::menus);
    EXPECT_EQ(game().inputLatch, 1);
    EXPECT_NE(settingsFile().find("<username>ZZABCDEFGHIJKLM</username>"), std::string::npos);
    step(3);
    EXPECT_EQ(game().levelState, levelstate::menus) << "the held Enter never reaches the title";
}

TEST_F(ScreenFlow, LetterKeysTypeOnlyLettersWhileANameIsTyped) {
    tap(keyBackspace);
    // Shift+Z is also the action button; it types one Z, not a second from the strip.
    tap('Z');
    EXPECT_EQ(game().scoreClient.userName, "Z");
    EXPECT_EQ(game().letterCursor, 25);
    // A is also left: it does not move the strip's cursor off the letter typed.
    tap('A');
    EXPECT_EQ(game().scoreClient.userName, "ZA");
    EXPECT_EQ(game().letterCursor, 0);
    tap('d');
    EXPECT_EQ(game().letterCursor, 3);
    tap('V');
    EXPECT_EQ(game().scoreClient.userName, "ZADV");
}

TEST_F(ScreenFlow, LetterStrip) {
    tap(keyBackspace);
    game().letterCursor = 0;
    // Held right moves a cell every five steps.
    down(keyRight);
    step();
    EXPECT_EQ(game().letterCursor, 1);
    step(4);
    EXPECT_EQ(game().letterCursor, 1);
    step();
    EXPECT_EQ(game().letterCursor, 2);
    up(keyRight);
    step(5);
    // Left wraps below the first cell to the last.
    game().letterCursor = 0;
    tap(keyLeft);
    EXPECT_EQ(game().letterCursor, 28);
    step(5);

    // Action takes the cell: a letter every 11 steps while held, the blank, delete.
    game().letterCursor = 2;
    down(keySpace);
    step();
    EXPECT_EQ(game().scoreClient.userName, "C");
    step(10);
    EXPECT_EQ(game().scoreClient.userName, "C");
    step();
    EXPECT_EQ(game().scoreClient.userName, "CC");
    up(keySpace);
    step(11);
    game().letterCursor = 26;
    tap(keySpace);
    step(10);
    EXPECT_EQ(game().scoreClient.userName, "CC ");
    game().letterCursor = 27;
    tap(keySpace);
    step(10);
    EXPECT_EQ(game().scoreClient.userName, "CC");

    // The done cell saves the name and returns to the title with its latch set.
    game().letterCursor = 28;
    down(keySpace);
    step();
    EXPECT_EQ(game().menuScreen, menuscreen::title);
    EXPECT_EQ(game().inputLatch, 1);
    EXPECT_NE(settingsFile().find("<username>CC</username>"), std::string::npos);
    step(3);
    EXPECT_EQ(game().levelState, levelstate::menus);
}

TEST_F(ScreenFlow, TransitionTable) {
    namespace ms = menuscreen;
    auto menuAt = [](int screen, int cursor) { return screenstate{levelstate::menus, screen, cursor}; };
    const screenstate ringOpened{levelstate::ring, menuscreen::title, 0};
    const struct {
        const char* name;
        std::function<void()> setUp;
        int key;
        screenstate expected;
        int ringEntry = -1;  // the ring entry expected when the ring opens
    } rows[] = {
        {"title start game", [&] { onMenu(ms::title, 0); game().ringIndex = 3; }, keySpace, ringOpened, 0},
        {"title options", [&] { onMenu(ms::title, 1); }, keySpace, menuAt(ms::options, 0)},
        {"title credits", [&] { onMenu(ms::title, 2); }, keySpace, menuAt(ms::credits, 0)},
        {"credits back", [&] { onMenu(ms::credits); }, keyEscape, menuAt(ms::title, 2)},
        {"credits clear key", [&] { onMenu(ms::credits); }, 'c', menuAt(ms::deleteWarning, 0)},
        {"options back", [&] { onMenu(ms::options, 3); }, keyEscape, menuAt(ms::title, 1)},
        {"options delete records", [&] { onMenu(ms::options, 4); }, keySpace, menuAt(ms::deleteWarning, 4)},
        {"options user name", [&] { onMenu(ms::options, 5); }, keySpace, menuAt(ms::nameEntry, 5)},
        {"delete warning back", [&] { onMenu(ms::deleteWarning); }, keyEscape, menuAt(ms::title, 0)},
        {"delete warning confirm", [&] { onMenu(ms::deleteWarning); }, keySpace, menuAt(ms::title, 0)},
        {"title scores", [&] { onMenu(ms::title, 1); }, keyTab, menuAt(ms::leaderboardWait, 0)},
        {"credits scores", [&] { onMenu(ms::credits); }, keyTab, menuAt(ms::leaderboardWait, 0)},
        {"options scores", [&] { onMenu(ms::options, 2); }, keyTab, menuAt(ms::leaderboardWait, 0)},
        {"delete warning scores", [&] { onMenu(ms::deleteWarning); }, keyTab, menuAt(ms::leaderboardWait, 0)},
        {"name entry has no back", [&] { onMenu(ms::nameEntry); }, keyEscape, menuAt(ms::nameEntry, 0)},
        {"ring back", [&] { onRing(2); }, keyEscape, menuAt(ms::title, 0)},
        {"ring scores", [&] { onRing(2); }, keyTab, menuAt(ms::leaderboardWait, 0)},
        {"leaderboard waiting back", [&] { onMenu(ms::leaderboardWait); game().ringIndex = 4; }, keyEscape,
         ringOpened, 4},
        {"leaderboard list back", [&] { onMenu(ms::globalLeaderboard); game().ringIndex = 5; }, keyEscape,
         ringOpened, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.setUp();
        down(row.key);
        step();
        up(row.key);
        const screenstate now{game().levelState, game().menuScreen, game().menuCursor};
        EXPECT_EQ(now.levelState, row.expected.levelState) << now;
        EXPECT_EQ(now.menuScreen, row.expected.menuScreen) << now;
        if (row.expected.menuScreen != menuscreen::leaderboardWait) {
            EXPECT_EQ(now.menuCursor, row.expected.menuCursor) << now;
        }
        if (now.levelState == levelstate::ring) {
            // Into the ring: the player sits on the entry, the key is latched.
            EXPECT_EQ(game().playerAngle, game().ringIndex * 60 + 30);
            EXPECT_EQ(game().inputLatch, 1);
            EXPECT_EQ(game().ringIndex, row.ringEntry);
        }
        step(2);
    }
}

TEST_F(ScreenFlow, CursorsWrapAndRepeatWhileHeld) {
    onMenu(menuscreen::title, 0);
    down(keyRight);
    step();
    EXPECT_EQ(game().menuCursor, 1);
    step(8);
    EXPECT_EQ(game().menuCursor, 1) << "eight steps before the next move";
    step();
    EXPECT_EQ(game().menuCursor, 2);
    up(keyRight);
    step(10);
    tap(keyRight);
    EXPECT_EQ(game().menuCursor, 0) << "the title's three items wrap";
    step(10);
    tap(keyLeft);
    EXPECT_EQ(game().menuCursor, 2);

    onMenu(menuscreen::options, 0);
    tap(keyUp);
    EXPECT_EQ(game().menuCursor, 5) << "the options' six items wrap";
    step(10);
    tap(keyDown);
    EXPECT_EQ(game().menuCursor, 0);

    // Credits pages turn with left and right over three pages.
    onMenu(menuscreen::credits);
    game().ringIndex = 0;
    tap(keyLeft);
    EXPECT_EQ(game().ringIndex, 2);
    step(10);
    tap(keyRight);
    EXPECT_EQ(game().ringIndex, 0);
}

TEST_F(ScreenFlow, OptionsChangeAndSaveTheSettings) {
    std::vector<std::string> window;  // what the options asked of the window
    app->platform.applySwapInterval = [&](bool on) { window.push_back(on ? "sync on" : "sync off"); };
    app->platform.flipFullscreen = [&] { window.push_back("flip"); };
    onMenu(menuscreen::options, 1);
    down(keySpace);
    step();
    EXPECT_EQ(game().soundEnabled, 0);
    EXPECT_EQ(app->sound.masterVolume->get(), 0.0f);
    EXPECT_NE(settingsFile().find("<soundenabled>0</soundenabled>"), std::string::npos);
    step(5);
    EXPECT_EQ(game().soundEnabled, 0) << "the latch holds a kept key";
    up(keySpace);
    step();
    tap(keySpace);
    EXPECT_EQ(game().soundEnabled, 1);
    EXPECT_NE(settingsFile().find("<soundenabled>1</soundenabled>"), std::string::npos);

    game().menuCursor = 2;
    tap(keySpace);
    EXPECT_EQ(game().vsyncSetting, 0);
    EXPECT_NE(settingsFile().find("<vsync>0</vsync>"), std::string::npos);
    tap(keySpace);
    EXPECT_EQ(game().vsyncSetting, 1);

    game().menuCursor = 3;
    tap(keySpace);
    EXPECT_EQ(game().arcadeMode, 1);
    EXPECT_EQ(game().tutorialFlag, 1);
    EXPECT_EQ(game().unlockedHyper[2], 1);
    EXPECT_NE(settingsFile().find("<arcademode>1</arcademode>"), std::string::npos);
    tap(keySpace);
    EXPECT_EQ(game().arcadeMode, 0);
    EXPECT_EQ(game().unlockedHyper[2], 0);

    // Fullscreen: the text sizes follow the screen's letterbox scale.
    app->graphics.computeLetterbox(app->platforminfo, 1920, 1080);
    game().menuCursor = 0;
    tap(keySpace);
    EXPECT_EQ(game().fullscreen, 1);
    EXPECT_EQ(app->graphics.scaledMode, 1);
    EXPECT_EQ(app->graphics.fontSizes[4], 131);
    EXPECT_EQ(app->graphics.textCacheDirty, 1);
    EXPECT_NE(settingsFile().find("<fullscreen>1</fullscreen>"), std::string::npos);
    tap(keySpace);
    EXPECT_EQ(game().fullscreen, 0);
    EXPECT_EQ(app->graphics.fontSizes[4], 58);
    EXPECT_EQ(window, (std::vector<std::string>{"sync off", "sync on", "flip", "flip"}));
}

TEST_F(ScreenFlow, AKeyHeldFromTheOptionsNeverConfirmsTheNextScreen) {
    game().bestTimes[0] = 1234;
    onMenu(menuscreen::options, 4);
    down(keySpace);
    step();
    ASSERT_EQ(game().menuScreen, menuscreen::deleteWarning);
    step(6);
    EXPECT_EQ(game().menuScreen, menuscreen::deleteWarning);
    EXPECT_EQ(game().bestTimes[0], 1234) << "the held key did not delete the records";
    up(keySpace);
    step();
    // A fresh press confirms.
    down(keySpace);
    step();
    EXPECT_EQ(game().bestTimes[0], 0);
    EXPECT_EQ(game().menuScreen, menuscreen::title);
    EXPECT_EQ(game().flashTimer, 4) << "a flash of five steps, one of them run";
    up(keySpace);
    step();

    onMenu(menuscreen::options, 5);
    game().scoreClient.userName = "ZED";
    down(keySpace);
    step(6);
    EXPECT_EQ(game().menuScreen, menuscreen::nameEntry);
    EXPECT_EQ(game().scoreClient.userName, "ZED") << "the held key added no letter";
    up(keySpace);
    step();

    // Chosen with Enter, the name entry stays up until Enter is pressed again.
    onMenu(menuscreen::options, 5);
    down(keyEnter);
    step(6);
    EXPECT_EQ(game().menuScreen, menuscreen::nameEntry);
    up(keyEnter);
    step();
    tap(keyEnter);
    EXPECT_EQ(game().menuScreen, menuscreen::title);
}

TEST_F(ScreenFlow, DeleteWarningBackKeepsTheRecords) {
    game().bestTimes[3] = 700;
    onMenu(menuscreen::deleteWarning);
    tap(keyEscape);
    EXPECT_EQ(game().menuScreen, menuscreen::title);
    EXPECT_EQ(game().bestTimes[3], 700);
    EXPECT_EQ(app->graphics.colours.currentScheme, 100);
}

TEST_F(ScreenFlow, TitleBackQuitsWithStatusZero) {
    // The window's quit ends the process (the game's own test covers that end).
    std::vector<int> quits;
    app->platform.quitProgram = [&](int status) { quits.push_back(status); };
    onMenu(menuscreen::title, 1);
    down(keyEscape);
    step();
    EXPECT_EQ(quits, std::vector<int>{0});
}

TEST_F(ScreenFlow, RingTurnsInTenSteps) {
    onRing(0);
    ASSERT_EQ(game().playerAngle, 30);
    down(keyLeft);
    step();
    EXPECT_EQ(game().ringTurn, -9);
    EXPECT_EQ(game().playerAngle, 36);
    EXPECT_EQ(game().turnMomentum, -1);
    step(8);
    EXPECT_EQ(game().ringIndex, 0);
    EXPECT_EQ(game().playerAngle, 84);
    step();
    EXPECT_EQ(game().ringIndex, 1) << "one entry after ten steps";
    EXPECT_EQ(game().playerAngle, 90);
    step();
    EXPECT_EQ(game().ringTurn, -9) << "a held key starts the next turn";
    up(keyLeft);
    step(12);
    EXPECT_EQ(game().ringIndex, 2);

    down(keyRight);
    step(10);
    up(keyRight);
    EXPECT_EQ(game().ringIndex, 1);
    EXPECT_EQ(game().playerAngle, 90);
    step(12);
    EXPECT_EQ(game().turnMomentum, 0);

    // Entry 0 turning right wraps to entry 5.
    onRing(0);
    down(keyRight);
    step(10);
    up(keyRight);
    EXPECT_EQ(game().ringIndex, 5);
    EXPECT_EQ(game().playerAngle, 330);
}

TEST_F(ScreenFlow, RingStartsARunInTheSameStep) {
    onRing(0);
    game().tutorialFlag = 1;
    down(keySpace);
    step();
    EXPECT_EQ(game().levelState, levelstate::firstLevel);
    EXPECT_EQ(game().hyperMode, 0);
    EXPECT_EQ(game().gameOverCounter, 0) << "the run started in the step of the ring's action";
    EXPECT_EQ(game().scoreClient.getRequestState(), 1) << "a best-scores request for the board";
    up(keySpace);

    // The first run after a fresh install is the tutorial, whatever the level.
    onRing(5);
    game().tutorialFlag = 0;
    tap(keySpace);
    EXPECT_EQ(game().levelState, levelstate::secondLevel);
    EXPECT_EQ(game().tutorialActive, 1);
}

TEST_F(ScreenFlow, LockedHyperEntriesIgnoreTheAction) {
    game().unlockedHyper = {0, 1, 0};
    const struct {
        int entry;
        int level;  // -1: locked
    } entries[] = {{3, -1}, {2, 1}, {1, -1}, {4, 2}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.entry);
        game().tutorialFlag = 1;
        onRing(e.entry);
        down(keySpace);
        step();
        up(keySpace);
        if (e.level < 0) {
            EXPECT_EQ(game().levelState, levelstate::ring);
        } else {
            EXPECT_EQ(game().levelState, e.level);
            EXPECT_EQ(game().hyperMode, e.entry < 4 ? 1 : 0);
        }
        step();
    }
}

TEST_F(ScreenFlow, TutorialNotesBothTurnKeys) {
    game().tutorialFlag = 0;
    onRing(0);
    tap(keySpace);
    ASSERT_EQ(game().tutorialActive, 1);
    for (int k = 0; k < 40 && game().tutorialStep != 1; ++k) step();
    ASSERT_EQ(game().tutorialStep, 1);
    down(keyLeft);
    step();
    up(keyLeft);
    EXPECT_EQ(game().tutorialProgress, 1);
    tap(keyLeft);
    EXPECT_EQ(game().tutorialProgress, 1) << "one key alone never completes the lesson";
    down(keyRight);
    step();
    up(keyRight);
    EXPECT_GE(game().tutorialProgress, 3);
}

TEST_F(ScreenFlow, BackFromTheGameOverViewAfterTheDeathEvent) {
    playLevel(5);  // level 1
    // A run that sets the record: its save happens at the tenth step of the death.
    game().runTime = 900;
    game().bestTimes[1] = 0;
    down(keyEscape);
    step();
    up(keyEscape);
    step();
    ASSERT_GT(game().gameOverCounter, 0);
    down(keyEscape);  // back, held from early in the death sequence
    while (game().gameOverCounter > 0 && game().gameOverCounter < 9) {
        step();
        EXPECT_EQ(game().levelState, levelstate::secondLevel) << "back waits for the death event";
    }
    step(3);
    up(keyEscape);
    EXPECT_EQ(game().levelState, levelstate::ring);
    EXPECT_EQ(game().ringIndex, 5);
    EXPECT_EQ(game().sides, 6);
    EXPECT_GE(game().bestTimes[1], 900);
    EXPECT_NE(recordsFile().find(">" + std::to_string(game().bestTimes[1]) + "<"), std::string::npos)
        << "the record was saved before the ring opened";
}

TEST_F(ScreenFlow, RetryFromTheGameOverView) {
    playLevel(0);
    dieAndSettle();
    EXPECT_EQ(game().levelState, levelstate::firstLevel);
    EXPECT_GT(game().gameOverCounter, 0);
    tap(keyUp);
    EXPECT_EQ(game().gameOverCounter, 0) << "up retries like action";
    EXPECT_EQ(game().levelState, levelstate::firstLevel);
    dieAndSettle();
    tap(keyEscape);
    EXPECT_EQ(game().levelState, levelstate::ring);
    EXPECT_EQ(game().ringIndex, 0);
    tap(keyEscape);
    EXPECT_EQ(game().levelState, levelstate::menus);
    EXPECT_EQ(game().menuScreen, menuscreen::title);
}

TEST_F(ScreenFlow, ArcadeNameEntryOnTheGameOverView) {
    game().arcadeMode = 1;
    save::enterArcadeMode(game());
    game().lastArcadeName = "ACE";
    playLevel(0);
    game().runTime = 2000;  // enters row 2 of the default table
    dieAndSettle();
    ASSERT_EQ(game().arcadeEntryRow, 2);
    const int row = game().arcadeFirstRow + 2;
    EXPECT_EQ(game().arcadeNames[row], "ACE");

    // W types a W and neither W nor the up arrow starts a run.
    tap('W');
    EXPECT_EQ(game().arcadeNames[row], "ACEW");
    down(keyUp);
    step(3);
    up(keyUp);
    step();
    EXPECT_GT(game().gameOverCounter, 0);
    tap(keySpace);
    EXPECT_GT(game().gameOverCounter, 0) << "action belongs to the strip";
    EXPECT_EQ(game().arcadeNames[row], "ACEWW") << "the strip's cell follows the letter typed";

    // Arcade names hold ten characters; delete clears the last entered name whole.
    for (const char* letter = "BCDEFGHIJ"; *letter; ++letter) tap(*letter);
    EXPECT_EQ(game().arcadeNames[row], "ACEWWBCDEF");
    for (int k = 0; k < 7; ++k) tap(keyBackspace);
    EXPECT_EQ(game().arcadeNames[row], "ACE");
    tap(keyBackspace);
    EXPECT_EQ(game().arcadeNames[row], "");
    tap('R');
    tap('O');

    // Enter confirms and saves the tables; the held action is swallowed until released.
    down(keyEnter);
    step();
    EXPECT_EQ(game().arcadeEntryRow, -2);
    EXPECT_EQ(game().lastArcadeName, "RO");
    EXPECT_NE(scoresFile().find(">RO<"), std::string::npos);
    step(3);
    EXPECT_GT(game().gameOverCounter, 0);
    up(keyEnter);
    step();
    EXPECT_EQ(game().arcadeEntryRow, -1);
    tap(keySpace);
    EXPECT_EQ(game().gameOverCounter, 0) << "with the entry done, action retries";
}

TEST_F(ScreenFlow, LeavingTheLevelViewFinishesAnOpenArcadeEntry) {
    game().arcadeMode = 1;
    save::enterArcadeMode(game());
    game().lastArcadeName = "ACE";
    playLevel(0);
    game().runTime = 5000;
    dieAndSettle();
    ASSERT_EQ(game().arcadeEntryRow, 0);
    tap('X');
    tap(keyEscape);
    EXPECT_EQ(game().levelState, levelstate::ring);
    EXPECT_EQ(game().arcadeEntryRow, -1);
    EXPECT_EQ(game().lastArcadeName, "ACEX");
    EXPECT_NE(scoresFile().find(">ACEX<"), std::string::npos);

    // A later run that earns no row leaves nothing open to rename.
    game().tutorialFlag = 1;
    game().menuRepeat = 0;
    tap(keySpace);
    ASSERT_EQ(game().levelState, levelstate::firstLevel);
    game().arcadeEntryRow = 3;  // whatever was left behind
    const std::string rowThree = game().arcadeNames[static_cast<std::size_t>(game().arcadeFirstRow + 3)];
    dieAndSettle();
    EXPECT_EQ(game().arcadeEntryRow, -1);
    tap('Q');
    EXPECT_EQ(game().arcadeNames[static_cast<std::size_t>(game().arcadeFirstRow + 3)], rowThree);
    EXPECT_EQ(game().arcadeNames[static_cast<std::size_t>(game().arcadeFirstRow)], "ACEX");
}

TEST_F(ScreenFlow, ResultScreenWaitsThenOpensTheUnlockedLevel) {
    onMenu(menuscreen::title);
    game().levelState = levelstate::secondLevel;
    game().endResult = 1;
    game().completedLevel = 1;
    game().resultFrames = 0;
    down(keySpace);
    down(keyEscape);
    down(keyTab);
    step(59);
    EXPECT_EQ(game().levelState, levelstate::secondLevel)
        << "sixty steps before the action counts; back and scores never";
    EXPECT_EQ(game().endResult, 1);
    up(keyEscape);
    up(keyTab);
    step();
    EXPECT_EQ(game().levelState, levelstate::ring);
    EXPECT_EQ(game().ringIndex, 2);
    EXPECT_EQ(game().playerAngle, 150);
    EXPECT_EQ(game().endResult, 0);
    up(keySpace);

    // Left set by a back during the zoom out, a result waits for the next ring
    // start; the menus keep working meanwhile.
    onMenu(menuscreen::title, 0);
    game().endResult = 1;
    tap(keyRight);
    EXPECT_EQ(game().menuCursor, 1);
    onRing(0);
    game().tutorialFlag = 1;
    down(keySpace);
    step();
    EXPECT_EQ(game().levelState, levelstate::firstLevel);
    EXPECT_GT(game().gameOverCounter, 0) << "the result shows instead of the run";
    up(keySpace);
    step();

    onMenu(menuscreen::title);
    game().levelState = levelstate::thirdLevel;
    game().endResult = 2;
    game().resultFrames = 60;
    tap(keySpace);
    EXPECT_EQ(game().levelState, levelstate::menus);
    EXPECT_EQ(game().menuScreen, menuscreen::credits);
    EXPECT_EQ(game().ringIndex, 0);
}

TEST_F(ScreenFlow, LeaderboardScreens) {
    onMenu(menuscreen::title);
    tap(keyTab);
    ASSERT_EQ(game().menuScreen, menuscreen::leaderboardWait);
    EXPECT_EQ(game().scoreClient.getRequestState(), 1) << "the request goes out at once";
    step(20);
    EXPECT_EQ(game().menuScreen, menuscreen::leaderboardWait) << "no answer: the screen keeps waiting";

    game().scoreClient.playerCount = 30;
    game().scoreClient.firstRowShown = 15;
    game().scoreClient.setRequestState(6);
    step();
    EXPECT_EQ(game().menuScreen, menuscreen::globalLeaderboard);
    EXPECT_EQ(game().scoreClient.getRequestState(), 100);
    EXPECT_EQ(game().slideCounter, 4) << "five steps of slide-in, one of them run";
    // An answer without rows leaves the table as it was: the cursor starts at its first row shown.
    EXPECT_EQ(game().menuCursor, game().scoreClient.firstRowShown);

    game().menuCursor = 17;
    down(keyDown);
    step(6);
    up(keyDown);
    EXPECT_EQ(game().menuCursor, 18) << "the list stops twelve rows before its end";
    down(keyUp);
    step(3);
    up(keyUp);
    EXPECT_EQ(game().menuCursor, 16);
}

TEST_F(ScreenFlow, ScoresDoNothingInArcadeMode) {
    game().arcadeMode = 1;
    onMenu(menuscreen::title, 1);
    tap(keyTab);
    EXPECT_EQ(game().menuScreen, menuscreen::title);
    onRing(3);
    tap(keyTab);
    EXPECT_EQ(game().levelState, levelstate::ring);
}

class ScreenFlowSounds : public ScreenFlow {
protected:
    void SetUp() override { start(true); }

    // Effects audible now, after silencing all of them before the step.
    std::vector<int> effectsOf(int key) {
        for (ofSoundPlayer& player : app->sound.effectPlayers) player.haltPlayback();
        down(key);
        step();
        up(key);
        std::vector<int> playing;
        for (int k = 0; k < 16; ++k)
            if (app->sound.effectPlayers[static_cast<std::size_t>(k)].isAudible()) playing.push_back(k);
        step();
        return playing;
    }
};

TEST_F(ScreenFlowSounds, EffectsOfTheMenus) {
    if (!app->sound.effectPlayers[11].hasSound()) GTEST_SKIP() << "no sound device or no effect files";
    onMenu(menuscreen::title, 0);
    EXPECT_EQ(effectsOf(keyRight), std::vector<int>{12});
    onMenu(menuscreen::title, 1);
    EXPECT_EQ(effectsOf(keySpace), std::vector<int>{11});
    EXPECT_EQ(effectsOf(keyEscape), std::vector<int>{5});

    onMenu(menuscreen::options, 1);
    EXPECT_TRUE(effectsOf(keySpace).empty()) << "turning the sound off plays no click";
    EXPECT_EQ(effectsOf(keySpace), std::vector<int>{11}) << "turning it on does";
    onMenu(menuscreen::options, 0);
    game().fullscreen = 1;  // switching back to the window: no sound either
    EXPECT_TRUE(effectsOf(keySpace).empty());

    onMenu(menuscreen::deleteWarning);
    EXPECT_EQ(effectsOf(keySpace), std::vector<int>{4});
    onRing(0);
    EXPECT_EQ(effectsOf(keyLeft), std::vector<int>{12});
}
