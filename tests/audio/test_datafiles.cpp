// The data files the game reads: every one exists and decodes, the music
// matches its pulse tables, and the font loads.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "audio/pulsetables.h"
#include "toolkit/ofUtils.h"

namespace {

const int kFramesPerEntry = 44100 / 60;  // one pulse-table entry per 735 frames

std::string dataPath(const std::string& relative) { return std::string(ZV_SOURCE_DIR) + "/" + relative; }

struct decodedfile {
    bool opened = false;
    int channels = 0;
    long rate = 0;
    long long totalFrames = 0;  // what the stream says it holds
    long long framesRead = 0;   // what decoding it produced
    int readErrors = 0;
    std::vector<double> entryLevel;  // RMS of the mono mix per 735 frames
};

decodedfile decode(const std::string& path, bool measure) {
    decodedfile out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    OggVorbis_File vf;
    if (ov_open(f, &vf, nullptr, 0) != 0) {
        std::fclose(f);
        return out;
    }
    out.opened = true;
    vorbis_info* info = ov_info(&vf, -1);
    out.channels = info->channels;
    out.rate = info->rate;
    out.totalFrames = ov_pcm_total(&vf, -1);

    std::vector<char> buffer(4096 * 4);
    double sum = 0.0;
    int inEntry = 0;
    int section = 0;
    while (true) {
        long got = ov_read(&vf, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            if (++out.readErrors > 10) break;
            continue;
        }
        const short* samples = reinterpret_cast<const short*>(buffer.data());
        long frames = got / (2 * out.channels);
        out.framesRead += frames;
        if (!measure) continue;
        for (long i = 0; i < frames; ++i) {
            double mono = 0.0;
            for (int c = 0; c < out.channels; ++c) mono += samples[i * out.channels + c];
            mono /= 32768.0 * out.channels;
            sum += mono * mono;
            if (++inEntry == kFramesPerEntry) {
                out.entryLevel.push_back(std::sqrt(sum / kFramesPerEntry));
                sum = 0.0;
                inEntry = 0;
            }
        }
    }
    ov_clear(&vf);  // closes the file too
    return out;
}

// Each music track is decoded once for all the tests that look at it.
const decodedfile& musicTrack(int track) {
    static decodedfile tracks[6];
    static bool decoded[6] = {};
    if (!decoded[track]) {
        tracks[track] = decode(dataPath("data/music/music" + std::to_string(track) + ".dat"), true);
        decoded[track] = true;
    }
    return tracks[track];
}

std::vector<int> tableValues(int track) {
    std::vector<int> values;
    for (const std::string& piece : ofSplitString(pulseTableText(track), ",")) values.push_back(ofToInt(piece));
    return values;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
    ma /= n;
    mb /= n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

double peakLevel(const std::vector<double>& level, size_t from, size_t to) {
    double peak = 0.0;
    for (size_t i = from; i < to && i < level.size(); ++i) peak = std::max(peak, level[i]);
    return peak;
}

const char* const kEffects[16] = {"begin",  "excellent", "gameover", "start",      "die",        "rankup",
                                  "line",   "triangle",  "square",   "pentagon",   "vortane",    "menuselect",
                                  "menuchoose", "awesome", "wonderful", "zarvivortane"};

TEST(DataFiles, EveryEffectExistsAndDecodesWhole) {
    for (const char* name : kEffects) {
        std::string path = dataPath(std::string("data/sounds/") + name + ".ogg");
        SCOPED_TRACE(path);
        decodedfile d = decode(path, false);
        ASSERT_TRUE(d.opened);
        EXPECT_EQ(d.channels, 1);
        EXPECT_EQ(d.rate, 44100);
        EXPECT_GT(d.totalFrames, 44100 / 50);  // at least 20 ms
        EXPECT_LT(d.totalFrames, 44100 * 3);   // effects and voices are short
        EXPECT_EQ(d.framesRead, d.totalFrames);
        EXPECT_EQ(d.readErrors, 0);
    }
}

// Every track's length is the span of its pulse table (track 0's is the spare
// table's), so the pulse stays with the music over every loop.
TEST(DataFiles, EveryMusicTrackDecodesAndSpansItsTable) {
    const long long entries[6] = {11212, 11441, 8830, 9734, 9734, 9844};
    for (int track = 0; track < 6; ++track) {
        SCOPED_TRACE("track " + std::to_string(track));
        const decodedfile& d = musicTrack(track);
        ASSERT_TRUE(d.opened);
        EXPECT_EQ(d.channels, 2);
        EXPECT_EQ(d.rate, 44100);
        EXPECT_EQ(d.totalFrames, entries[track] * kFramesPerEntry);
        EXPECT_EQ(d.framesRead, d.totalFrames);
        EXPECT_EQ(d.readErrors, 0);
        int used = pulseTableValuesUsed(track == 0 ? spareTableTrack : track);
        EXPECT_EQ(used, entries[track]);
    }
}

// Tables 1 to 3 are envelopes of their tracks: the polygon swells where the
// music is loud and rests where it is silent.
TEST(DataFiles, PulseTablesFollowTheirTracks) {
    for (int track = 1; track <= 3; ++track) {
        SCOPED_TRACE("track " + std::to_string(track));
        const decodedfile& d = musicTrack(track);
        ASSERT_TRUE(d.opened);
        std::vector<int> values = tableValues(track);
        ASSERT_EQ(d.entryLevel.size(), values.size());
        std::vector<double> table(values.begin(), values.end());
        EXPECT_GT(correlation(table, d.entryLevel), 0.6);
        // The zero runs at the start (and the end of tracks 1 and 3) are silence.
        EXPECT_LT(peakLevel(d.entryLevel, 0, 9), 1e-3);
        if (track != 2) {
            EXPECT_LT(peakLevel(d.entryLevel, values.size() - 50, values.size()), 1e-3);
        }
    }
}

// Track 5 is track 3's body backwards: track 5 at entry i sounds like track 3
// at entry 9755 - i, between 80 silent entries and 98 more at the end.
TEST(DataFiles, TrackFiveIsTrackThreeBackwards) {
    const decodedfile& three = musicTrack(3);
    const decodedfile& five = musicTrack(5);
    ASSERT_TRUE(three.opened);
    ASSERT_TRUE(five.opened);
    ASSERT_EQ(five.entryLevel.size(), 9844u);
    std::vector<double> forward, backward;
    for (int i = 81; i < 9745; ++i) {
        backward.push_back(five.entryLevel[i]);
        forward.push_back(three.entryLevel[9755 - i]);
    }
    EXPECT_GT(correlation(forward, backward), 0.97);
    EXPECT_LT(peakLevel(five.entryLevel, 0, 79), 1e-3);
    EXPECT_LT(peakLevel(five.entryLevel, 9747, 9844), 1e-3);
    EXPECT_GT(peakLevel(five.entryLevel, 80, 200), 0.01);
}

// The points tracks 1 to 3 resume from begin phrases: each lands on the
// downbeat that opens one, a sharp rise over the moment just before it.
TEST(DataFiles, StartPointsFallOnPhraseStarts) {
    struct startpoint {
        int track;
        int ms;
    };
    const startpoint points[] = {{1, 27477}, {1, 80410}, {1, 110000}, {2, 29000},
                                 {2, 44000}, {2, 57500}, {3, 30000},  {3, 45000}};
    for (const startpoint& p : points) {
        SCOPED_TRACE("track " + std::to_string(p.track) + " at " + std::to_string(p.ms) + " ms");
        const decodedfile& d = musicTrack(p.track);
        ASSERT_TRUE(d.opened);
        size_t entry = static_cast<size_t>(p.ms) * 60 / 1000;
        double before = peakLevel(d.entryLevel, entry - 2, entry);
        double after = peakLevel(d.entryLevel, entry, entry + 3);
        EXPECT_GT(after, 1.4 * before);
        EXPECT_GT(after, 0.1);
    }
}

TEST(DataFiles, FontLoadsAndHasTheGlyphsTheScreensUse) {
    std::string path = dataPath("data/bumpitup.ttf");
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
    EXPECT_TRUE(FT_IS_SCALABLE(face));
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 58), 0);
    const std::string used = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:-.!?/' ";
    for (char c : used) {
        FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
        EXPECT_NE(glyph, 0u) << "'" << c << "'";
    }
    ASSERT_EQ(FT_Load_Char(face, 'V', FT_LOAD_RENDER), 0);
    EXPECT_GT(face->glyph->bitmap.width, 10u);
    EXPECT_GT(face->glyph->bitmap.rows, 10u);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(DataFiles, OriginsAndLicencesAreNoted) {
    for (const char* name : {"data/README", "data/bumpitup-LICENSE.txt"}) {
        std::ifstream in(dataPath(name));
        EXPECT_TRUE(in.good()) << name;
    }
}

}  // namespace
