#include "screens/screenflow.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "app/inputmapping.h"
#include "app/windowmode.h"
#include "app/zarvivort.h"
#include "game/gameupdate.h"
#include "game/resets.h"
#include "game/tutorial.h"
#include "render/colourschemes.h"
#include "save/records.h"
#include "save/savefiles.h"
#include "screens/runcontrol.h"

namespace {

// Screens within the menu view (level state -1).
enum menuscreen {
    screenTitle = 0,
    screenCredits = 1,
    screenDeleteWarning = 2,
    screenOptions = 4,
    screenLeaderboardWait = 5,
    screenLeaderboardList = 7,
    screenNameEntry = 9,
};

enum optionitem { optionFullscreen = 0, optionSound, optionVsync, optionArcade, optionDelete, optionUserName };
constexpr int optionCount = 6;
constexpr int titleItemCount = 3;
constexpr int creditsPageCount = 3;
constexpr int ringEntryCount = 6;

constexpr int titleState = -1;
constexpr int ringState = -2;
constexpr int menuViewCounter = 60;
constexpr int menuViewZoom = 300;
constexpr int settledZoom = 320;
// A level view takes back only once the death sequence has run its tenth step,
// where the run's arcade entry, records save and score post happen.
constexpr int deathEventStep = 10;
constexpr int menuScheme = 100;
constexpr int warningScheme = 101;
constexpr std::array<int, 3> levelSchemes = {0, 5, 10};

constexpr int menuRepeatSteps = 8;
constexpr int nameStepRepeat = 4;
constexpr int nameActionRepeat = 10;
constexpr int typeRepeatSteps = 10;
constexpr int resultWaitSteps = 60;
constexpr int ringTurnSteps = 10;
constexpr int ringTurnDegrees = 6;
constexpr int leaderboardRows = 12;
constexpr int leaderboardSlide = 5;
constexpr int levelFlashSteps = 5;

// Cells of the letter strip: 0..25 the letters, then the blank, delete, done.
constexpr int letterCount = 26;
constexpr int cellBlank = 26;
constexpr int cellDelete = 27;
constexpr int cellDone = 28;
constexpr int stripCellCount = 29;

// Letter keys that are also virtual buttons (direction letters in both cases,
// action letters as capitals only), as the input mapping reads them.
constexpr std::array<keybinding, 12> letterButtons{{
    {'W', buttonUp}, {'w', buttonUp}, {'S', buttonDown}, {'s', buttonDown}, {'A', buttonLeft}, {'a', buttonLeft},
    {'D', buttonRight}, {'d', buttonRight}, {'L', buttonRight}, {'l', buttonRight}, {'Z', buttonAction},
    {'V', buttonAction},
}};

bool pressed(const gameclass& game, int button) { return game.virtualButtons[static_cast<std::size_t>(button)] != 0; }
void release(gameclass& game, int button) { game.virtualButtons[static_cast<std::size_t>(button)] = 0; }
bool unlatched(const gameclass& game) { return game.inputLatch == 0; }

bool keyHeld(const inputdata& input, int code) { return input.keyTable[static_cast<std::size_t>(code)] != 0; }
bool letterHeld(const inputdata& input, int letter) {
    return keyHeld(input, 'A' + letter) || keyHeld(input, 'a' + letter);
}
bool anyLetterHeld(const inputdata& input) {
    for (int letter = 0; letter < letterCount; ++letter)
        if (letterHeld(input, letter)) return true;
    return false;
}

int wrap(int value, int count) { return ((value % count) + count) % count; }

// Back to the title screen of the menu view with the cursor on an item.
void showTitle(gameclass& game, int cursor) {
    game.menuScreen = screenTitle;
    game.menuCursor = cursor;
}

// The arcade row being named, or nullptr when the entry row is not a row.
std::string* arcadeEntryName(gameclass& game) {
    const int row = game.arcadeFirstRow + game.arcadeEntryRow;
    if (game.arcadeEntryRow < 0 || row < 0 || row >= arcadeRowCount) return nullptr;
    return &game.arcadeNames[static_cast<std::size_t>(row)];
}

bool arcadeEntryOpen(const gameclass& game) { return game.arcadeMode && game.arcadeEntryRow >= 0; }

// The entry ends as the done cell ends it: the name is kept for the next row
// and the tables are saved.
void finishArcadeEntry(gameclass& game) {
    if (game.arcadeEntryRow < 0) return;
    if (const std::string* name = arcadeEntryName(game)) game.lastArcadeName = *name;
    game.arcadeEntryRow = -2;
    saveScores(game);
}

// What a name entry does with its strip's done cell and Enter.
enum class nameentry { user, arcade };

void finishUserName(zarvivort& app) {
    gameclass& game = app.game;
    saveSettings(game);
    app.sound.playSound(SOUND_RANKUP);
    showTitle(game, 0);
    game.inputLatch = 1;
    release(game, buttonAction);
    game.pointerLayout = 2;
}

void appendLetter(std::string& name, char letter, std::size_t maxLength) {
    if (name.size() < maxLength) name.push_back(letter);
}

// Typed keys of a name entry: held letters append every 11 steps, Backspace
// deletes, Enter finishes.
void typeName(zarvivort& app, nameentry entry) {
    gameclass& game = app.game;
    const inputdata& input = app.inputstate;
    if (game.typeRepeat >= 1) {
        --game.typeRepeat;
        if (!keyHeld(input, keycodes::backspace) && !anyLetterHeld(input)) game.typeRepeat = 0;
        return;
    }
    std::string* name = entry == nameentry::user ? &game.scoreClient.userName : arcadeEntryName(game);
    if (!name) return;
    const std::size_t maxLength = entry == nameentry::user ? maxUserNameLength : maxArcadeNameLength;
    for (int letter = 0; letter < letterCount; ++letter) {
        if (!letterHeld(input, letter)) continue;
        if (name->size() >= maxLength) continue;
        game.letterCursor = letter;
        appendLetter(*name, static_cast<char>('A' + letter), maxLength);
        game.typeRepeat = typeRepeatSteps;
        app.sound.playSound(SOUND_MENUSELECT);
    }
    if (keyHeld(input, keycodes::backspace)) {
        game.typeRepeat = typeRepeatSteps;
        app.sound.playSound(SOUND_MENUCHOOSE);
        deleteFromName(*name, entry == nameentry::user ? std::string("PLAYER") : game.lastArcadeName);
    } else if (keyHeld(input, keycodes::enter) && unlatched(game)) {
        // Latched, Enter is still the key that chose this screen, not a confirmation.
        if (entry == nameentry::user) {
            finishUserName(app);
        } else {
            app.sound.playSound(SOUND_MENUSELECT);
            finishArcadeEntry(game);
        }
    }
}

// The letter strip under a name entry: left and right move the cursor, action
// takes the cell under it.
void letterStrip(zarvivort& app, nameentry entry) {
    gameclass& game = app.game;
    if (game.nameRepeat >= 1) {
        release(game, buttonLeft);
        release(game, buttonRight);
        --game.nameRepeat;
        return;
    }
    if (pressed(game, buttonLeft)) {
        release(game, buttonLeft);
        app.sound.playSound(SOUND_MENUCHOOSE);
        --game.letterCursor;
        game.nameRepeat = nameStepRepeat;
    }
    if (pressed(game, buttonRight)) {
        release(game, buttonRight);
        app.sound.playSound(SOUND_MENUCHOOSE);
        ++game.letterCursor;
        game.nameRepeat = nameStepRepeat;
    }
    game.letterCursor = wrap(game.letterCursor, stripCellCount);
    if (!pressed(game, buttonAction)) return;

    app.sound.playSound(SOUND_MENUSELECT);
    game.nameRepeat = nameActionRepeat;
    std::string* name = entry == nameentry::user ? &game.scoreClient.userName : arcadeEntryName(game);
    if (!name) return;
    const std::size_t maxLength = entry == nameentry::user ? maxUserNameLength : maxArcadeNameLength;
    const int cell = game.letterCursor;
    if (cell < letterCount) {
        appendLetter(*name, static_cast<char>('A' + cell), maxLength);
    } else if (cell == cellBlank) {
        appendLetter(*name, ' ', maxLength);
    } else if (cell == cellDelete) {
        deleteFromName(*name, entry == nameentry::user ? std::string("PLAYER") : game.lastArcadeName);
    } else if (cell == cellDone) {
        if (entry == nameentry::user)
            finishUserName(app);
        else
            finishArcadeEntry(game);
    }
}

// While a name is typed, the letter keys are letters only: the buttons they
// also produce would otherwise move the strip, add a second letter or start a run.
void releaseLetterButtons(gameclass& game, const inputdata& input) {
    for (const keybinding& binding : letterButtons)
        if (keyHeld(input, binding.keyCode)) release(game, binding.button);
}

void moveMenuCursor(zarvivort& app, bool back, bool forward, int count) {
    gameclass& game = app.game;
    if (game.menuRepeat >= 1) {
        --game.menuRepeat;
        return;
    }
    if (back) {
        game.menuCursor = wrap(game.menuCursor + count - 1, count);
        game.menuRepeat = menuRepeatSteps;
        app.sound.playSound(SOUND_MENUCHOOSE);
    } else if (forward) {
        game.menuCursor = wrap(game.menuCursor + 1, count);
        game.menuRepeat = menuRepeatSteps;
        app.sound.playSound(SOUND_MENUCHOOSE);
    }
}

void titleInput(zarvivort& app) {
    gameclass& game = app.game;
    moveMenuCursor(app, pressed(game, buttonLeft), pressed(game, buttonRight), titleItemCount);
    if (pressed(game, buttonAction)) {
        switch (game.menuCursor) {
            case 0:
                // The ring opens at its first entry with the camera on it.
                openRing(game, 0);
                app.sound.playSound(SOUND_MENUSELECT);
                break;
            case 1:
            case 2:
                game.menuScreen = game.menuCursor == 1 ? screenOptions : screenCredits;
                game.menuCursor = 0;
                game.inputLatch = 1;
                app.sound.playSound(SOUND_MENUSELECT);
                game.ringIndex = 0;
                game.pointerLayout = 3;
                break;
            default: break;
        }
    }
    if (game.menuScreen == screenTitle && game.levelState == titleState && pressed(game, buttonBack) &&
        unlatched(game))
        app.platform.quitProgram(0);
}

void creditsInput(zarvivort& app) {
    gameclass& game = app.game;
    if (game.menuRepeat >= 1) {
        --game.menuRepeat;
    } else if (pressed(game, buttonLeft) || pressed(game, buttonRight)) {
        const int step = pressed(game, buttonLeft) ? creditsPageCount - 1 : 1;
        game.ringIndex = wrap(game.ringIndex + step, creditsPageCount);
        game.menuRepeat = menuRepeatSteps;
        app.sound.playSound(SOUND_MENUCHOOSE);
    }
    if (pressed(game, buttonBack) && unlatched(game)) {
        app.sound.playSound(SOUND_RANKUP);
        showTitle(game, 2);
        game.inputLatch = 1;
        game.pointerLayout = 2;
    } else if (keyHeld(app.inputstate, 'C') || keyHeld(app.inputstate, 'c')) {
        app.sound.playSound(SOUND_MENUSELECT);
        game.menuScreen = screenDeleteWarning;
        setColourScheme(app.graphics.colours, warningScheme, false);
        game.inputLatch = 1;
        game.pointerLayout = 2;
    }
}

void deleteWarningInput(zarvivort& app) {
    gameclass& game = app.game;
    if (pressed(game, buttonAction) && unlatched(game)) {
        app.sound.playSound(SOUND_DIE);
        deleteRecords(game);
        game.flashTimer = levelFlashSteps;
        saveSettings(game);
        game.scoreClient.recordsDeletedHook();
        showTitle(game, 0);
        setColourScheme(app.graphics.colours, menuScheme, false);
        game.inputLatch = 1;
    } else if (pressed(game, buttonBack) && unlatched(game)) {
        app.sound.playSound(SOUND_RANKUP);
        showTitle(game, 0);
        setColourScheme(app.graphics.colours, menuScheme, false);
        game.inputLatch = 1;
        game.pointerLayout = 2;
    }
}

void optionsAction(zarvivort& app) {
    gameclass& game = app.game;
    switch (game.menuCursor) {
        case optionFullscreen:
            game.fullscreen = game.fullscreen ? 0 : 1;
            changeWindowMode(app.graphics, game, app.platform, true);
            break;
        case optionSound:
            if (game.soundEnabled) {
                game.soundEnabled = 0;
                app.sound.setMasterVolume(0.0f);
            } else {
                game.soundEnabled = 1;
                app.sound.setMasterVolume(1.0f);
                app.sound.playSound(SOUND_MENUSELECT);
            }
            break;
        case optionVsync:
            if (game.vsyncSetting == 1) {
                game.vsyncSetting = 0;
                app.platform.applySwapInterval(false);
            } else {
                game.vsyncSetting = 1;
                app.platform.applySwapInterval(true);
            }
            app.sound.playSound(SOUND_MENUSELECT);
            break;
        case optionArcade:
            switchArcadeMode(game, game.arcadeMode == 0);
            app.sound.playSound(SOUND_MENUSELECT);
            break;
        case optionDelete:
        case optionUserName:
            // These only change screens: nothing to save yet, but the latch keeps
            // the held key from acting on the next screen too.
            app.sound.playSound(SOUND_MENUSELECT);
            if (game.menuCursor == optionDelete) {
                game.menuScreen = screenDeleteWarning;
                setColourScheme(app.graphics.colours, warningScheme, false);
            } else {
                game.menuScreen = screenNameEntry;
            }
            game.pointerLayout = 2;
            game.inputLatch = 1;
            return;
        default: return;
    }
    saveSettings(game);
    game.inputLatch = 1;
}

void optionsInput(zarvivort& app) {
    gameclass& game = app.game;
    moveMenuCursor(app, pressed(game, buttonLeft) || pressed(game, buttonUp),
                   pressed(game, buttonRight) || pressed(game, buttonDown), optionCount);
    if (pressed(game, buttonAction) && unlatched(game)) optionsAction(app);
    if (pressed(game, buttonBack) && unlatched(game)) {
        app.sound.playSound(SOUND_RANKUP);
        showTitle(game, 1);
        game.inputLatch = 1;
        game.pointerLayout = 2;
    }
}

void leaveLeaderboard(zarvivort& app) {
    openRing(app.game, app.game.ringIndex);
    app.sound.playSound(SOUND_MENUSELECT);
}

void leaderboardWaitInput(zarvivort& app) {
    gameclass& game = app.game;
    scoreclass& client = game.scoreClient;
    switch (client.getRequestState()) {
        case scoreclass::stateIdle:
            client.getleaderboard(wrap(ringEntryCount - game.ringIndex, ringEntryCount));
            game.menuCursor = 0;
            break;
        case scoreclass::stateAwaitHook:
            client.awaitleaderboardsHook();
            client.setRequestState(scoreclass::stateAwaitHookDone);
            break;
        case scoreclass::stateAnswered:
            client.processleaderboards();
            client.setRequestState(scoreclass::stateShown);
            game.menuScreen = screenLeaderboardList;
            game.slideCounter = leaderboardSlide;
            game.menuCursor = client.firstRowShown;
            break;
        default: break;  // still waiting; an answer may never come
    }
    if (pressed(game, buttonBack) && unlatched(game)) {
        leaveLeaderboard(app);
        client.resetleaderboards();
    }
}

void leaderboardListInput(zarvivort& app) {
    gameclass& game = app.game;
    if (game.menuRepeat >= 1) {
        --game.menuRepeat;
    } else if (pressed(game, buttonUp) && game.menuCursor > 0) {
        --game.menuCursor;
        game.menuRepeat = 1;
    } else if (pressed(game, buttonDown) && game.menuCursor < game.scoreClient.playerCount - leaderboardRows) {
        ++game.menuCursor;
        game.menuRepeat = 1;
    }
    if (pressed(game, buttonBack) && unlatched(game)) leaveLeaderboard(app);
}

void menuInput(zarvivort& app) {
    switch (app.game.menuScreen) {
        case screenTitle: titleInput(app); break;
        case screenCredits: creditsInput(app); break;
        case screenDeleteWarning: deleteWarningInput(app); break;
        case screenOptions: optionsInput(app); break;
        case screenLeaderboardWait: leaderboardWaitInput(app); break;
        case screenLeaderboardList: leaderboardListInput(app); break;
        case screenNameEntry: letterStrip(app, nameentry::user); break;
        default: break;  // the achievements, friends and joypad screens are never entered here
    }
}

// Level of each ring entry (-1 none) and whether it is the hyper version.
struct ringentry {
    int level;
    bool hyper;
};
constexpr std::array<ringentry, ringEntryCount> ringEntries{{
    {0, false}, {2, true}, {1, true}, {0, true}, {2, false}, {1, false},
}};

void ringInput(zarvivort& app) {
    gameclass& game = app.game;
    if (game.menuRepeat > 0) {
        --game.menuRepeat;
    } else if (game.ringTurn == 0) {
        if (pressed(game, buttonLeft)) {
            game.ringTurn = -ringTurnSteps;
            game.menuRepeat = menuRepeatSteps;
            app.sound.playSound(SOUND_MENUCHOOSE);
        } else if (pressed(game, buttonRight)) {
            game.ringTurn = ringTurnSteps;
            game.menuRepeat = menuRepeatSteps;
            app.sound.playSound(SOUND_MENUCHOOSE);
        }
    }

    int push = 0;
    if (game.ringTurn < 0) {
        ++game.ringTurn;
        game.playerAngle = game.previousPlayerAngle + ringTurnDegrees;
        if (game.ringTurn == 0) {
            game.ringIndex = wrap(game.ringIndex + 1, ringEntryCount);
            game.playerAngle = game.ringIndex * 60 + 30;
        }
        push = -1;
    } else if (game.ringTurn > 0) {
        --game.ringTurn;
        game.playerAngle = game.previousPlayerAngle - ringTurnDegrees;
        if (game.ringTurn == 0) {
            game.ringIndex = wrap(game.ringIndex + ringEntryCount - 1, ringEntryCount);
            game.playerAngle = game.ringIndex * 60 + 30;
        }
        push = 1;
    }
    steerTurnMomentum(game, push);
    game.playerAngle = wrap(game.playerAngle, 360);

    if (pressed(game, buttonAction)) {
        const ringentry& entry = ringEntries[static_cast<std::size_t>(wrap(game.ringIndex, ringEntryCount))];
        const bool open = !entry.hyper || game.unlockedHyper[static_cast<std::size_t>(entry.level)] == 1;
        if (open) {
            game.hyperMode = entry.hyper ? 1 : 0;
            game.levelState = entry.level;
            // The hyper entries use their normal level's scheme until the run starts.
            setColourScheme(app.graphics.colours, levelSchemes[static_cast<std::size_t>(entry.level)], false);
            reportBestTime(game);
            game.menuRepeat = 0;
            game.flashTimer = levelFlashSteps;
            game.zoom = settledZoom;
            game.gameOverCounter = menuViewCounter;
            // The retry check of this same step starts the run.
        }
    }

    if (game.levelState == ringState && pressed(game, buttonScores) && !game.arcadeMode) {
        app.sound.playSound(SOUND_RANKUP);
        enterMenuView(game, app.graphics, screenLeaderboardWait, 0);
        game.scoreClient.resetleaderboards();
    }
}

// Opens the ring at an entry after a level: a short flash and a fresh polygon.
void openRingAfterLevel(zarvivort& app, int entry) {
    openRing(app.game, entry);
    app.game.flashTimer = levelFlashSteps;
    app.game.sides = 6;
    app.sound.musicStarts = 0;
}

// The result of a level completed for the first time, shown over the game-over
// view; true while it is up (the rest of the step's input is then skipped).
bool resultScreen(zarvivort& app) {
    gameclass& game = app.game;
    // Only over a level's view: a result left set by backing out during the zoom
    // out waits for the next run of the ring instead of locking the menus.
    if (game.endResult <= 0 || game.zoom != settledZoom || game.levelState < 0) return false;
    if (game.resultFrames < resultWaitSteps) ++game.resultFrames;
    if (game.resultFrames < resultWaitSteps) return true;
    if (!pressed(game, buttonAction)) return true;
    if (game.endResult == 1) {
        game.endResult = 0;
        game.resultFrames = 0;
        app.sound.playSound(SOUND_RANKUP);
        // The ring opens on the hyper level just unlocked.
        openRingAfterLevel(app, wrap(ringEntryCount - hyperRingOffset(game), ringEntryCount));
        game.pointerLayout = 1;
    } else if (game.endResult == 2) {
        game.endResult = 0;
        game.resultFrames = 0;
        app.sound.playSound(SOUND_RANKUP);
        enterStageSelect(game);
        app.sound.playSound(SOUND_RANKUP);
        game.flashTimer = levelFlashSteps;
        game.sides = 6;
        app.sound.musicStarts = 0;
        enterMenuView(game, app.graphics, screenCredits, 0);
        game.ringIndex = 0;
        game.pointerLayout = 3;
    }
    return true;
}

// The arcade name entry of the game-over view, in arcade mode.
void arcadeStrip(zarvivort& app) {
    gameclass& game = app.game;
    if (game.arcadeEntryRow < 0) {
        // A name was just confirmed with the action button: swallow it until released.
        if (game.arcadeEntryRow == -2) {
            if (pressed(game, buttonAction))
                release(game, buttonAction);
            else
                game.arcadeEntryRow = -1;
        }
        return;
    }
    if (game.nameRepeat > 0) {
        release(game, buttonLeft);
        release(game, buttonRight);
        --game.nameRepeat;
    } else if (game.zoom == settledZoom && game.levelState >= 0) {
        letterStrip(app, nameentry::arcade);
    }
    release(game, buttonAction);
}

void commonInput(zarvivort& app) {
    gameclass& game = app.game;
    if (game.arcadeMode) arcadeStrip(app);

    if (pressed(game, buttonBack) && unlatched(game)) {
        if (game.levelState >= 0 && game.levelState <= 2 && game.gameOverCounter >= deathEventStep) {
            finishArcadeEntry(game);
            app.sound.playSound(SOUND_RANKUP);
            openRingAfterLevel(app, wrap(ringEntryCount - levelSlot(game), ringEntryCount));
            game.inputLatch = 1;
        } else if (game.levelState == ringState) {
            app.sound.playSound(SOUND_RANKUP);
            enterMenuView(game, app.graphics, screenTitle, 0);
        }
    }

    if (pressed(game, buttonScores) && game.zoom == settledZoom && game.menuScreen < screenLeaderboardWait &&
        !game.arcadeMode) {
        app.sound.playSound(SOUND_RANKUP);
        enterMenuView(game, app.graphics, screenLeaderboardWait, 0);
        game.scoreClient.resetleaderboards();
    }

    // No run starts while an arcade row is being named.
    if (runStartWanted(game) && !arcadeEntryOpen(game)) {
        finishArcadeEntry(game);
        startRun(app);
    }
}

}  // namespace

