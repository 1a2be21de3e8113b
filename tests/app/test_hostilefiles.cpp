// The game binary itself, started with something hostile in place of a save
// file, the font or a sound file: a FIFO once hung it for ever, a link to
// /dev/zero or a huge save file took gigabytes, a save through a link replaced
// a device, and an unreadable or refused file lost the player's records. With
// each in place the game comes up (its window sized, its fonts and sounds
// loaded), keeps running, stays small, and every file keeps its bytes. And a
// records file that a run would rewrite past what a start reads keeps its best
// time through the run and the next start.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/desktopgametest.h"
#include "app/processtestkit.h"
#include "save/hostilefiles.h"
#include "save/hostilexml.h"
#include "save/savetestsupport.h"

extern char** environ;

namespace {

// Resident memory allowed: the game takes about 110 MB, about 160 MB under the
// sanitizers; a save file read without limit took gigabytes.
constexpr long maxResidentKb = 400L * 1024;

const std::string goodRecords =
    "<VARIABLES>\n    <besttime0><!-- level 1 -->1234</besttime0>\n    <unlockedhyper0>1</unlockedhyper0>\n"
    "    <tutorialflag>1</tutorialflag>\n</VARIABLES>\n";

std::string utf16(const std::string& text) {
    std::string wide = "\xFF\xFE";
    for (char c : text) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// Where a case puts its file: in the save folder or in the game's data/.
enum class place { saves, data };

struct hostilecase {
    const char* what;
    place folder;
    const char* name;
    // Makes what stands at the path; empty `bytes` means a node, not a file.
    std::function<bool(const std::string& path, std::string& skip)> make;
    std::string bytes;       // a file's bytes, which must be found afterwards
    bool refused = false;    // found in "<name>.refused", the file then holding defaults
    bool asNobody = false;   // the game runs without root, so permissions apply
};

bool writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

std::vector<hostilecase> hostileCases() {
    using hostilefiles::makeFifo;
    using hostilefiles::makeFolder;
    using hostilefiles::makeLinkToZeroDevice;
    using hostilefiles::makeLinkToOwnDevice;
    auto file = [](const std::string& bytes) {
        return [bytes](const std::string& path, std::string&) { return writeBytes(path, bytes); };
    };
    auto unreadable = [](const std::string& bytes) {
        return [bytes](const std::string& path, std::string&) {
            return writeBytes(path, bytes) && ::chmod(path.c_str(), 0) == 0;
        };
    };
    const std::string huge = "<VARIABLES>" + repeated("<x>1</x>", 4 << 20) + "</VARIABLES>";
    return {
        {"settings file a FIFO", place::saves, "settings.dat", makeFifo, ""},
        {"records file a link to a device", place::saves, "zarvort.dat", makeLinkToOwnDevice, ""},
        {"records file a link to a zero device", place::saves, "zarvort.dat", makeLinkToZeroDevice, ""},
        {"scores file a folder", place::saves, "scores.dat", makeFolder, ""},
        {"records file of 32 MB", place::saves, "zarvort.dat", file(huge), huge, true},
        {"records file re-saved as UTF-16", place::saves, "zarvort.dat", file(utf16(goodRecords)),
         utf16(goodRecords), true},
        {"records file with NULs after a crash", place::saves, "zarvort.dat",
         file(goodRecords + std::string(512, '\0')), goodRecords + std::string(512, '\0'), true},
        {"records file that may not be read", place::saves, "zarvort.dat", unreadable(goodRecords), goodRecords,
         false, true},
        {"records file with a comment before a value", place::saves, "zarvort.dat", file(goodRecords),
         goodRecords},
        {"font a FIFO", place::data, "bumpitup.ttf", makeFifo, ""},
        {"font a folder", place::data, "bumpitup.ttf", makeFolder, ""},
        {"font a link to a zero device", place::data, "bumpitup.ttf", makeLinkToZeroDevice, ""},
        {"music track a FIFO", place::data, "music/music0.dat", makeFifo, ""},
        {"music track a link to a zero device", place::data, "music/music1.dat", makeLinkToZeroDevice, ""},
        {"effect a FIFO", place::data, "sounds/die.ogg", makeFifo, ""},
        {"effect a link to a device", place::data, "sounds/menuselect.ogg", makeLinkToOwnDevice, ""},
    };
}

// A working folder below the temporary one whose data/ holds links to the
// real font and sounds, so that a case can put something else in the place of
// one of them. Empty when it cannot be made.
std::string layOutData(const TempDataHome& home) {
    const std::string runDir = home.root + "/run";
    const std::string source = std::string(ZV_SOURCE_DIR) + "/data";
    bool made = ::mkdir(home.folder().c_str(), 0777) == 0;
    for (const char* folder : {"", "/data", "/data/music", "/data/sounds"})
        made = made && ::mkdir((runDir + folder).c_str(), 0777) == 0;
    made = made && ::symlink((source + "/bumpitup.ttf").c_str(), (runDir + "/data/bumpitup.ttf").c_str()) == 0;
    for (const char* folder : {"/music", "/sounds"}) {
        DIR* listing = ::opendir((source + folder).c_str());
        if (listing == nullptr) return std::string();
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            made = made && ::symlink((source + folder + "/" + name).c_str(),
                                     (runDir + "/data" + folder + "/" + name).c_str()) == 0;
        }
        ::closedir(listing);
    }
    return made ? runDir : std::string();
}

// The game binary run in a working folder, its output in a log.
class gameprocess {
public:
    gameprocess() = default;
    gameprocess(const gameprocess&) = delete;
    gameprocess& operator=(const gameprocess&) = delete;
    ~gameprocess() { stop(); }

