// The save files as the game reads them at start: the input becomes all three
// files of a private data folder; the start-up sequence loads each (or writes
// its defaults in its place) and reads its keys into the game object, as the
// game object's constructor does. No input's bytes may be lost: a file either
// loaded and stays as it was, or was refused and is kept beside it. Every
// number read lies within what the game itself writes. Then the game saves
// what it read, and those files must load again: a file the game wrote and
// cannot read back would cost the player everything in it at the next start.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <ftw.h>
#include <stdlib.h>

#include "fuzzsupport.h"
#include "game/gameclass.h"
#include "game/resets.h"
#include "save/records.h"
#include "save/savefiles.h"
#include "game/vocabulary.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzdatahome home;
    static const bool quiet = (silenceNotices(), true);
    (void)quiet;
    static gameclass game;  // built once: its start writes the default files

    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"settings.dat", "zarvort.dat", "scores.dat"}) {
        std::ofstream(home.file(name), std::ios::binary | std::ios::trunc) << text;
    }
    save::loadSaveFilesAtStartup(game);
    for (const char* name : {"settings.dat", "zarvort.dat", "scores.dat"}) {
        requireThat(text.empty() || home.read(name) == text || home.read(std::string(name) + ".refused") == text,
                    target, "a file's bytes were neither kept in place nor set aside");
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

    save::saveSettings(game);
    save::saveRecords(game);
    save::saveScores(game);
    requireThat(save::loadSettingsFile(game) && save::loadRecordsFile(game) && save::loadScoresFile(game), target,
                "a file the game saved does not load again");
    return 0;
}
