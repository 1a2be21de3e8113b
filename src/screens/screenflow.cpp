/*
 * Routes each step's input to the screen that is up. updateControls maps raw input and handles
 * typed names first, then sends live play to turnAndEscape or the ring to ringInput, lets a
 * pending result screen take the step, and otherwise runs the handler for menuScreen followed by
 * commonInput for back, scores and run starts. Screens hand over by setting menuScreen,
 * menuCursor, pointerLayout and the colour scheme, and most changes set inputLatch so the button
 * that caused them cannot act again on the new screen. Held buttons are paced by the countdowns
 * menuRepeat, nameRepeat and typeRepeat.
 */
#include "screens/screenflow.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "app/inputmapping.h"
#include "app/windowmode.h"
#include "app/zarvivort.h"
#include "game/collision.h"
#include "game/gameupdate.h"
#include "game/resets.h"
#include "game/tutorial.h"
#include "render/colourschemes.h"
#include "save/records.h"
#include "save/savefiles.h"
#include "screens/runcontrol.h"

namespace screens {

namespace {

// Option rows in cursor order; optionsAction switches on these values.
enum optionitem { optionFullscreen = 0, optionSound, optionVsync, optionArcade, optionDelete, optionUserName };
constexpr int optionCount = 6;
constexpr int titleItemCount = 3;
constexpr int creditsPageCount = 3;
constexpr int ringEntryCount = 6;

// Scheme of each level's normal run, indexed by level; the same numbers startRun's levelStarts
// uses for normal runs.
constexpr std::array<int, levelCount> levelSchemes = {0, 5, 10};

constexpr int menuRepeatSteps = 8;
constexpr int nameStepRepeat = 4;
constexpr int nameActionRepeat = 10;
constexpr int typeRepeatSteps = 10;
// resultScreen ignores action until its frame counter reaches this many steps.
constexpr int resultWaitSteps = 60;
constexpr int ringTurnSteps = 10;
// A ring turn lasts ringTurnSteps steps of ringTurnDegrees each, 60 degrees in all, which is
// exactly one ring entry.
constexpr int ringTurnDegrees = 6;
// leaderboardListInput stops scrolling down once the cursor is playerCount minus this many rows.
constexpr int leaderboardRows = 12;
constexpr int leaderboardSlide = 5;
constexpr int levelFlashSteps = 5;

// Letter keys that are also virtual buttons (direction letters in both cases,
// action letters as capitals only), as the input mapping reads them.
constexpr std::array<app::keybinding, 12> letterButtons{{
    {'W', buttonUp}, {'w', buttonUp}, {'S', buttonDown}, {'s', buttonDown}, {'A', buttonLeft}, {'a', buttonLeft},
    {'D', buttonRight}, {'d', buttonRight}, {'L', buttonRight}, {'l', buttonRight}, {'Z', buttonAction},
    {'V', buttonAction},
}};

bool pressed(const gameclass& game, int button) { return game.virtualButtons[static_cast<std::size_t>(button)] != 0; }
void release(gameclass& game, int button) { game.virtualButtons[static_cast<std::size_t>(button)] = 0; }
// Actions that test unlatched wait while inputLatch is nonzero.
bool unlatched(const gameclass& game) { return game.inputLatch == 0; }

bool keyHeld(const inputdata& input, int code) { return input.keyTable[static_cast<std::size_t>(code)] != 0; }
// Both cases count, so 'A' or 'a' is letter 0.
bool letterHeld(const inputdata& input, int letter) {
    return keyHeld(input, 'A' + letter) || keyHeld(input, 'a' + letter);
}
bool anyLetterHeld(const inputdata& input) {
    for (int letter = 0; letter < letterstrip::letterCount; ++letter)
        if (letterHeld(input, letter)) return true;
    return false;
}

// A modulo for either sign: wrap(-1, 6) is 5 and wrap(7, 6) is 1; count must be positive.
int wrap(int value, int count) { return ((value % count) + count) % count; }

// The player's angle on a ring entry: the middle of its sixty degrees.
int ringEntryAngle(int entry) { return entry * 60 + 30; }

// Back to the title screen of the menu view with the cursor on an item.
void showTitle(gameclass& game, int cursor) {
    game.menuScreen = menuscreen::title;
    game.menuCursor = cursor;
}

// The arcade row being named, or nullptr when the entry row is not a row.
std::string* arcadeEntryName(gameclass& game) {
    const int row = game.arcadeFirstRow + game.arcadeEntryRow;
    // The row is arcadeFirstRow plus arcadeEntryRow; a negative entry row (none or confirmed) or a
    // sum outside the table gives nullptr.
    if (game.arcadeEntryRow < 0 || row < 0 || row >= arcadeRowCount) return nullptr;
    return &game.arcadeNames[static_cast<std::size_t>(row)];
}

// True only in arcade mode with an entry row that is not negative.
bool arcadeEntryOpen(const gameclass& game) { return game.arcadeMode && game.arcadeEntryRow >= 0; }

// The entry ends as the done cell ends it: the name is kept for the next row
// and the tables are saved.
void finishArcadeEntry(gameclass& game) {
    // A negative row means no entry is open, so this may be called from every exit that ends a
    // run.
    if (game.arcadeEntryRow < 0) return;
    // deleteFromName later compares a row's name with lastArcadeName to clear it in one go.
    if (const std::string* name = arcadeEntryName(game)) game.lastArcadeName = *name;
    // confirmed makes arcadeStrip swallow the action button until it is released.
    game.arcadeEntryRow = arcadeentry::confirmed;
    save::saveScores(game);
}

// What a name entry does with its strip's done cell and Enter.
enum class nameentry { user, arcade };

void finishUserName(zarvivort& app) {
    gameclass& game = app.game;
    save::saveSettings(game);
    app.sound.playSound(effect::rankUp);
    showTitle(game, 0);
    // The latch and the released action button keep the confirming press from acting on the title
    // or in this step's later handlers.
    game.inputLatch = 1;
    release(game, buttonAction);
    game.pointerLayout = pointerlayout::menus;
}

void appendLetter(std::string& name, char letter, std::size_t maxLength) {
    // A name never grows past maxLength; an extra letter is dropped.
    if (name.size() < maxLength) name.push_back(letter);
}

// Typed keys of a name entry: held letters append every 11 steps, Backspace
// deletes, Enter finishes.
void typeName(zarvivort& app, nameentry entry) {
    gameclass& game = app.game;
    const inputdata& input = app.inputstate;
    // While the countdown runs nothing is typed; letting go of every letter and Backspace ends it
    // at once, so only a key held down waits between repeats.
    if (game.typeRepeat >= 1) {
        --game.typeRepeat;
        if (!keyHeld(input, keycodes::backspace) && !anyLetterHeld(input)) game.typeRepeat = 0;
        return;
    }
    // The user entry edits the score client's userName, the arcade entry the row arcadeEntryName
    // finds; with no such row nothing is typed.
    std::string* name = entry == nameentry::user ? &game.scoreClient.userName : arcadeEntryName(game);
    if (!name) return;
    const std::size_t maxLength = entry == nameentry::user ? maxUserNameLength : maxArcadeNameLength;
    // Every letter held in this step is appended in alphabetical order, each moving letterCursor
    // to itself and playing its sound.
    for (int letter = 0; letter < letterstrip::letterCount; ++letter) {
        if (!letterHeld(input, letter)) continue;
        if (name->size() >= maxLength) continue;
        game.letterCursor = letter;
        appendLetter(*name, static_cast<char>('A' + letter), maxLength);
        game.typeRepeat = typeRepeatSteps;
        app.sound.playSound(effect::menuSelect);
    }
    if (keyHeld(input, keycodes::backspace)) {
        game.typeRepeat = typeRepeatSteps;
        app.sound.playSound(effect::menuChoose);
        // Backspace on a name equal to the whole default ("PLAYER" for the user, the last arcade
        // name for rows) clears it; otherwise one letter goes.
        deleteFromName(*name, entry == nameentry::user ? std::string("PLAYER") : game.lastArcadeName);
    } else if (keyHeld(input, keycodes::enter) && unlatched(game)) {
        // Latched, Enter is still the key that chose this screen, not a confirmation.
        if (entry == nameentry::user) {
            finishUserName(app);
        } else {
            app.sound.playSound(effect::menuSelect);
            finishArcadeEntry(game);
        }
    }
}

// The letter strip under a name entry: left and right move the cursor, action
// takes the cell under it.
void letterStrip(zarvivort& app, nameentry entry) {
    gameclass& game = app.game;
    // While nameRepeat counts down, left and right are released so no later check in the step sees
    // them; action is not released here.
    if (game.nameRepeat >= 1) {
        release(game, buttonLeft);
        release(game, buttonRight);
        --game.nameRepeat;
        return;
    }
    // Left and right held in the same step cancel out, though each plays its sound.
    if (pressed(game, buttonLeft)) {
        release(game, buttonLeft);
        app.sound.playSound(effect::menuChoose);
        --game.letterCursor;
        game.nameRepeat = nameStepRepeat;
    }
    if (pressed(game, buttonRight)) {
        release(game, buttonRight);
        app.sound.playSound(effect::menuChoose);
        ++game.letterCursor;
        game.nameRepeat = nameStepRepeat;
    }
    // The cursor wraps at either end: from cell 0, left lands on the last cell.
    game.letterCursor = wrap(game.letterCursor, letterstrip::cellCount);
    if (!pressed(game, buttonAction)) return;

    app.sound.playSound(effect::menuSelect);
    // nameRepeat is set even when there turns out to be no row to edit.
    game.nameRepeat = nameActionRepeat;
    std::string* name = entry == nameentry::user ? &game.scoreClient.userName : arcadeEntryName(game);
    if (!name) return;
    const std::size_t maxLength = entry == nameentry::user ? maxUserNameLength : maxArcadeNameLength;
    const int cell = game.letterCursor;
    // Cells below letterCount are the letters A onward; the others are compared with blank, erase
    // and done, and any other cell does nothing.
    if (cell < letterstrip::letterCount) {
        appendLetter(*name, static_cast<char>('A' + cell), maxLength);
    } else if (cell == letterstrip::blank) {
        appendLetter(*name, ' ', maxLength);
    } else if (cell == letterstrip::erase) {
        deleteFromName(*name, entry == nameentry::user ? std::string("PLAYER") : game.lastArcadeName);
    } else if (cell == letterstrip::done) {
        if (entry == nameentry::user)
            finishUserName(app);
        else
            finishArcadeEntry(game);
    }
}

// While a name is typed, the letter keys are letters only: the buttons they
// also produce would otherwise move the strip, add a second letter or start a run.
void releaseLetterButtons(gameclass& game, const inputdata& input) {
    // Only the buttons of letter keys actually held are released, so the arrows and other mapped
    // keys still move the strip.
    for (const app::keybinding& binding : letterButtons)
        if (keyHeld(input, binding.keyCode)) release(game, binding.button);
}

void moveMenuCursor(zarvivort& app, bool back, bool forward, int count) {
    gameclass& game = app.game;
    if (game.menuRepeat >= 1) {
        --game.menuRepeat;
        return;
    }
    if (back) {
        // Stepping back adds count - 1 to keep the sum non-negative: with count 3, cursor 0 goes
        // to 2. Back wins when both are held.
        game.menuCursor = wrap(game.menuCursor + count - 1, count);
        game.menuRepeat = menuRepeatSteps;
        app.sound.playSound(effect::menuChoose);
    } else if (forward) {
        game.menuCursor = wrap(game.menuCursor + 1, count);
        game.menuRepeat = menuRepeatSteps;
        app.sound.playSound(effect::menuChoose);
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
                app.sound.playSound(effect::menuSelect);
                break;
            // Options and credits share this set-up: ringIndex doubles as the credits page and
            // starts at 0, and pointerLayout becomes credits for both.
            case 1:
            case 2:
                game.menuScreen = game.menuCursor == 1 ? menuscreen::options : menuscreen::credits;
                game.menuCursor = 0;
                game.inputLatch = 1;
                app.sound.playSound(effect::menuSelect);
                game.ringIndex = 0;
                game.pointerLayout = pointerlayout::credits;
                break;
            default: break;
        }
    }
    // Checked after the action handling, so a choice that left the title or the menu view in this
    // step keeps back from quitting.
    if (game.menuScreen == menuscreen::title && game.levelState == levelstate::menus && pressed(game, buttonBack) &&
        unlatched(game))
        app.platform.quitProgram(0);
}

void creditsInput(zarvivort& app) {
    gameclass& game = app.game;
    if (game.menuRepeat >= 1) {
        --game.menuRepeat;
    } else if (pressed(game, buttonLeft) || pressed(game, buttonRight)) {
        // ringIndex is the credits page here; adding creditsPageCount - 1 steps back one, so page
        // 0 goes to page 2.
        const int step = pressed(game, buttonLeft) ? creditsPageCount - 1 : 1;
        game.ringIndex = wrap(game.ringIndex + step, creditsPageCount);
        game.menuRepeat = menuRepeatSteps;
        app.sound.playSound(effect::menuChoose);
    }
    if (pressed(game, buttonBack) && unlatched(game)) {
        app.sound.playSound(effect::rankUp);
        // The cursor lands on item 2, the credits item of the title.
        showTitle(game, 2);
        game.inputLatch = 1;
        game.pointerLayout = pointerlayout::menus;
    } else if (keyHeld(app.inputstate, 'C') || keyHeld(app.inputstate, 'c')) {
        // C opens the delete warning under its own colour scheme; the key is read straight from
        // the key table, not through a virtual button.
        app.sound.playSound(effect::menuSelect);
        game.menuScreen = menuscreen::deleteWarning;
        render::setColourScheme(app.graphics.colours, render::warningScheme, false);
        game.inputLatch = 1;
        game.pointerLayout = pointerlayout::menus;
    }
}

void deleteWarningInput(zarvivort& app) {
    gameclass& game = app.game;
    if (pressed(game, buttonAction) && unlatched(game)) {
        // Confirming deletes the records, flashes, saves the settings, calls the client's hook and
        // returns to the title under the menu scheme.
        app.sound.playSound(effect::die);
        save::deleteRecords(game);
        game.flashTimer = levelFlashSteps;
        save::saveSettings(game);
        game.scoreClient.recordsDeletedHook();
        showTitle(game, 0);
        render::setColourScheme(app.graphics.colours, render::menuScheme, false);
        game.inputLatch = 1;
    } else if (pressed(game, buttonBack) && unlatched(game)) {
        // Both exits restore the menu scheme that the warning replaced.
        app.sound.playSound(effect::rankUp);
        showTitle(game, 0);
        render::setColourScheme(app.graphics.colours, render::menuScheme, false);
        game.inputLatch = 1;
        game.pointerLayout = pointerlayout::menus;
    }
}

void optionsAction(zarvivort& app) {
    gameclass& game = app.game;
    // Each toggle below falls through to saving the settings and latching; the two screen changes
    // return before that.
    switch (game.menuCursor) {
        case optionFullscreen:
            game.fullscreen = game.fullscreen ? 0 : 1;
            app::changeWindowMode(app.graphics, game, app.platform, true);
            break;
        case optionSound:
            if (game.soundEnabled) {
                game.soundEnabled = 0;
                app.sound.setMasterVolume(0.0f);
            } else {
                game.soundEnabled = 1;
                app.sound.setMasterVolume(1.0f);
                app.sound.playSound(effect::menuSelect);
            }
            break;
        case optionVsync:
            // Any vsyncSetting other than 1 counts as off, so selecting it turns sync on.
            if (game.vsyncSetting == 1) {
                game.vsyncSetting = 0;
                app.platform.applySwapInterval(false);
            } else {
                game.vsyncSetting = 1;
                app.platform.applySwapInterval(true);
            }
            app.sound.playSound(effect::menuSelect);
            break;
        case optionArcade:
            // switchArcadeMode receives the opposite of the current mode.
            save::switchArcadeMode(game, game.arcadeMode == 0);
            app.sound.playSound(effect::menuSelect);
            break;
        case optionDelete:
        case optionUserName:
            // These only change screens: nothing to save yet, but the latch keeps
            // the held key from acting on the next screen too.
            app.sound.playSound(effect::menuSelect);
            if (game.menuCursor == optionDelete) {
                game.menuScreen = menuscreen::deleteWarning;
                render::setColourScheme(app.graphics.colours, render::warningScheme, false);
            } else {
                game.menuScreen = menuscreen::nameEntry;
            }
            game.pointerLayout = pointerlayout::menus;
            game.inputLatch = 1;
            return;
        // A cursor outside the six rows does nothing and saves nothing.
        default: return;
    }
    save::saveSettings(game);
    game.inputLatch = 1;
}

void optionsInput(zarvivort& app) {
    gameclass& game = app.game;
    // Both axes move the cursor, so up and left step back alike over the six rows.
    moveMenuCursor(app, pressed(game, buttonLeft) || pressed(game, buttonUp),
                   pressed(game, buttonRight) || pressed(game, buttonDown), optionCount);
    if (pressed(game, buttonAction) && unlatched(game)) optionsAction(app);
    if (pressed(game, buttonBack) && unlatched(game)) {
        app.sound.playSound(effect::rankUp);
        showTitle(game, 1);
        game.inputLatch = 1;
        game.pointerLayout = pointerlayout::menus;
    }
}

void leaveLeaderboard(zarvivort& app) {
    // openRing wraps ringIndex back into the ring's six entries and puts the player on that entry.
    openRing(app.game, app.game.ringIndex);
    app.sound.playSound(effect::menuSelect);
}

void leaderboardWaitInput(zarvivort& app) {
    gameclass& game = app.game;
    scoreclass& client = game.scoreClient;
    // Moves the request on one stage per step: idle asks for a board, a pending hook is awaited
    // once, an answer is processed and shown; any other state waits.
    switch (client.getRequestState()) {
        case scoreclass::stateIdle:
            // The board number runs opposite to the ring index: entry 0 asks for board 0, entry 1
            // for board 5.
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
            game.menuScreen = menuscreen::globalLeaderboard;
            game.slideCounter = leaderboardSlide;
            // The list opens at the row the client marks as first shown.
            game.menuCursor = client.firstRowShown;
            break;
        default: break;  // still waiting; an answer may never come
    }
    // Back leaves the wait in any request state and resets the client for the next request.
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
        // menuRepeat 1 makes held up or down scroll one row every second step.
        game.menuRepeat = 1;
    } else if (pressed(game, buttonDown) && game.menuCursor < game.scoreClient.playerCount - leaderboardRows) {
        ++game.menuCursor;
        game.menuRepeat = 1;
    }
    if (pressed(game, buttonBack) && unlatched(game)) leaveLeaderboard(app);
}

