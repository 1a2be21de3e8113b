#pragma once

#include <string>

class gameclass;

namespace save {

// Default rows of every level slot's arcade table, best first: the rank names
// with the run times of their ranks.
inline constexpr const char* arcadeDefaultNames[5] = {"VORTANE", "PENTAGON", "SQUARE", "TRIANGLE", "LINE"};
inline constexpr int arcadeDefaultTimes[5] = {3600, 2700, 1800, 1200, 600};

// Row index of row k (0 best .. 4) of a level slot's arcade table; both
// arguments are clamped so the index always lies in the table.
int arcadeRow(int slot, int k);

// Every row of the six arcade tables back to its default.
void resetArcadeTable(gameclass& game);

// A run passed 3600 steps: unlock or finish the level, set the result of a
// first completion, and save the records.
void completeLevel(gameclass& game);

// Arcade mode: the stored best times are set aside and every level opens.
void enterArcadeMode(gameclass& game);
// Arcade mode off: the stored records come back from the records file.
void restoreRecords(gameclass& game);
// The options item's switch (without its sound and its settings save).
void switchArcadeMode(gameclass& game, bool on);

void deleteRecords(gameclass& game);

// Offers the run to its level's arcade table; when it enters, the new row is
// named with the last entered name and handed to the name entry.
void insertArcadeScore(gameclass& game);

// Posts the stored best time of the level about to start.
void reportBestTime(gameclass& game);

// Joypad binding codes: a kind letter followed by a number.
void parseJoypadCodes(gameclass& game, int flag);
void setJoypadCode(gameclass& game, int control, const std::string& code);

}  // namespace save
