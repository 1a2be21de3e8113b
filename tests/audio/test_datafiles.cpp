// The data files the game reads: every one exists and decodes, the music
// matches its pulse tables and loops without a gap, the mix the game can make
// of them stays under full scale, the voices carry over the music, and the font
// loads.

#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "audio/pulsetables.h"
#include "audiotestkit.h"
#include "toolkit/ofUtils.h"

namespace {

const int kFramesPerEntry = 44100 / 60;  // one pulse-table entry per 735 frames
const int kFramesPerWindow = 441;        // 10 ms

std::string dataPath(const std::string& relative) { return std::string(ZV_SOURCE_DIR) + "/" + relative; }

struct decodedfile {
    bool opened = false;
    int channels = 0;
    long rate = 0;
    long long totalFrames = 0;  // what the stream says it holds
    long long framesRead = 0;   // what decoding it produced
    int readErrors = 0;
    std::vector<double> entryLevel;   // RMS of the mono mix per 735 frames
    std::vector<double> windowLevel;  // loudest channel's RMS per 441 frames
    std::array<double, 2> peakUp{};   // per channel, largest sample
    std::array<double, 2> peakDown{};  // per channel, largest negated sample
    std::array<double, 2> rms{};      // per channel, over the whole file
    std::vector<float> samples;       // channel 0, kept for effects
};

// Decodes as the game does (16-bit words from libvorbisfile), scaled to [-1, 1).
decodedfile decode(const std::string& path, bool keepSamples) {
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
    if (out.channels < 1 || out.channels > 2) {
        ov_clear(&vf);
        return out;
    }

    std::vector<char> buffer(4096 * 4);
    std::array<double, 2> sumSquares{}, windowSquares{};
    double entrySquares = 0.0;
    int inEntry = 0, inWindow = 0;
    int section = 0;
    while (true) {
        long got = ov_read(&vf, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            if (++out.readErrors > 10) break;
            continue;
        }
        const short* words = reinterpret_cast<const short*>(buffer.data());
        long frames = got / (2 * out.channels);
        out.framesRead += frames;
        for (long i = 0; i < frames; ++i) {
            double mono = 0.0;
            for (int c = 0; c < out.channels; ++c) {
                const double v = words[i * out.channels + c] / 32768.0;
                mono += v;
                out.peakUp[c] = std::max(out.peakUp[c], v);
                out.peakDown[c] = std::max(out.peakDown[c], -v);
                sumSquares[c] += v * v;
                windowSquares[c] += v * v;
            }
            if (keepSamples) out.samples.push_back(static_cast<float>(words[i * out.channels] / 32768.0));
            mono /= out.channels;
            entrySquares += mono * mono;
            if (++inEntry == kFramesPerEntry) {
                out.entryLevel.push_back(std::sqrt(entrySquares / kFramesPerEntry));
                entrySquares = 0.0;
                inEntry = 0;
            }
            if (++inWindow == kFramesPerWindow) {
                double loudest = 0.0;
                for (int c = 0; c < out.channels; ++c) loudest = std::max(loudest, windowSquares[c]);
                out.windowLevel.push_back(std::sqrt(loudest / kFramesPerWindow));
                windowSquares = {};
                inWindow = 0;
            }
        }
    }
    ov_clear(&vf);  // closes the file too
    for (int c = 0; c < out.channels && out.framesRead > 0; ++c)
        out.rms[c] = std::sqrt(sumSquares[c] / static_cast<double>(out.framesRead));
    return out;
}

// Each music track is decoded once for all the tests of one program run.
const decodedfile& musicTrack(int track) {
    static decodedfile tracks[6];
    static bool decoded[6] = {};
    if (!decoded[track]) {
        tracks[track] = decode(dataPath("data/music/music" + std::to_string(track) + ".dat"), false);
        decoded[track] = true;
    }
    return tracks[track];
}

std::vector<int> tableValues(int track) {
    std::vector<int> values;
    for (const std::string& piece : ofSplitString(audio::pulseTableText(track), ",")) values.push_back(ofToInt(piece));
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
const char* const kVoices[11] = {"begin",    "excellent", "gameover", "line",      "triangle",    "square",
                                 "pentagon", "vortane",   "awesome",  "wonderful", "zarvivortane"};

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
        int used = audio::pulseTableValuesUsed(track == 0 ? audio::spareTableTrack : track);
        EXPECT_EQ(used, entries[track]);
    }
}

