#pragma once

class gameclass;

namespace save {

// A joypad code is a kind letter and a number; what is read of a longer one.
constexpr int maxJoypadCodeLength = 16;

// The three save files in the data folder, each loaded into and saved from its
// own document of the game object. Loads return true when the file was read and
// parsed; a failed save keeps the previous file and is logged. What a load does
// with a file it cannot use (left alone, or kept aside as "<file>.refused") is
// the document's (ofxXmlSettings::loadFile).
bool loadRecordsFile(gameclass& game);
bool saveRecordsFile(gameclass& game);
bool loadSettingsFile(gameclass& game);
bool saveSettingsFile(gameclass& game);
bool loadScoresFile(gameclass& game);
bool saveScoresFile(gameclass& game);

// Fields <-> documents. A number outside what the game writes is read as what
// its readers make of it (a flag that only 1 switches on is off at 5), with one
// log line per file read. Saves never write a file larger than a load reads
// (ofxXmlSettings::saveFile).
void saveSettings(gameclass& game);   // the fifteen settings keys, then the file
void readSettings(gameclass& game);   // the fifteen settings keys into the fields
void readRecords(gameclass& game);    // the thirteen records keys into the fields
void saveRecords(gameclass& game);    // the records file, or the scores file in arcade mode
void saveScores(gameclass& game);     // the 66 scores keys, then the file
void loadScores(gameclass& game);     // the 66 scores keys into the arcade table

// Start-up: each file is loaded, or its defaults are written into its document
// and saved (a file that could not be read is not saved over), and read into
// the fields; the joypad codes are parsed.
void loadSaveFilesAtStartup(gameclass& game);

}  // namespace save
