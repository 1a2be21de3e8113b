#pragma once

#include <string>

// Leaderboard client placeholder: holds the player's name and sends nothing.
// The real client replaces this file.
class scoreclass {
public:
    std::string userName = "PLAYER";
    int requestState = 0;

    void init() {}
    void reportScore(int board, int timeInSteps) { (void)board; (void)timeInSteps; }
    void getleaderboard(int board) { (void)board; }
};
