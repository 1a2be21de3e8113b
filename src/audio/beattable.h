#pragma once
// The music pulse: one small value per sixtieth of a second of track position,
// parsed from the tables the program carries when a track starts.
#include <cstdint>

// Entries of the pulse table: 500 seconds of music at 60 values a second.
constexpr int beatTableSize = 30001;

namespace audio {

// Entry of the pulse table for a play position in milliseconds: position x 60 /
// 1000, truncated, held inside the table whatever the position (a negative or
// very long position gives the first or last entry).
int beatIndexForMillis(int32_t positionMs);

}  // namespace audio