void enterMenuView(gameclass& game, graphicsclass& graphics, int screen, int cursor) {
    game.levelState = titleState;
    setColourScheme(graphics.colours, menuScheme, true);
    game.tilt = 0;
    game.menuScreen = screen;
    game.menuCursor = cursor;
    game.gameOverCounter = menuViewCounter;
    game.spinClass = 1;
    game.zoom = menuViewZoom;
    game.inputLatch = 1;
    game.pointerLayout = 2;
}

void openRing(gameclass& game, int entry) {
    enterStageSelect(game);
    game.ringIndex = wrap(entry, ringEntryCount);
    game.menuScreen = screenTitle;
    game.menuCursor = 0;
    game.playerAngle = game.ringIndex * 60 + 30;
}

void deleteFromName(std::string& name, const std::string& wholeName) {
    if (name.empty()) return;
    if (name == wholeName)
        name.clear();
    else
        name.pop_back();
}

void updateControls(zarvivort& app) {
    gameclass& game = app.game;
    mapInputs(app);

    const bool typingArcade = arcadeEntryOpen(game) && game.zoom == settledZoom && game.levelState >= 0;
    const bool typingUser = game.menuScreen == screenNameEntry;
    if (typingArcade) typeName(app, nameentry::arcade);
    if (typingUser) typeName(app, nameentry::user);
    if (typingArcade || typingUser) releaseLetterButtons(game, app.inputstate);

    tutorialKeyCheck(game);  // the turning lesson notes which turn keys were pressed

    if (game.gameOverCounter == 0) {
        if (game.levelState == ringState) {
            ringInput(app);
        } else if (game.levelState >= titleState) {
            turnAndEscape(game);
            return;
        }
    }

    if (resultScreen(app)) return;
    if (game.levelState == titleState) menuInput(app);
    commonInput(app);
}