void menuInput(zarvivort& app) {
    switch (app.game.menuScreen) {
        case menuscreen::title: titleInput(app); break;
        case menuscreen::credits: creditsInput(app); break;
        case menuscreen::deleteWarning: deleteWarningInput(app); break;
        case menuscreen::options: optionsInput(app); break;
        case menuscreen::leaderboardWait: leaderboardWaitInput(app); break;
        case menuscreen::globalLeaderboard: leaderboardListInput(app); break;
        case menuscreen::nameEntry: letterStrip(app, nameentry::user); break;
        default: break;  // the achievements, friends and joypad screens are never entered here
    }
}

// Level of each ring entry (-1 none) and whether it is the hyper version.
struct ringentry {
    int level;
    bool hyper;
};
// Indexed by ringIndex; wrap(6 - ringIndex, 6) then gives the level for a normal entry and level +
// 3 for a hyper one, e.g. entry 1 (hyper, level 2) gives board 5.
constexpr std::array<ringentry, ringEntryCount> ringEntries{{
    {0, false}, {2, true}, {1, true}, {0, true}, {2, false}, {1, false},
}};

void ringInput(zarvivort& app) {
    gameclass& game = app.game;
    // A new turn starts only with the repeat countdown at zero and no turn running; as menuRepeat
    // (8) ends before a turn (10), a held key starts the next turn the step after one ends.
    if (game.menuRepeat > 0) {
        --game.menuRepeat;
    } else if (game.ringTurn == 0) {
        if (pressed(game, buttonLeft)) {
            game.ringTurn = -ringTurnSteps;
            game.menuRepeat = menuRepeatSteps;
            app.sound.playSound(effect::menuChoose);
        } else if (pressed(game, buttonRight)) {
            game.ringTurn = ringTurnSteps;
            game.menuRepeat = menuRepeatSteps;
            app.sound.playSound(effect::menuChoose);
        }
    }

    int push = 0;
    // Left sets ringTurn negative and counts it up, adding 6 degrees a step; on the tenth step the
    // index advances and the angle snaps to that entry's middle, e.g. from 30 to 90.
    if (game.ringTurn < 0) {
        ++game.ringTurn;
        game.playerAngle = game.previousPlayerAngle + ringTurnDegrees;
        if (game.ringTurn == 0) {
            game.ringIndex = wrap(game.ringIndex + 1, ringEntryCount);
            game.playerAngle = ringEntryAngle(game.ringIndex);
        }
        push = -1;
    } else if (game.ringTurn > 0) {
        --game.ringTurn;
        game.playerAngle = game.previousPlayerAngle - ringTurnDegrees;
        if (game.ringTurn == 0) {
            game.ringIndex = wrap(game.ringIndex + ringEntryCount - 1, ringEntryCount);
            game.playerAngle = ringEntryAngle(game.ringIndex);
        }
        push = 1;
    }
    steerTurnMomentum(game, push);
    // wrap brings angles pushed past 359 or below 0 by the 6-degree steps back into range.
    game.playerAngle = wrap(game.playerAngle, 360);

    if (pressed(game, buttonAction)) {
        const ringentry& entry = ringEntries[static_cast<std::size_t>(wrap(game.ringIndex, ringEntryCount))];
        // An entry opens when it is a normal one or its level's hyper version is unlocked
        // (unlockedHyper exactly 1).
        const bool open = !entry.hyper || game.unlockedHyper[static_cast<std::size_t>(entry.level)] == 1;
        if (open) startRingLevel(game, app.graphics, entry.level, entry.hyper);
    }

    // levelState is checked again because startRingLevel above may have just chosen a level.
    if (game.levelState == levelstate::ring && pressed(game, buttonScores) && !game.arcadeMode) {
        app.sound.playSound(effect::rankUp);
        enterMenuView(game, app.graphics, menuscreen::leaderboardWait, 0);
        game.scoreClient.resetleaderboards();
    }
}

