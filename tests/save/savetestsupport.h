#pragma once
// A private data folder for save-file tests: XDG_DATA_HOME points at a fresh
// temporary folder for the test's lifetime, and HOME at another one, so no
// test can touch the real user folder.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <ftw.h>
#include <unistd.h>

class TempDataHome {
public:
    TempDataHome() {
        char pattern[] = "/tmp/zv-savetest-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        root = made != nullptr ? made : "";
        rememberEnv("XDG_DATA_HOME", savedXdg, hadXdg);
        rememberEnv("HOME", savedHome, hadHome);
        ::setenv("XDG_DATA_HOME", root.c_str(), 1);
        ::setenv("HOME", (root + "/home").c_str(), 1);
    }
    ~TempDataHome() {
        restoreEnv("XDG_DATA_HOME", savedXdg, hadXdg);
        restoreEnv("HOME", savedHome, hadHome);
        if (!root.empty()) {
            ::nftw(root.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); },
                   16, FTW_DEPTH | FTW_PHYS);
        }
    }
    TempDataHome(const TempDataHome&) = delete;
    TempDataHome& operator=(const TempDataHome&) = delete;

    // The game's folder inside the temporary XDG_DATA_HOME.
    std::string folder() const { return root + "/ZarviVortane"; }
    std::string file(const std::string& name) const { return folder() + "/" + name; }

    std::string root;

private:
    static void rememberEnv(const char* name, std::string& value, bool& had) {
        const char* v = std::getenv(name);
        had = v != nullptr;
        if (had) value = v;
    }
    static void restoreEnv(const char* name, const std::string& value, bool had) {
        if (had) ::setenv(name, value.c_str(), 1);
        else ::unsetenv(name);
    }
    std::string savedXdg, savedHome;
    bool hadXdg = false, hadHome = false;
};

inline std::string readFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The names in a folder, without "." and "..".
inline std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const struct dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(listing);
    }
    return names;
}

// Whether a save's temporary file ("<file>.tmp-<pid>") lies in the folder.
inline bool holdsTemporaryFiles(const std::string& folder) {
    for (const std::string& name : folderEntries(folder)) {
        if (name.find(".tmp-") != std::string::npos) return true;
    }
    return false;
}
