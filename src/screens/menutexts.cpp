/*
 * Builds, for each menu and result screen, the list of screentext items (words, font, position,
 * alignment and colour) that the screen draws, reading game state, the blended palette and the
 * pulse values of trigtabledata. Each public builder starts an empty vector and appends to it
 * through the helpers in the anonymous namespace, where left, right and centred fix only the
 * alignment. Nothing is kept between calls: every call rebuilds the whole list, so motion comes
 * from slideCounter and the pulse values. menuScreenTexts picks the builder by menuScreen, and the
 * leaderboard screens only read the rows and counts that the score client holds.
 */
#include "screens/menutexts.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "game/gameclass.h"
#include "render/graphicsclass.h"
#include "render/labelcache.h"
#include "render/textdraw.h"
#include "render/trigtables.h"
#include "screens/prompttexts.h"

namespace screens {

namespace {

// Full channel level; a colour built without arguments is white.
constexpr int white = 255;

// Where the top prompts stand: right edge and top.
constexpr int topPromptRight = 758;
constexpr int topPromptY = 1;
// Left edge of the scores prompt, the top-left counterpart of the right-aligned top prompts.
constexpr int scoresPromptX = 22;

// Channel levels are passed to screentext as computed, with no clamping, so the callers keep sums
// like 255 - pulseValue in range.
struct colour {
    int r = white;
    int g = white;
    int b = white;
};
constexpr colour whiteColour{white, white, white};
constexpr colour blackColour{0, 0, 0};
// The same level in all three channels, e.g. grey(215) = {215, 215, 215}.
constexpr colour grey(int level) { return colour{level, level, level}; }

// Reads entry k from the three channel arrays of the blended palette; k is not range-checked, and
// the callers here pass only 6 or 7.
colour paletteColour(const graphicsclass& graphics, int k) {
    const colourpalette& p = graphics.colours.blendedPalette;
    const std::size_t i = static_cast<std::size_t>(k);
    return colour{p.red[i], p.green[i], p.blue[i]};
}

// Unpacks the colour into screentext's r, g and b fields; the words are moved, not copied.
screentext text(std::string words, int font, int x, int y, textalign align, colour c) {
    return screentext{std::move(words), font, x, y, align, c.r, c.g, c.b};
}

// left, right and centred differ only in the textalign they pass.
screentext left(std::string words, int font, int x, int y, colour c) {
    return text(std::move(words), font, x, y, textalign::left, c);
}
screentext right(std::string words, int font, int x, int y, colour c) {
    return text(std::move(words), font, x, y, textalign::right, c);
}
screentext centred(std::string words, int font, int x, int y, colour c) {
    return text(std::move(words), font, x, y, textalign::centred, c);
}

// The blink of the alerts: full while bit 4 of the pulse value is clear, dimmer while set.
int alertLevel(const trigtabledata& trig) { return (trig.pulseValue & 16) ? 200 : 255; }
// The name-entry cursor and the congratulations blink: 15 of every 32 steps.
bool secondHalfOfBlink(const trigtabledata& trig) { return trig.pulseCounter % 32 >= 17; }

// Board (level slot) the leaderboard screens show: the ring entry's level.
int boardOfRing(int ringIndex) { return ((6 - ringIndex) % 6 + 6) % 6; }

// --- Stage select ---

struct ringentry {
    const char* level;
    const char* difficulty;
    int hyperFlag;  // index of unlockedHyper, -1 for the three normal levels
    // Shown in place of the level while the entry is locked; empty for the three normal entries,
    // which are never locked.
    const char* unlockMessage;
};

// By ringIndex: entry i plays level slot (6 - i) mod 6.
const ringentry ringEntries[6] = {
    {"VORTANE", "HARD", -1, ""},
    {"VORTANEST", "HARDESTESTEST", 2, "COMPLETE VORTANEST TO UNLOCK"},
    {"VORTANER", "HARDESTEST", 1, "COMPLETE VORTANER TO UNLOCK"},
    {"VORTANE", "HARDESTER", 0, "COMPLETE VORTANE TO UNLOCK"},
    {"VORTANEST", "HARDEST", -1, ""},
    {"VORTANER", "HARDER", -1, ""},
};

// Entries 0, 5, 4 and 3 fade with pulseValue, e.g. pulseValue 40 gives entry 0 the colour {215,
// 156, 64}; entries 1 and 2 take palette colour 7.
colour ringNameColour(const graphicsclass& graphics, const trigtabledata& trig, int entry) {
    const int p = trig.pulseValue;
    switch (entry) {
        case 0:
            return colour{255 - p, 196 - p, 64};
        case 5:
            return colour{196 - p, 255 - p, 64};
        // For example, pulseCounter 40 gives 40 / 16 = 2, so the third colour {255 - p, 64, 255 -
        // p} is used.
        case 4:
            // The last level's name runs through four colours, 16 steps each.
            switch ((trig.pulseCounter / 16) % 4) {
                case 0: return colour{255 - p, 255 - p, 64};
                case 1: return colour{64, 255 - p, 255 - p};
                case 2: return colour{255 - p, 64, 255 - p};
                default: return colour{64, 255 - p, 64};
            }
        case 3:
            // The blue channel fades at half the rate of green: with p = 40 the colour is {64, 88,
            // 235}.
            return colour{64, 128 - p, 255 - p / 2};
        default:
            // Entries 1 and 2, and any index outside 0..5, take palette colour 7.
            return paletteColour(graphics, 7);
    }
}

// --- Game over ---

// The arcade table, each row's name and time right-aligned along the panel's slant.
void addArcadeTable(const gameclass& game, const graphicsclass& graphics, const trigtabledata& trig,
                    std::vector<screentext>& texts) {
    // Each slideCounter step moves the left column 60 px to the left.
    const int s = game.slideCounter;
    texts.push_back(left("HIGH SCORES", 1, 30 - 60 * s, 92, whiteColour));
    const colour entryColour = paletteColour(graphics, 6);
    // Room for the "_" cursor: the width of "W" in font 0 plus 5 px, so the name being typed ends
    // that far left of the other names.
    const int cursorGap = render::textWidthScaled(graphics, "W", 0) + 5;
    for (int k = 0; k < arcadeRowsPerSlot; ++k) {
        // The rows shown start at arcadeFirstRow; a row outside 0..arcadeRowCount-1 is skipped,
        // not clamped.
        const int row = game.arcadeFirstRow + k;
        if (row < 0 || row >= arcadeRowCount) continue;
        const std::size_t r = static_cast<std::size_t>(row);
        const int y = 162 + 27 * k;
        // Shifts each row right by 27 * k * panelSlant so the right edges follow the slant, e.g. k
        // = 2 with slant 0.5 moves the row 27 px.
        const double e = 27 * k * game.panelSlant;
        const double nameRight = 198 - 60 * s + e;
        const double timeRight = 328 - 60 * s + e;
        const std::string time = timeText(game.arcadeTimes[r]);
        // The row being entered has its name (with two trailing spaces) pushed cursorGap further
        // left, a blinking "_" at the usual right edge, and both name and time in palette colour
        // 6; the other rows have white names and grey times.
        if (k == game.arcadeEntryRow) {
            texts.push_back(right(game.arcadeNames[r] + "  ", 0, static_cast<int>(nameRight - cursorGap), y,
                                  entryColour));
            if (secondHalfOfBlink(trig)) texts.push_back(right("_", 0, static_cast<int>(nameRight), y, entryColour));
            texts.push_back(right(time, 0, static_cast<int>(timeRight), y, entryColour));
        } else {
            texts.push_back(right(game.arcadeNames[r], 0, static_cast<int>(nameRight), y, whiteColour));
            texts.push_back(right(time, 0, static_cast<int>(timeRight), y, grey(215)));
        }
    }
}

void addProgressBlock(const gameclass& game, const graphicsclass& graphics, std::vector<screentext>& texts) {
    const int s = game.slideCounter;
    const int rank = game.rankIndex;
    const std::string levelLine = levelLineText(game);
    const int w = render::textWidthScaled(graphics, levelLine, 1);
    // Centres the level line on x = 130; the rank word is right-aligned to the line's right end,
    // e.g. w = 100 gives x0 = 80 and a right edge of 180 before the slide.
    const int x0 = 130 - w / 2;
    texts.push_back(left(levelLine, 1, x0 - 60 * s, 162, whiteColour));
    // A rank of 6 or more shows a fixed word instead of rankName.
    texts.push_back(right(rank >= 6 ? "VORTANE" : rankName(rank), 0, x0 + w - 60 * s, 207, whiteColour));
    // Ranks below 5 show the next milestone; rank 5 and above show the stage-complete line.
    if (rank < 5) {
        texts.push_back(left("NEXT LEVEL AT", 0, 140 - 60 * s, 242, whiteColour));
        texts.push_back(left(milestoneLabel(rank), 0, 200 - 60 * s, 267, whiteColour));
    } else {
        texts.push_back(left("STAGE COMPLETE", 0, 135 - 60 * s, 254, whiteColour));
    }
}

// --- Menu screens ---

void addTopRightPrompt(const gameclass& game, int k, std::vector<screentext>& texts) {
    // Right-aligned at x = 758 along the top edge, always in white; the stage screens that need
    // black push their own copy instead.
    texts.push_back(right(promptText(game, k), 0, topPromptRight, topPromptY, whiteColour));
}

void addTitleTexts(const gameclass& game, const trigtabledata& trig, std::vector<screentext>& texts) {
    static const char* const menuWords[3] = {"START GAME", "OPTIONS", "CREDITS"};
    texts.push_back(left("USERNAME: " + game.scoreClient.userName, 0, 5, 2, whiteColour));
    texts.push_back(centred("ZARVI ", 4, 0, 124, whiteColour));
    texts.push_back(centred("   VORTANE", 2, -10, 210, whiteColour));
    if (game.arcadeMode) texts.push_back(right("ARCADE MODE", 0, 600, 270, whiteColour));
    // Only a cursor of 0..2 shows a menu word, which pulses as grey(225 - pulseValue).
    if (game.menuCursor >= 0 && game.menuCursor <= 2)
        texts.push_back(centred(menuWords[game.menuCursor], 0, 0, 355, grey(225 - trig.pulseValue)));
    // The prompt slides 15 px down for each slideCounter step.
    texts.push_back(centred("PRESS SPACE TO SELECT", 0, 0, 450 + 15 * game.slideCounter, whiteColour));
    addTopRightPrompt(game, promptQuit, texts);
}

void addDeleteWarningTexts(const gameclass& game, const trigtabledata& trig, std::vector<screentext>& texts) {
    const int c = alertLevel(trig);
    // Yellow (equal red and green, no blue), blinking between 255 and 200 through alertLevel.
    const colour alert{c, c, 0};
    addTopRightPrompt(game, promptCancel, texts);
    texts.push_back(centred("WARNING", 2, 0, 135, alert));
    texts.push_back(centred("THIS WILL DELETE YOUR PROGRESS", 0, 0, 225, alert));
    texts.push_back(centred("ARE YOU SURE?", 0, 0, 275, alert));
    texts.push_back(centred(promptText(game, promptConfirm), 0, 0, 320, whiteColour));
}

void addAchievementTexts(const gameclass& game, std::vector<screentext>& texts) {
    addTopRightPrompt(game, promptCancel, texts);
    texts.push_back(centred("ACHIEVEMENTS", 2, 0, 50, whiteColour));
    // Unlocking each hyper level, then finishing it; the rank words name them.
    for (int k = 0; k < 6; ++k) {
        // k % 3 picks the hyper flag: rows 0–2 test unlockedHyper and rows 3–5 test finishedHyper,
        // and only a flag exactly equal to 1 counts as unlocked.
        const std::size_t flag = static_cast<std::size_t>(k % 3);
        const bool unlocked = (k < 3 ? game.unlockedHyper[flag] : game.finishedHyper[flag]) == 1;
        const int y = 140 + 40 * k;
        texts.push_back(left(unlocked ? rankName(k) : "???", 0, 200, y, whiteColour));
        texts.push_back(right(unlocked ? "UNLOCKED!" : "LOCKED...", 0, 568, y, grey(unlocked ? 255 : 164)));
    }
}

void addOptionTexts(const gameclass& game, const trigtabledata& trig, std::vector<screentext>& texts) {
    addTopRightPrompt(game, promptReturn, texts);
    texts.push_back(centred("OPTIONS", 2, 0, 90, whiteColour));
    // Each item names what choosing it does, so the words flip with the setting.
    const std::string items[6] = {
        game.fullscreen == 0 ? "CHANGE TO FULLSCREEN" : "CHANGE TO WINDOW",
        game.soundEnabled == 1 ? "DISABLE SOUND" : "ENABLE SOUND",
        game.vsyncSetting == 1 ? "DISABLE VSYNC" : "ENABLE VSYNC",
        game.arcadeMode == 0 ? "ENABLE ARCADE MODE" : "DISABLE ARCADE MODE",
        "DELETE RECORDS",
        "CHANGE USERNAME",
    };
    // Six items, 40 px apart, from y = 180.
    for (int k = 0; k < 6; ++k) texts.push_back(centred(items[k], 0, 0, 180 + 40 * k, whiteColour));
    // Cursor 3 is the arcade-mode item, which alone adds the pulsing line grey(pulseValue + 128).
    if (game.menuCursor == 3)
        texts.push_back(
            centred("FOR ARCADES, TOURNAMENTS, PARTIES AND EVENTS!", 0, 0, 440, grey(trig.pulseValue + 128)));
}

void addLeaderboardHeading(const gameclass& game, const std::string& board, std::vector<screentext>& texts) {
    addTopRightPrompt(game, promptReturn, texts);
    texts.push_back(centred("LEADERBOARDS", 1, 0, 40, whiteColour));
    // The board name comes from the ring entry's board plus the suffix, e.g. ringIndex 1 gives ((6
    // - 1) % 6 + 6) % 6 = 5, and ringIndex 0 gives 0.
    texts.push_back(centred(levelName(boardOfRing(game.ringIndex)) + board, 0, 0, 85, whiteColour));
}

void addWaitingTexts(const gameclass& game, const trigtabledata& trig, std::vector<screentext>& texts) {
    addLeaderboardHeading(game, " GLOBAL HIGHSCORES", texts);
    texts.push_back(right("FETCHING DATA FROM SCOREOID", 0, 550, 240, whiteColour));
    // "PLEASE WAIT" shifts left by pulseValue / 10 px, so it wobbles while the list is awaited.
    texts.push_back(right("PLEASE WAIT", 0, 550 - trig.pulseValue / 10, 265, grey(192)));
}

// Twelve rows of a board from the cursor on, sliding in from both sides.
void addBoardRows(const gameclass& game, const trigtabledata& trig, const std::array<scoreentry, scoreclass::maxRows>& rows,
                  int count, int ownRow, std::vector<screentext>& texts) {
    const int s = game.slideCounter;
    // The rows start at menuCursor, which is taken as 0 when negative; at most 12 rows are pushed,
    // stopping at count and at maxRows.
    const int first = game.menuCursor < 0 ? 0 : game.menuCursor;
    for (int i = first; i < first + 12; ++i) {
        if (i >= scoreclass::maxRows || i >= count) continue;
        const scoreentry& row = rows[static_cast<std::size_t>(i)];
        const int y = 120 + 25 * (i - first);
        // The player's own row pulses red; an ownRow of -1 never matches, so no row is
        // highlighted.
        const colour c = i == ownRow ? colour{255 - trig.pulseValue, 128, 128} : grey(192);
        // The rank and name columns slide 50 px left and the time column 50 px right for each
        // slideCounter step.
        texts.push_back(right(std::to_string(row.rank), 0, 170 - 50 * s, y, c));
        texts.push_back(left(row.name, 0, 185 - 50 * s, y, c));
        texts.push_back(right(timeText(row.score), 0, 598 + 50 * s, y, c));
    }
}

void addGlobalListTexts(const gameclass& game, const trigtabledata& trig, std::vector<screentext>& texts) {
    const scoreclass& scores = game.scoreClient;
    addLeaderboardHeading(game, " GLOBAL HIGHSCORES", texts);
    texts.push_back(centred("PRESS UP AND DOWN TO SCROLL", 0, 0, 430, whiteColour));
    // A playerCount of 0 shows the error line; a failed list also ends with no rows, so it lands
    // here too.
    if (scores.playerCount == 0)
        texts.push_back(centred("ERROR: SCORES UNAVAILABLE", 0, 0, 240, grey(trig.pulseValue + 128)));
    addBoardRows(game, trig, scores.globalRows, scores.playerCount, scores.ownRow, texts);
}

void addFriendsListTexts(const gameclass& game, const trigtabledata& trig, std::vector<screentext>& texts) {
    const scoreclass& scores = game.scoreClient;
    addLeaderboardHeading(game, " TOP 500 - VERSUS FRIENDS", texts);
    texts.push_back(centred("PRESS LEFT AND RIGHT TO CHANGE PAGE", 0, 0, 430, whiteColour));
    // With friendCount 0 the hint is shown and addBoardRows pushes no rows.
    if (scores.friendCount == 0) {
        texts.push_back(centred("ADD FRIENDS ON STEAM TO", 0, 0, 215, grey(trig.pulseValue + 128)));
        texts.push_back(centred("FILL THIS LEADERBOARD", 0, 0, 240, grey(trig.pulseValue + 128)));
    }
    addBoardRows(game, trig, scores.friendRows, scores.friendCount, scores.friendOwnRow, texts);
}

void addJoypadTexts(const gameclass& game, std::vector<screentext>& texts) {
    // Names are indexed by control code, while bindingOrder maps each cursor row to its control.
    static const char* const bindingNames[joypadCodeCount] = {"UP: ",   "DOWN: ", "LEFT: ",  "RIGHT: ",
                                                              "ACTION: ", "BACK: ", "SCORES: "};
    // Rows in the order the cursor visits them; the binding rows follow the two switches.
    static const int bindingOrder[joypadCodeCount] = {joyLeft, joyRight, joyConfirm, joyBack, joyScores, joyUp, joyDown};
    addTopRightPrompt(game, promptReturn, texts);
    texts.push_back(centred("JOYPAD SETTINGS", 2, 0, 40, whiteColour));
    texts.push_back(centred(game.useJoypad ? "DISABLE JOYPAD" : "ENABLE JOYPAD", 0, 0, 110, whiteColour));
    // Profile 0 is the automatic layout: only the note is shown and no binding rows.
    const bool custom = game.joypadProfile != 0;
    texts.push_back(centred(custom ? "SWITCH TO XBOX MODE" : "CUSTOMIZE CONTROLS", 0, 0, 150, whiteColour));
    if (!custom) {
        texts.push_back(centred("JOYPAD IS AUTO CONFIGURED", 0, 0, 230, grey(164)));
        texts.push_back(centred("FOR XBOX 360 PADS", 0, 0, 255, grey(164)));
        return;
    }
    for (int k = 0; k < joypadCodeCount; ++k) {
        const int control = bindingOrder[k];
        const std::size_t c = static_cast<std::size_t>(control);
        const bool capturing = game.joypadCapture && game.menuCursor == k + 2;
        const std::string code = capturing ? "???" : joypadCodeText(game.joypadCodes[c]);
        texts.push_back(centred(bindingNames[c] + code, 0, 0, 190 + 40 * k, whiteColour));
    }
}

void addNameEntryTexts(const gameclass& game, const graphicsclass& graphics, const trigtabledata& trig,
                       std::vector<screentext>& texts) {
    const std::string& name = game.scoreClient.userName;
    texts.push_back(centred("ENTER YOUR NAME FOR ONLINE LEADERBOARDS", 0, 0, 110, grey(196)));
    texts.push_back(centred(name, 1, 0, 210, whiteColour));
    if (secondHalfOfBlink(trig)) {
        // The name is centred, so its right end is at centreX + w / 2; the blinking cursor stands
        // 10 px beyond that.
        const int w = render::textWidthScaled(graphics, name, 1);
        texts.push_back(left("_", 1, graphics.centreX + 10 + w / 2, 238, whiteColour));
    }
    addLetterStripTexts(texts);
}

const creditline creditLines[creditLineCount] = {
    {"GAME BY", "ZARVI VORTANE TEAM", "ZARVIVORTANE.EXAMPLE.ORG"},
    {"MUSIC BY", "ZARVI SOUND LAB", "ZARVIVORTANE.EXAMPLE.ORG/MUSIC"},
    {"VOICE BY", "ESPEAK NG", "GITHUB.COM/ESPEAK-NG"},
};

}  // namespace

const creditline& creditLine(int k) {
    // An index outside 0..creditLineCount-1 returns the first line instead of reading outside the
    // array.
    if (k < 0 || k >= creditLineCount) k = 0;
    return creditLines[k];
}

void addLetterStripTexts(std::vector<screentext>& texts) {
    // Letters A–Z, 26 px apart from x = 32, then "_" at 708 and the DEL/END pair right-aligned
    // below them.
    for (int i = 0; i < 26; ++i)
        texts.push_back(left(std::string(1, static_cast<char>('A' + i)), 0, 32 + 26 * i, 330, grey(215)));
    texts.push_back(left("_", 0, 708, 330, grey(215)));
    texts.push_back(right("DEL  END", 0, 748, 360, grey(215)));
}

std::vector<screentext> stageSelectTexts(const gameclass& game, const graphicsclass& graphics,
                                         const trigtabledata& trig) {
    std::vector<screentext> texts;
    // The scores prompt appears only outside arcade mode.
    if (!game.arcadeMode)
        texts.push_back(left(promptText(game, promptScores), 0, scoresPromptX, topPromptY, whiteColour));
    const int entry = game.ringIndex;
    // A ringIndex outside 0..5 gives only the scores prompt.
    if (entry < 0 || entry > 5) return texts;
    const ringentry& ring = ringEntries[entry];
    const int slot = boardOfRing(entry);

    // A hyper entry whose unlock flag is not exactly 1 shows only the locked title, its message
    // and the return prompt.
    if (ring.hyperFlag >= 0 && game.unlockedHyper[static_cast<std::size_t>(ring.hyperFlag)] != 1) {
        texts.push_back(centred("LOCKED", 1, 0, 85, paletteColour(graphics, 7)));
        texts.push_back(centred(ring.unlockMessage, 0, 0, 150, whiteColour));
        texts.push_back(right(promptText(game, promptReturn), 0, topPromptRight, topPromptY, whiteColour));
        return texts;
    }

    const colour name = ringNameColour(graphics, trig, entry);
    texts.push_back(left(ring.level, 1, 180, 85, name));
    texts.push_back(left("DIFFICULTY:", 0, 200, 135, grey(164)));
    texts.push_back(left(ring.difficulty, 0, 400, 135, whiteColour));
    if (!game.arcadeMode) {
        texts.push_back(left("BEST TIME:", 0, 200, 160, grey(164)));
        texts.push_back(left(levelBestTimeText(game, slot), 0, 400, 160, whiteColour));
    } else {
        // The slot's best arcade row is the first of its block of arcadeRowsPerSlot rows, e.g.
        // slot 2 reads index 2 * arcadeRowsPerSlot.
        const std::size_t top = static_cast<std::size_t>(arcadeRowsPerSlot * slot);
        texts.push_back(left("TOP SCORE:", 0, 200, 160, grey(164)));
        texts.push_back(
            left(game.arcadeNames[top] + " (" + timeText(game.arcadeTimes[top]) + ")", 0, 400, 160, whiteColour));
    }
    // Slots 3–5 belong to the three hyper entries (1, 2 and 3), which get the label in the name's
    // colour.
    if (slot >= 3) texts.push_back(right("HYPER MODE", 0, topPromptRight, 65, name));

    // The last hyper entry has a light band: its prompts are black.
    const bool lastHyper = entry == 1;
    const colour promptColour = lastHyper ? blackColour : whiteColour;
    texts.push_back(centred(promptText(game, promptStart), 0, 0, 220, promptColour));
    texts.push_back(right(promptText(game, promptReturn), 0, topPromptRight, topPromptY, promptColour));
    // A black copy of the scores prompt is appended after the white one pushed at the start, so
    // the list holds both.
    if (lastHyper && !game.arcadeMode)
        texts.push_back(left(promptText(game, promptScores), 0, scoresPromptX, topPromptY, blackColour));
    return texts;
}

std::vector<screentext> gameOverTexts(const gameclass& game, const graphicsclass& graphics,
                                      const trigtabledata& trig) {
    std::vector<screentext> texts;
    const int s = game.slideCounter;
    const int best = game::getBestTime(game);
    // Arcade mode with an entry row of 0 or more means a name is being entered; this replaces the
    // retry prompt with the letter strip and the blinking lines.
    const bool entering = game.arcadeMode && game.arcadeEntryRow >= 0;

    if (!game.arcadeMode)
        texts.push_back(left(promptText(game, promptScores), 0, scoresPromptX, 1 - 15 * s, whiteColour));
    texts.push_back(left("LAST", 0, 436 + 60 * s, 162, whiteColour));
    // Whole seconds in font 1, with the steps within the second in font 0 beside them, sliding 60
    // px right for each slideCounter step.
    texts.push_back(right(wholeSecondsText(game.runTime), 1, 679 + 60 * s, 159, grey(215)));
    texts.push_back(left(stepInSecondText(game.runTime), 0, 683 + 60 * s, 177, grey(215)));
    if (entering) {
        texts.push_back(left("NEW HIGH SCORE", 0, 488 + 60 * s, 252, whiteColour));
    } else if (game.runTime == best) {
        texts.push_back(left("NEW RECORD", 0, 488 + 60 * s, 252, whiteColour));
    } else {
        texts.push_back(left("BEST", 0, 468 + 60 * s, 252, whiteColour));
        texts.push_back(right(wholeSecondsText(best), 1, 709 + 60 * s, 249, grey(215)));
        texts.push_back(left(stepInSecondText(best), 0, 713 + 60 * s, 267, grey(215)));
    }

    // The progress block is shown in normal mode and the arcade table in arcade mode.
    if (!game.arcadeMode)
        addProgressBlock(game, graphics, texts);
    else
        addArcadeTable(game, graphics, trig, texts);
    if (entering) addLetterStripTexts(texts);

    if (!entering) {
        texts.push_back(centred(promptText(game, promptRetry), 0, 0, 450 + 15 * s, whiteColour));
    } else {
        // Alternates between white and grey(164) with the same blink as the name cursor.
        const colour blink = secondHalfOfBlink(trig) ? whiteColour : grey(164);
        texts.push_back(centred("CONGRATULATIONS", 0, 0, 390 + 15 * s, blink));
        texts.push_back(centred("ENTER YOUR NAME", 0, 0, 415 + 15 * s, blink));
    }

    // The last hyper level's light background needs black top prompts.
    const bool lastHyper = game.levelState == levelstate::thirdLevel && game.hyperMode;
    const std::string& stageSelect = promptText(game, promptStageSelect);
    // Left-aligned at 758 minus the text's width, which right-aligns it by hand; it slides 15 px
    // up for each slideCounter step.
    texts.push_back(left(stageSelect, 0, topPromptRight - render::textWidthScaled(graphics, stageSelect, 0), 1 - 15 * s,
                         lastHyper ? blackColour : whiteColour));
    if (lastHyper && !game.arcadeMode)
        texts.push_back(left(promptText(game, promptScores), 0, scoresPromptX, 1 - 15 * s, blackColour));
    return texts;
}

std::vector<screentext> levelCompleteTexts(const gameclass& game, const trigtabledata& trig) {
    std::vector<screentext> texts;
    const colour c = grey(alertLevel(trig));
    const bool normalLevel = game::playingLevel(game);
    texts.push_back(centred("CONGRATULATIONS", 1, 0, 180, c));
    if (game.endResult == endresult::levelComplete) {
        texts.push_back(centred("LEVEL COMPLETE", 0, 0, 225, c));
        // A normal level outside hyper mode announces a new hyper mode; in hyper mode it counts
        // the sides done instead.
        if (normalLevel && !game.hyperMode) {
            texts.push_back(centred("A NEW HYPER MODE IS AVAILABLE", 0, 0, 271, c));
        } else if (normalLevel) {
            int sides = 0;
            // Sums the raw unlock and finish flags, e.g. two unlocked and one finished gives "3/6
            // SIDES COMPLETE".
            for (int k = 0; k < 3; ++k)
                sides += game.unlockedHyper[static_cast<std::size_t>(k)] + game.finishedHyper[static_cast<std::size_t>(k)];
            texts.push_back(centred(std::to_string(sides) + "/6 SIDES COMPLETE", 0, 0, 271, c));
        }
    } else if (game.endResult == endresult::gameComplete) {
        texts.push_back(centred("GAME COMPLETE", 1, 0, 250, c));
    }
    // The continue prompt waits 60 result frames, and is black on the third level.
    if (game.resultFrames >= 60)
        texts.push_back(
            centred(promptText(game, promptContinue), 0, 0, 320,
                    game.levelState == levelstate::thirdLevel ? blackColour : whiteColour));
    return texts;
}

std::vector<screentext> creditsTexts(const gameclass& game) {
    std::vector<screentext> texts;
    texts.push_back(centred("CREDITS", 1, 0, 330, whiteColour));
    texts.push_back(right(promptText(game, promptReturn), 0, topPromptRight, topPromptY, whiteColour));
    texts.push_back(centred("THANK YOU FOR PLAYING", 0, 0, 450, whiteColour));
    // ringIndex picks the page 0..2; any other value shows only the heading and the two fixed
    // lines.
    switch (game.ringIndex) {
        case 0: {
            // Name tops for the three lines; the role sits 18 px and the address 45 px below each
            // top.
            static const int tops[creditLineCount] = {50, 140, 230};
            for (int k = 0; k < creditLineCount; ++k) {
                const creditline& line = creditLine(k);
                texts.push_back(right(line.role, 0, 180, tops[k] + 18, grey(196)));
                texts.push_back(left(line.name, 1, 220, tops[k], whiteColour));
                texts.push_back(left(line.address, 0, 250, tops[k] + 45, grey(128)));
            }
            texts.push_back(centred("PAGE 1/3", 0, 0, 380, grey(164)));
            break;
        }
        case 1:
            texts.push_back(centred("TESTING AND FEEDBACK BY", 0, 0, 60, grey(196)));
            // Two columns around x = 354: testers 0–5 right-aligned at 334 and 6–11 left-aligned
            // at 374, 35 px apart.
            for (int i = 0; i < 6; ++i) {
                texts.push_back(right(testerName(game, i), 0, 334, 110 + 35 * i, whiteColour));
                texts.push_back(left(testerName(game, 6 + i), 0, 374, 110 + 35 * i, whiteColour));
            }
            texts.push_back(centred("PAGE 2/3", 0, 0, 380, grey(164)));
            break;
        case 2:
            texts.push_back(centred("TESTING AND FEEDBACK BY", 0, 0, 60, grey(196)));
            // Five rows, half a row lower than the six of the page before.
            for (int i = 0; i < 5; ++i) {
                // Testers 12–16 and 17–21 fill the third page.
                texts.push_back(right(testerName(game, 12 + i), 0, 334, 127 + 35 * i, whiteColour));
                texts.push_back(left(testerName(game, 17 + i), 0, 374, 127 + 35 * i, whiteColour));
            }
            texts.push_back(centred("PAGE 3/3", 0, 0, 380, grey(164)));
            break;
        default:
            break;
    }
    return texts;
}

std::vector<screentext> menuScreenTexts(const gameclass& game, const graphicsclass& graphics,
                                        const trigtabledata& trig) {
    std::vector<screentext> texts;
    switch (game.menuScreen) {
        case menuscreen::title: addTitleTexts(game, trig, texts); break;
        // Credits builds and returns its own list; a menuScreen value that no case handles gives
        // an empty list.
        case menuscreen::credits: return creditsTexts(game);
        case menuscreen::deleteWarning: addDeleteWarningTexts(game, trig, texts); break;
        case menuscreen::achievements: addAchievementTexts(game, texts); break;
        case menuscreen::options: addOptionTexts(game, trig, texts); break;
        case menuscreen::leaderboardWait: addWaitingTexts(game, trig, texts); break;
        case menuscreen::friendsLeaderboard: addFriendsListTexts(game, trig, texts); break;
        case menuscreen::globalLeaderboard: addGlobalListTexts(game, trig, texts); break;
        case menuscreen::joypadSettings: addJoypadTexts(game, texts); break;
        case menuscreen::nameEntry: addNameEntryTexts(game, graphics, trig, texts); break;
        default: break;
    }
    return texts;
}

}  // namespace screens
