#include "save/datafolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "toolkit/ofLog.h"
#include "toolkit/ofxXmlSettings.h"

namespace save {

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

// The process id a temporary of `fileName` carries in its name, or 0 when
// `entry` is no such temporary.
pid_t temporaryOwner(const std::string& entry, const std::string& fileName) {
    const std::string prefix = fileName + ofxXmlSettings::temporaryMarker;
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string digits = entry.substr(prefix.size());
    if (digits.size() > 9 || digits[0] == '0') return 0;  // longer than any process id
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
    }
    return static_cast<pid_t>(std::stol(digits));
}

bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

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

int removeStaleTemporaries(const std::string& folder, const char* const fileNames[], std::size_t fileCount) {
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return 0;
    DIR* listing = ::fdopendir(folderFd);
    if (listing == nullptr) {
        ::close(folderFd);
        return 0;
    }
    int removed = 0;
    while (const struct dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        for (std::size_t i = 0; i < fileCount; ++i) {
            const char* fileName = fileNames[i][0] == '/' ? fileNames[i] + 1 : fileNames[i];
            const pid_t owner = temporaryOwner(name, fileName);
            if (owner == 0 || owner == ::getpid() || processRuns(owner)) continue;
            // Only our own plain files: a link is never followed or removed.
            struct stat status {};
            if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) {
                continue;
            }
            if (::unlinkat(folderFd, name.c_str(), 0) == 0) {
                ofLog(OF_LOG_NOTICE, "removed " + name + ", left by a save that did not finish");
                ++removed;
            }
        }
    }
    ::closedir(listing);  // closes folderFd too
    return removed;
}

}  // namespace save
