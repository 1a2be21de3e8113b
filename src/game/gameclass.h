#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/vocabulary.h"
#include "game/wallrecord.h"
#include "save/scoreclass.h"
#include "toolkit/ofxXmlSettings.h"

constexpr int levelSlotCount = 2 * levelCount;  // each level and its hyper version
constexpr int arcadeRowsPerSlot = 5;
constexpr int arcadeRowCount = arcadeRowsPerSlot * levelSlotCount;
constexpr int rankCount = 6;
constexpr int joypadCodeCount = 7;
constexpr int promptTextCount = 20;
constexpr int virtualButtonCount = 8;
constexpr int testerCount = 22;

// Order of the joypad bindings in joypadCodes / joypadNumbers.
enum joypadControl { joyUp = 0, joyDown, joyLeft, joyRight, joyConfirm, joyBack, joyScores };

// Order of the per-step virtual buttons.
enum virtualButton {
    buttonUp = 0, buttonDown, buttonLeft, buttonRight, buttonAction, buttonUnused, buttonBack, buttonScores
};

// Points of the scene as built each display, with their projected positions.
struct scenepointtable {
    std::array<double, maxScenePoints> x{};
    std::array<double, maxScenePoints> y{};
    std::array<double, maxScenePoints> z{};
    std::array<int, maxScenePoints> colourIndex{};
    std::array<int, maxScenePoints> screenX{};
    std::array<int, maxScenePoints> screenY{};
};

// Sine and cosine of the whole degrees 0..359.
struct sincostabledata {
    std::array<double, 360> sine{};
    std::array<double, 360> cosine{};
};

// The whole state of the game. Operations on it live in the headers of the
// areas that drive the fields concerned.
class gameclass {
public:
    gameclass();
    ~gameclass();
    gameclass(const gameclass&) = delete;
    gameclass& operator=(const gameclass&) = delete;

    // --- Settings (settings file) ---
    int soundEnabled = 1;
    uint8_t fullscreen = 0;
    int vsyncSetting = 1;
    int vcrashGuard = 1;
    uint8_t arcadeMode = 0;
    uint8_t useJoypad = 1;
    int joypadProfile = 0;
    std::array<std::string, joypadCodeCount> joypadCodes{};
    std::array<int, joypadCodeCount> joypadNumbers{};

    // --- Records (records file, or the scores file in arcade mode) ---
    std::array<int, levelSlotCount> bestTimes{};
    std::array<int, 3> unlockedHyper{};
    std::array<int, 3> finishedHyper{};
    int tutorialFlag = 0;

    // --- Arcade table (scores file): row 5 x slot + k, best first ---
    std::array<std::string, arcadeRowCount> arcadeNames{};
    std::array<int, arcadeRowCount> arcadeTimes{};
    std::array<int, levelSlotCount> arcadeBest{};
    int arcadeEntryRow = arcadeentry::none;
    int arcadeFirstRow = 0;
    int letterCursor = 0;
    std::string lastArcadeName = "PLAYER";
    int typeRepeat = 0;

    // --- Input ---
    std::array<uint8_t, virtualButtonCount> virtualButtons{};
    uint8_t inputLatch = 0;
    uint8_t joypadCapture = 0;
    int menuRepeat = 0;
    int nameRepeat = 0;
    int turnDirection = 0;
    int pointerLayout = pointerlayout::play;
    int pointerSplitX = 0;
    int inputKind = 0;
    int deviceProfile = 0;
    std::array<std::string, promptTextCount> promptTexts{};
    // Set only by touch input, which this platform does not have.
    uint8_t scoresTapped = 0;
    uint8_t creditLinkA = 0;
    uint8_t creditLinkB = 0;
    int touchLayout = 0;

    // --- Screen state ---
    int levelState = levelstate::menus;
    uint8_t hyperMode = 0;
    int menuScreen = menuscreen::title;
    int menuCursor = 0;
    int ringIndex = 0;
    int ringTurn = 0;
    int slideCounter = 0;
    int gameOverCounter = 0;
    int zoom = playZoom;
    int endResult = endresult::none;
    int resultFrames = 0;
    int completedLevel = 0;
    uint8_t quitRequest = 0;
    uint8_t titleVoiceArmed = 0;
    int titleVoiceDelay = 0;
    uint8_t tutorialActive = 0;
    int tutorialStep = 0;
    int tutorialProgress = 0;
    int flashTimer = 0;

