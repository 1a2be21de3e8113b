#pragma once

#include <cstddef>
#include <string>

namespace save {

// The per-user folder of the save files: $XDG_DATA_HOME/ZarviVortane, else
// $HOME/.local/share/ZarviVortane, else ./data. The environment is read afresh
// on every call and the folder (with its parents) is created when missing,
// except ./data. False, with a log line, when no usable folder can be formed
// (a path too long for the system); `folder` is then left empty.
bool getDataFolder(std::string& folder);

// The full path of one save file ("/settings.dat" and the like) in the data
// folder; empty when the folder is unusable.
std::string saveFilePath(const std::string& fileName);

// Removes what saves killed between writing their temporary file and renaming
// it left in the folder: regular files named "<name><marker><process id>" for
// one of the given file names ("/settings.dat" and the like) whose process no
// longer runs. Links and anything else are left alone. Returns how many were
// removed.
int removeStaleTemporaries(const std::string& folder, const char* const fileNames[], std::size_t fileCount);

}  // namespace save
