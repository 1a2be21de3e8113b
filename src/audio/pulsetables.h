#pragma once

// The pulse tables the centre polygon throbs to. Music tracks 1 to 5 each have
// one whole number per sixtieth of a second of track position, kept in the
// program as decimal text: consecutive values joined by ", " and nothing else.
// The sound manager parses the playing track's text into its beat table.
//
// pulsetables.cpp is written by tools/assets/make_assets.py, which derives the
// tables from the music it synthesises; regenerate rather than edit by hand.

namespace audio {

// Track number under which the spare table is kept; it also serves every
// track number above this one.
constexpr int spareTableTrack = 6;

// The pulse table text of a music track: tracks 1 to 5 have their own, any
// track from spareTableTrack up shares the spare table, and track 0 (the title
// music) and negative numbers have none (nullptr).
const char* pulseTableText(int track);

// How many beat-table entries a track's table fills: the number of values in
// its text, except for track 5, whose reversed reading fills one entry more
// than its text holds (entries 0 and 1 are never written by it). 0 for a track
// without a table.
int pulseTableValuesUsed(int track);

}  // namespace audio
