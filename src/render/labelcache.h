#pragma once
// The HUD labels pre-rendered into textures (27 labels, ":00" to ":59" and the
// ten digits), rebuilt at the first display after start-up and after each window
// mode change. The label texts also serve the live HUD, which measures its boxes
// from them. Plus the number texts of the time displays.
#include <string>

class zarvivort;
class graphicsclass;
struct trigtabledata;

namespace render {

// Number texts.
// "0" in front of any n up to 9 (negative values included).
std::string twoDigits(int n);
// "00" in front below 10, "0" in front from 10 to 99, plain above.
std::string threeDigits(int n);
// "$" and n with a "," before every third digit from the right. Nothing calls it.
std::string thousandsText(int n);
// Small helpers of the same table object that nothing calls.
int halfTurn64(int n);        // (n + 32) mod 64, remainder with the sign of n + 32
int swapPairIndex(int n);     // 0<->1, 2<->3, anything else 0
std::string numberWord(int n);  // "Zero" .. "Twenty One", else "Some"

// One label slot: its text, font (0 or 1) and grey level.
struct labelslot {
    const char* text;
    int font;
    int grey;
};
inline constexpr int builtLabelCount = 27;
// The 27 built label slots in slot order.
const labelslot& labelSlotSpec(int slot);
// Slots the HUD's rank line names: "NEW RECORD", the best-time line, and the
// rank names from here on (slot 6 + rank).
inline constexpr int labelNewRecord = 2;
inline constexpr int labelBestTime = 3;
inline constexpr int labelFirstRankName = 6;
// Layout position of the texture HUD's digit pitch.
inline constexpr int digitPitchPosition = 21;

// Sets all label texts empty and fills slots 0..26 (no GL).
void fillLabelTexts(graphicsclass& graphics);
// The layout numbers of the texture HUD and the powers of ten (no GL).
void resetLabelLayout(graphicsclass& graphics);
// Splits a number into graphics.scoreDigits (least significant first), sets
// digitText and scoreDigitCount (no GL).
void splitScoreDigits(graphicsclass& graphics, int number);

// GL side: renders every label, second and digit texture again; clears
// textCacheDirty. Draws on the back buffer before the display's own clear.
void buildTextCache(graphicsclass& graphics, const trigtabledata& trig);
// The draw pass's hook: buildTextCache on the application's members.
void refreshTextCache(zarvivort& app);
// Texture HUD only (never selected on this platform).
void drawCachedLabel(graphicsclass& graphics, int slot, const std::string& text);
void drawLabelLeft(graphicsclass& graphics, int slot, int y);
void drawLabelTop(graphicsclass& graphics, int slot, int x);
void drawLabelTopRight(graphicsclass& graphics, int slot, int offset);
void drawScoreDigits(graphicsclass& graphics, int number);

}  // namespace render
