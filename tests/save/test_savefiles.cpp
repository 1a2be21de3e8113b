/*
 * Tests the start-up reads and the saves of the three save files end to end. Each test gives a
 * gameclass its own TempDataHome, often after a first gameclass has written the defaults, then
 * puts chosen bytes or nodes where the files were. It then builds another gameclass and checks its
 * fields, the files left on disk and the lines it prints. The golden files in the source tree are
 * what a first start must write, byte for byte. Tests that can hang, kill their process or change
 * permissions run the game in a forked child through runInChild or inChild and read its exit
 * status.
 */
#include <array>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/gameclass.h"
#include "game/resets.h"
#include "save/datafolder.h"
#include "save/hostilefiles.h"
#include "save/hostilexml.h"
#include "save/records.h"
#include "save/savefiles.h"
#include "save/savetestsupport.h"

namespace {

// A missing golden file reads as empty, which the first test rules out before it compares
// anything.
std::string golden(const std::string& name) {
    return readFileText(std::string(ZV_SOURCE_DIR) + "/tests/save/golden/" + name);
}

// The three files in the order the tests index them; each lies directly in the game's folder.
const char* const saveFileNames[] = {"settings.dat", "zarvort.dat", "scores.dat"};

// Puts the three save files in place.
void writeSaveFiles(const TempDataHome& home, const std::string& settings, const std::string& records,
                    const std::string& scores) {
    // ofstream fails without a word when the folder is missing, so callers first build a gameclass
    // that creates it.
    writeFileText(home.file("settings.dat"), settings);
    writeFileText(home.file("zarvort.dat"), records);
    writeFileText(home.file("scores.dat"), scores);
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    // Permission and special bits only, with links followed; 0 when stat fails.
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(SaveFiles, FirstStartWritesTheDefaultsAndASecondStartReadsThemBackUnchanged) {
    TempDataHome home;
    {
        // Scoped so that the first game is gone before the second one reads the files.
        gameclass game;
        EXPECT_EQ(game.menuScreen, menuscreen::nameEntry);  // the name is still "PLAYER"
        EXPECT_EQ(game.scoreClient.userName, "PLAYER");
        for (const char* name : saveFileNames) {
            ASSERT_FALSE(golden(name).empty());
            EXPECT_EQ(readFileText(home.file(name)), golden(name)) << name;
        }
        EXPECT_EQ(game.arcadeNames[0], "VORTANE");
        EXPECT_EQ(game.arcadeTimes[29], 600);
        EXPECT_EQ(game.fullscreen, 0);
        EXPECT_EQ(game.soundEnabled, 1);
        EXPECT_EQ(game.vsyncSetting, 1);
        EXPECT_EQ(game.vcrashGuard, 1);
        EXPECT_EQ(game.useJoypad, 1);
        EXPECT_EQ(game.joypadCodes[joyUp], "p0");
        EXPECT_EQ(game.joypadCodes[joyScores], "b6");
        EXPECT_EQ(game.joypadNumbers[joyScores], 6);
    }
    gameclass again;
    EXPECT_EQ(again.menuScreen, menuscreen::nameEntry);
    for (const char* name : saveFileNames) EXPECT_EQ(readFileText(home.file(name)), golden(name)) << name;
    // Saving what was read gives the same files.
    save::saveSettings(again);
    save::saveRecords(again);
    save::saveScores(again);
    for (const char* name : saveFileNames) EXPECT_EQ(readFileText(home.file(name)), golden(name)) << name;
}

TEST(SaveFiles, StoredValuesAndTheirReadRules) {
    TempDataHome home;
    { gameclass first; }
    // Odd values, a padded name, an unreadable profile and an unknown key, to see how each one is
    // read.
    writeSaveFiles(home,
                   "<SETTINGS>\n    <fullscreen>2</fullscreen>\n    <usejoypad>2</usejoypad>\n"
                   "    <username>  Ann  Lee </username>\n    <vcrash>0</vcrash>\n    <profile>7x</profile>\n"
                   "    <left>+12</left>\n    <mystery>kept</mystery>\n</SETTINGS>\n",
                   "<VARIABLES><besttime2>1234</besttime2><besttime4>99999999999</besttime4>"
                   "<unlockedhyper1>1</unlockedhyper1><tutorialflag>1</tutorialflag></VARIABLES>",
                   "<S><n7>ZED</n7><s7>2222</s7><b3>77</b3></S>");
    gameclass game;
    EXPECT_EQ(game.fullscreen, 0);  // only 1 is on
    EXPECT_EQ(game.useJoypad, 1);   // anything but 0 is on
    EXPECT_EQ(game.scoreClient.userName, "  Ann  Lee ");
    EXPECT_EQ(game.menuScreen, menuscreen::title);  // a name was given: the title comes first
    EXPECT_EQ(game.vcrashGuard, 0);
    EXPECT_EQ(game.soundEnabled, 1);  // missing: default
    EXPECT_EQ(game.joypadProfile, 1);  // 7 is no profile the game writes: clamped
    EXPECT_EQ(game.joypadCodes[joyLeft], "+12");
    EXPECT_EQ(game.joypadNumbers[joyLeft], 12);
    EXPECT_EQ(game.joypadCodes[joyRight], "b5");
    EXPECT_EQ(game.bestTimes[2], 1234);
    EXPECT_EQ(game.bestTimes[4], 2147483647);  // saturates
    EXPECT_EQ(game.bestTimes[0], 0);
    EXPECT_EQ(game.unlockedHyper[1], 1);
    EXPECT_EQ(game.tutorialFlag, 1);
    EXPECT_EQ(game.arcadeNames[7], "ZED");
    EXPECT_EQ(game.arcadeTimes[7], 2222);
    // Rows the file leaves out keep their defaults: row 8 is TRIANGLE at 1200.
    EXPECT_EQ(game.arcadeNames[8], "TRIANGLE");
    EXPECT_EQ(game.arcadeTimes[8], 1200);
    EXPECT_EQ(game.arcadeBest[3], 77);
    // Files that loaded are not rewritten at start-up; unknown keys survive a save.
    save::saveSettings(game);
    const std::string settings = readFileText(home.file("settings.dat"));
    EXPECT_NE(settings.find("<mystery>kept</mystery>"), std::string::npos);
    EXPECT_NE(settings.find("<username>  Ann  Lee </username>"), std::string::npos);
    // The fullscreen value of 2 was read as 0 and is written back as 0; down, absent from the
    // file, is written with its default p1.
    EXPECT_NE(settings.find("<fullscreen>0</fullscreen>"), std::string::npos);
    EXPECT_NE(settings.find("<down>p1</down>"), std::string::npos);
}

TEST(SaveFiles, ArcadeSettingAtStartSetsTheRecordsAsideWithoutSaving) {
    TempDataHome home;
    { gameclass first; }
    // A stored arcademode of 1 makes the start set the records aside as a switch does: best times
    // go into arcadeBest, bestTimes become zeros and every hyper level opens.
    writeFileText(home.file("settings.dat"), "<SETTINGS><arcademode>1</arcademode><username>X</username></SETTINGS>");
    writeFileText(home.file("zarvort.dat"), "<VARIABLES><besttime1>500</besttime1></VARIABLES>");
    const std::string scoresBefore = readFileText(home.file("scores.dat"));
    gameclass game;
    EXPECT_EQ(game.arcadeMode, 1);
    EXPECT_EQ(game.arcadeBest[1], 500);
    for (int s = 0; s < levelSlotCount; ++s) EXPECT_EQ(game.bestTimes[s], 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(game.unlockedHyper[i], 1);
        EXPECT_EQ(game.finishedHyper[i], 1);
    }
    EXPECT_EQ(game.tutorialFlag, 1);
    // Neither file is rewritten at start-up, so zarvort.dat keeps its exact text and scores.dat
    // its earlier bytes.
    EXPECT_EQ(readFileText(home.file("zarvort.dat")), "<VARIABLES><besttime1>500</besttime1></VARIABLES>");
    EXPECT_EQ(readFileText(home.file("scores.dat")), scoresBefore);
}

TEST(SaveFiles, MalformedOrTruncatedFilesAreReplacedByTheirDefaults) {
    const std::string broken[] = {"<VARIABLES><besttime0>900</besttime0><besttime1>8",  // truncated
                                  "garbage", "", "<VARIABLES><besttime0>900</besttime0></OTHER>",
                                  // the mark of a broken file is not carried into its defaults
                                  "\xEF\xBB\xBF<VARIABLES><besttime0>900</besttime0>"};
    for (const std::string& text : broken) {
        // A fresh home for each text, so files replaced in one case cannot carry into the next.
        TempDataHome home;
        { gameclass first; }
        // Each broken text goes into both zarvort.dat and scores.dat, and neither may load even in
        // part.
        writeFileText(home.file("zarvort.dat"), text);
        writeFileText(home.file("scores.dat"), text);
        gameclass game;
        EXPECT_EQ(game.bestTimes[0], 0) << text;  // nothing half-read
        EXPECT_EQ(readFileText(home.file("zarvort.dat")), golden("zarvort.dat")) << text;
        EXPECT_EQ(readFileText(home.file("scores.dat")), golden("scores.dat")) << text;
    }
}

TEST(SaveFiles, AFileUnderAnotherTagGainsItsOwnBesideItAndLoadsAgain) {
    TempDataHome home;
    { gameclass first; }
    // A well-formed file under another root: no records are found, and the save adds VARIABLES
    // after OTHER in the same file instead of replacing it.
    writeFileText(home.file("zarvort.dat"), "<OTHER><x>1</x></OTHER>");
    {
        gameclass game;
        EXPECT_EQ(game.bestTimes[1], 0);
        game.bestTimes[1] = 50;
        save::saveRecords(game);
    }
    // rfind at position 0 checks that the file begins with the reindented OTHER element, directly
    // followed by the new VARIABLES element.
    EXPECT_EQ(readFileText(home.file("zarvort.dat")).rfind("<OTHER>\n    <x>1</x>\n</OTHER>\n<VARIABLES>\n", 0), 0u);
    gameclass again;
    EXPECT_EQ(again.bestTimes[1], 50);
}

TEST(SaveFiles, HostileFilesAtStartAreReplacedByTheirDefaultsAndPlayGoesOn) {
    // Each hostile text goes into all three files at once; the game must start on defaults, ask
    // for a name and replace all three with their golden contents.
    for (const hostilexml& hostile : hostileXmlTexts()) {
        TempDataHome home;
        { gameclass first; }
        for (const char* name : saveFileNames) writeFileText(home.file(name), hostile.text);
        gameclass game;
        EXPECT_EQ(game.menuScreen, menuscreen::nameEntry) << hostile.what;
        EXPECT_EQ(game.scoreClient.userName, "PLAYER") << hostile.what;
        for (const char* name : saveFileNames) {
            EXPECT_EQ(readFileText(home.file(name)), golden(name)) << hostile.what << ": " << name;
        }
    }
}

TEST(SaveFiles, StoredNamesAreReadUpToWhatTheirNameEntriesWrite) {
    TempDataHome home;
    { gameclass first; }
    const std::string umlaut = "\xC3\x84";  // two bytes, one character
    // Half a megabyte of N, far past the 15 bytes a user name keeps.
    writeFileText(home.file("settings.dat"),
                  "<SETTINGS><username>" + std::string(512 * 1024, 'N') + "</username></SETTINGS>");
    // Row 0 gets a half-megabyte name, row 1 six two-byte characters (12 bytes, over the 10-byte
    // limit), and row 2 a short name that must come through whole.
    writeFileText(home.file("scores.dat"), "<S><n0>" + std::string(512 * 1024, 'Q') + "</n0><n1>" +
                                               repeated(umlaut, 6) + "</n1><n2>SHORT</n2></S>");
    testing::internal::CaptureStdout();
    {
        gameclass game;
        EXPECT_EQ(game.scoreClient.userName, std::string(15, 'N'));
        // Arcade names keep 10 bytes, so row 1's 12 bytes are cut to 10, which is five whole
        // characters.
        EXPECT_EQ(game.arcadeNames[0], std::string(10, 'Q'));
        EXPECT_EQ(game.arcadeNames[1], repeated(umlaut, 5));  // never half a character
        EXPECT_EQ(game.arcadeNames[2], "SHORT");
        save::saveSettings(game);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    // Each kind of overlong name is logged, and the find/rfind pairs below check that each notice
    // appears only once.
    EXPECT_NE(log.find("user name longer than 15 bytes"), std::string::npos) << log;
    EXPECT_NE(log.find("arcade table name longer than 10 bytes"), std::string::npos) << log;
    EXPECT_EQ(log.find("user name longer"), log.rfind("user name longer")) << "logged once";
    EXPECT_EQ(log.find("arcade table name longer"), log.rfind("arcade table name longer")) << "logged once";
    EXPECT_NE(readFileText(home.file("settings.dat")).find("<username>" + std::string(15, 'N') + "</username>"),
              std::string::npos);

    // Eight two-byte characters make 16 bytes, one past 15; a cut on whole characters leaves 14
    // bytes, which is seven characters.
    writeFileText(home.file("settings.dat"), "<SETTINGS><username>" + repeated(umlaut, 8) + "</username></SETTINGS>");
    gameclass game;
    EXPECT_EQ(game.scoreClient.userName, repeated(umlaut, 7));
}

// A joypad code of 200,000 quotes (200 KB read) was written back as 1.2 MB of
// "&quot;", which the next start refused with everything in the file.
TEST(SaveFiles, JoypadCodesAreReadUpToWhatAnyCodeNeeds) {
    TempDataHome home;
    { gameclass first; }
    // left holds 200,000 quote marks after b, and right holds ten two-byte characters after +;
    // both are past the 16 bytes a code keeps.
    writeFileText(home.file("settings.dat"), "<SETTINGS><username>ANN</username><left>b" + std::string(200000, '"') +
                                                 "</left><right>+" + repeated("\xC3\x84", 10) +
                                                 "</right><up>p12</up></SETTINGS>");
    testing::internal::CaptureStdout();
    {
        gameclass game;
        // b and 15 quotes make 16 bytes; + and seven two-byte characters make 15, since an eighth
        // character would make 17.
        EXPECT_EQ(game.joypadCodes[joyLeft], "b" + std::string(15, '"'));
        EXPECT_EQ(game.joypadCodes[joyRight], "+" + repeated("\xC3\x84", 7));  // never half a character
        EXPECT_EQ(game.joypadCodes[joyUp], "p12");
        save::saveSettings(game);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    // Exactly one line holds the notice, though two stored codes were over the limit.
    EXPECT_EQ(hostilefiles::linesHolding(log, "joypad code longer than 16 bytes in the save file"), 1) << log;
    // The second start reads the name and the cut code, which shows that the file written with
    // that code loads.
    gameclass again;
    EXPECT_EQ(again.scoreClient.userName, "ANN");
    EXPECT_EQ(again.joypadCodes[joyLeft], "b" + std::string(15, '"'));
}

TEST(SaveFiles, SavesKeepTheFileModeAndWriteThroughALink) {
    TempDataHome home;
    { gameclass first; }
    // A mode other than the one the first start gave, to check that a save keeps it.
    ASSERT_EQ(::chmod(home.file("settings.dat").c_str(), 0600), 0);
    // The records live in another folder, reached through a link.
    const std::string synced = home.root + "/synced";
    ASSERT_EQ(::mkdir(synced.c_str(), 0700), 0);
    // The records move to another folder and a relative link takes their place; the link's target
    // is resolved from the game's folder.
    ASSERT_EQ(::rename(home.file("zarvort.dat").c_str(), (synced + "/records.xml").c_str()), 0);
    ASSERT_EQ(::symlink("../synced/records.xml", home.file("zarvort.dat").c_str()), 0);
    {
        gameclass game;
        game.scoreClient.userName = "ANN";
        save::saveSettings(game);
        game.bestTimes[2] = 777;
        save::saveRecords(game);
    }
    // The settings save keeps 0600, the records save leaves the link a link and writes the file it
    // leads to, and no .tmp- file is left in either folder.
    EXPECT_EQ(modeOf(home.file("settings.dat")), 0600u);
    struct stat link {};
    ASSERT_EQ(::lstat(home.file("zarvort.dat").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_NE(readFileText(synced + "/records.xml").find("<besttime2>777</besttime2>"), std::string::npos);
    EXPECT_FALSE(holdsTemporaryFiles(home.folder()));
    EXPECT_FALSE(holdsTemporaryFiles(synced));
    // A new start reads both values back, the records through the link.
    gameclass again;
    EXPECT_EQ(again.scoreClient.userName, "ANN");
    EXPECT_EQ(again.bestTimes[2], 777);
}

// In a child process: a save of large arcade names that the file size limit
// ends with SIGXFSZ inside its write, leaving its temporary file behind.
void saveScoresIntoTheFileSizeLimit() {
    gameclass game;
    // Every row's name is 1000 bytes, so scores.dat would need far more than the 4000-byte limit
    // set below.
    for (std::string& name : game.arcadeNames) name = std::string(1000, 'Q');
    // No core file is written when SIGXFSZ ends the process.
    struct rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process.
    struct rlimit limit = {4000, 4000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The exit below is reached only if the save returns; callers expect the process to die by
    // SIGXFSZ instead.
    save::saveScores(game);
    ::_exit(3);
}

TEST(SaveFiles, TemporariesOfKilledSavesAreRemovedAtStartAndNothingElse) {
    TempDataHome home;
    { gameclass first; }
    // A save killed by the file size limit in the middle of its write.
    const pid_t saver = ::fork();
    if (saver == 0) saveScoresIntoTheFileSizeLimit();
    int status = 0;
    ::waitpid(saver, &status, 0);
    // The killed save's temporary carries the child's pid and must still exist for the start to
    // clean it up.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    const std::string killedSave = "scores.dat.tmp-" + std::to_string(saver);
    ASSERT_TRUE(fileExists(home.file(killedSave)));

    // Another process that has ended, and one that still runs.
    const pid_t ended = ::fork();
    // ended has exited and been reaped, so its pid names no live process, while running pauses
    // until it is killed, so its pid is live during the start.
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, &status, 0);
    const pid_t running = ::fork();
    if (running == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::string dead = std::to_string(saver);
    const std::string otherDead = std::to_string(ended);
    // Temporaries of the three save files whose pid names no live process.
    const std::string removed[] = {killedSave, "settings.dat.tmp-" + dead, "zarvort.dat.tmp-" + otherDead};
    // Besides the two commented names, the others break the name pattern: a leading 0 on the pid,
    // text after it, or no pid at all.
    const std::string kept[] = {
        "settings.dat.tmp-" + std::to_string(running),  // its save may still finish
        "notes.dat.tmp-" + dead,                         // not one of our files
        "settings.dat.tmp-0" + dead, "settings.dat.tmp-" + dead + "x", "settings.dat.tmp-",
    };
    for (const std::string& name : removed) {
        // killedSave already exists from the killed child, so only the other two are written.
        if (name != killedSave) writeFileText(home.file(name), "<VARIABLES/>");
    }
    for (const std::string& name : kept) writeFileText(home.file(name), "<x/>");
    // A link named like a temporary is not ours: neither it nor where it leads is touched.
    const std::string outside = home.root + "/outside.txt";
    writeFileText(outside, "keep me");
    EXPECT_EQ(::symlink(outside.c_str(), home.file("scores.dat.tmp-" + otherDead).c_str()), 0);
    // A folder that carries a temporary's name, with a pid 100000 past the saver's, is expected to
    // survive as well.
    EXPECT_EQ(::mkdir(home.file("scores.dat.tmp-" + std::to_string(saver + 100000)).c_str(), 0700), 0);

    // Start-up logs its clean-up to standard output, which is captured for the checks.
    testing::internal::CaptureStdout();
    { gameclass game; }
    const std::string log = testing::internal::GetCapturedStdout();
    ::kill(running, SIGKILL);
    ::waitpid(running, &status, 0);

    for (const std::string& name : removed) {
        EXPECT_FALSE(fileExists(home.file(name))) << name;
        // Each removed file has its own log line naming it.
        EXPECT_NE(log.find("removed " + name + ", left by a save that did not finish"), std::string::npos) << log;
    }
    for (const std::string& name : kept) EXPECT_TRUE(fileExists(home.file(name))) << name;
    struct stat link {};
    EXPECT_EQ(::lstat(home.file("scores.dat.tmp-" + otherDead).c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(readFileText(outside), "keep me");
    EXPECT_TRUE(fileExists(home.file("scores.dat.tmp-" + std::to_string(saver + 100000))));
    // scores.dat itself is still the default, despite the killed save.
    EXPECT_EQ(readFileText(home.file("scores.dat")), golden("scores.dat"));
}

// Runs `body` in a child process and returns its exit status (or -signal).
template <class Body>
int inChild(Body body) {
    // The child runs body and exits 0 unless body exits itself; a death by signal returns the
    // signal's negative number, so a file size kill gives -SIGXFSZ.
    pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST(SaveFiles, ASaveStoppedByAFileSizeLimitKeepsThePreviousFileWhole) {
    TempDataHome home;
    { gameclass first; }
    const std::string before = readFileText(home.file("settings.dat"));
    const int status = inChild([&] {
        gameclass game;
        game.scoreClient.userName = std::string(100000, 'Z');
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child, so the save itself has to notice the failure.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        save::saveSettings(game);  // fails, logged; play goes on
        ::_exit(save::saveSettingsFile(game) ? 1 : 0);
    });
    // 0 means saveSettingsFile reported the failure by returning false; a true return would give
    // 1.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFileText(home.file("settings.dat")), before);
    gameclass game;
    // The next start reads the old name, not the 100,000 Zs.
    EXPECT_EQ(game.scoreClient.userName, "PLAYER");
    // No temporary file is left lying in the folder.
    EXPECT_FALSE(holdsTemporaryFiles(home.folder()));
}

TEST(SaveFiles, AWriterKilledByTheFileSizeLimitMidWriteLeavesThePreviousFileWhole) {
    TempDataHome home;
    { gameclass first; }
    const std::string before = readFileText(home.file("scores.dat"));
    // Here the signal keeps its default action, so the child dies inside its write, and the old
    // scores.dat must still be whole.
    const int status = inChild(saveScoresIntoTheFileSizeLimit);
    EXPECT_EQ(status, -SIGXFSZ);
    EXPECT_EQ(readFileText(home.file("scores.dat")), before);
    gameclass game;
    EXPECT_EQ(game.arcadeNames[0], "VORTANE");
}

TEST(SaveFiles, AWriterKilledMidSaveLeavesAWholeFile) {
    TempDataHome home;
    { gameclass first; }
    // A child rewrites a large scores file over and over, alternating between
    // two contents, until it is killed at an arbitrary moment.
    pid_t pid = ::fork();
    if (pid == 0) {
        gameclass game;
        // Each round alternates between A and B names, so a torn file would mix the two or fail to
        // parse.
        for (int round = 0;; ++round) {
            for (int row = 0; row < arcadeRowCount; ++row) {
                game.arcadeNames[row] = std::string(20000, round % 2 ? 'A' : 'B');
            }
            save::saveScores(game);
        }
    }
    ::usleep(100000);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Whenever the kill came, scores.dat must parse and hold one whole version: either the default
    // first row, VORTANE, or the same 20,000 letters in every row.
    ofxXmlSettings doc;
    ASSERT_TRUE(doc.loadFile(home.file("scores.dat")));
    const std::string first = doc.getValue("S:n0", std::string());
    EXPECT_TRUE(first == "VORTANE" || first == std::string(20000, 'A') || first == std::string(20000, 'B'));
    if (first != "VORTANE") {
        for (int row = 0; row < arcadeRowCount; ++row) EXPECT_EQ(doc.getValue("S:n" + std::to_string(row), std::string()), first);
        // getValue returns the -1 given only when b5 is missing, so a 0 shows that the rewritten
        // file still holds its best times.
        EXPECT_EQ(doc.getValue("S:b5", -1), 0);
    }
}

// A records file the player would hate to lose.
const std::string goodRecords =
    "<VARIABLES>\n    <besttime0>1234</besttime0>\n    <besttime3>99</besttime3>\n"
    "    <unlockedhyper0>1</unlockedhyper0>\n    <tutorialflag>1</tutorialflag>\n</VARIABLES>\n";

// In a child: the game starts on the files in place, then saves everything
// that play saves (options, a name, a best time, a completed level, arcade
// mode on and off). 0 when it started on the defaults of all three files.
int startAndSaveEverything() {
    // Built inside the child, so a read that blocks or never ends is cut short by the runInChild
    // alarm.
    gameclass game;
    // A start on all three defaults shows the name entry screen, no best time, an unfinished
    // tutorial and the default top arcade time of 3600.
    const bool defaults = game.menuScreen == menuscreen::nameEntry && game.bestTimes[0] == 0 &&
                          game.tutorialFlag == 0 && game.arcadeTimes[0] == 3600;
    game.scoreClient.userName = "SAVED";
    save::saveSettings(game);
    game.bestTimes[0] = 4321;
    save::saveRecords(game);
    game.levelState = levelstate::firstLevel;
    save::completeLevel(game);
    save::saveScores(game);
    save::switchArcadeMode(game, true);
    save::switchArcadeMode(game, false);
    // 1 when any file was read as anything but its defaults, so callers see it in the exit status.
    return defaults ? 0 : 1;
}

// A FIFO once hung the start for ever, a link to /dev/zero was read until
// memory ran out, and a save through a link to a device turned the device into
// a file of settings. Whatever stands in a save file's place is left as it is,
// named in one line, and play goes on with the defaults in memory.
TEST(SaveFiles, NothingButARegularFileIsReadOrReplaced) {
    // Each placement fills all three file places with that kind of node; a placement this test may
    // not make is skipped with a printed reason.
    for (const hostilefiles::placement& place : hostilefiles::nonRegularPlacements()) {
        SCOPED_TRACE(place.what);
        TempDataHome home;
        // The folder is made by hand, because no first start runs here.
        ASSERT_EQ(::mkdir(home.folder().c_str(), 0777), 0);
        bool made = true;
        // made short-circuits, so after the first failure no further nodes are made.
        for (const char* name : saveFileNames) made = made && place.makeAt(home.file(name));
        if (!made) continue;
        // Types are recorded before the start, with links followed, so that afterwards any node
        // replaced by a regular file shows up.
        mode_t types[3] = {};
        for (int i = 0; i < 3; ++i) types[i] = hostilefiles::typeAt(home.file(saveFileNames[i]));
        const std::string logPath = home.root + "/game.log";
        // SIGALRM ends the child after 20 seconds, so a hang returns 142 instead of 0, and the log
        // is printed on failure.
        EXPECT_EQ(hostilefiles::runInChild(logPath, 20, startAndSaveEverything), 0) << readFileText(logPath);
        const std::string log = readFileText(logPath);
        for (int i = 0; i < 3; ++i) {
            const std::string path = home.file(saveFileNames[i]);
            EXPECT_EQ(hostilefiles::typeAt(path), types[i]) << path;
            // The path appears in exactly one log line, the notice below, so nothing else is
            // logged about it.
            EXPECT_EQ(hostilefiles::linesHolding(log, path), 1) << log;
            EXPECT_EQ(hostilefiles::linesHolding(log, path + " is " + place.what + ", not a regular file; it is left "
                                                          "as it is and nothing is saved over it this session"),
                      1)
                << log;
        }
        EXPECT_FALSE(holdsTemporaryFiles(home.folder()));
    }
}

TEST(SaveFiles, AFileThatCannotBeReadIsLeftAsItIsForTheWholeSession) {
    TempDataHome home;
    { gameclass first; }
    writeFileText(home.file("zarvort.dat"), goodRecords);
    // Mode 0 leaves the file readable only by root, which is why the child drops root below.
    ASSERT_EQ(::chmod(home.file("zarvort.dat").c_str(), 0), 0);
    const std::string logPath = home.root + "/game.log";
    // The whole folder goes to the unprivileged user, so the child can still write the other files
    // after dropping root.
    hostilefiles::handToNobody(home.root);
    const int status = hostilefiles::runInChild(logPath, 20, [] {
        // 2 tells a failed drop apart from a start that was not on defaults.
        if (!hostilefiles::dropRoot()) return 2;
        return startAndSaveEverything();
    });
    EXPECT_EQ(status, 0) << readFileText(logPath);
    // The mode is restored so that the parent can read the file back even when it is not root.
    ASSERT_EQ(::chmod(home.file("zarvort.dat").c_str(), 0600), 0);
    EXPECT_EQ(readFileText(home.file("zarvort.dat")), goodRecords);
    const std::string log = readFileText(logPath);
    EXPECT_EQ(hostilefiles::linesHolding(log, home.file("zarvort.dat")), 1) << log;
    EXPECT_EQ(hostilefiles::linesHolding(log, home.file("zarvort.dat") +
                                                  " cannot be read: Permission denied; it is left as it is and "
                                                  "nothing is saved over it this session"),
              1)
        << log;
    // The other files were saved as play went.
    EXPECT_NE(readFileText(home.file("settings.dat")).find("<username>SAVED</username>"), std::string::npos);
    // No .refused copy is made of a file that could not be read.
    EXPECT_FALSE(fileExists(home.file("zarvort.dat.refused")));
    // Once it can be read again, the records are all there.
    gameclass again;
    // A later start, with the mode restored, reads the untouched records.
    EXPECT_EQ(again.bestTimes[0], 1234);
    EXPECT_EQ(again.unlockedHyper[0], 1);
}

// Files that were read and refused: their bytes are kept beside them, and the
// defaults are saved in their place as before.
TEST(SaveFiles, RefusedFilesAreKeptAsideAndTheirDefaultsSavedInTheirPlace) {
    // A two-byte mark, then each byte of goodRecords followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (char c : goodRecords) {
        utf16 += c;
        utf16 += '\0';
    }
    // The last case is 140,000 copies of an 8-byte element, 1,120,000 bytes, which is past 1 MiB
    // before the records around them are counted.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"re-saved as UTF-16", utf16},
        {"one stray NUL", goodRecords.substr(0, 30) + std::string(1, '\0') + goodRecords.substr(30)},
        {"NULs after a crash", goodRecords + std::string(4096, '\0')},
        {"cut short", goodRecords.substr(0, goodRecords.size() / 2)},
        {"larger than a save file may be",
         "<VARIABLES>" + repeated("<x>1</x>", 140000) + "<besttime0>5</besttime0></VARIABLES>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataHome home;
        { gameclass first; }
        // The mode is set before the bad text is written, since writeFileText truncates and keeps
        // the mode, so the defaults written in its place can be checked to take it.
        ASSERT_EQ(::chmod(home.file("zarvort.dat").c_str(), 0640), 0);
        writeFileText(home.file("zarvort.dat"), c.text);
        testing::internal::CaptureStdout();
        {
            gameclass game;
            EXPECT_EQ(game.bestTimes[0], 0);
        }
        const std::string log = testing::internal::GetCapturedStdout();
        // The refused bytes are kept whole beside the file, and the golden defaults take the
        // file's place with its mode.
        EXPECT_EQ(readFileText(home.file("zarvort.dat.refused")), c.text);
        EXPECT_EQ(readFileText(home.file("zarvort.dat")), golden("zarvort.dat"));
        EXPECT_EQ(modeOf(home.file("zarvort.dat")), 0640u) << "the defaults take the refused file's mode";
        // Exactly one line names the file, and exactly one tells where its bytes are kept.
        EXPECT_EQ(hostilefiles::linesHolding(log, home.file("zarvort.dat")), 1) << log;
        EXPECT_EQ(hostilefiles::linesHolding(log, "; its bytes are kept in " + home.file("zarvort.dat.refused")), 1)
            << log;
    }
}

TEST(SaveFiles, TheLastRefusedFileIsKeptAndThroughALinkBesideWhereItLeads) {
    TempDataHome home;
    { gameclass first; }
    const std::string synced = home.root + "/synced";
    ASSERT_EQ(::mkdir(synced.c_str(), 0700), 0);
    writeFileText(synced + "/records.xml", "first refused");
    ASSERT_EQ(::unlink(home.file("zarvort.dat").c_str()), 0);
    // The records file becomes a link into another folder.
    ASSERT_EQ(::symlink("../synced/records.xml", home.file("zarvort.dat").c_str()), 0);
    { gameclass game; }
    // Each start refuses what it finds there; the second start's bytes replace the first's in the
    // .refused copy beside the link's target, not beside the link.
    writeFileText(synced + "/records.xml", "second refused");
    { gameclass game; }
    EXPECT_TRUE(hostilefiles::isLink(home.file("zarvort.dat")));
    EXPECT_EQ(readFileText(synced + "/records.xml.refused"), "second refused");
    EXPECT_EQ(readFileText(synced + "/records.xml"), golden("zarvort.dat"));
    EXPECT_FALSE(fileExists(home.file("zarvort.dat.refused")));

    // An empty file holds nothing to keep: the last refused bytes stay.
    writeFileText(synced + "/records.xml", "");
    { gameclass game; }
    EXPECT_EQ(readFileText(synced + "/records.xml.refused"), "second refused");
    EXPECT_EQ(readFileText(synced + "/records.xml"), golden("zarvort.dat"));

    // A file that cannot be set aside is not saved over either.
    ASSERT_EQ(::mkdir((synced + "/records.xml.refused.blocker").c_str(), 0700), 0);
    ASSERT_EQ(::unlink((synced + "/records.xml.refused").c_str()), 0);
    // A folder is renamed onto the .refused name, so the refused bytes have nowhere to go.
    ASSERT_EQ(::rename((synced + "/records.xml.refused.blocker").c_str(), (synced + "/records.xml.refused").c_str()), 0);
    // Written through the link, so the target now holds the third text.
    writeFileText(home.file("zarvort.dat"), "third refused");
    testing::internal::CaptureStdout();
    {
        gameclass game;
        game.bestTimes[0] = 10;
        // Even an explicit saveRecords leaves the target as it was.
        save::saveRecords(game);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(readFileText(synced + "/records.xml"), "third refused");
    // The log line names the .refused path and the error that setting the bytes aside met.
    EXPECT_EQ(hostilefiles::linesHolding(log, "/records.xml.refused (Is a directory); it is left as it is and nothing "
                                              "is saved over it this session"),
              1)
        << log;
}

TEST(SaveFiles, ValuesAreFoundWhateverCommentsAndWhitespaceStandAroundThem) {
    TempDataHome home;
    { gameclass first; }
    // Comments before, around and inside numbers, line breaks, padding and CDATA; the digits are
    // joined across them, so 3<!-- split -->456 reads as 3456.
    const std::string records =
        "<VARIABLES>\n"
        "    <besttime0><!-- level 1 -->1234</besttime0>\n"
        "    <besttime1>\n        <!-- level 2 -->\n        2345\n    </besttime1>\n"
        "    <besttime2>3<!-- split -->456</besttime2>\n"
        "    <besttime3>  4567  <!-- after --></besttime3>\n"
        "    <besttime4><![CDATA[5678]]></besttime4>\n"
        "    <unlockedhyper2><!-- open -->1</unlockedhyper2>\n"
        "</VARIABLES>\n";
    writeFileText(home.file("zarvort.dat"), records);
    writeFileText(home.file("settings.dat"),
                  "<SETTINGS><username><!-- me -->ANN</username><vsync><!-- off -->0</vsync></SETTINGS>");
    {
        gameclass game;
        EXPECT_EQ(game.bestTimes[0], 1234);
        EXPECT_EQ(game.bestTimes[1], 2345);
        EXPECT_EQ(game.bestTimes[2], 3456);
        EXPECT_EQ(game.bestTimes[3], 4567);
        EXPECT_EQ(game.bestTimes[4], 5678);
        EXPECT_EQ(game.unlockedHyper[2], 1);
        EXPECT_EQ(game.scoreClient.userName, "ANN");
        EXPECT_EQ(game.vsyncSetting, 0);
        EXPECT_EQ(readFileText(home.file("zarvort.dat")), records) << "a file that loaded is not rewritten";
        game.bestTimes[5] = 60;
        save::saveRecords(game);
    }
    gameclass again;
    // The save that added bestTimes[5] keeps the values read from the commented file.
    EXPECT_EQ(again.bestTimes[0], 1234);
    EXPECT_EQ(again.bestTimes[5], 60);
}

// Each number of the three files as the code that reads it takes it: the
// value read, the value it means, and so the value the next save writes.
// Clamping toward the nearer end once turned a vsync of 5 on (only 1 is), a
// tutorial flag of -1 into a tutorial never finished (only 0 is), a guard of
// -1 into "tried and good" (every value but 0 and 1 leaves vertical sync
// alone, as 2 does) and an unlock of 2 into an open level (only 1 opens it).
struct reading {
    // The text written between the key's tags.
    const char* stored;
    // The field value the start must give, and so the value the next save must write.
    int meant;
};

struct storedkey {
    const char* file;
    const char* key;  // below the file's tag
    std::vector<reading> readings;
};

const storedkey storedKeys[] = {
    // On only at 1.
    {"settings.dat", "fullscreen", {{"1", 1}, {"0", 0}, {"2", 0}, {"-1", 0}}},
    {"settings.dat", "vsync", {{"1", 1}, {"0", 0}, {"5", 0}, {"-1", 0}}},
    {"settings.dat", "arcademode", {{"1", 1}, {"2", 0}}},
    {"zarvort.dat", "unlockedhyper0", {{"1", 1}, {"2", 0}, {"-1", 0}, {"2147483647", 0}}},
    {"zarvort.dat", "finishedhyper1", {{"1", 1}, {"2", 0}, {"-1", 0}}},
    // Off only at 0.
    {"settings.dat", "soundenabled", {{"0", 0}, {"1", 1}, {"5", 1}, {"-1", 1}}},
    {"settings.dat", "usejoypad", {{"0", 0}, {"2", 1}}},
    {"settings.dat", "profile", {{"0", 0}, {"7", 1}, {"-1", 1}}},
    {"zarvort.dat", "tutorialflag", {{"0", 0}, {"1", 1}, {"-1", 1}, {"9", 1}}},
    // The vertical-sync guard: 0 and 1 as read, anything else leaves vertical sync alone.
    {"settings.dat", "vcrash", {{"0", 0}, {"1", 1}, {"2", 2}, {"-1", 2}, {"7", 2}}},
    // Times in steps: never below 0.
    {"zarvort.dat", "besttime4", {{"-5", 0}, {"77", 77}, {"99999999999", 2147483647}}},
    {"scores.dat", "s1", {{"-3600", 0}, {"2700", 2700}}},
    {"scores.dat", "b2", {{"-1", 0}}},
};

// The field a key is read into.
int fieldOf(const gameclass& game, const std::string& key) {
    // at reads the number after the prefix with atoi, so unlockedhyper0 gives index 0 and s1 gives
    // index 1.
    const auto at = [&](const char* prefix) { return std::atoi(key.c_str() + std::strlen(prefix)); };
    if (key == "fullscreen") return game.fullscreen;
    if (key == "vsync") return game.vsyncSetting;
    if (key == "arcademode") return game.arcadeMode;
    if (key == "soundenabled") return game.soundEnabled;
    if (key == "usejoypad") return game.useJoypad;
    if (key == "profile") return game.joypadProfile;
    if (key == "vcrash") return game.vcrashGuard;
    if (key == "tutorialflag") return game.tutorialFlag;
    if (key.rfind("unlockedhyper", 0) == 0) return game.unlockedHyper[at("unlockedhyper")];
    if (key.rfind("finishedhyper", 0) == 0) return game.finishedHyper[at("finishedhyper")];
    if (key.rfind("besttime", 0) == 0) return game.bestTimes[at("besttime")];
    // Once the named keys are checked, only the scores keys are left: s maps to arcadeTimes, and
    // anything else to arcadeBest.
    if (key[0] == 's') return game.arcadeTimes[at("s")];
    return game.arcadeBest[at("b")];
}

std::string tagOf(const std::string& file) {
    // Any file other than settings or records gets the scores root, S.
    return file == "settings.dat" ? "SETTINGS" : file == "zarvort.dat" ? "VARIABLES" : "S";
}

TEST(SaveFiles, EveryNumberIsReadAsItsReadersTakeItAndSavedSo) {
    for (const storedkey& entry : storedKeys) {
        for (const reading& number : entry.readings) {
            const std::string tag = tagOf(entry.file);
            const std::string element = std::string("<") + entry.key + ">";
            const std::string endTag = std::string("</") + entry.key + ">";
            SCOPED_TRACE(tag + ":" + entry.key + " " + number.stored);
            TempDataHome home;
            // Only the file under test is written; the other two are missing.
            ASSERT_EQ(::mkdir(home.folder().c_str(), 0777), 0);
            writeFileText(home.file(entry.file),
                          "<" + tag + ">" + element + number.stored + endTag + "</" + tag + ">");
            // Start-up notices go to standard output, which is captured here.
            testing::internal::CaptureStdout();
            gameclass game;
            const std::string log = testing::internal::GetCapturedStdout();
            // For besttime4 at 99999999999, parseInt gives 2147483647, the meant value, so no
            // notice is expected; -5 parses as -5, not 0, so one notice is.
            EXPECT_EQ(fieldOf(game, entry.key), number.meant);
            // Numbers past the int range read as its end, which is no other meaning.
            const bool readAsAnother = ofxXmlSettings::parseInt(number.stored) != number.meant;
            EXPECT_EQ(hostilefiles::linesHolding(log, std::string("values outside what the game writes in ") +
                                                          entry.file + ", read as what they mean: " + tag + ":" +
                                                          entry.key + " " + number.stored + " as " +
                                                          std::to_string(number.meant)),
                      readAsAnother ? 1 : 0)
                << log;
            save::saveSettings(game);
            game.arcadeMode = 0;  // so that the records go to their own file
            save::saveRecords(game);
            save::saveScores(game);
            // Whichever file holds the key, the three saves must write the meant value back into
            // it.
            EXPECT_NE(readFileText(home.file(entry.file)).find(element + std::to_string(number.meant) + endTag),
                      std::string::npos)
                << readFileText(home.file(entry.file));
        }
    }
}

TEST(SaveFiles, NumbersReadAsOthersAreNamedInOneLinePerFile) {
    TempDataHome home;
    { gameclass first; }
    writeSaveFiles(home,
                   "<SETTINGS><username>X</username><soundenabled>5</soundenabled><vsync>-1</vsync>"
                   "<vcrash>7</vcrash><profile>1</profile></SETTINGS>",
                   "<VARIABLES><besttime0>-5</besttime0><besttime1>77</besttime1>"
                   "<unlockedhyper0>2147483647</unlockedhyper0><unlockedhyper1>1</unlockedhyper1>"
                   "<finishedhyper1>-1</finishedhyper1><tutorialflag>9</tutorialflag></VARIABLES>",
                   "<S><s0>-3600</s0><s1>2700</s1><b2>-1</b2></S>");
    testing::internal::CaptureStdout();
    gameclass game;
    const std::string log = testing::internal::GetCapturedStdout();
    // The test expects a count of 1: unlockedhyper1 reads as 1, while unlockedhyper0 and
    // finishedhyper1 read as 0.
    EXPECT_EQ(game::countHyperFlags(game), 1);
    // One line for each file that has values read as others, and each of the three has at least
    // one.
    EXPECT_EQ(hostilefiles::linesHolding(log, "values outside what the game writes in "), 3) << log;
    // besttime1 77 and unlockedhyper1 1 read as themselves and so are left out of the records
    // line, as s1 2700 is from the scores line.
    EXPECT_EQ(hostilefiles::linesHolding(log, "values outside what the game writes in zarvort.dat, read as what they "
                                              "mean: VARIABLES:besttime0 -5 as 0, VARIABLES:unlockedhyper0 "
                                              "2147483647 as 0, VARIABLES:finishedhyper1 -1 as 0, "
                                              "VARIABLES:tutorialflag 9 as 1"),
              1)
        << log;
    // profile 1 reads as itself and does not appear.
    EXPECT_EQ(hostilefiles::linesHolding(log, "in settings.dat, read as what they mean: SETTINGS:soundenabled 5 as 1, "
                                              "SETTINGS:vsync -1 as 0, SETTINGS:vcrash 7 as 2"),
              1)
        << log;
    EXPECT_EQ(hostilefiles::linesHolding(log, "in scores.dat, read as what they mean: S:s0 -3600 as 0, S:b2 -1 as 0"),
              1)
        << log;
}

// Records files that the game read and then wrote back too large for its next
// start, which refused them, kept them aside and began from nothing: 120,000
// unknown empty elements (480 KB) took 1.2 MB indented, and a megabyte of
// them nested deep took 210 MB.
TEST(SaveFiles, ASaveThatWouldOutgrowTheLimitKeepsTheRecordsAndTheFileAsItWas) {
    const struct {
        const char* what;
        std::string unknown;
    } cases[] = {
        {"120,000 empty elements", repeated("<a/>", 120000)},
        {"a megabyte of empty elements nested deep",
         repeated("<a>", 198) + repeated("<a/>", 260000) + repeated("</a>", 198)},
    };
    const std::string records = "<VARIABLES>\n    <besttime0>1234</besttime0>\n    <unlockedhyper0>1</unlockedhyper0>\n"
                                "    <tutorialflag>1</tutorialflag>\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataHome home;
        { gameclass first; }
        const std::string text = records + c.unknown + "</VARIABLES>\n";
        // The file as written stays within 1 MiB, so it is read, and the records it holds reach
        // the game.
        ASSERT_LE(text.size(), 1u << 20);
        writeFileText(home.file("zarvort.dat"), text);
        testing::internal::CaptureStdout();
        {
            gameclass game;
            EXPECT_EQ(game.bestTimes[0], 1234);
            game.bestTimes[1] = 500;  // a new best
            save::saveRecords(game);
        }
        const std::string log = testing::internal::GetCapturedStdout();
        // The save writes a file within the bound that still loads with the new best, and keeps
        // the old text whole in .refused.
        EXPECT_LE(readFileText(home.file("zarvort.dat")).size(), 1u << 20);
        EXPECT_EQ(readFileText(home.file("zarvort.dat.refused")), text);
        EXPECT_EQ(hostilefiles::linesHolding(log, home.file("zarvort.dat")), 1) << log;
        EXPECT_EQ(hostilefiles::linesHolding(log, "the file as it was is kept in " + home.file("zarvort.dat.refused")),
                  1)
            << log;

        // The next start reads it, and its saves leave the kept copy alone.
        testing::internal::CaptureStdout();
        {
            gameclass again;
            EXPECT_EQ(again.bestTimes[0], 1234);
            EXPECT_EQ(again.bestTimes[1], 500);
            EXPECT_EQ(again.unlockedHyper[0], 1);
            EXPECT_EQ(again.tutorialFlag, 1);
            again.bestTimes[2] = 9;
            save::saveRecords(again);
        }
        // The next save logs nothing about zarvort.dat and leaves the kept copy as it is.
        EXPECT_EQ(hostilefiles::linesHolding(testing::internal::GetCapturedStdout(), "zarvort.dat"), 0);
        EXPECT_EQ(readFileText(home.file("zarvort.dat.refused")), text);
        gameclass third;
        EXPECT_EQ(third.bestTimes[1], 500);
        EXPECT_EQ(third.bestTimes[2], 9);
    }
}

TEST(DataFolder, XdgDataHomeHomeAndTheirFallbacks) {
    TempDataHome home;
    std::string folder;
    // With XDG_DATA_HOME at the temporary root, the folder is ZarviVortane directly below it.
    ASSERT_TRUE(save::getDataFolder(folder));
    EXPECT_EQ(folder, home.root + "/ZarviVortane");

    // Missing parents are created.
    ::setenv("XDG_DATA_HOME", (home.root + "/deep/er").c_str(), 1);
    // saveFilePath appends the name, leading slash included, to the data folder, and deep/er is
    // created on the way.
    EXPECT_EQ(save::saveFilePath("/scores.dat"), home.root + "/deep/er/ZarviVortane/scores.dat");
    EXPECT_TRUE(fileExists(home.root + "/deep/er/ZarviVortane"));

    // An empty XDG_DATA_HOME counts as unset: HOME is used; the notices are
    // printed once per process, tested in a child of its own.
    ::setenv("XDG_DATA_HOME", "", 1);
    // In a child of its own, two calls: the exact stderr text holds each notice once, and both
    // calls give the same folder, which is created.
    const int status = inChild([&] {
        testing::internal::CaptureStderr();
        std::string f1, f2;
        const bool ok = save::getDataFolder(f1) && save::getDataFolder(f2);
        const std::string err = testing::internal::GetCapturedStderr();
        const bool right = ok && f1 == home.root + "/home/.local/share/ZarviVortane" && f1 == f2 &&
                           err == "Couldn't find XDG_DATA_HOME.\nFall back to hardcoded ~/.local/share/ZarviVortane/.\n" &&
                           fileExists(f1);
        ::_exit(right ? 0 : 1);
    });
    EXPECT_EQ(status, 0);

    // Neither: ./data below the working directory, not created.
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    // In a child, because chdir would otherwise move the whole test process.
    const int fallback = inChild([&] {
        if (::chdir(home.root.c_str()) != 0) ::_exit(2);
        testing::internal::CaptureStderr();
        std::string f;
        const bool ok = save::getDataFolder(f);
        // The fallback folder must not be created in the working directory.
        const std::string err = testing::internal::GetCapturedStderr();
        ::_exit(ok && f == "./data" && err == "Couldn't find XDG_DATA_HOME or HOME.\nFall back to ./data/\n" &&
                        !fileExists("data")
                    ? 0
                    : 1);
    });
    EXPECT_EQ(fallback, 0);
}

TEST(DataFolder, AnOverlongPathIsRefusedAndTheGameRunsOnDefaults) {
    TempDataHome home;
    ::setenv("XDG_DATA_HOME", (home.root + "/" + std::string(5000, 'x')).c_str(), 1);
    // A previous value, to check that a refusal clears it.
    std::string folder = "old";
    EXPECT_FALSE(save::getDataFolder(folder));
    EXPECT_TRUE(folder.empty());
    // saveFilePath gives an empty path on the same refusal.
    EXPECT_EQ(save::saveFilePath("/zarvort.dat"), "");
    gameclass game;  // nothing loads, nothing saves, nothing overflows
    EXPECT_EQ(game.menuScreen, menuscreen::nameEntry);
    EXPECT_EQ(game.arcadeTimes[0], 3600);
    save::saveSettings(game);
    save::saveRecords(game);
}

}  // namespace