// Tables 1 to 3 are envelopes of their tracks: the polygon swells where the
// music is loud. (Their zero runs at the start and the end are fixed figures
// of the tables; the music plays on through them, see the loop test.)
TEST(DataFiles, PulseTablesFollowTheirTracks) {
    for (int track = 1; track <= 3; ++track) {
        SCOPED_TRACE("track " + std::to_string(track));
        const decodedfile& d = musicTrack(track);
        ASSERT_TRUE(d.opened);
        std::vector<int> values = tableValues(track);
        ASSERT_EQ(d.entryLevel.size(), values.size());
        std::vector<double> table(values.begin(), values.end());
        EXPECT_GT(correlation(table, d.entryLevel), 0.6);
    }
}

// Track 5 is track 3 backwards: track 5 at entry i sounds like track 3 at entry
// 9755 - i. Its 80 entries before and 98 after track 3's body come from track
// 3's loop round, backwards too, so that counting wraps round track 3.
TEST(DataFiles, TrackFiveIsTrackThreeBackwards) {
    const decodedfile& three = musicTrack(3);
    const decodedfile& five = musicTrack(5);
    ASSERT_TRUE(three.opened);
    ASSERT_TRUE(five.opened);
    ASSERT_EQ(three.entryLevel.size(), 9734u);
    ASSERT_EQ(five.entryLevel.size(), 9844u);
    std::vector<double> forward, backward;
    for (int i = 1; i < 9843; ++i) {
        backward.push_back(five.entryLevel[i]);
        forward.push_back(three.entryLevel[(9755 - i + 9734) % 9734]);
    }
    EXPECT_GT(correlation(forward, backward), 0.97);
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
        EXPECT_GT(after, 0.4 * peakLevel(d.entryLevel, 0, d.entryLevel.size()));
    }
}

// Every track loops, and the beat must not stop where it does: no stretch of
// more than 100 ms falls 30 dB under the track's RMS, neither where the end
// runs into the start nor at the start itself (the first time a track plays).
TEST(DataFiles, TracksLoopWithoutAGap) {
    for (int track = 0; track < 6; ++track) {
        SCOPED_TRACE("track " + std::to_string(track));
        const decodedfile& d = musicTrack(track);
        ASSERT_TRUE(d.opened);
        const double quietBelow = std::max(d.rms[0], d.rms[1]) * std::pow(10.0, -30.0 / 20.0);
        const size_t n = d.windowLevel.size();
        ASSERT_GT(n, 1000u);
        size_t opening = 0;
        while (opening < n && d.windowLevel[opening] < quietBelow) ++opening;
        size_t longest = 0, run = 0;
        for (size_t k = 0; k < 2 * n; ++k) {  // twice round: a gap may span the join
            run = d.windowLevel[k % n] < quietBelow ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LE(opening * 10, 100u) << "ms of quiet at the start";
        EXPECT_LE(std::min(longest, n) * 10, 100u) << "ms of quiet in the loop";
    }
}

// ---------------------------------------------------------------------------
// The mix: the game's gains, and the cues that can sound together.

// What OpenAL Soft makes of a source, per output channel: a mono source at the
// listener (every effect) and one at the side (a music channel), each at gain 1.
// Measured with the wave backend: a quiet sine in, its RMS out.
struct outputgains {
    double centre = 0.0;
    double side = 0.0;
};

outputgains measureOutputGains() {
    audiotest::useWaveBackend();
    outputgains gains;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) return gains;
    ALCcontext* context = alcCreateContext(device, nullptr);
    alcMakeContextCurrent(context);
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    const int rate = audiotest::mixRate;
    const std::vector<float> tone = audiotest::tone(0.3, 441.0, 0.25f, rate);
    std::vector<int16_t> words(tone.size());
    for (size_t i = 0; i < tone.size(); ++i) words[i] = static_cast<int16_t>(std::lround(tone[i] * 32767.0f));
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, words.data(), static_cast<ALsizei>(words.size() * 2), rate);
    // The centre source plays first, then one hard right: the left channel hears
    // only the centre one, and the right channel is loudest with the side one.
    ALuint sources[2] = {0, 0};
    alGenSources(2, sources);
    const float x[2] = {0.0f, 1.0f};
    for (int s = 0; s < 2; ++s) {
        alSourcei(sources[s], AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(sources[s], AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(sources[s], AL_ROLLOFF_FACTOR, 0.0f);
        alSource3f(sources[s], AL_POSITION, x[s], 0.0f, 0.0f);
        alSourcef(sources[s], AL_GAIN, 1.0f);
    }
    alSourcePlay(sources[0]);
    audiotest::sleepMs(400);
    alSourcePlay(sources[1]);
    audiotest::sleepMs(500);
    alDeleteSources(2, sources);
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);

    const audiotest::Wav mix = audiotest::readWav(audiotest::wavPath());
    if (mix.channels != 2) return gains;
    const double in = 0.25 / std::sqrt(2.0);
    const size_t piece = static_cast<size_t>(rate) / 5;
    for (size_t at = 0; at + piece <= mix.frames(); at += piece / 4) {
        gains.centre = std::max(gains.centre, audiotest::rms(mix, 0, at, at + piece) / in);
        gains.side = std::max(gains.side, audiotest::rms(mix, 1, at, at + piece) / in);
    }
    return gains;
}

