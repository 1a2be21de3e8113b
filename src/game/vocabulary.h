#pragma once
// The numbers every part of the game speaks in: the screen states, the pointer
// layouts, the level results, the sound effects and music tracks, the design
// area, the step clock and the zooms of the views. The fields that hold them
// stay plain ints, as the save files, the screens and the tests know them; the
// enumerations below only name their values and turn into those ints wherever
// one is written or compared.

// levelState: where the game is. firstLevel to thirdLevel (0..2) is a level
// being played, or its game-over view.
namespace levelstate {
enum : int { ring = -2, menus = -1, firstLevel = 0, secondLevel = 1, thirdLevel = 2, finale = 4 };
}  // namespace levelstate

constexpr int levelCount = 3;

// A level (0..2) is the level state: played, or shown in its game-over view.
constexpr bool isLevel(int levelState) {
    return levelState >= levelstate::firstLevel && levelState <= levelstate::thirdLevel;
}

// menuScreen: the screen shown while levelState is levelstate::menus. The
// achievements, the friends leaderboard and the joypad settings are drawn but
// never entered on this platform.
namespace menuscreen {
enum : int {
    title = 0, credits, deleteWarning, achievements, options, leaderboardWait, friendsLeaderboard,
    globalLeaderboard, joypadSettings, nameEntry,
};
}  // namespace menuscreen

// pointerLayout: the touch regions the input mapping would read (the credits
// layout also serves the options).
namespace pointerlayout {
enum : int { play = 0, ring, menus, credits };
}  // namespace pointerlayout

// endResult: what the run that just ended completed: a level for the first
// time, the third level for the first time (the game), or the third hyper level
// (the final scene follows).
namespace endresult {
enum : int { none = 0, levelComplete, gameComplete, hyperGameComplete };
}  // namespace endresult

// arcadeEntryRow below 0: no arcade row is being named; confirmed: a name was
// just confirmed and the action button is swallowed until it is released.
namespace arcadeentry {
enum : int { confirmed = -2, none = -1 };
}  // namespace arcadeentry

// letterCursor: the cells of the name entries' letter strip, "A" to "Z" first,
// then the blank, "DEL" and "END".
namespace letterstrip {
enum : int { letterCount = 26, blank = letterCount, erase, done, cellCount };
}  // namespace letterstrip

// The effect numbers (effectIndex) as playSound takes them; each is read from
// "data/sounds/" + its name + ".ogg". rankUp is also the click of going back,
// line to vortane are the voices of the ranks, zarviVortane the title voice.
namespace effect {
enum : int {
    begin = 0, excellent, gameOver, start, die, rankUp, line, triangle, square, pentagon, vortane, menuSelect,
    menuChoose, awesome, wonderful, zarviVortane,
};
}  // namespace effect

constexpr int effectCount = 16;

// Music tracks as playMusic takes them: the menus' track, the music of levels
// 0..2, the white scene after the third level and the scripted final scene.
namespace musictrack {
enum : int { silence = -1, menus, firstLevel, secondLevel, thirdLevel, ending, finale };
}  // namespace musictrack

constexpr int musicTrackCount = 6;

// Longest user name and arcade row name the name entries write; names read
// from the save files are kept to them as well.
constexpr int maxUserNameLength = 15;
constexpr int maxArcadeNameLength = 10;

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