    // Without root when asked, which then owns the whole temporary folder and
    // may reach the display.
    bool start(const TempDataHome& home, const std::string& runDir, bool asNobody) {
        logPath = home.root + "/game.log";
        std::vector<std::string> env = {"XDG_DATA_HOME=" + home.root, "HOME=" + home.root + "/home",
                                        "ALSOFT_DRIVERS=null"};
        if (asNobody) {
            if (const char* authority = std::getenv("XAUTHORITY")) {
                const std::string copy = home.root + "/Xauthority";
                writeFileText(copy, readFileText(authority));
                env.push_back("XAUTHORITY=" + copy);
            }
            hostilefiles::handToNobody(home.root);
        }
        // Its memory is measured.
        env.push_back(sanitizerSettingForMeasuring());
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "XDG_DATA_HOME" && name != "HOME" && name != "ALSOFT_DRIVERS" && name != "ALSOFT_CONF" &&
                name != "ASAN_OPTIONS" && !(asNobody && name == "XAUTHORITY"))
                env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(ZV_GAME_BINARY), nullptr};
        std::fflush(nullptr);
        pid = ::fork();
        if (pid == 0) {
            const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            const int none = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (log < 0 || none < 0 || ::dup2(log, 1) < 0 || ::dup2(log, 2) < 0 || ::dup2(none, 0) < 0) ::_exit(120);
            if (::chdir(runDir.c_str()) != 0) ::_exit(121);
            if (asNobody && !hostilefiles::dropRoot()) ::_exit(122);
            ::execve(ZV_GAME_BINARY, argv, envp.data());
            ::_exit(123);
        }
        return pid > 0;
    }

    bool running() { return stillRunning(pid, ending); }

    // Waits until the window has its size, which the main loop reports after
    // start-up has loaded the save files, the sounds and the fonts.
    bool waitForWindow(int seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end && running()) {
            if (log().find("windowResized(768, 480)") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    long residentKb() const {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
        }
        return -1;
    }

    void stop() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    std::string log() const { return readFileText(logPath).substr(0, 4000); }

    // What a failed check shows: whether the game still runs or how it ended
    // (its exit status or signal), then the start of its log.
    std::string report() { return childState(pid, ending) + "\n" + log(); }

private:
    pid_t pid = -1;
    std::string ending;  // how the game ended, once it has
    std::string logPath;
};

// One case laid out in a temporary folder of its own, and its game.
struct casestart {
    explicit casestart(const hostilecase& c) : c(c) {}
    const hostilecase& c;
    TempDataHome home;
    std::string path;
    mode_t type = 0;
    bool link = false;
    gameprocess game;
};

// Lays out the case and starts its game; false (with a line saying why) when
// this test may not make what the case needs here.
bool layOutAndStart(casestart& run) {
    const std::string runDir = layOutData(run.home);
    EXPECT_FALSE(runDir.empty());
    if (runDir.empty()) return false;
    const hostilecase& c = run.c;
    run.path = c.folder == place::saves ? run.home.file(c.name) : runDir + "/data/" + c.name;
    if (c.folder == place::data) {
        EXPECT_EQ(::unlink(run.path.c_str()), 0);
    }
    if (!hostilefiles::placement{c.what, c.make}.makeAt(run.path)) return false;
    run.type = hostilefiles::typeAt(run.path);
    run.link = hostilefiles::isLink(run.path);
    const bool started = run.game.start(run.home, runDir, c.asNobody);
    EXPECT_TRUE(started);
    return started;
}

void expectBytesKept(const casestart& run) {
    const hostilecase& c = run.c;
    if (c.asNobody) {
        EXPECT_EQ(::chmod(run.path.c_str(), 0600), 0);
    }
    EXPECT_EQ(hostilefiles::isLink(run.path), run.link);
    if (c.bytes.empty()) {
        EXPECT_EQ(hostilefiles::typeAt(run.path), run.type) << "what stood there is still there";
    } else if (c.refused) {
        EXPECT_TRUE(readFileText(run.path + ".refused") == c.bytes) << "the refused bytes are kept";
        EXPECT_EQ(readFileText(run.path).rfind("<VARIABLES>\n    <besttime0>0</besttime0>", 0), 0u);
    } else {
        EXPECT_EQ(readFileText(run.path), c.bytes);
    }
}