// A music track plays its two channels hard left and right at the pan weight
// of the centre, cos(pi / 4) in single precision, times volume and master
// volume (both at most 1).
const double kMusicPanWeight = static_cast<float>(std::cos(static_cast<float>(M_PI / 4.0)));

// A game step is 16 ms; after a stall the loop runs up to ten steps back to
// back, so cues up to nine steps apart may start together.
const double kStepSeconds = 0.016;
const int kBurstSteps = 10;

struct cue {
    std::string effect;
    int step;
};

struct coincidence {
    std::string what;
    std::vector<cue> cues;
};

// Every set of cues the game can have sounding at once, each with the step it
// starts on (cues of the same step start together).
std::vector<coincidence> coincidences() {
    std::vector<coincidence> out;
    for (const char* voice : {"line", "triangle", "square", "pentagon", "vortane", "awesome"}) {
        const std::string v = voice;
        // The rank-up and its voice, the record's pair (same step at worst), a
        // death at once, its voice nine steps later; then back on the game-over
        // view and a run started from the ring on a board whose record is one
        // step, or the result voice instead, or a retry once the view settles.
        out.push_back({"rank-up " + v + ", record, death, back, new run",
                       {{"rankup", 0}, {v, 0}, {"excellent", 0}, {"start", 0}, {"die", 0}, {"gameover", 9},
                        {"rankup", 10}, {"begin", 12}, {"start", 12}, {"excellent", 12}, {"start", 12}}});
        out.push_back({"rank-up " + v + ", record, death, result voice, back, new run",
                       {{"rankup", 0}, {v, 0}, {"excellent", 0}, {"start", 0}, {"die", 0}, {"wonderful", 66},
                        {"rankup", 67}, {"begin", 69}, {"start", 69}, {"excellent", 69}, {"start", 69}}});
        out.push_back({"rank-up " + v + ", record, death, retry",
                       {{"rankup", 0}, {v, 0}, {"excellent", 0}, {"start", 0}, {"die", 0}, {"gameover", 9},
                        {"begin", 73}, {"start", 73}}});
    }
    // A hyper level's phase switch falls on the sixth rank-up: "awesome" twice.
    out.push_back({"hyper phase switch with rank-up and record, Escape, back, new run",
                   {{"rankup", 0}, {"awesome", 0}, {"awesome", 0}, {"start", 0}, {"excellent", 0}, {"start", 0},
                    {"die", 1}, {"rankup", 3}, {"begin", 5}, {"start", 5}, {"excellent", 5}, {"start", 5}}});
    out.push_back({"run start with the record, Escape, back, the same board",
                   {{"begin", 0}, {"start", 0}, {"excellent", 0}, {"start", 0}, {"die", 1}, {"rankup", 3},
                    {"begin", 5}, {"start", 5}, {"excellent", 5}, {"start", 5}}});
    out.push_back({"title voice, menu clicks, a run from the ring",
                   {{"zarvivortane", 0}, {"menuchoose", 0}, {"menuselect", 0}, {"menuchoose", 1}, {"begin", 1},
                    {"start", 1}, {"excellent", 1}, {"start", 1}}});
    // The name screen clicks once for every letter key held in a step.
    coincidence typing{"title voice over the name screen, fifteen letters at once", {{"zarvivortane", 0}}};
    for (int k = 0; k < 16; ++k) typing.cues.push_back({"menuselect", 0});
    for (const cue& c : std::vector<cue>{{"menuchoose", 0}, {"menuchoose", 0}, {"rankup", 0}, {"menuchoose", 2},
                                         {"menuselect", 4}, {"menuchoose", 6}, {"menuselect", 8}})
        typing.cues.push_back(c);
    out.push_back(typing);
    out.push_back({"game complete", {{"rankup", 0}, {"rankup", 0}}});
    return out;
}

// For each sign, the largest value at or after each sample of an effect.
struct tailpeaks {
    std::vector<float> up;
    std::vector<float> down;

    explicit tailpeaks(const std::vector<float>& samples) : up(samples.size()), down(samples.size()) {
        float u = 0.0f, d = 0.0f;
        for (size_t i = samples.size(); i-- > 0;) {
            u = std::max(u, samples[i]);
            d = std::max(d, -samples[i]);
            up[i] = u;
            down[i] = d;
        }
    }
    double after(int sign, double seconds) const {
        const std::vector<float>& side = sign == 0 ? up : down;
        const size_t i = static_cast<size_t>(std::lround(seconds * 44100.0));
        return i < side.size() ? side[i] : 0.0;
    }
};

