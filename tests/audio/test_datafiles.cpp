// The data files the game reads: every one exists and decodes, the music
// matches its pulse tables and loops without a gap, every track plays at its
// loudness, the voices carry over the music with their peaks, no cue starts
// with a click, the common mix stays under full scale, and the font loads.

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
#include "loudnesskit.h"
#include "toolkit/ofUtils.h"

namespace {

const int kFramesPerEntry = 44100 / 60;  // one pulse-table entry per 735 frames
const int kFramesPerWindow = 441;        // 10 ms
const int kSeamFrames = 4410;            // 100 ms either side of a track's wrap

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
    double lufs = 0.0;                // integrated loudness of the file as it is
    std::vector<std::vector<float>> head, tail;  // per channel, the first and last kSeamFrames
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
    loudness::Meter meter(out.channels, static_cast<int>(out.rate));
    out.head.assign(static_cast<size_t>(out.channels), {});
    out.tail.assign(static_cast<size_t>(out.channels), std::vector<float>(kSeamFrames, 0.0f));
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
            float frame[2] = {0.0f, 0.0f};
            const size_t at = static_cast<size_t>(out.framesRead - frames + i);
            for (int c = 0; c < out.channels; ++c) {
                const double v = words[i * out.channels + c] / 32768.0;
                frame[c] = static_cast<float>(v);
                if (at < static_cast<size_t>(kSeamFrames)) out.head[c].push_back(frame[c]);
                out.tail[c][at % kSeamFrames] = frame[c];  // a ring: the last frames win
                mono += v;
                out.peakUp[c] = std::max(out.peakUp[c], v);
                out.peakDown[c] = std::max(out.peakDown[c], -v);
                sumSquares[c] += v * v;
                windowSquares[c] += v * v;
            }
            meter.add(frame);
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
    out.lufs = meter.integrated();
    // Unroll the ring so that each tail runs in time order.
    const size_t turn = static_cast<size_t>(out.framesRead % kSeamFrames);
    for (std::vector<float>& tail : out.tail) std::rotate(tail.begin(), tail.begin() + static_cast<long>(turn), tail.end());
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

        // The wrap itself: the last 100 ms run on into the first 100 ms, and no
        // 10 ms window there (every half window, across the join too) falls 30 dB
        // under the track's RMS.
        double quietest = 1.0;
        for (size_t at = 0; at + kFramesPerWindow <= 2u * kSeamFrames; at += kFramesPerWindow / 2) {
            double loudest = 0.0;
            for (int c = 0; c < d.channels; ++c) {
                double sum = 0.0;
                for (size_t i = at; i < at + kFramesPerWindow; ++i) {
                    const double v = i < kSeamFrames ? d.tail[c][i] : d.head[c][i - kSeamFrames];
                    sum += v * v;
                }
                loudest = std::max(loudest, std::sqrt(sum / kFramesPerWindow));
            }
            quietest = std::min(quietest, loudest);
        }
        EXPECT_GT(20.0 * std::log10(quietest / std::max(d.rms[0], d.rms[1])), -30.0) << "dB at the wrap";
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

double dB(double ratio) { return 20.0 * std::log10(ratio); }

// The largest sample of each sign: [0] up, [1] down (negated).
std::array<double, 2> signedPeaks(const std::vector<float>& samples) {
    std::array<double, 2> peak{};
    for (float v : samples) {
        peak[0] = std::max(peak[0], static_cast<double>(v));
        peak[1] = std::max(peak[1], -static_cast<double>(v));
    }
    return peak;
}

// A mono cue as the game plays it: the same on both output channels.
double cueLoudness(const std::vector<float>& samples, double gain) {
    loudness::Meter meter(2, 44100);
    for (float v : samples) {
        const float frame[2] = {static_cast<float>(v * gain), static_cast<float>(v * gain)};
        meter.add(frame);
    }
    return meter.integrated();
}

class TheMix : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gains = measureOutputGains();
        for (const char* name : kEffects)
            samples[name] = decode(dataPath(std::string("data/sounds/") + name + ".ogg"), true).samples;
    }
    // A track as the game plays it: each channel at the centre pan weight, from a
    // source at its side.
    static double musicGain() { return kMusicPanWeight * gains.side; }
    static outputgains gains;
    static std::map<std::string, std::vector<float>> samples;
};
outputgains TheMix::gains;
std::map<std::string, std::vector<float>> TheMix::samples;

TEST_F(TheMix, OpenALSoftPlaysTheSourcesAtTheGainsTheLevelsAssume) {
    // A mono source at the listener comes out at -4.5 dB on each side, a source
    // at the side at full gain on its side.
    EXPECT_NEAR(gains.centre, 0.5957, 0.01);
    EXPECT_NEAR(gains.side, 1.0, 0.01);
}

