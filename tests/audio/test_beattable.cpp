// Reading the pulse tables into the sound manager's beat table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/beattable.h"
#include "audio/pulsetables.h"
#include "audio/soundclass.h"
#include "toolkit/ofUtils.h"

namespace {

// Splits the track's pulse table text on commas and converts each piece to an int, giving the raw
// values the beat table is checked against.
std::vector<int> valuesOf(int track) {
    std::vector<int> values;
    for (const std::string& piece : ofSplitString(audio::pulseTableText(track), ",")) values.push_back(ofToInt(piece));
    return values;
}

// Builds the text loading track 5 is expected to print: "i: used-i" for each i, with no separator,
// so used 9844 gives "0: 98441: 9843...".
std::string indexPairs(int used) {
    std::string out;
    for (int i = 0; i < used; ++i) out += std::to_string(i) + ": " + std::to_string(used - i);
    return out;
}

// Loads track 5 and returns what it wrote to standard output.
std::string loadTrack5(soundclass& sound) {
    // Capture must start before the load and is read back right after, so only what this one load
    // prints is returned.
    testing::internal::CaptureStdout();
    sound.loadBeatTable(5);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(BeatTable, TracksOneThreeAndFourAreReadAsTheyStandAndTrackTwoIsScaled) {
    for (int track : {1, 2, 3, 4}) {
        auto sound = std::make_unique<soundclass>();
        // Filling with -1 first makes any entry the load did not write stand out.
        sound->beatTable.fill(-1);
        sound->loadBeatTable(track);
        EXPECT_EQ(sound->pulseTrack, track);
        const std::vector<int> values = valuesOf(track);
        const int used = audio::pulseTableValuesUsed(track);
        ASSERT_LE(used, static_cast<int>(values.size()));
        for (int i = 0; i < used; ++i) {
            // Track 2's scaling uses integer arithmetic, value * 3 / 5, which truncates: 37 gives
            // 111 / 5 = 22.
            const int expected = track == 2 ? values[static_cast<size_t>(i)] * 3 / 5 : values[static_cast<size_t>(i)];
            ASSERT_EQ(sound->beatTable[static_cast<size_t>(i)], expected) << "track " << track << " entry " << i;
        }
        EXPECT_EQ(sound->beatTable[static_cast<size_t>(used)], -1) << "entries past the table keep their values";
        EXPECT_EQ(sound->beatTable[beatTableSize - 1], -1);
    }
    // Scaling by 0.6 truncates: 37 becomes 22 and 100 becomes 60.
    auto sound = std::make_unique<soundclass>();
    // A fresh object without the -1 fill, since only the scaled entries are checked here.
    sound->loadBeatTable(2);
    const std::vector<int> values = valuesOf(2);
    bool saw100 = false;
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == 37) {
            EXPECT_EQ(sound->beatTable[i], 22);
        }
        if (values[i] == 100) {
            EXPECT_EQ(sound->beatTable[i], 60);
            saw100 = true;
        }
    }
    // Only the 100 case is required to occur; the 37 check runs just where the table has one.
    EXPECT_TRUE(saw100);
}

