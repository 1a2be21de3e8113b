#include "save/records.h"

#include <algorithm>

#include "game/gameclass.h"
#include "save/savefiles.h"
#include "toolkit/ofUtils.h"

namespace save {

namespace {

// The per-slot steps of entering arcade mode.
void setRecordsAside(gameclass& game) {
    for (int s = 0; s < levelSlotCount; ++s) {
        game.arcadeBest[s] = game.bestTimes[s];
        game.bestTimes[s] = 0;
    }
    game.unlockedHyper.fill(1);
    game.finishedHyper.fill(1);
    game.tutorialFlag = 1;
}

// Setting-capture control numbers 2..8 and the binding and button each sets.
struct captureControl {
    int control;
    int code;
    int button;
};
const captureControl captureControls[] = {
    {2, joyLeft, buttonLeft}, {3, joyRight, buttonRight}, {4, joyConfirm, buttonAction},
    {5, joyBack, buttonBack}, {6, joyScores, buttonScores}, {7, joyUp, buttonUp},
    {8, joyDown, buttonDown},
};

}  // namespace

int arcadeRow(int slot, int k) {
    return arcadeRowsPerSlot * game::checkedSlot(slot) + std::clamp(k, 0, arcadeRowsPerSlot - 1);
}

void resetArcadeTable(gameclass& game) {
    for (int row = 0; row < arcadeRowCount; ++row) {
        game.arcadeNames[row] = arcadeDefaultNames[row % arcadeRowsPerSlot];
        game.arcadeTimes[row] = arcadeDefaultTimes[row % arcadeRowsPerSlot];
    }
}

void completeLevel(gameclass& game) {
    // Only a level being played can be completed; the final scene counts as
    // the third level.
    if (game.levelState >= levelstate::firstLevel) {
        const int level = game::levelSlot(game) % levelCount;
        if (!game.hyperMode) {
            if (game.unlockedHyper[level] == 0) {
                game.unlockedHyper[level] = 1;
                game.endResult = endresult::levelComplete;
                game.completedLevel = level;
                if (level == levelstate::thirdLevel) {
                    game.endResult = endresult::gameComplete;
                    game.endingPhase = 1;
                }
            }
        } else if (game.finishedHyper[level] == 0) {
            game.finishedHyper[level] = 1;
            game.endResult = endresult::levelComplete;
            game.completedLevel = level;
            if (level == levelstate::thirdLevel) game.endResult = endresult::hyperGameComplete;
        }
    }
    saveRecords(game);
}

void enterArcadeMode(gameclass& game) { setRecordsAside(game); }

void restoreRecords(gameclass& game) {
    game.unlockedHyper.fill(0);
    game.finishedHyper.fill(0);
    // The records file was not written while arcade mode was on. When it
    // cannot be opened, the document still holds what was read at start-up.
    loadRecordsFile(game);
    readRecords(game);
    game.bestTimes = game.arcadeBest;
    saveRecords(game);
}

void switchArcadeMode(gameclass& game, bool on) {
    if (on) {
        game.arcadeMode = 1;
        saveRecords(game);  // arcade mode being on, this writes the scores file
        enterArcadeMode(game);
    } else {
        game.arcadeMode = 0;
        saveScores(game);
        restoreRecords(game);
    }
}

void deleteRecords(gameclass& game) {
    game.bestTimes.fill(0);
    game.runTime = 0;
    game.rankIndex = 0;
    game.unlockedHyper.fill(0);
    game.finishedHyper.fill(0);
    if (!game.arcadeMode) {
        saveRecords(game);
        saveScores(game);
        return;
    }
    // Arcade mode: the stored records are zeroed on disk too, then the arcade
    // tables start again from their defaults.
    game.arcadeMode = 0;
    saveRecords(game);
    game.arcadeMode = 1;
    resetArcadeTable(game);
    setRecordsAside(game);
    saveScores(game);
}

void insertArcadeScore(gameclass& game) {
    const int slot = game::levelSlot(game);
    const int base = arcadeRow(slot, 0);
    game.arcadeFirstRow = base;
    if (game.runTime <= game.arcadeTimes[arcadeRow(slot, arcadeRowsPerSlot - 1)]) {
        // No row was earned: nothing may stay open for the name entry to rename.
        game.arcadeEntryRow = arcadeentry::none;
        return;
    }

    int k = 0;
    while (k < arcadeRowsPerSlot && game.arcadeTimes[arcadeRow(slot, k)] >= game.runTime) ++k;
    for (int j = arcadeRowsPerSlot - 1; j > k; --j) {
        game.arcadeNames[arcadeRow(slot, j)] = game.arcadeNames[arcadeRow(slot, j - 1)];
        game.arcadeTimes[arcadeRow(slot, j)] = game.arcadeTimes[arcadeRow(slot, j - 1)];
    }
    game.arcadeTimes[arcadeRow(slot, k)] = game.runTime;
    game.arcadeNames[arcadeRow(slot, k)] = game.lastArcadeName;
    game.arcadeEntryRow = k;
    game.letterCursor = letterstrip::erase;
}

void reportBestTime(gameclass& game) { game.scoreClient.reportScore(game::levelSlot(game), game::getBestTime(game)); }

void parseJoypadCodes(gameclass& game, int flag) {
    if (flag != 0) return;
    for (int i = 0; i < joypadCodeCount; ++i) {
        const std::string& code = game.joypadCodes[i];
        game.joypadNumbers[i] = code.size() > 1 ? ofToInt(code.substr(1)) : 0;
    }
}

void setJoypadCode(gameclass& game, int control, const std::string& code) {
    for (const captureControl& entry : captureControls) {
        if (entry.control == control) {
            game.joypadCodes[entry.code] = code;
            // The press that made the binding is swallowed by the input latch.
            game.virtualButtons[entry.button] = 1;
        }
    }
    parseJoypadCodes(game, 0);
}

}  // namespace save
