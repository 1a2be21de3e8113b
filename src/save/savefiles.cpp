#include "save/savefiles.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "game/gameclass.h"
#include "game/vocabulary.h"
#include "save/datafolder.h"
#include "save/nametext.h"
#include "save/records.h"
#include "toolkit/ofLog.h"

namespace save {

namespace {

const char* const settingsFileName = "/settings.dat";
const char* const recordsFileName = "/zarvort.dat";
const char* const scoresFileName = "/scores.dat";
const char* const saveFileNames[] = {settingsFileName, recordsFileName, scoresFileName};

// The joypad keys in the order the settings file holds them, after the eight
// other settings, with the binding each one stores and its default.
struct joypadKey {
    const char* key;
    int control;
    const char* defaultCode;
};
const joypadKey joypadKeys[joypadCodeCount] = {
    {"SETTINGS:left", joyLeft, "b4"},       {"SETTINGS:right", joyRight, "b5"},
    {"SETTINGS:confirm", joyConfirm, "b0"}, {"SETTINGS:back", joyBack, "b1"},
    {"SETTINGS:scores", joyScores, "b6"},   {"SETTINGS:up", joyUp, "p0"},
    {"SETTINGS:down", joyDown, "p1"},
};

const char* const defaultUserName = "PLAYER";
const int defaultFullscreen = 0;
const int defaultSoundEnabled = 1;
const int defaultVsync = 1;
const int defaultVcrash = 1;
const int defaultArcadeMode = 0;
const int defaultUseJoypad = 1;
const int defaultProfile = 0;

std::string indexedKey(const char* prefix, int index) { return prefix + std::to_string(index); }

// A number as the code that reads it takes it. A file edited by hand may hold
// anything; a value outside what the game writes is read as what its readers
// make of it, so that the next save writes what the game did with it (a vsync
// of 5 leaves vertical sync off: only 1 switches it on) and no count or
// comparison meets a value the game never makes.
using readrule = int (*)(int stored);
// Fullscreen, vsync, arcade mode, the unlocks and finishes.
int onlyOneIsOn(int stored) { return stored == 1 ? 1 : 0; }
// Sound, joypad use, the joypad profile (custom), the tutorial finished.
int onlyZeroIsOff(int stored) { return stored == 0 ? 0 : 1; }
// The vertical-sync guard: 1 tries vertical sync at the next start, 0 applies
// the setting; any other value is left by a start that never came back from
// trying, and leaves vertical sync alone as 2 does.
int vsyncGuard(int stored) { return stored == 0 || stored == 1 ? stored : 2; }
// Best times and arcade times, in steps.
int nonNegativeSteps(int stored) { return std::max(stored, 0); }

// Reads the numbers of one file, each by its rule; every value read as another
// is named in one log line for the file.
class numberreader {
public:
    numberreader(const ofxXmlSettings& doc, const char* fileName) : doc(doc), fileName(fileName) {}
    numberreader(const numberreader&) = delete;
    numberreader& operator=(const numberreader&) = delete;
    int read(const std::string& key, int defaultValue, readrule rule) {
        const int stored = doc.getValue(key, defaultValue);
        const int value = rule(stored);
        if (value != stored) {
            changed += (changed.empty() ? "" : ", ") + key + " " + std::to_string(stored) + " as " +
                       std::to_string(value);
        }
        return value;
    }