// Opens the ring at an entry after a level: a short flash and a fresh polygon.
void openRingAfterLevel(zarvivort& app, int entry) {
    openRing(app.game, entry);
    app.game.flashTimer = levelFlashSteps;
    // A fresh six-sided polygon and a music restart count of zero go with every return to the ring
    // from a level.
    app.game.sides = 6;
    app.sound.musicStarts = 0;
}

// The result of a level completed for the first time, shown over the game-over
// view; true while it is up (the rest of the step's input is then skipped).
bool resultScreen(zarvivort& app) {
    gameclass& game = app.game;
    // Only over a level's view: a result left set by backing out during the zoom
    // out waits for the next run of the ring instead of locking the menus.
    if (game.endResult <= endresult::none || !game::menuViewSettled(game) || game.levelState < levelstate::firstLevel)
        return false;
    // The counter climbs to resultWaitSteps and stays there; until then each step returns true, so
    // all input is ignored for those steps.
    if (game.resultFrames < resultWaitSteps) ++game.resultFrames;
    if (game.resultFrames < resultWaitSteps) return true;
    if (!pressed(game, buttonAction)) return true;
    // An endResult above none that is neither of these keeps the screen up without reacting to
    // action.
    if (game.endResult == endresult::levelComplete) {
        game.endResult = endresult::none;
        game.resultFrames = 0;
        app.sound.playSound(effect::rankUp);
        // The ring opens on the hyper level just unlocked.
        openRingAfterLevel(app, wrap(ringEntryCount - game::hyperRingOffset(game), ringEntryCount));
        game.pointerLayout = pointerlayout::ring;
    } else if (game.endResult == endresult::gameComplete) {
        game.endResult = endresult::none;
        game.resultFrames = 0;
        app.sound.playSound(effect::rankUp);
        // The game-complete path passes through stage select and then goes straight to the credits
        // menu view at page 0.
        game::enterStageSelect(game);
        app.sound.playSound(effect::rankUp);
        game.flashTimer = levelFlashSteps;
        game.sides = 6;
        app.sound.musicStarts = 0;
        enterMenuView(game, app.graphics, menuscreen::credits, 0);
        game.ringIndex = 0;
        game.pointerLayout = pointerlayout::credits;
    }
    return true;
}

