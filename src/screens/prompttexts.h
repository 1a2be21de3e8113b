#pragma once
// The screens' shared words: the prompt texts filled at start-up, and the names
// and time texts built from numbers. All upper-case ASCII; each naming operation
// returns a new string and changes nothing.
#include <string>

class gameclass;
struct platformdata;

namespace screens {

// Prompt texts by number.
constexpr int promptReturn = 0;
constexpr int promptStart = 1;
constexpr int promptStageSelect = 2;
constexpr int promptTutorialFirst = 3;
constexpr int promptTutorialSecond = 4;
constexpr int promptContinue = 5;
constexpr int promptRetry = 6;
constexpr int promptQuit = 7;
constexpr int promptCancel = 8;
constexpr int promptConfirm = 9;
constexpr int promptScores = 11;

// The game object's copy of prompt text k (0..19).
const std::string& promptText(const gameclass& game, int k);

// Empties all 20 prompt texts; variant 0 writes the keyboard set (input kind 0,
// device profile 0), variant 1 the touch set (input kind 1, profile := value).
void setPromptTexts(platformdata& platform, int variant, int value);

std::string rankName(int rank);        // "POINT" .. "VORTANE", else "POLYGON"
std::string milestoneLabel(int rank);  // "10 SECONDS" .. "STAGE COMPLETE", else ""
std::string levelName(int slot);       // "VORTANE" .. "HYPER VORTANEST", else "VORTANE"
std::string joypadCodeText(const std::string& code);  // "BUTTON 4", "D-PAD 0", "AXIS 2 +", else "???"

// A step count as SS:FF (seconds, then the step within the second, each at least
// two digits). A negative count, which only a damaged save file can hold, shows
// as 00:00; the largest int shows as 35791394:07.
std::string timeText(int steps);
// The two halves of a time as the large-font times show them: the whole seconds
// without leading zeros, and ":" with the two-digit step within the second.
// Negative counts show as zero, as in timeText.
std::string wholeSecondsText(int steps);
std::string stepInSecondText(int steps);
// The game-over view's "LEVEL n" line: the level of the player's rank, at most 6.
std::string levelLineText(const gameclass& game);
// The best time of the level being played.
std::string bestTimeText(const gameclass& game);
// The best time of a level slot (any number is clamped to 0..5).
std::string levelBestTimeText(const gameclass& game, int slot);
// runTime as a time text. Nothing calls it.
std::string currentTimeText(const gameclass& game);
// Steps left to the current rank's milestone as a time text. Nothing calls it.
std::string timeToNextRankText(const gameclass& game);

// Tester i of the credits, or "" when the list has no such entry.
std::string testerName(const gameclass& game, int index);

}  // namespace screens
