#include "audio/beattable.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/pulsetables.h"
#include "audio/soundclass.h"
#include "toolkit/ofUtils.h"

namespace audio {

int beatIndexForMillis(int32_t positionMs) {
    // 64-bit so that no position overflows; the table ends at 500 s.
    const int64_t index = static_cast<int64_t>(positionMs) * 60 / 1000;
    return static_cast<int>(std::clamp<int64_t>(index, 0, beatTableSize - 1));
}

}  // namespace audio

void soundclass::loadBeatTable(int32_t track) {
    if (track == pulseTrack || track == 0) return;
    const char* text = audio::pulseTableText(track);
    if (text == nullptr) return;  // no table for this number
    pulseTrack = track;
    pulseTokens = ofSplitString(text, ",");

    const int used = std::min(audio::pulseTableValuesUsed(track), beatTableSize);
    const int pieces = static_cast<int>(pulseTokens.size());
    auto value = [&](int piece) { return piece >= 0 && piece < pieces ? ofToInt(pulseTokens[piece]) : 0; };

    if (track == 2) {
        // Table 2 is written on a 0 .. 100 scale; the pulse wants 0 .. 60.
        for (int i = 0; i < used; ++i) beatTable[i] = static_cast<int32_t>(value(i) * 0.6);
    } else if (track == 5) {
        // Track 5 plays table 3's music backwards, so its table is read from the
        // end. Each index pair goes to standard output as it is read.
        std::string pairs;
        pairs.reserve(static_cast<size_t>(used) * 12);
        for (int i = 0; i < used; ++i) {
            pairs += std::to_string(i);
            pairs += ": ";
            pairs += std::to_string(used - i);
            if (i >= 2) beatTable[i] = value(used - i);
        }
        std::fwrite(pairs.data(), 1, pairs.size(), stdout);
        std::fflush(stdout);
    } else {
        for (int i = 0; i < used; ++i) beatTable[i] = value(i);
    }
}