// The arcade name entry of the game-over view, in arcade mode.
void arcadeStrip(zarvivort& app) {
    gameclass& game = app.game;
    if (game.arcadeEntryRow < 0) {
        // A name was just confirmed with the action button: swallow it until released.
        if (game.arcadeEntryRow == arcadeentry::confirmed) {
            if (pressed(game, buttonAction))
                release(game, buttonAction);
            else
                game.arcadeEntryRow = arcadeentry::none;
        }
        return;
    }
    // While nameRepeat runs, the arrows are released and the strip is skipped, so the countdown
    // falls by one per step.
    if (game.nameRepeat > 0) {
        release(game, buttonLeft);
        release(game, buttonRight);
        --game.nameRepeat;
    } else if (game::menuViewSettled(game) && game.levelState >= levelstate::firstLevel) {
        letterStrip(app, nameentry::arcade);
    }
    // Action is released after the strip, so an open entry never lets action reach a run start in
    // this step.
    release(game, buttonAction);
}

void commonInput(zarvivort& app) {
    gameclass& game = app.game;
    if (game.arcadeMode) arcadeStrip(app);

    if (pressed(game, buttonBack) && unlatched(game)) {
        // Back during a level counts only once gameOverCounter has reached deathEventStep; the
        // ring reopens at this level's entry, the inverse of the board number leaderboardWaitInput
        // asks for.
        if (game::playingLevel(game) && game.gameOverCounter >= game::deathEventStep) {
            finishArcadeEntry(game);
            app.sound.playSound(effect::rankUp);
            openRingAfterLevel(app, wrap(ringEntryCount - game::levelSlot(game), ringEntryCount));
            game.inputLatch = 1;
        } else if (game.levelState == levelstate::ring) {
            app.sound.playSound(effect::rankUp);
            enterMenuView(game, app.graphics, menuscreen::title, 0);
        }
    }

    // Scores opens the board wait only from a settled view whose menuScreen is below
    // leaderboardWait, so a board already waiting or shown is not reopened; arcade mode has no
    // board.
    if (pressed(game, buttonScores) && game::menuViewSettled(game) && game.menuScreen < menuscreen::leaderboardWait &&
        !game.arcadeMode) {
        app.sound.playSound(effect::rankUp);
        enterMenuView(game, app.graphics, menuscreen::leaderboardWait, 0);
        game.scoreClient.resetleaderboards();
    }

    // No run starts while an arcade row is being named.
    if (runStartWanted(game) && !arcadeEntryOpen(game)) {
        // With no open entry, finishArcadeEntry acts only when a row is still set outside arcade
        // mode.
        finishArcadeEntry(game);
        startRun(app);
    }
}

}  // namespace