    // --- Run state ---
    int runTime = 0;
    int rankIndex = 0;
    std::array<int, rankCount> rankThresholds{600, 1200, 1800, 2700, 3600, 7200};
    int previousThreshold = 0;
    int nextThreshold = 0;
    int levelUpTimer = 0;
    int nextRankLabel = 0;
    int newBestFlash = 0;
    int rankFlash = 0;
    int milestoneTarget = 0;
    int playerAngle = 0;
    int previousPlayerAngle = 0;
    int turnMomentum = 0;
    int turnStep = 7;
    int hitCounter = 0;
    int sides = 6;
    double morphFraction = 0.0;
    int morphState = 0;
    int beatPulse = 0;
    int beatValue = 0;
    int patternCounter = 0;
    int nextPatternDelay = 0;
    int patternBase = 0;
    int wallSpeed = 25;
    int wallDrift = 0;
    int wallFreeze = 0;
    int shapeChangeQueued = 0;
    int sideEventCount = 0;
    int ringFirst = 0;
    int endingPhase = 0;
    int sceneVariant = 0;
    int savedLevelState = 0;
    uint8_t savedHyperMode = 0;
    int phaseSwitchB = -1;
    int phaseSwitchBFresh = 0;
    int phaseSwitchA = -1;
    int phaseSwitchAFresh = 0;
    int finalePhase = 0;
    int finalePause = 0;
    int finaleClock = 0;
    int finaleStartMs = 0;

    // --- Walls ---
    std::array<wallrecord, maxWalls> walls{};
    int wallCount = 0;

    // --- Camera and effects ---
    int cameraAngle = 0;
    int spinClass = 0;
    int spinSpeed = 0;
    int flipMode = 0;
    int flipCounter = 0;
    int tilt = 0;
    int tiltFxState = 0;
    int tiltFxAngle = 0;
    int tiltFxHold = 0;
    int depthPulseState = 0;
    int depthPulseOffset = 0;
    int viewDistance = 3500;
    int baseViewDistance = 3500;
    int blendAmount = 0;
    int blendDirection = 0;
    int cameraDepth = 0;
    std::array<double, 2> focalLengths{1.0, 1.0};
    int screenHeightCopy = 0;
    double panelSlant = 0.479425538604203;  // sin(0.5)
    int polygonBorder = 6;

    // --- Scene points (rebuilt every display) ---
    scenepointtable scenePoints{};
    int shapePointCount = 0;
    int playerPointCount = 0;
    int wallPointCount = 0;
    int scenePointCount = 0;

    // --- Credits ---
    std::vector<std::string> testersList;

    // --- Leaderboard client (holds userName and requestState) ---
    scoreclass scoreClient;

    // --- Tables ---
    sincostabledata sincosTables{};

    // --- Save documents ---
    ofxXmlSettings recordsDoc;
    ofxXmlSettings settingsDoc;
    ofxXmlSettings scoresDoc;
};

namespace game {

// Appends the 22 tester names shown on the credits pages.
void fillTestersList(gameclass& game);

// The level slot (0..5) of the level being played: level + 3 in hyper mode.
// The level is clamped to 0..2 first, so the slot always indexes the best
// times, the arcade tables and the boards safely (the final scene,
// levelstate::finale, counts as the third level).
int levelSlot(const gameclass& game);
// Clamps any slot number to 0..5.
int checkedSlot(int slot);
// Best time of the board being played (levelSlot), and its update.
int getBestTime(const gameclass& game);
void setBestTime(gameclass& game, int value);

// A level (0..2) is the level state: played, or shown in its game-over view.
bool playingLevel(const gameclass& game);
// A run of a level is under way and the player is alive.
bool runLive(const gameclass& game);
// The menu view shows: the menus, or a level's game-over view, from the moment
// the zoom out reaches it (gameOverCounter at least 2, zoom at least 300).
bool menuViewShowing(const gameclass& game);
// The view has settled at the menu zoom: retry, scores and the results wait for it.
bool menuViewSettled(const gameclass& game);

}  // namespace game