TEST(Loudness, TheMeterReadsKnownSignals) {
    // A 997 Hz sine at -20 dBFS in both channels reads -20 LUFS; in one channel
    // 3 LU less. After it, silence is gated away at -70 LUFS and a stretch 20 dB
    // quieter at 10 LU under the mean; only the three blocks across the step
    // pass and pull the reading down by 0.2 LU (ungated it would read -23).
    struct signal {
        const char* what;
        int channels;
        double seconds;       // of the sine at 0.1
        double quietSeconds;  // then of the sine at `quiet`
        double quiet;
        double lufs, within;
    };
    const signal cases[] = {{"stereo", 2, 3.0, 0.0, 0.0, -20.0, 0.05},
                            {"mono", 1, 3.0, 0.0, 0.0, -23.0, 0.05},
                            {"stereo, then silence", 2, 3.0, 3.0, 0.0, -20.2, 0.1},
                            {"stereo, then 20 dB quieter", 2, 3.0, 3.0, 0.01, -20.2, 0.1},
                            {"too short to measure", 2, 0.3, 0.0, 0.0, -INFINITY, 0.0}};
    for (const signal& c : cases) {
        SCOPED_TRACE(c.what);
        loudness::Meter meter(c.channels, 44100);
        const int loud = static_cast<int>(c.seconds * 44100);
        const int frames = loud + static_cast<int>(c.quietSeconds * 44100);
        for (int i = 0; i < frames; ++i) {
            const double amplitude = i < loud ? 0.1 : c.quiet;
            const float v = static_cast<float>(amplitude * std::sin(2.0 * M_PI * 997.0 * i / 44100.0));
            const float frame[2] = {v, v};
            meter.add(frame);
        }
        if (std::isinf(c.lufs)) EXPECT_TRUE(std::isinf(meter.integrated()));
        else EXPECT_NEAR(meter.integrated(), c.lufs, c.within);
    }
}

// Every track plays at -22 LUFS (integrated, at the game's music gain), give or
// take 1 LU: loud enough that nobody has to turn the system volume up.
TEST_F(TheMix, EveryTrackPlaysAtItsLoudness) {
    ASSERT_GT(gains.side, 0.9);
    for (int track = 0; track < 6; ++track) {
        const decodedfile& d = musicTrack(track);
        ASSERT_TRUE(d.opened);
        EXPECT_NEAR(d.lufs + dB(musicGain()), -22.0, 1.0) << "track " << track << ", LUFS";
    }
}

// Every voice carries over the music: over the sounding part of what it says
// it is at least as loud as the loudest channel of the loudest track, and its
// loudness is at least the loudest track's. It keeps its peaks: a crest factor
// (peak over the sounding part's RMS) of 11 dB or more, as speech has when
// nothing has flattened it.
TEST_F(TheMix, EveryVoiceCarriesOverTheMusicWithItsPeaks) {
    ASSERT_GT(gains.centre, 0.5);
    double musicRms = 0.0, musicLufs = -INFINITY;
    for (int track = 0; track < 6; ++track) {
        const decodedfile& d = musicTrack(track);
        ASSERT_TRUE(d.opened);
        musicRms = std::max(musicRms, std::max(d.rms[0], d.rms[1]) * musicGain());
        musicLufs = std::max(musicLufs, d.lufs + dB(musicGain()));
    }
    for (const char* voice : kVoices) {
        SCOPED_TRACE(voice);
        const std::vector<float>& x = samples.at(voice);
        const double active = activeRms(x);
        EXPECT_GE(dB(active * gains.centre / musicRms), 0.0) << "dB over the music";
        EXPECT_GE(cueLoudness(x, gains.centre), musicLufs) << "LUFS";
        const std::array<double, 2> peak = signedPeaks(x);
        EXPECT_GE(dB(std::max(peak[0], peak[1]) / active), 11.0) << "dB crest factor";
    }
}

// Every voice and effect fades in: its first millisecond stays under 5 % of its
// peak, so no play starts with a click.
TEST_F(TheMix, NoCueStartsWithAClick) {
    for (const char* name : kEffects) {
        const std::vector<float>& x = samples.at(name);
        ASSERT_GT(x.size(), 44u) << name;
        const std::array<double, 2> peak = signedPeaks(x);
        const std::array<double, 2> start = signedPeaks(std::vector<float>(x.begin(), x.begin() + 44));
        EXPECT_LE(std::max(start[0], start[1]), 0.05 * std::max(peak[0], peak[1])) << name;
    }
}

// What sounds together most often stays clear of full scale: the loudest
// moment of any track, any one voice and any one of the rank-up, death and start
// cues, peak on peak with the same sign, at most -1 dBFS at the game's gains.
// Larger pile-ups are rare and short; the library's output limiter holds them.
TEST_F(TheMix, MusicAVoiceAndACueStayUnderMinusOneDBFS) {
    ASSERT_GT(gains.centre, 0.5);
    ASSERT_GT(gains.side, 0.9);
    std::array<double, 2> music{};
    for (int track = 0; track < 6; ++track) {
        const decodedfile& d = musicTrack(track);
        ASSERT_TRUE(d.opened);
        music[0] = std::max({music[0], d.peakUp[0], d.peakUp[1]});
        music[1] = std::max({music[1], d.peakDown[0], d.peakDown[1]});
    }
    double worst = 0.0;
    for (const char* voice : kVoices) {
        for (const char* cue : {"rankup", "die", "start"}) {
            const std::array<double, 2> v = signedPeaks(samples.at(voice));
            const std::array<double, 2> c = signedPeaks(samples.at(cue));
            for (int sign = 0; sign < 2; ++sign) {
                const double peak = music[sign] * musicGain() + (v[sign] + c[sign]) * gains.centre;
                EXPECT_LE(dB(peak), -1.0) << voice << " and " << cue << (sign == 0 ? " (+)" : " (-)");
                worst = std::max(worst, peak);
            }
        }
    }
    RecordProperty("worst_dBFS", std::to_string(dB(worst)));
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