void enterMenuView(gameclass& game, graphicsclass& graphics, int screen, int cursor) {
    game.levelState = levelstate::menus;
    // Sets what every menu screen expects at once; this scheme call passes true, unlike the other
    // calls here, and the latch keeps the entering button from acting on the new screen.
    render::setColourScheme(graphics.colours, render::menuScheme, true);
    game.tilt = 0;
    game.menuScreen = screen;
    game.menuCursor = cursor;
    game.gameOverCounter = menuViewCounter;
    game.spinClass = 1;
    game.zoom = menuEntryZoom;
    game.inputLatch = 1;
    game.pointerLayout = pointerlayout::menus;
}

void startRingLevel(gameclass& game, graphicsclass& graphics, int level, bool hyper) {
    // Levels outside the first to third are clamped to the nearest one.
    const int chosen = std::clamp<int>(level, levelstate::firstLevel, levelstate::thirdLevel);
    game.hyperMode = hyper ? 1 : 0;
    game.levelState = chosen;
    // The hyper entries use their normal level's scheme until the run starts.
    render::setColourScheme(graphics.colours, levelSchemes[static_cast<std::size_t>(chosen)], false);
    save::reportBestTime(game);
    game.menuRepeat = 0;
    game.flashTimer = levelFlashSteps;
    // The level is shown as a game-over view; runStartWanted begins the run from it once up or
    // action is pressed and menuViewSettled agrees.
    game.zoom = menuZoom;
    game.gameOverCounter = menuViewCounter;
}

