// The pulse tables carried in the program: their stored text form, counts,
// ranges and the entries the game's design fixes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "audio/pulsetables.h"

namespace {

// Reads a table strictly in its stored form: decimal integers (no sign, no
// leading zeros) joined by ", ", nothing else and no separator at the end.
// Returns false with a reason when the text strays from that form.
bool readStrict(const char* text, std::vector<int>& values, std::string& why) {
    values.clear();
    const char* p = text;
    while (true) {
        if (*p < '0' || *p > '9') {
            why = "expected a digit at offset " + std::to_string(p - text);
            return false;
        }
        if (*p == '0' && p[1] >= '0' && p[1] <= '9') {
            why = "leading zero at offset " + std::to_string(p - text);
            return false;
        }
        int v = 0;
        while (*p >= '0' && *p <= '9') {
            v = v * 10 + (*p - '0');
            ++p;
        }
        values.push_back(v);
        if (*p == '\0') return true;
        if (p[0] != ',' || p[1] != ' ') {
            why = "expected \", \" at offset " + std::to_string(p - text);
            return false;
        }
        p += 2;
    }
}

std::vector<int> table(int track) {
    std::vector<int> values;
    std::string why;
    const char* text = audio::pulseTableText(track);
    if (text == nullptr || !readStrict(text, values, why)) ADD_FAILURE() << "table " << track << ": " << why;
    return values;
}

int firstIndexOf(const std::vector<int>& values, int v) {
    return static_cast<int>(std::find(values.begin(), values.end(), v) - values.begin());
}

void expectRun(const std::vector<int>& values, int from, const std::vector<int>& expected, const char* what) {
    ASSERT_GE(values.size(), from + expected.size()) << what;
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(values[from + k], expected[k]) << what << ": entry " << from + k;
}

void expectZeros(const std::vector<int>& values, int from, int to, const char* what) {
    ASSERT_GT(static_cast<int>(values.size()), to) << what;
    for (int i = from; i <= to; ++i) EXPECT_EQ(values[i], 0) << what << ": entry " << i;
}

struct tablefigures {
    int track;
    int valuesInText;
    size_t characters;
    int lowest;
    int highest;
    int valuesUsed;
};

const tablefigures kFigures[] = {
    {1, 11441, 45204, 0, 80, 11441},
    {2, 8830, 34958, 0, 100, 8830},
    {3, 9734, 39044, 0, 100, 9734},
    {4, 9734, 38934, 30, 60, 9734},
    {5, 9843, 39371, 0, 100, 9844},
};

TEST(PulseTables, EveryTableHasItsCountsCharactersAndRange) {
    for (const tablefigures& f : kFigures) {
        SCOPED_TRACE("table " + std::to_string(f.track));
        const char* text = audio::pulseTableText(f.track);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::strlen(text), f.characters);
        std::vector<int> values = table(f.track);
        EXPECT_EQ(static_cast<int>(values.size()), f.valuesInText);
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(*std::min_element(values.begin(), values.end()), f.lowest);
        EXPECT_EQ(*std::max_element(values.begin(), values.end()), f.highest);
        EXPECT_EQ(audio::pulseTableValuesUsed(f.track), f.valuesUsed);
        // The reader never needs more pieces than the text holds (track 5
        // reads pieces 1 .. valuesUsed - 2 backwards).
        int highestPieceRead = f.track == 5 ? f.valuesUsed - 2 : f.valuesUsed - 1;
        EXPECT_LT(highestPieceRead, f.valuesInText);
    }
}

TEST(PulseTables, TitleTrackHasNoneAndHigherTracksShareTheSpare) {
    EXPECT_EQ(audio::pulseTableText(0), nullptr);
    EXPECT_EQ(audio::pulseTableText(-1), nullptr);
    EXPECT_EQ(audio::pulseTableValuesUsed(0), 0);
    EXPECT_EQ(audio::pulseTableValuesUsed(-1), 0);

    ASSERT_NE(audio::pulseTableText(audio::spareTableTrack), nullptr);
    EXPECT_EQ(audio::pulseTableText(audio::spareTableTrack + 5), audio::pulseTableText(audio::spareTableTrack));
    std::vector<int> spare = table(audio::spareTableTrack);
    EXPECT_EQ(spare.size(), 11212u);
    EXPECT_EQ(audio::pulseTableValuesUsed(audio::spareTableTrack), 11212);
    EXPECT_EQ(*std::min_element(spare.begin(), spare.end()), 0);
    EXPECT_EQ(*std::max_element(spare.begin(), spare.end()), 99);
}

