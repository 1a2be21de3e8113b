#pragma once
// The texts of every screen, drawn once per display on top of the scene and the
// panels. The dispatch picks the screen's texts; this file also lays out the
// texts over the play view (rank box words, "LEVEL UP" and "NEW RECORD" blinks,
// the run time and the tutorial's instructions).
#include <string>
#include <vector>

class zarvivort;
class gameclass;
class graphicsclass;
struct trigtabledata;

namespace screens {

enum class textalign { left, right, centred };

// The HUD's blinking texts switch on bit 3 of their counters.
inline constexpr int blinkBit = 8;

// One text as a screen lays it out: design units, y at the top of the line,
// font 0..4, a centred x being an offset from the centre line.
struct screentext {
    std::string text;
    int font = 0;
    int x = 0;
    int y = 0;
    textalign align = textalign::left;
    int r = 255;
    int g = 255;
    int b = 255;
};

// Whose texts a display shows.
enum class textpage { none, menuScreen, gameOver, levelComplete, hud, stageSelect };
textpage chooseTextPage(const gameclass& game);

// The texts over the play view (tutorial lines, rank box, time block), in
// drawing order. Reads the game object only.
std::vector<screentext> hudTexts(const gameclass& game);

// Draws one laid-out text with the text operations (GL side).
void drawScreenText(graphicsclass& graphics, const screentext& text);
// Every text of the current screen (GL side); the draw pass calls it after the flush.
void drawMenuTexts(gameclass& game, graphicsclass& graphics, const trigtabledata& trig);
// The draw pass's hook: drawMenuTexts on the application's members.
void drawScreenTexts(zarvivort& app);

}  // namespace screens