void openRing(gameclass& game, int entry) {
    // enterStageSelect runs first so the entry, screen, cursor and angle set below are the ones
    // that remain.
    game::enterStageSelect(game);
    game.ringIndex = wrap(entry, ringEntryCount);
    game.menuScreen = menuscreen::title;
    game.menuCursor = 0;
    game.playerAngle = ringEntryAngle(game.ringIndex);
}

void deleteFromName(std::string& name, const std::string& wholeName) {
    // Example: with wholeName "PLAYER", "PLAYER" becomes empty while "PLAYE" becomes "PLAY"; an
    // empty name stays empty.
    if (name.empty()) return;
    if (name == wholeName)
        name.clear();
    else
        name.pop_back();
}

void updateControls(zarvivort& app) {
    gameclass& game = app.game;
    // Mapping comes first so every check below reads this step's virtual buttons.
    app::mapInputs(app);

    const bool typingArcade =
        arcadeEntryOpen(game) && game::menuViewSettled(game) && game.levelState >= levelstate::firstLevel;
    const bool typingUser = game.menuScreen == menuscreen::nameEntry;
    if (typingArcade) typeName(app, nameentry::arcade);
    if (typingUser) typeName(app, nameentry::user);
    // Releasing letter buttons after typing and before any screen handler keeps typed W, A, S, D
    // and the others from also steering or confirming.
    if (typingArcade || typingUser) releaseLetterButtons(game, app.inputstate);

    game::tutorialKeyCheck(game);  // the turning lesson notes which turn keys were pressed

    // gameOverCounter 0 is live play: the ring runs ringInput and goes on to the shared checks,
    // while any other levelState from menus upward runs turnAndEscape and ends the step.
    if (game.gameOverCounter == 0) {
        if (game.levelState == levelstate::ring) {
            ringInput(app);
        } else if (game.levelState >= levelstate::menus) {
            turnAndEscape(game);
            return;
        }
    }

    // A result screen that is up takes the rest of the step.
    if (resultScreen(app)) return;
    if (game.levelState == levelstate::menus) menuInput(app);
    // commonInput runs on every remaining step, after the menu handler, so back, scores and run
    // starts are checked for menus and level views alike.
    commonInput(app);
}

}  // namespace screens
