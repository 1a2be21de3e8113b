#include "save/datafolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <sys/types.h>

#include "toolkit/ofLog.h"

namespace {

// Paths handed to the system may hold at most this many bytes, terminator
// included; the folder must leave room for the longest file name.
constexpr size_t systemPathLimit = 4096;
constexpr size_t longestFileName = sizeof("/settings.dat") - 1;

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset: it would put the folder at the root.
    return (value != nullptr && value[0] != '\0') ? value : nullptr;
}

// The fallback notices go straight to standard error, once per process.
void printFallbackNotice(const char* first, const char* second) {
    static std::once_flag noticeGiven;
    std::call_once(noticeGiven, [&] { std::fprintf(stderr, "%s\n%s\n", first, second); });
}

// Creates the folder and any missing parents; an existing folder is fine.
void createFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        std::string prefix = slash == std::string::npos ? folder : folder.substr(0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            // The save that needs the folder reports the failure.
            return;
        }
        if (slash == std::string::npos) return;
    }
}

}  // namespace

bool getDataFolder(std::string& folder) {
    folder.clear();
    std::string candidate;
    bool create = true;
    if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME")) {
        candidate = std::string(xdg) + "/ZarviVortane";
    } else if (const char* home = nonEmptyEnv("HOME")) {
        printFallbackNotice("Couldn't find XDG_DATA_HOME.", "Fall back to hardcoded ~/.local/share/ZarviVortane/.");
        candidate = std::string(home) + "/.local/share/ZarviVortane";
    } else {
        printFallbackNotice("Couldn't find XDG_DATA_HOME or HOME.", "Fall back to ./data/");
        candidate = "./data";
        create = false;
    }
    if (candidate.size() + longestFileName + 1 > systemPathLimit) {
        ofLog(OF_LOG_ERROR, "data folder path is too long (" + std::to_string(candidate.size()) +
                                " bytes); nothing will be loaded or saved");
        return false;
    }
    if (create) createFolders(candidate);
    folder = candidate;
    return true;
}

std::string saveFilePath(const std::string& fileName) {
    std::string folder;
    if (!getDataFolder(folder)) return std::string();
    return folder + fileName;
}