TEST(HostileFiles, TheGameComesUpRunsOnStaysSmallAndKeepsEveryFilesBytes) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
    ASSERT_EQ(::access(ZV_GAME_BINARY, X_OK), 0) << ZV_GAME_BINARY;
    // A few games at a time: each start is short, but there are many.
    constexpr std::size_t gamesAtOnce = 4;
    const std::vector<hostilecase> cases = hostileCases();
    for (std::size_t first = 0; first < cases.size(); first += gamesAtOnce) {
        std::vector<std::unique_ptr<casestart>> batch;
        for (std::size_t i = first; i < std::min(cases.size(), first + gamesAtOnce); ++i) {
            auto run = std::make_unique<casestart>(cases[i]);
            if (layOutAndStart(*run)) batch.push_back(std::move(run));
        }
        for (auto& run : batch) {
            SCOPED_TRACE(run->c.what);
            EXPECT_TRUE(run->game.waitForWindow(60)) << run->game.report();
        }
        // They keep running, and small.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (auto& run : batch) {
            SCOPED_TRACE(run->c.what);
            EXPECT_TRUE(run->game.running()) << run->game.report();
            const long resident = run->game.residentKb();
            EXPECT_GT(resident, 0);
            EXPECT_LT(resident, maxResidentKb);
            run->game.stop();
            expectBytesKept(*run);
        }
    }
}

// Played on an X server of its own, where its keys reach no other window.
// Every step waits for the screen to show what its key did. A busy machine can
// make the run meet the walls before its Escape has come: that run is said so
// and played again.
class RecordsPastTheLimit : public desktopgametest {
protected:
    void SetUp() override { prepare(ZV_GAME_BINARY, "hostile-files"); }

    // Starts the game and waits for its title: start-up has read the save
    // files by then, and keys sent before the first steps are lost.
    void start(const std::string& shotName) {
        launch(ZV_GAME_BINARY);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(waitForScreen(shotName, titleShown)) << "the title never showed; " << gameReport();
    }

    void stop() {
        ASSERT_GT(game, 0) << gameReport();
        ::kill(game, SIGKILL);
        ::waitpid(game, nullptr, 0);
        game = -1;
        XCloseDisplay(xdisplay);
        xdisplay = nullptr;
    }
};

// 120,000 unknown empty elements (480 KB, read fine) were rewritten indented
// at 1.2 MB by the run's save; the next start refused that file, moved it
// aside and began again from no best time at all.
TEST_F(RecordsPastTheLimit, ARunAndARestartKeepTheBestTime) {
    ASSERT_EQ(::mkdir(home.folder().c_str(), 0777), 0);
    writeFileText(home.file("settings.dat"), "<SETTINGS>\n    <username>TESTER</username>\n</SETTINGS>\n");
    const std::string records =
        "<VARIABLES>\n    <tutorialflag>1</tutorialflag>\n" + repeated("<a/>", 120000) + "</VARIABLES>\n";
    writeFileText(home.file("zarvort.dat"), records);
    start("00-title");
    if (HasFatalFailure()) return;

    // The title's first item opens the ring, whose first entry starts the first
    // level; Escape ends the run, and its time is the first best time, saved
    // as the run ends, before the game-over view slides in.
    ASSERT_TRUE(pressUntilScreen("space", "01-ring", ringShown)) << gameReport();
    playARunEndedByEscape("02-run", "03-game-over");
    if (HasFatalFailure()) return;
    const std::string saved = readFileText(home.file("zarvort.dat"));
    ASSERT_TRUE(saved != records) << "the run saved no records; " << gameReport();
    EXPECT_LE(saved.size(), 1u << 20);
    const std::size_t best = saved.find("<besttime0>");
    ASSERT_NE(best, std::string::npos) << saved.substr(0, 300);
    const int bestTime = std::atoi(saved.c_str() + best + std::strlen("<besttime0>"));
    EXPECT_GT(bestTime, 0);
    EXPECT_TRUE(readFileText(home.file("zarvort.dat.refused")) == records) << "the file as it was read";
    const std::string firstLog = readFileText(logPath);
    EXPECT_EQ(hostilefiles::linesHolding(firstLog, home.file("zarvort.dat")), 1) << firstLog;
    stop();

    // The next start reads the file as the run left it.
    start("04-title-again");
    if (HasFatalFailure()) return;
    const std::string secondLog = readFileText(logPath);
    EXPECT_EQ(hostilefiles::linesHolding(secondLog, "zarvort.dat"), 0) << secondLog;
    EXPECT_TRUE(readFileText(home.file("zarvort.dat")) == saved) << "the file as the run left it";
    EXPECT_TRUE(readFileText(home.file("zarvort.dat.refused")) == records) << "the file as it was read";
    stop();
}

}  // namespace
