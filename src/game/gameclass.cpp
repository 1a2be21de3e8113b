#include "game/gameclass.h"

#include <algorithm>
#include <cmath>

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

    resetArcadeTable(*this);
    fillTestersList(*this);
    viewDistance = baseViewDistance;

    loadSaveFilesAtStartup(*this);

    // A game started with arcade mode on sets the stored records aside again;
    // nothing is saved here.
    if (arcadeMode) enterArcadeMode(*this);

    // A player who never gave a name starts on the name entry.
    menuScreen = scoreClient.userName == "PLAYER" ? 9 : 0;
}

gameclass::~gameclass() = default;

int checkedSlot(int slot) { return std::clamp(slot, 0, levelSlotCount - 1); }

int levelSlot(const gameclass& game) {
    const int level = std::clamp(game.levelState, 0, 2);
    return checkedSlot(level + (game.hyperMode ? 3 : 0));
}
