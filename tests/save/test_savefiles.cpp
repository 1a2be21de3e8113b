#include <csignal>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/gameclass.h"
#include "save/datafolder.h"
#include "save/records.h"
#include "save/savefiles.h"
#include "save/savetestsupport.h"

namespace {

std::string golden(const std::string& name) {
    return readFileText(std::string(ZV_SOURCE_DIR) + "/tests/save/golden/" + name);
}

const char* const saveFileNames[] = {"settings.dat", "zarvort.dat", "scores.dat"};

TEST(SaveFiles, FirstStartWritesTheDefaultsAndASecondStartReadsThemBackUnchanged) {
    TempDataHome home;
    {
        gameclass game;
        EXPECT_EQ(game.menuScreen, 9);  // the name is still "PLAYER"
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
    EXPECT_EQ(again.menuScreen, 9);
    for (const char* name : saveFileNames) EXPECT_EQ(readFileText(home.file(name)), golden(name)) << name;
    // Saving what was read gives the same files.
    saveSettings(again);
    saveRecords(again);
    saveScores(again);
    for (const char* name : saveFileNames) EXPECT_EQ(readFileText(home.file(name)), golden(name)) << name;
}

TEST(SaveFiles, StoredValuesAndTheirReadRules) {
    TempDataHome home;
    { gameclass first; }
    writeFileText(home.file("settings.dat"),
                  "<SETTINGS>\n    <fullscreen>2</fullscreen>\n    <usejoypad>2</usejoypad>\n"
                  "    <username>  Ann  Lee </username>\n    <vcrash>0</vcrash>\n    <profile>7x</profile>\n"
                  "    <left>+12</left>\n    <mystery>kept</mystery>\n</SETTINGS>\n");
    writeFileText(home.file("zarvort.dat"),
                  "<VARIABLES><besttime2>1234</besttime2><besttime4>99999999999</besttime4>"
                  "<unlockedhyper1>1</unlockedhyper1><tutorialflag>1</tutorialflag></VARIABLES>");
    writeFileText(home.file("scores.dat"), "<S><n7>ZED</n7><s7>2222</s7><b3>77</b3></S>");
    gameclass game;
    EXPECT_EQ(game.fullscreen, 0);  // only 1 is on
    EXPECT_EQ(game.useJoypad, 1);   // anything but 0 is on
    EXPECT_EQ(game.scoreClient.userName, "  Ann  Lee ");
    EXPECT_EQ(game.menuScreen, 0);  // a name was given: the title comes first
    EXPECT_EQ(game.vcrashGuard, 0);
    EXPECT_EQ(game.soundEnabled, 1);  // missing: default
    EXPECT_EQ(game.joypadProfile, 7);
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
    EXPECT_EQ(game.arcadeNames[8], "TRIANGLE");
    EXPECT_EQ(game.arcadeTimes[8], 1200);
    EXPECT_EQ(game.arcadeBest[3], 77);
    // Files that loaded are not rewritten at start-up; unknown keys survive a save.
    saveSettings(game);
    const std::string settings = readFileText(home.file("settings.dat"));
    EXPECT_NE(settings.find("<mystery>kept</mystery>"), std::string::npos);
    EXPECT_NE(settings.find("<username>  Ann  Lee </username>"), std::string::npos);
    EXPECT_NE(settings.find("<fullscreen>0</fullscreen>"), std::string::npos);
    EXPECT_NE(settings.find("<down>p1</down>"), std::string::npos);
}

TEST(SaveFiles, ArcadeSettingAtStartSetsTheRecordsAsideWithoutSaving) {
    TempDataHome home;
    { gameclass first; }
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
    EXPECT_EQ(readFileText(home.file("zarvort.dat")), "<VARIABLES><besttime1>500</besttime1></VARIABLES>");
    EXPECT_EQ(readFileText(home.file("scores.dat")), scoresBefore);
}

TEST(SaveFiles, MalformedOrTruncatedFilesAreReplacedByTheirDefaults) {
    const std::string broken[] = {"<VARIABLES><besttime0>900</besttime0><besttime1>8",  // truncated
                                  "garbage", "", "<VARIABLES><besttime0>900</besttime0></OTHER>"};
    for (const std::string& text : broken) {
        TempDataHome home;
        { gameclass first; }
        writeFileText(home.file("zarvort.dat"), text);
        writeFileText(home.file("scores.dat"), text);
        gameclass game;
        EXPECT_EQ(game.bestTimes[0], 0) << text;  // nothing half-read
        EXPECT_EQ(readFileText(home.file("zarvort.dat")), golden("zarvort.dat")) << text;
        EXPECT_EQ(readFileText(home.file("scores.dat")), golden("scores.dat")) << text;
    }
}

// Runs `body` in a child process and returns its exit status (or -signal).
template <class Body>
int inChild(Body body) {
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
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        saveSettings(game);  // fails, logged; play goes on
        ::_exit(saveSettingsFile(game) ? 1 : 0);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFileText(home.file("settings.dat")), before);
    gameclass game;
    EXPECT_EQ(game.scoreClient.userName, "PLAYER");
    // No temporary file is left lying in the folder.
    const int leftovers = inChild([&] {
        ::_exit(std::system(("test -z \"$(ls " + home.folder() + " | grep tmp)\"").c_str()) == 0 ? 0 : 1);
    });
    EXPECT_EQ(leftovers, 0);
}

TEST(SaveFiles, AWriterKilledByTheFileSizeLimitMidWriteLeavesThePreviousFileWhole) {
    TempDataHome home;
    { gameclass first; }
    const std::string before = readFileText(home.file("scores.dat"));
    const int status = inChild([&] {
        gameclass game;
        for (std::string& name : game.arcadeNames) name = std::string(1000, 'Q');
        struct rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        struct rlimit limit = {4000, 4000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        saveScores(game);  // SIGXFSZ ends the process inside the write
        ::_exit(3);
    });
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
        for (int round = 0;; ++round) {
            for (int row = 0; row < arcadeRowCount; ++row) {
                game.arcadeNames[row] = std::string(20000, round % 2 ? 'A' : 'B');
            }
            saveScores(game);
        }
    }
    ::usleep(100000);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ofxXmlSettings doc;
    ASSERT_TRUE(doc.loadFile(home.file("scores.dat")));
    const std::string first = doc.getValue("S:n0", std::string());
    EXPECT_TRUE(first == "VORTANE" || first == std::string(20000, 'A') || first == std::string(20000, 'B'));
    if (first != "VORTANE") {
        for (int row = 0; row < arcadeRowCount; ++row) EXPECT_EQ(doc.getValue("S:n" + std::to_string(row), std::string()), first);
        EXPECT_EQ(doc.getValue("S:b5", -1), 0);
    }
}

TEST(DataFolder, XdgDataHomeHomeAndTheirFallbacks) {
    TempDataHome home;
    std::string folder;
    ASSERT_TRUE(getDataFolder(folder));
    EXPECT_EQ(folder, home.root + "/ZarviVortane");

    // Missing parents are created.
    ::setenv("XDG_DATA_HOME", (home.root + "/deep/er").c_str(), 1);
    EXPECT_EQ(saveFilePath("/scores.dat"), home.root + "/deep/er/ZarviVortane/scores.dat");
    EXPECT_TRUE(fileExists(home.root + "/deep/er/ZarviVortane"));

    // An empty XDG_DATA_HOME counts as unset: HOME is used; the notices are
    // printed once per process, tested in a child of its own.
    ::setenv("XDG_DATA_HOME", "", 1);
    const int status = inChild([&] {
        testing::internal::CaptureStderr();
        std::string f1, f2;
        const bool ok = getDataFolder(f1) && getDataFolder(f2);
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
    const int fallback = inChild([&] {
        if (::chdir(home.root.c_str()) != 0) ::_exit(2);
        testing::internal::CaptureStderr();
        std::string f;
        const bool ok = getDataFolder(f);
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
    std::string folder = "old";
    EXPECT_FALSE(getDataFolder(folder));
    EXPECT_TRUE(folder.empty());
    EXPECT_EQ(saveFilePath("/zarvort.dat"), "");
    gameclass game;  // nothing loads, nothing saves, nothing overflows
    EXPECT_EQ(game.menuScreen, 9);
    EXPECT_EQ(game.arcadeTimes[0], 3600);
    saveSettings(game);
    saveRecords(game);
}

}  // namespace