// Entries the design fixes in the three tables taken from their tracks: the
// silent opening, the first values after it, where the loudest value first
// comes, and how the table ends.
struct givenentries {
    int track;
    int lastOpeningZero;
    std::vector<int> firstValues;  // from the entry after the opening
    int loudest;
    int firstLoudestEntry;
    std::vector<int> ending;  // the last entries of the table
};

std::vector<int> zeros(int count) { return std::vector<int>(static_cast<size_t>(count), 0); }

TEST(PulseTables, GivenEntriesOfTheTrackTables) {
    const givenentries tables[] = {
        {1, 9, {13, 13, 13, 13, 13, 13, 13, 12, 12, 13, 13, 13, 11, 11, 12, 12, 13, 13, 13, 14}, 80, 7289, zeros(74)},
        {2, 10, {4, 4, 4, 4, 4, 4, 12, 12, 12, 5, 5, 5, 5, 5, 7, 7, 7, 12, 12}, 100, 3158, {11, 11, 9, 9, 9}},
        {3, 9, {84, 84, 71, 71, 71, 71, 71, 35, 35, 69, 69, 69, 55, 55, 61, 61, 61, 55, 55, 55}, 100, 30, zeros(58)},
    };
    for (const givenentries& g : tables) {
        SCOPED_TRACE("table " + std::to_string(g.track));
        std::vector<int> t = table(g.track);
        expectZeros(t, 0, g.lastOpeningZero, "opening");
        expectRun(t, g.lastOpeningZero + 1, g.firstValues, "first values");
        EXPECT_EQ(firstIndexOf(t, g.loudest), g.firstLoudestEntry);
        ASSERT_GE(t.size(), g.ending.size());
        expectRun(t, static_cast<int>(t.size() - g.ending.size()), g.ending, "ending");
    }
}

TEST(PulseTables, TableFourIsATriangleOncePerSecond) {
    std::vector<int> t = table(4);
    for (size_t i = 0; i < t.size(); ++i) {
        int expected = 60 - std::abs(static_cast<int>(i % 60) - 30);
        ASSERT_EQ(t[i], expected) << "entry " << i;
    }
    EXPECT_EQ(t[0], 30);
    EXPECT_EQ(t[30], 60);
    EXPECT_EQ(t[60], 30);
}

TEST(PulseTables, TableFiveIsTableThreeBetweenZeroRuns) {
    std::vector<int> t3 = table(3);
    std::vector<int> t5 = table(5);
    ASSERT_EQ(t5.size(), 9843u);
    ASSERT_EQ(t3.size(), 9734u);
    expectZeros(t5, 0, 98, "99 leading zeros");
    for (int k = 0; k < 9666; ++k) ASSERT_EQ(t5[99 + k], t3[10 + k]) << "piece " << 99 + k;
    expectZeros(t5, 9765, 9842, "78 trailing zeros");

    // Read backwards as the game does, entry i = piece (9844 - i) from entry 2.
    std::vector<int> beat(9844, -1);
    for (int i = 2; i < 9844; ++i) beat[i] = t5[9844 - i];
    expectZeros(beat, 2, 79, "reversed opening");
    expectRun(beat, 80, {11, 11, 13, 13, 13, 13}, "reversed entries 80..85");
}

TEST(PulseTables, DerivedValuesAreMostlyHeldForSeveralEntries) {
    // Values come from an envelope measured about every 2.8 entries, so
    // almost every entry repeats a neighbour; a table of noise would not.
    for (int track : {1, 2, 3, 5}) {
        std::vector<int> t = table(track);
        size_t held = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            bool same = (i > 0 && t[i - 1] == t[i]) || (i + 1 < t.size() && t[i + 1] == t[i]);
            held += same ? 1 : 0;
        }
        EXPECT_GT(static_cast<double>(held) / t.size(), 0.95) << "table " << track;
    }
}

}  // namespace