    // The one line for the file, when any value was read as another.
    void report() const {
        if (!changed.empty()) {
            ofLog(OF_LOG_WARNING, std::string("values outside what the game writes in ") + (fileName + 1) +
                                      ", read as what they mean: " + changed);
        }
    }

private:
    const ofxXmlSettings& doc;
    const char* fileName;
    std::string changed;
};

// A name read from a file, kept to what its name entry can write: a name of
// megabytes would otherwise be measured on every display, and written back
// into every save. Whether any name was cut is told once per file read.
std::string fittedName(const std::string& stored, int maxBytes, bool& cut) {
    if (stored.size() <= static_cast<std::size_t>(maxBytes)) return stored;
    cut = true;
    return cutToWholeCharacters(stored, static_cast<std::size_t>(maxBytes));
}

void reportCutNames(bool cut, const char* what, int maxBytes) {
    if (cut) {
        ofLog(OF_LOG_WARNING, std::string(what) + " longer than " + std::to_string(maxBytes) +
                                  " bytes in the save file; only the start is used");
    }
}

bool loadDoc(ofxXmlSettings& doc, const char* fileName) {
    const std::string path = saveFilePath(fileName);
    return !path.empty() && doc.loadFile(path);
}

bool saveDoc(ofxXmlSettings& doc, const char* fileName) {
    const std::string path = saveFilePath(fileName);
    return !path.empty() && doc.saveFile(path);
}

// Writes the settings keys in file order with the given values.
void writeSettingsKeys(ofxXmlSettings& doc, int fullscreen, int soundEnabled, int vsync, int vcrash,
                       int arcadeMode, const std::string& userName, int useJoypad, int profile,
                       const std::string codes[joypadCodeCount]) {
    doc.setValue("SETTINGS:fullscreen", fullscreen);
    doc.setValue("SETTINGS:soundenabled", soundEnabled);
    doc.setValue("SETTINGS:vsync", vsync);
    doc.setValue("SETTINGS:vcrash", vcrash);
    doc.setValue("SETTINGS:arcademode", arcadeMode);
    doc.setValue("SETTINGS:username", userName);
    doc.setValue("SETTINGS:usejoypad", useJoypad);
    doc.setValue("SETTINGS:profile", profile);
    for (int i = 0; i < joypadCodeCount; ++i) doc.setValue(joypadKeys[i].key, codes[joypadKeys[i].control]);
}

void writeRecordsKeys(ofxXmlSettings& doc, const std::array<int, levelSlotCount>& bestTimes,
                      const std::array<int, 3>& unlockedHyper, const std::array<int, 3>& finishedHyper,
                      int tutorialFlag) {
    for (int s = 0; s < levelSlotCount; ++s) doc.setValue(indexedKey("VARIABLES:besttime", s), bestTimes[s]);
    for (int i = 0; i < 3; ++i) doc.setValue(indexedKey("VARIABLES:unlockedhyper", i), unlockedHyper[i]);
    for (int i = 0; i < 3; ++i) doc.setValue(indexedKey("VARIABLES:finishedhyper", i), finishedHyper[i]);
    doc.setValue("VARIABLES:tutorialflag", tutorialFlag);
}

void writeScoresKeys(gameclass& game) {
    ofxXmlSettings& doc = game.scoresDoc;
    for (int s = 0; s < levelSlotCount; ++s) {
        for (int k = 0; k < arcadeRowsPerSlot; ++k) {
            const int row = arcadeRow(s, k);
            doc.setValue(indexedKey("S:n", row), game.arcadeNames[row]);
        }
        for (int k = 0; k < arcadeRowsPerSlot; ++k) {
            const int row = arcadeRow(s, k);
            doc.setValue(indexedKey("S:s", row), game.arcadeTimes[row]);
        }
    }
    for (int s = 0; s < levelSlotCount; ++s) doc.setValue(indexedKey("S:b", s), game.arcadeBest[s]);
}

}  // namespace

bool loadRecordsFile(gameclass& game) { return loadDoc(game.recordsDoc, recordsFileName); }
bool saveRecordsFile(gameclass& game) { return saveDoc(game.recordsDoc, recordsFileName); }
bool loadSettingsFile(gameclass& game) { return loadDoc(game.settingsDoc, settingsFileName); }
bool saveSettingsFile(gameclass& game) { return saveDoc(game.settingsDoc, settingsFileName); }
bool loadScoresFile(gameclass& game) { return loadDoc(game.scoresDoc, scoresFileName); }
bool saveScoresFile(gameclass& game) { return saveDoc(game.scoresDoc, scoresFileName); }

void saveSettings(gameclass& game) {
    std::string codes[joypadCodeCount];
    for (int i = 0; i < joypadCodeCount; ++i) codes[i] = game.joypadCodes[i];
    writeSettingsKeys(game.settingsDoc, game.fullscreen ? 1 : 0, game.soundEnabled, game.vsyncSetting,
                      game.vcrashGuard, game.arcadeMode ? 1 : 0, game.scoreClient.userName,
                      game.useJoypad ? 1 : 0, game.joypadProfile, codes);
    saveSettingsFile(game);
}

void readSettings(gameclass& game) {
    const ofxXmlSettings& doc = game.settingsDoc;
    numberreader numbers(doc, settingsFileName);
    game.fullscreen = static_cast<uint8_t>(numbers.read("SETTINGS:fullscreen", defaultFullscreen, onlyOneIsOn));
    game.soundEnabled = numbers.read("SETTINGS:soundenabled", defaultSoundEnabled, onlyZeroIsOff);
    game.vsyncSetting = numbers.read("SETTINGS:vsync", defaultVsync, onlyOneIsOn);
    game.vcrashGuard = numbers.read("SETTINGS:vcrash", defaultVcrash, vsyncGuard);
    game.arcadeMode = static_cast<uint8_t>(numbers.read("SETTINGS:arcademode", defaultArcadeMode, onlyOneIsOn));
    bool cut = false;
    game.scoreClient.userName =
        fittedName(doc.getValue("SETTINGS:username", std::string(defaultUserName)), maxUserNameLength, cut);
    reportCutNames(cut, "user name", maxUserNameLength);
    game.useJoypad = static_cast<uint8_t>(numbers.read("SETTINGS:usejoypad", defaultUseJoypad, onlyZeroIsOff));
    game.joypadProfile = numbers.read("SETTINGS:profile", defaultProfile, onlyZeroIsOff);
    cut = false;
    for (const joypadKey& entry : joypadKeys) {
        game.joypadCodes[entry.control] =
            fittedName(doc.getValue(entry.key, std::string(entry.defaultCode)), maxJoypadCodeLength, cut);
    }
    reportCutNames(cut, "joypad code", maxJoypadCodeLength);
    numbers.report();
}

void readRecords(gameclass& game) {
    numberreader numbers(game.recordsDoc, recordsFileName);
    for (int s = 0; s < levelSlotCount; ++s) {
        game.bestTimes[s] = numbers.read(indexedKey("VARIABLES:besttime", s), 0, nonNegativeSteps);
    }
    for (int i = 0; i < 3; ++i) {
        game.unlockedHyper[i] = numbers.read(indexedKey("VARIABLES:unlockedhyper", i), 0, onlyOneIsOn);
    }
    for (int i = 0; i < 3; ++i) {
        game.finishedHyper[i] = numbers.read(indexedKey("VARIABLES:finishedhyper", i), 0, onlyOneIsOn);
    }
    game.tutorialFlag = numbers.read("VARIABLES:tutorialflag", 0, onlyZeroIsOff);
    numbers.report();
}

void saveRecords(gameclass& game) {
    // In arcade mode the records stay as they are on disk; the run's results
    // belong to the arcade tables.
    if (game.arcadeMode) {
        saveScores(game);
        return;
    }
    writeRecordsKeys(game.recordsDoc, game.bestTimes, game.unlockedHyper, game.finishedHyper, game.tutorialFlag);
    saveRecordsFile(game);
}

void saveScores(gameclass& game) {
    writeScoresKeys(game);
    saveScoresFile(game);
}

void loadScores(gameclass& game) {
    const ofxXmlSettings& doc = game.scoresDoc;
    numberreader numbers(doc, scoresFileName);
    bool cut = false;
    for (int row = 0; row < arcadeRowCount; ++row) {
        const int k = row % arcadeRowsPerSlot;
        const std::string stored = doc.getValue(indexedKey("S:n", row), std::string(arcadeDefaultNames[k]));
        game.arcadeNames[row] = fittedName(stored, maxArcadeNameLength, cut);
        game.arcadeTimes[row] = numbers.read(indexedKey("S:s", row), arcadeDefaultTimes[k], nonNegativeSteps);
    }
    reportCutNames(cut, "arcade table name", maxArcadeNameLength);
    for (int s = 0; s < levelSlotCount; ++s) game.arcadeBest[s] = numbers.read(indexedKey("S:b", s), 0, nonNegativeSteps);
    numbers.report();
}

void loadSaveFilesAtStartup(gameclass& game) {
    std::string folder;
    if (getDataFolder(folder)) removeStaleTemporaries(folder, saveFileNames, std::size(saveFileNames));

    if (!loadRecordsFile(game)) {
        writeRecordsKeys(game.recordsDoc, {}, {}, {}, 0);
        saveRecordsFile(game);
    }
    readRecords(game);

    if (!loadSettingsFile(game)) {
        std::string codes[joypadCodeCount];
        for (const joypadKey& entry : joypadKeys) codes[entry.control] = entry.defaultCode;
        writeSettingsKeys(game.settingsDoc, defaultFullscreen, defaultSoundEnabled, defaultVsync, defaultVcrash,
                          defaultArcadeMode, defaultUserName, defaultUseJoypad, defaultProfile, codes);
        saveSettingsFile(game);
    }
    readSettings(game);
    parseJoypadCodes(game, 0);

    if (!loadScoresFile(game)) {
        writeScoresKeys(game);
        saveScoresFile(game);
    }
    loadScores(game);
}

}  // namespace save
