/*
 * Lays out the texts over the play view as plain records (text, font, position, alignment, grey)
 * and picks which screen's texts a display shows. chooseTextPage reads the menu view, the level
 * state and the end result. hudTexts returns either the tutorial lines or the rank box followed by
 * the time block. Everything here only reads the game object; drawing the records is left to
 * drawScreenText.
 */
#include "screens/screentexts.h"

#include <cstddef>

#include "game/gameclass.h"
#include "screens/prompttexts.h"

namespace screens {

namespace {

// makeText copies one grey into r, g and b, so every text laid out here is a shade of grey.
constexpr int white = 255;
constexpr int blinkGrey = 164;
constexpr int numberGrey = 215;
// Below this rank index the box names the next rank; from it upward it shows the best time or "NEW
// RECORD".
constexpr int maxRankBelowRecordLine = 5;

constexpr int rankBoxX = 15;
constexpr int rankBoxY = 2;
constexpr int rankNameY = 24;
constexpr int timeLabelRight = 635;
constexpr int digitShift = 35;  // the label moves left by this for each further digit
constexpr int secondsRight = 709;
constexpr int stepsLeft = 713;
constexpr int stepsY = 20;
constexpr int tutorialFirstLineY = 30;
constexpr int tutorialSecondLineY = 55;
// Design units the tutorial lines rise per slideCounter step; slideCounter 3 lifts the first line
// from 30 to 6.
constexpr int tutorialSlide = 8;

screentext makeText(std::string text, int font, int x, int y, textalign align, int grey) {
    return screentext{std::move(text), font, x, y, align, grey, grey, grey};
}

// Bit 3 set gives grey, clear gives white, so the text switches every 8 counts: counter 12 is grey
// 164, counter 5 is white.
int blinkGreyOf(int counter) { return (counter & blinkBit) ? blinkGrey : white; }

// Three states in priority order, and the early returns keep exactly one showing: the level-up
// blink (two lines), the new-best flash, then the steady line.
void addRankBox(const gameclass& game, std::vector<screentext>& texts) {
    if (game.levelUpTimer > 0) {
        const int grey = blinkGreyOf(game.levelUpTimer);
        texts.push_back(makeText("LEVEL UP", 0, rankBoxX, rankBoxY, textalign::left, grey));
        texts.push_back(makeText(rankName(game.rankIndex), 1, rankBoxX, rankNameY, textalign::left, grey));
        return;
    }
    if (game.newBestFlash > 0) {
        texts.push_back(makeText("NEW RECORD", 1, rankBoxX, rankBoxY, textalign::left, blinkGreyOf(game.newBestFlash)));
        return;
    }
    std::string line;
    if (game.rankIndex < maxRankBelowRecordLine)
        line = rankName(game.nextRankLabel);
    else if (game.runTime != game::getBestTime(game))
        line = "BEST: " + bestTimeText(game);
    else
        line = "NEW RECORD";
    // rankFlash only shifts the steady line sideways; the blinking states ignore it.
    texts.push_back(makeText(line, 0, rankBoxX + game.rankFlash, rankBoxY, textalign::left, white));
}

void addTimeBlock(const gameclass& game, std::vector<screentext>& texts) {
    const std::string seconds = wholeSecondsText(game.runTime);
    // Seconds "123" give 2 extra digits, so the label's right edge is 635 - 70 = 565 and stays
    // clear of the wider number.
    const int extraDigits = static_cast<int>(seconds.size()) - 1;
    texts.push_back(makeText(game.hyperMode ? "HYPER MODE" : "TIME", 0, timeLabelRight - digitShift * extraDigits,
                             rankBoxY, textalign::right, white));
    texts.push_back(makeText(seconds, 1, secondsRight, rankBoxY, textalign::right, numberGrey));
    texts.push_back(makeText(stepInSecondText(game.runTime), 0, stepsLeft, stepsY,
                             textalign::left, numberGrey));
}

}  // namespace

textpage chooseTextPage(const gameclass& game) {
    if (game::menuViewShowing(game)) {
        if (game.levelState == levelstate::menus) return textpage::menuScreen;
        // Relies on the order of both enums: every state from firstLevel on is a level, and any
        // end result below levelComplete counts as game over.
        if (game.levelState >= levelstate::firstLevel)
            return game.endResult < endresult::levelComplete ? textpage::gameOver : textpage::levelComplete;
        return textpage::none;
    }
    // The HUD stays up through the zoom out after a death until the menu view.
    if (game.levelState >= levelstate::firstLevel) return textpage::hud;
    if (game.levelState == levelstate::ring) return textpage::stageSelect;
    return textpage::none;
}

std::vector<screentext> hudTexts(const gameclass& game) {
    std::vector<screentext> texts;
    // The tutorial replaces the rank box and time block entirely; only step 1 has lines, and any
    // other step returns no texts.
    if (game.tutorialActive) {
        if (game.tutorialStep == 1) {
            const int slide = tutorialSlide * game.slideCounter;
            texts.push_back(makeText(promptText(game, promptTutorialFirst), 0, 0, tutorialFirstLineY - slide,
                                     textalign::centred, white));
            texts.push_back(makeText(promptText(game, promptTutorialSecond), 0, 0, tutorialSecondLineY - slide,
                                     textalign::centred, white));
        }
        return texts;
    }
    addRankBox(game, texts);
    addTimeBlock(game, texts);
    return texts;
}

}  // namespace screens
