#include "game/gameclass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "save/records.h"
#include "save/savefiles.h"

gameclass::gameclass() {
    // Sine and cosine of every whole degree.
    for (int d = 0; d < 360; ++d) {
        const double radians = 2.0 * d * M_PI / 360.0;
        sincosTables.sine[d] = std::sin(radians);
        sincosTables.cosine[d] = std::cos(radians);
    }

    // The leaderboard client starts its worker before the save files are read.
    scoreClient.init();

    save::resetArcadeTable(*this);
    game::fillTestersList(*this);
    viewDistance = baseViewDistance;

    save::loadSaveFilesAtStartup(*this);

    // A game started with arcade mode on sets the stored records aside again;
    // nothing is saved here.
    if (arcadeMode) save::enterArcadeMode(*this);

    // A player who never gave a name starts on the name entry.
    menuScreen = scoreClient.userName == "PLAYER" ? menuscreen::nameEntry : menuscreen::title;
}

gameclass::~gameclass() = default;

namespace game {

int checkedSlot(int slot) { return std::clamp(slot, 0, levelSlotCount - 1); }

int levelSlot(const gameclass& game) {
    const int level = std::clamp<int>(game.levelState, levelstate::firstLevel, levelstate::thirdLevel);
    return checkedSlot(level + (game.hyperMode ? levelCount : 0));
}

int getBestTime(const gameclass& game) { return game.bestTimes[static_cast<std::size_t>(levelSlot(game))]; }

void setBestTime(gameclass& game, int value) { game.bestTimes[static_cast<std::size_t>(levelSlot(game))] = value; }

bool playingLevel(const gameclass& game) { return isLevel(game.levelState); }

bool runLive(const gameclass& game) { return playingLevel(game) && game.gameOverCounter == 0; }

bool menuViewShowing(const gameclass& game) { return game.gameOverCounter >= 2 && game.zoom >= menuEntryZoom; }

bool menuViewSettled(const gameclass& game) { return game.zoom == menuZoom; }

}  // namespace game