// The effects' worst sum for one sign: for the cue that starts last, its peak,
// plus whatever each earlier (or simultaneous) cue can still add by then.
double effectsPeak(const coincidence& c, const std::map<std::string, tailpeaks>& effects, int sign) {
    double worst = 0.0;
    for (size_t last = 0; last < c.cues.size(); ++last) {
        double total = effects.at(c.cues[last].effect).after(sign, 0.0);
        for (size_t other = 0; other < c.cues.size(); ++other) {
            if (other == last || c.cues[other].step > c.cues[last].step) continue;
            const int apart = c.cues[last].step - c.cues[other].step;
            total += effects.at(c.cues[other].effect).after(sign, std::max(0, apart - (kBurstSteps - 1)) * kStepSeconds);
        }
        worst = std::max(worst, total);
    }
    return worst;
}

double activeRms(const std::vector<float>& samples) {
    // The sounding part: 10 ms windows within 40 dB of the loudest one.
    std::vector<double> windows;
    for (size_t at = 0; at + kFramesPerWindow <= samples.size(); at += kFramesPerWindow) {
        double sum = 0.0;
        for (size_t i = at; i < at + kFramesPerWindow; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        windows.push_back(sum / kFramesPerWindow);
    }
    const double loudest = *std::max_element(windows.begin(), windows.end());
    double sum = 0.0;
    int kept = 0;
    for (double w : windows) {
        if (w >= loudest * 1e-4) {
            sum += w;
            ++kept;
        }
    }
    return std::sqrt(sum / kept);
}

class TheMix : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gains = measureOutputGains();
        for (const char* name : kEffects) {
            decodedfile d = decode(dataPath(std::string("data/sounds/") + name + ".ogg"), true);
            samples[name] = d.samples;
            peaks.emplace(name, tailpeaks(d.samples));
        }
    }
    static outputgains gains;
    static std::map<std::string, std::vector<float>> samples;
    static std::map<std::string, tailpeaks> peaks;
};
outputgains TheMix::gains;
std::map<std::string, std::vector<float>> TheMix::samples;
std::map<std::string, tailpeaks> TheMix::peaks;

TEST_F(TheMix, OpenALSoftPlaysTheSourcesAtTheGainsThePlanAssumes) {
    // A mono source at the listener comes out at -4.5 dB on each side, a source
    // at the side at full gain on its side.
    EXPECT_NEAR(gains.centre, 0.5957, 0.01);
    EXPECT_NEAR(gains.side, 1.0, 0.01);
}

// Whatever the cues' timing and wherever each track is, every coincidence over
// every track's loudest sample of the same sign stays under full scale.
TEST_F(TheMix, NoCoincidenceOfCuesReachesFullScaleOverAnyTrack) {
    ASSERT_GT(gains.centre, 0.5);
    ASSERT_GT(gains.side, 0.9);
    const double musicGain = kMusicPanWeight * gains.side;
    double worst = 0.0;
    std::string worstWhat;
    for (const coincidence& c : coincidences()) {
        for (int sign = 0; sign < 2; ++sign) {
            const double effects = effectsPeak(c, peaks, sign) * gains.centre;
            for (int track = 0; track < 6; ++track) {
                const decodedfile& d = musicTrack(track);
                ASSERT_TRUE(d.opened);
                const std::array<double, 2>& music = sign == 0 ? d.peakUp : d.peakDown;
                const double peak = std::max(music[0], music[1]) * musicGain + effects;
                EXPECT_LT(peak, 1.0) << c.what << " over track " << track << (sign == 0 ? " (+)" : " (-)");
                if (peak > worst) {
                    worst = peak;
                    worstWhat = c.what + " over track " + std::to_string(track);
                }
            }
        }
    }
    RecordProperty("worst_case", std::to_string(worst) + ": " + worstWhat);
}

// Every voice, over the sounding part of what it says, is at least as loud as
// the loudest channel of the loudest track.
TEST_F(TheMix, EveryVoiceIsAtLeastAsLoudAsTheMusic) {
    ASSERT_GT(gains.centre, 0.5);
    double music = 0.0;
    for (int track = 0; track < 6; ++track) {
        const decodedfile& d = musicTrack(track);
        ASSERT_TRUE(d.opened);
        music = std::max(music, std::max(d.rms[0], d.rms[1]) * kMusicPanWeight * gains.side);
    }
    for (const char* voice : kVoices) {
        const double level = activeRms(samples.at(voice)) * gains.centre;
        EXPECT_GE(20.0 * std::log10(level / music), 0.0) << voice << " dB over the music";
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
