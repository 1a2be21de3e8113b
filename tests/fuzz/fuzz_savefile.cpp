// The save files as the game reads them at start: the input becomes all three
// files of a private data folder; the start-up sequence loads each (or writes
// its defaults in its place) and reads its keys into the game object, as the
// game object's constructor does. No input's bytes may be lost: a file either
// loaded and stays as it was, or was refused and is kept beside it. Every
// number read lies within what the game itself writes. Then the game saves
// what it read, and those files must load again, no larger than a load reads,
// with every value as it was: a file the game wrote and cannot read back
// would cost the player everything in it at the next start. A save that left
// anything out keeps the file as it was beside it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include "fuzzsupport.h"
#include "game/gameclass.h"
#include "game/resets.h"
#include "save/records.h"
#include "save/savefiles.h"
#include "game/vocabulary.h"
#include "toolkit/ofFileRead.h"

namespace {

const char* const target = "fuzz_savefile";

// XDG_DATA_HOME for the whole run, in memory when /dev/shm is there; removed
// at exit.
class fuzzdatahome {
public:
    fuzzdatahome() {
        for (const char* pattern : {"/dev/shm/zv-fuzz-savefile-XXXXXX", "/tmp/zv-fuzz-savefile-XXXXXX"}) {
            std::string name = pattern;
            if (::mkdtemp(name.data()) != nullptr) {
                root = name;
                break;
            }
        }
        requireThat(!root.empty(), target, "no temporary folder");
        ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    }
    ~fuzzdatahome() {
        ::nftw(root.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
               FTW_DEPTH | FTW_PHYS);
    }
    fuzzdatahome(const fuzzdatahome&) = delete;
    fuzzdatahome& operator=(const fuzzdatahome&) = delete;

    std::string file(const std::string& name) const { return root + "/ZarviVortane/" + name; }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::string root;
};

// Every value the three files hold, as the game object holds it.
struct gamevalues {
    explicit gamevalues(const gameclass& game)
        : settings{game.fullscreen, game.soundEnabled, game.vsyncSetting, game.vcrashGuard,
                   game.arcadeMode, game.useJoypad,    game.joypadProfile},
          userName(game.scoreClient.userName),
          joypadCodes(game.joypadCodes),
          bestTimes(game.bestTimes),
          unlockedHyper(game.unlockedHyper),
          finishedHyper(game.finishedHyper),
          tutorialFlag(game.tutorialFlag),
          arcadeNames(game.arcadeNames),
          arcadeTimes(game.arcadeTimes),
          arcadeBest(game.arcadeBest) {}
    bool operator==(const gamevalues& other) const {
        return settings == other.settings && userName == other.userName && joypadCodes == other.joypadCodes &&
               bestTimes == other.bestTimes && unlockedHyper == other.unlockedHyper &&
               finishedHyper == other.finishedHyper && tutorialFlag == other.tutorialFlag &&
               arcadeNames == other.arcadeNames && arcadeTimes == other.arcadeTimes && arcadeBest == other.arcadeBest;
    }

    std::array<int, 7> settings;
    std::string userName;
    decltype(gameclass::joypadCodes) joypadCodes;
    decltype(gameclass::bestTimes) bestTimes;
    decltype(gameclass::unlockedHyper) unlockedHyper;
    decltype(gameclass::finishedHyper) finishedHyper;
    int tutorialFlag;
    decltype(gameclass::arcadeNames) arcadeNames;
    decltype(gameclass::arcadeTimes) arcadeTimes;
    decltype(gameclass::arcadeBest) arcadeBest;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzdatahome home;
    static const bool quiet = (silenceNotices(), true);
    (void)quiet;
    static gameclass game;  // built once: its start writes the default files
    static const char* const fileNames[] = {"settings.dat", "zarvort.dat", "scores.dat"};

    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* name : fileNames) {
        std::ofstream(home.file(name), std::ios::binary | std::ios::trunc) << text;
        ::unlink(home.file(std::string(name) + ".refused").c_str());
    }
    save::loadSaveFilesAtStartup(game);
    for (const char* name : fileNames) {
        requireThat(text.empty() || home.read(name) == text || home.read(std::string(name) + ".refused") == text,
                    target, "a file's bytes were neither kept in place nor set aside");
    }
    // The size a save checks is the size it writes (unless that is too large
    // to print here in good time).
    for (const ofxXmlSettings* doc : {&game.settingsDoc, &game.recordsDoc, &game.scoresDoc}) {
        const std::uint64_t size = doc->printedSize();
        requireThat(size > (std::uint64_t(4) << 20) || size == doc->toString().size(), target,
                    "a document's size worked out differs from its text");
    }
    if (game.arcadeMode) save::enterArcadeMode(game);

    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    bool inRange = within(game.soundEnabled, 0, 1) && within(game.vsyncSetting, 0, 1) &&
                   within(game.vcrashGuard, 0, 2) && within(game.joypadProfile, 0, 1) &&
                   within(game.tutorialFlag, 0, 1) && within(game::countHyperFlags(game), 0, 6);
    for (int best : game.bestTimes) inRange = inRange && best >= 0;
    for (int best : game.arcadeBest) inRange = inRange && best >= 0;
    for (int time : game.arcadeTimes) inRange = inRange && time >= 0;
    requireThat(inRange, target, "a number read lies outside what the game writes");

    const std::string& userName = game.scoreClient.userName;
    requireThat(userName.size() <= static_cast<std::size_t>(maxUserNameLength) && wholeCharacters(userName),
                target, "user name longer than the name entry writes, or cut inside a character");
    for (const std::string& name : game.arcadeNames) {
        requireThat(name.size() <= static_cast<std::size_t>(maxArcadeNameLength) && wholeCharacters(name),
                    target, "arcade name longer than the name entry writes, or cut inside a character");
    }

    for (const std::string& code : game.joypadCodes) {
        requireThat(code.size() <= static_cast<std::size_t>(save::maxJoypadCodeLength) && wholeCharacters(code),
                    target, "joypad code longer than kept, or cut inside a character");
    }

    const gamevalues read(game);
    save::saveSettings(game);
    save::saveRecords(game);
    save::saveScores(game);
    for (const char* name : fileNames) {
        requireThat(home.read(name).size() <= static_cast<std::size_t>(ofFileLimit(ofFileKind::saveFile)), target,
                    "a save wrote more than a load reads");
        // Whether refused by the load or kept by a save that left content out.
        const std::string aside = home.file(std::string(name) + ".refused");
        requireThat(::access(aside.c_str(), F_OK) != 0 || home.read(std::string(name) + ".refused") == text,
                    target, "a file kept aside does not hold the bytes read");
    }
    requireThat(save::loadSettingsFile(game) && save::loadRecordsFile(game) && save::loadScoresFile(game), target,
                "a file the game saved does not load again");
    save::readSettings(game);
    if (!game.arcadeMode) save::readRecords(game);  // in arcade mode the records file is not saved
    save::loadScores(game);
    requireThat(gamevalues(game) == read, target, "a value read back from a saved file differs");
    return 0;
}
