#pragma once
// The numbers every part of the game speaks in: the screen states, the pointer
// layouts, the level results, the sound effects and music tracks, the design
// area, the step clock and the zooms of the views. The fields that hold them stay plain ints, as the
// save files, the screens and the tests know them; these are their names.

// levelState: where the game is.
namespace levelstate {
constexpr int ring = -2;        // the stage-select ring
constexpr int menus = -1;       // the title and the menu screens (menuScreen says which)
constexpr int firstLevel = 0;   // 0..2: a level being played, or its game-over view
constexpr int secondLevel = 1;
constexpr int thirdLevel = 2;
constexpr int finale = 4;       // the scripted final scene
}  // namespace levelstate

constexpr int levelCount = 3;

// A level (0..2) is the level state: played, or shown in its game-over view.
constexpr bool isLevel(int levelState) {
    return levelState >= levelstate::firstLevel && levelState <= levelstate::thirdLevel;
}

// menuScreen: the screen shown while levelState is levelstate::menus.
namespace menuscreen {
constexpr int title = 0;
constexpr int credits = 1;
constexpr int deleteWarning = 2;
constexpr int achievements = 3;         // drawn, never entered on this platform
constexpr int options = 4;
constexpr int leaderboardWait = 5;
constexpr int friendsLeaderboard = 6;   // drawn, never entered on this platform
constexpr int globalLeaderboard = 7;
constexpr int joypadSettings = 8;       // drawn, never entered on this platform
constexpr int nameEntry = 9;
}  // namespace menuscreen

// pointerLayout: the touch regions the input mapping would read.
namespace pointerlayout {
constexpr int play = 0;
constexpr int ring = 1;
constexpr int menus = 2;
constexpr int credits = 3;  // also the options
}  // namespace pointerlayout

// endResult: what the run that just ended completed.
namespace endresult {
constexpr int none = 0;
constexpr int levelComplete = 1;      // a level completed for the first time
constexpr int gameComplete = 2;       // the third level completed for the first time
constexpr int hyperGameComplete = 3;  // the third hyper level: the final scene follows
}  // namespace endresult

// arcadeEntryRow below 0: no arcade row is being named.
namespace arcadeentry {
constexpr int none = -1;
constexpr int confirmed = -2;  // a name was just confirmed; the action button is swallowed until released
}  // namespace arcadeentry

// letterCursor: the cells of the name entries' letter strip.
namespace letterstrip {
constexpr int letterCount = 26;  // cells 0..25: "A" to "Z"
constexpr int blank = 26;
constexpr int erase = 27;        // "DEL"
constexpr int done = 28;         // "END"
constexpr int cellCount = 29;
}  // namespace letterstrip

// The effect numbers (effectIndex), as playSound takes them; each is read from
// "data/sounds/" + its name + ".ogg".
namespace effect {
constexpr int begin = 0;
constexpr int excellent = 1;
constexpr int gameOver = 2;
constexpr int start = 3;
constexpr int die = 4;
constexpr int rankUp = 5;       // also the click of going back
constexpr int line = 6;         // 6..10: the voices of the ranks
constexpr int triangle = 7;
constexpr int square = 8;
constexpr int pentagon = 9;
constexpr int vortane = 10;
constexpr int menuSelect = 11;
constexpr int menuChoose = 12;
constexpr int awesome = 13;
constexpr int wonderful = 14;
constexpr int zarviVortane = 15;  // the title voice
}  // namespace effect

constexpr int effectCount = 16;

// Music tracks, as playMusic takes them.
namespace musictrack {
constexpr int silence = -1;
constexpr int menus = 0;
constexpr int firstLevel = 1;   // 1..3: the music of levels 0..2
constexpr int secondLevel = 2;
constexpr int thirdLevel = 3;
constexpr int ending = 4;       // the white scene after the third level
constexpr int finale = 5;       // the scripted final scene
}  // namespace musictrack

constexpr int musicTrackCount = 6;

// The design area everything is laid out in; the window's size.
constexpr int designWidth = 768;
constexpr int designHeight = 480;

// The step clock: one game step every 16 ms, 60 steps to a shown second.
constexpr int stepMs = 16;
constexpr int stepsPerSecond = 60;
// Run time that completes a level (60 shown seconds); the schedules and
// atmospheres of a long run change at its multiples.
constexpr int levelLength = 60 * stepsPerSecond;

// Radius of the centre polygon in the views.
constexpr int playZoom = 40;        // the play view
constexpr int menuEntryZoom = 300;  // a menu view opens here and counts as shown from here on
constexpr int menuZoom = 320;       // the settled menu and game-over view
// gameOverCounter of a menu view when it is entered.
constexpr int menuViewCounter = 60;
