// The leaderboard service the game's client talks to: the build settings, kept
// in this file alone so that no other source sees the credentials.
//
// The game-with-a-test-service build of tests/ compiles this file once more with
// ZV_LEADERBOARD_ADDRESS_VARIABLE set, so that a test can point the real game at
// a server of its own on 127.0.0.1. The game itself never reads an address from
// its environment.
#include <cstdlib>
#include <string>

#include "save/scoreclass.h"

#ifndef ZV_LEADERBOARD_URL
#define ZV_LEADERBOARD_URL ""
#endif
#ifndef ZV_LEADERBOARD_API_KEY
#define ZV_LEADERBOARD_API_KEY ""
#endif
#ifndef ZV_LEADERBOARD_GAME_ID
#define ZV_LEADERBOARD_GAME_ID ""
#endif

namespace {

std::string configuredAddress() {
#ifdef ZV_LEADERBOARD_ADDRESS_VARIABLE
    const char* address = std::getenv(ZV_LEADERBOARD_ADDRESS_VARIABLE);
    return address ? address : "";
#else
    return ZV_LEADERBOARD_URL;
#endif
}

}  // namespace

scoreclass::scoreclass() : scoreclass(configuredAddress(), ZV_LEADERBOARD_API_KEY, ZV_LEADERBOARD_GAME_ID) {}
