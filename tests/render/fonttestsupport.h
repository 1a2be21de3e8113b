#pragma once
// The font the text tests draw with: the game's own, or a system font when the
// data folder lacks it.
#include <cstdio>
#include <string>

inline std::string testFont() {
    const std::string game = std::string(ZV_SOURCE_DIR) + "/data/bumpitup.ttf";
    if (FILE* f = std::fopen(game.c_str(), "rb")) {
        std::fclose(f);
        return game;
    }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}
