#pragma once
// Shared by the fuzz targets of the save files and the leaderboard answers.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "save/nametext.h"

// Ends the run with a message when a property of the game does not hold, so
// the fuzzer keeps the input that broke it.
inline void requireThat(bool condition, const char* target, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", target, what);
        std::abort();
    }
}

// Whether the text is made of whole UTF-8 characters only.
inline bool wholeCharacters(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = save::utf8CharacterLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// The game logs every load and answer on standard output; millions of runs
// need none of it. Errors still reach standard error.
inline void silenceNotices() { (void)std::freopen("/dev/null", "w", stdout); }