TEST(BeatTable, TrackFiveIsReadBackwardsAndWritesItsIndexPairs) {
    auto sound = std::make_unique<soundclass>();
    // Marker values in entries 0 and 1 show whether the track 5 load writes them.
    sound->beatTable[0] = 77;
    sound->beatTable[1] = 78;
    const std::string written = loadTrack5(*sound);
    const int used = audio::pulseTableValuesUsed(5);
    EXPECT_EQ(used, 9844);
    EXPECT_EQ(written, indexPairs(used));
    // The first 17 characters are "0: 9844", "1: 9843" and "2: ", seven, seven and three
    // characters.
    EXPECT_EQ(written.substr(0, 17), "0: 98441: 98432: ");

    const std::vector<int> values = valuesOf(5);
    ASSERT_EQ(values.size(), 9843u);
    EXPECT_EQ(sound->beatTable[0], 77) << "entries 0 and 1 are never written";
    EXPECT_EQ(sound->beatTable[1], 78);
    // Entry i holds values[used - i]: entry 2 gets values[9842], the last of the 9843 values, and
    // entry 9843 gets values[1]; values[0] is never read.
    for (int i = 2; i < used; ++i)
        ASSERT_EQ(sound->beatTable[static_cast<size_t>(i)], values[static_cast<size_t>(used - i)]) << "entry " << i;
    // Entries 2 to 79 come from the last 78 values, all expected to be zero, and the table's
    // nonzero figures start at entry 80.
    for (int i = 2; i < 80; ++i) EXPECT_EQ(sound->beatTable[static_cast<size_t>(i)], 0);
    const int32_t start[] = {11, 11, 13, 13, 13, 13};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(sound->beatTable[static_cast<size_t>(80 + i)], start[i]);

    // Every parse writes the pairs again, also on a second start after another track.
    sound->loadBeatTable(3);
    EXPECT_EQ(loadTrack5(*sound), indexPairs(used));
    // Loading the table already loaded parses nothing and writes nothing.
    EXPECT_EQ(loadTrack5(*sound), "");
}

TEST(BeatTable, TrackZeroAndTheLoadedTrackLeaveTheTableAlone) {
    auto sound = std::make_unique<soundclass>();
    sound->loadBeatTable(1);
    const auto table1 = sound->beatTable;
    // Track 0 leaves both the track number and the table as track 1 left them.
    sound->loadBeatTable(0);
    EXPECT_EQ(sound->pulseTrack, 1);
    EXPECT_EQ(sound->beatTable, table1);

    // A sentinel token list: a parse would replace it, so keeping it shows the reload did not
    // parse.
    sound->pulseTokens = {"marker"};
    sound->loadBeatTable(1);
    EXPECT_EQ(sound->pulseTokens, std::vector<std::string>{"marker"}) << "no parse for the loaded table";

    // Track 5 after track 1: entries 0 and 1 and everything past 9843 stay table 1's.
    loadTrack5(*sound);
    EXPECT_EQ(sound->beatTable[0], table1[0]);
    EXPECT_EQ(sound->beatTable[1], table1[1]);
    // Track 5 writes only entries 2 to 9843, so table 1's entries beyond that survive.
    for (int i = 9844; i < audio::pulseTableValuesUsed(1); ++i)
        ASSERT_EQ(sound->beatTable[static_cast<size_t>(i)], table1[static_cast<size_t>(i)]) << "entry " << i;

    // A number without a table changes nothing.
    const auto before = sound->beatTable;
    // A negative track number has no table, and the track stays 5.
    sound->loadBeatTable(-3);
    EXPECT_EQ(sound->pulseTrack, 5);
    EXPECT_EQ(sound->beatTable, before);
}

TEST(BeatTable, PlayMusicLoadsTheTableOfTheTrackItStarts) {
    auto sound = std::make_unique<soundclass>();
    sound->playMusic(3);
    EXPECT_EQ(sound->pulseTrack, 3);
    EXPECT_EQ(sound->beatTable[10], valuesOf(3)[10]);
    sound->playMusic(0);
    EXPECT_EQ(sound->pulseTrack, 3) << "track 0 has no table";
    EXPECT_EQ(sound->beatTable[10], valuesOf(3)[10]);
}

TEST(BeatTable, PositionsMapToEntriesInsideTheTable) {
    const struct {
        int32_t ms;
        int entry;
    } cases[] = {{0, 0},         {16, 0},         {17, 1},         {999, 59},        {1000, 60},
                 {190683, 11440}, {500000, 30000}, {500017, 30000}, {2147483647, 30000}, {-1, 0},
                 {-17, 0},        {-2147483647 - 1, 0}};
    // The expected entries fit milliseconds * 60 / 1000, truncated and held to [0, 30000]: 999 ms
    // gives 59940 / 1000 = 59, and 500017 ms stops at 30000.
    for (const auto& c : cases) EXPECT_EQ(audio::beatIndexForMillis(c.ms), c.entry) << c.ms << " ms";
}
