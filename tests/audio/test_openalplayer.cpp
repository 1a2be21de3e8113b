// The OpenAL player against OpenAL Soft's wave-file backend: what is heard is
// read back from the mix it writes.
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <memory>
#include <thread>

#include "audio/openalsoundplayer.h"
#include "audiotestkit.h"
#include "loudnesskit.h"
#include "matchkit.h"
#include "toolkit/ofEvents.h"

using namespace audiotest;

namespace {

// One device with its players. finish() destroys the players and closes the
// device, which completes the WAV file, and reads it back.
struct MixRig {
    std::shared_ptr<ofOpenALDevice> device;
    std::shared_ptr<ofMasterVolume> master = std::make_shared<ofMasterVolume>();
    std::vector<std::shared_ptr<ofOpenALSoundPlayer>> players;

    MixRig() {
        useWaveBackend();
        device = std::make_shared<ofOpenALDevice>();
    }
    ofOpenALSoundPlayer& newPlayer() {
        players.push_back(std::make_shared<ofOpenALSoundPlayer>(device, master));
        return *players.back();
    }
    // A new player with `path` open as a looping stream.
    ofOpenALSoundPlayer& openLoopingStream(const std::string& path) {
        ofOpenALSoundPlayer& player = newPlayer();
        EXPECT_TRUE(player.openSound(path, true));
        player.applyLooping(true);
        return player;
    }
    ofOpenALSoundPlayer& playLoopingStream(const std::string& path) {
        ofOpenALSoundPlayer& player = openLoopingStream(path);
        player.startPlayback();
        return player;
    }
    Wav finish() {
        players.clear();
        device.reset();
        return readWav(wavPath());
    }
};

void notifyUpdate() {
    ofEventArgs args;
    ofNotifyEvent(ofEvents().update, args);
}

}  // namespace

TEST(OpenALPlayer, LoopingStreamKeepsSoundingPastItsEndAndAPlainOneStops) {
    const std::string path = fixture("loop.ogg", {tone(0.25, 440, 0.5f, mixRate)}, mixRate);
    ASSERT_FALSE(path.empty());
    struct Case {
        bool loop;
        double minSeconds, maxSeconds;
        bool audibleAtEnd;
    };
    // A plain 0.25 s stream sounds once: the chunks queued at open are not heard
    // before the stream from its start. The looping one plays for the 0.9 s
    // it is given; twice its length is proof enough of the loop, as a busy
    // machine's mixer can write less than the wall-clock time.
    const Case cases[] = {{true, 0.5, 2.0, true}, {false, 0.2, 0.35, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop ? "looping" : "not looping");
        MixRig rig;
        ofOpenALSoundPlayer& player = rig.newPlayer();
        ASSERT_TRUE(player.openSound(path, true));
        player.applyLooping(c.loop);
        player.startPlayback();
        sleepMs(900);
        EXPECT_EQ(player.isAudible(), c.audibleAtEnd);
        player.haltPlayback();
        EXPECT_FALSE(player.isAudible());
        const Wav wav = rig.finish();
        ASSERT_EQ(wav.channels, 2);
        const auto spans = soundingSpans(wav, 0.05);
        ASSERT_EQ(spans.size(), 1u) << "the sound must not break off and resume";
        EXPECT_GE(spans[0].seconds(wav.rate), c.minSeconds);
        EXPECT_LE(spans[0].seconds(wav.rate), c.maxSeconds);
    }
}

TEST(OpenALPlayer, SeekingMovesThePositionAtOnce) {
    // Tone for 0.4 s, then 0.4 s of silence, at 44.1 kHz (two chunks = 186 ms).
    const std::string path =
        fixture("seek.ogg", {join(tone(0.4, 440, 0.5f, 44100), silence(0.4, 44100))}, 44100);
    ASSERT_FALSE(path.empty());
    MixRig rig;

    ofOpenALSoundPlayer& stream = rig.newPlayer();
    ASSERT_TRUE(stream.openSound(path, true));
    EXPECT_NEAR(stream.lengthInSeconds(), 0.8f, 0.01f);
    stream.seekFraction(0.5f);
    EXPECT_NEAR(stream.tellFraction(), 0.5f, 0.01f);
    EXPECT_NEAR(stream.tellMillis(), 400, 5);

    // The start begins where the seek put the stopped stream; a seek of the
    // playing stream moves it at once too.
    stream.startPlayback();
    stream.seekMillis(400);
    const int32_t told = stream.tellMillis();
    EXPECT_GE(told, 400);
    EXPECT_LE(told, 400 + 2 * 93 + 20);  // the thread may already have decoded ahead

    const std::string wholePath = fixture("seekwhole.ogg", {silence(0.8, mixRate)}, mixRate);
    ofOpenALSoundPlayer& whole = rig.newPlayer();
    ASSERT_TRUE(whole.openSound(wholePath, false));
    whole.startPlayback();
    whole.seekMillis(300);
    EXPECT_GE(whole.tellMillis(), 300);
    EXPECT_LE(whole.tellMillis(), 360);

    sleepMs(700);
    const Wav wav = rig.finish();
    // From 400 ms on the file is silent, and nothing from before the start point
    // sounds first (neither the chunks queued at open nor the file's start): the
    // tone is never heard.
    EXPECT_TRUE(soundingSpans(wav, 0.05).empty());
}

namespace {
// Stretches of one channel that sound: from the first sample over `on` to the
// last over `off` before 20 ms under it.
std::vector<Span> channelSpans(const std::vector<float>& heard, float on, float off, int rate) {
    std::vector<Span> spans;
    const size_t gap = static_cast<size_t>(rate / 50);
    size_t quietSince = 0;
    bool sounding = false;
    for (size_t i = 0; i < heard.size(); ++i) {
        const float v = std::fabs(heard[i]);
        if (!sounding && v > on) {
            spans.push_back({i, i + 1});
            sounding = true;
        }
        if (!sounding) continue;
        if (v > off) {
            spans.back().end = i + 1;
            quietSince = i + 1;
        } else if (i - quietSince >= gap) {
            sounding = false;
        }
    }
    return spans;
}

// The largest step between neighbouring samples in heard[from, to).
float largestStep(const std::vector<float>& heard, size_t from, size_t to) {
    float largest = 0.0f;
    for (size_t i = std::max<size_t>(from, 1); i < std::min(to, heard.size()); ++i)
        largest = std::max(largest, std::fabs(heard[i] - heard[i - 1]));
    return largest;
}
}  // namespace

// What a player hears at every retry: a stream started as the sound manager
// starts one (start, then a seek to the start point) sounds its start point
// from the first buffer, at its first start, at a restart after a stop and in
// place of another track; and a stop ramps the track out instead of cutting it.
TEST(OpenALPlayer, EveryStreamStartSoundsItsStartPointFirstAndEveryStopRampsOut) {
    // Two tracks that never come near zero, so that a cut is a step larger than
    // any of their own; track a plays hard left and b hard right, one to each
    // channel of the mix.
    const std::string pathA = fixture("track-a.ogg", {wander(3.0, 0.3f, 0.15f, mixRate, 11)}, mixRate);
    const std::string pathB = fixture("track-b.ogg", {wander(3.0, -0.3f, 0.15f, mixRate, 12)}, mixRate);
    int rate = 0;
    // The samples as the player decodes them (the encoder moves them a little).
    const std::vector<float> a = decodeFile(pathA, rate).at(0);
    const std::vector<float> b = decodeFile(pathB, rate).at(0);
    ASSERT_EQ(rate, mixRate);
    MixRig rig;
    ofOpenALSoundPlayer* tracks[2] = {&rig.openLoopingStream(pathA), &rig.openLoopingStream(pathB)};
    tracks[0]->applyPan(-1.0f);
    tracks[1]->applyPan(1.0f);
    struct Start {
        const char* what;
        int track;  // and the channel it is heard on
        int32_t ms;
    };
    const Start starts[] = {{"first start", 0, 1200}, {"start again after a stop", 0, 400},
                            {"in place of another track", 1, 2000}, {"back in place of that one", 0, 2400}};
    for (size_t i = 0; i < std::size(starts); ++i) {
        // As the sound manager starts a track: the start point, then the start.
        ofOpenALSoundPlayer& track = *tracks[starts[i].track];
        track.seekMillis(starts[i].ms);
        track.startPlayback();
        sleepMs(400);
        track.haltPlayback();
        // The same track again after a pause; the other one at once.
        if (i + 1 < std::size(starts) && starts[i + 1].track == starts[i].track) sleepMs(300);
    }
    sleepMs(200);
    const Wav wav = rig.finish();
    ASSERT_EQ(wav.channels, 2);

    const std::vector<float> heard[2] = {wavChannel(wav, 0), wavChannel(wav, 1)};
    std::vector<Span> spans[2] = {channelSpans(heard[0], 0.05f, 0.01f, wav.rate),
                                  channelSpans(heard[1], 0.05f, 0.01f, wav.rate)};
    ASSERT_EQ(spans[0].size(), 3u) << "track a starts three times";
    ASSERT_EQ(spans[1].size(), 1u) << "track b starts once";
    auto frames = [&](double ms) { return static_cast<size_t>(ms * wav.rate / 1000.0); };
    size_t next[2] = {0, 0};
    for (const Start& start : starts) {
        SCOPED_TRACE(start.what);
        const Span span = spans[start.track][next[start.track]++];
        const std::vector<float>& track = start.track == 0 ? a : b;
        const std::vector<float>& mix = heard[start.track];
        // The first 50 ms heard, looked for in the whole track.
        const std::vector<float> first(mix.begin() + static_cast<long>(span.begin),
                                       mix.begin() + static_cast<long>(span.begin + frames(50)));
        const Match found = bestMatch(track, first, 0, track.size(), true);
        EXPECT_GT(found.score, 0.95);
        EXPECT_NEAR(static_cast<double>(found.offset) * 1000.0 / wav.rate, start.ms, 3.0);
        // The stop: nothing steps further than the track itself does just before.
        const float own = largestStep(mix, span.end - frames(200), span.end - frames(60));
        const float stop = largestStep(mix, span.end - frames(60), span.end + frames(20));
        EXPECT_LE(stop, 1.5f * own + 3.0f / 32768) << "own largest step " << own;
    }
}

// ---------------------------------------------------------------------------
// A stream's queue: channels in step, a look-ahead that outlasts a busy
// machine, and a position that leads what is heard as it always did

namespace {
// A player whose streaming thread can be held off, as a machine whose cores are
// all busy holds it off: the next pass waits `holdMs` first.
class HeldOffPlayer : public ofOpenALSoundPlayer {
public:
    using ofOpenALSoundPlayer::ofOpenALSoundPlayer;
    std::atomic<int> holdMs{0};

protected:
    void streamWorker() override {
        while (isThreadRunning()) {
            const int hold = holdMs.exchange(0);
            if (hold > 0) sleepMs(hold);
            if (!refillStep()) return;
            sleepMs(1);
        }
    }
};

// Every other sample averaged: a track at 44.1 kHz as the mix at 22.05 kHz
// holds it, close enough for a smooth sound.
std::vector<float> halfRate(const std::vector<float>& in) {
    std::vector<float> out(in.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = (in[2 * i] + in[2 * i + 1]) / 2;
    return out;
}

// Where in `track` the heard stretch [from, from + length) lies.
Match placeInTrack(const std::vector<float>& track, const std::vector<float>& heard, size_t from, size_t length) {
    const std::vector<float> stretch(heard.begin() + static_cast<long>(from),
                                     heard.begin() + static_cast<long>(from + length));
    return bestMatch(track, stretch, 0, track.size(), true);
}
}  // namespace

// The mixer can finish a chunk on one source a moment before it does on the
// other. Here the right source runs 2 % slow, so its chunks end ever later than
// the left's: the stream refills by what both have played, and the right
// channel sounds as long as the left does.
TEST(OpenALPlayer, AStreamsChannelsStayQueuedTogetherWhenOneSourceFallsBehind) {
    const std::string path = fixture("apart.ogg", {wander(4.0, 0.3f, 0.15f, mixRate, 31), wander(4.0, -0.3f, 0.15f, mixRate, 32)},
                                     mixRate);
    MixRig rig;
    ofOpenALSoundPlayer& music = rig.playLoopingStream(path);
    ASSERT_EQ(music.sourceNames().size(), 2u);
    alSourcef(music.sourceNames()[1], AL_PITCH, 0.98f);
    sleepMs(2500);
    music.haltPlayback();
    const Wav wav = rig.finish();
    ASSERT_EQ(wav.channels, 2);
    const std::vector<Span> left = channelSpans(wavChannel(wav, 0), 0.05f, 0.01f, wav.rate);
    const std::vector<Span> right = channelSpans(wavChannel(wav, 1), 0.05f, 0.01f, wav.rate);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u) << "the right channel broke off";
    EXPECT_GE(left[0].seconds(wav.rate), 2.3);
    // Both end with the stop's ramp, within a mix of each other.
    EXPECT_NEAR(right[0].seconds(wav.rate), left[0].seconds(wav.rate), 0.06);
}

namespace {
// How far apart a stream's two channels stood over a capture of many changes
// (see AStreamsChannelsTakeEveryChangeTogether), in steps of the change.
struct Apartness {
    double worst = 0.0;        // in steps: 1 = one channel a whole change behind
    double worstAtSeconds = 0.0;
    size_t changedWindows = 0;  // windows in which the left channel sounds under 60 % of its loudest
};

// Both channels carry the same steady tone. Each window of 250 frames (whole
// periods of a 441 Hz tone at 22.05 kHz) gives the level of left + `sign` x
// right, which stays at `expected` while the channels change together; a
// channel left behind moves it by `step`. With `expected` < 0 the median level
// stands for it.
Apartness channelsApart(const Wav& wav, int sign, double expected, double step) {
    const std::vector<float> left = wavChannel(wav, 0), right = wavChannel(wav, 1);
    const size_t window = 250;
    double loudest = 0.0;
    std::vector<size_t> starts;
    std::vector<double> levels, leftLevels;
    for (size_t at = 0; at + window <= left.size(); at += window / 2) {
        double squares = 0.0, leftSquares = 0.0;
        for (size_t i = at; i < at + window; ++i) {
            const double v = left[i] + sign * right[i];
            squares += v * v;
            leftSquares += static_cast<double>(left[i]) * left[i];
        }
        const double leftLevel = std::sqrt(leftSquares / window);
        loudest = std::max(loudest, leftLevel);
        starts.push_back(at);
        levels.push_back(std::sqrt(squares / window));
        leftLevels.push_back(leftLevel);
    }
    Apartness out;
    // Only where the stream sounds, less the two windows at each end that
    // hold its start and its end.
    size_t first = 0, last = levels.size();
    while (first < last && leftLevels[first] + levels[first] < 0.01) ++first;
    while (last > first && leftLevels[last - 1] + levels[last - 1] < 0.01) --last;
    if (last - first < 8) return out;
    first += 2;
    last -= 2;
    if (expected < 0.0) {
        std::vector<double> middle(levels.begin() + static_cast<long>(first), levels.begin() + static_cast<long>(last));
        std::nth_element(middle.begin(), middle.begin() + static_cast<long>(middle.size() / 2), middle.end());
        expected = middle[middle.size() / 2];
    }
    for (size_t k = first; k < last; ++k) {
        const double apart = std::fabs(levels[k] - expected) / step;
        if (apart > out.worst) {
            out.worst = apart;
            out.worstAtSeconds = static_cast<double>(starts[k]) / wav.rate;
        }
        if (leftLevels[k] < 0.6 * loudest) ++out.changedWindows;
    }
    return out;
}
}  // namespace

// A stream's two channels take every change in the same mix update: a fade, a
// pan, the master volume and a seek's ramp-out, made as fast as a caller can
// make them. Both channels carry the same tone: at pan 0 left and right stay
// equal throughout, and while the pan swings between -0.6 and 0.6 their sum
// stays what the pan's two weights give. A channel that took a change one
// update after the other stands a whole change apart for that update.
TEST(OpenALPlayer, AStreamsChannelsTakeEveryChangeTogether) {
    const std::vector<float> wave = tone(2.0, 441, 0.3f, mixRate);
    const std::string path = fixture("twin.ogg", {wave, wave}, mixRate);
    ASSERT_FALSE(path.empty());
    enum class Change { volume, master, pan, seek };
    struct Case {
        const char* what;
        Change change;
        int pauseMs;  // between changes; 0: none at all
    };
    const Case cases[] = {{"volume", Change::volume, 0},
                          {"master volume", Change::master, 0},
                          {"pan", Change::pan, 0},
                          {"a seek's ramp-out", Change::seek, 15}};
    const ofPanWeights swung = audio::panWeights(0.6f);
    const double tonePeak = 0.3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MixRig rig;
        ofOpenALSoundPlayer& music = rig.openLoopingStream(path);
        // As the sound manager does before any start: the volume, then the pan.
        music.applyVolume(1.0f);
        music.applyPan(c.change == Change::pan ? 0.6f : 0.0f);
        music.startPlayback();
        sleepMs(200);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
        for (unsigned k = 0; std::chrono::steady_clock::now() < until; ++k) {
            const bool odd = (k & 1u) != 0;
            switch (c.change) {
                case Change::volume: music.applyVolume(odd ? 0.25f : 1.0f); break;
                case Change::master: rig.master->set(odd ? 0.25f : 1.0f); break;
                case Change::pan: music.applyPan(odd ? -0.6f : 0.6f); break;
                case Change::seek: music.seekMillis(static_cast<int32_t>(k * 37 % 1500)); break;
            }
            if (c.pauseMs > 0) sleepMs(c.pauseMs);
        }
        music.applyVolume(1.0f);
        rig.master->set(1.0f);
        sleepMs(200);
        const Wav wav = rig.finish();
        ASSERT_EQ(wav.channels, 2);
        // The tone's level on a channel at gain 1.
        const double full = tonePeak / std::sqrt(2.0);
        const Apartness apart =
            c.change == Change::pan
                ? channelsApart(wav, 1, -1.0, full * (swung.right - swung.left))
                : channelsApart(wav, -1, 0.0, full * 0.7071 * (c.change == Change::seek ? 1.0 : 0.75));
        EXPECT_GE(apart.changedWindows, 3u) << "the changes were not heard";
        EXPECT_LE(apart.worst, 0.05) << "the channels stood " << apart.worst << " of a change apart at "
                                     << apart.worstAtSeconds << " s of the mix";
    }
}

// The streaming thread held off for longer than two chunks (186 ms of a 44.1 kHz
// track, all the old queue held) plays on without a gap; held off for longer
// than the whole queue, the stream runs dry, and goes on with both channels
// together from where it stopped.
TEST(OpenALPlayer, AStreamPlaysOnThroughAStalledThreadAndAfterRunningDryGoesOnInStep) {
    const int trackRate = 44100;
    const std::string path = fixture("stall.ogg",
                                     {wander(6.0, 0.3f, 0.15f, trackRate, 41), wander(6.0, -0.3f, 0.15f, trackRate, 42)},
                                     trackRate);
    int rate = 0;
    const Channels decoded = decodeFile(path, rate);
    ASSERT_EQ(rate, trackRate);
    const std::vector<float> tracks[2] = {halfRate(decoded.at(0)), halfRate(decoded.at(1))};
    struct Case {
        const char* what;
        int holdMs;
        size_t spans;
    };
    const Case cases[] = {{"held off 350 ms", 350, 1}, {"held off 1300 ms", 1300, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MixRig rig;
        auto music = std::make_shared<HeldOffPlayer>(rig.device, rig.master);
        rig.players.push_back(music);
        ASSERT_TRUE(music->openSound(path, true));
        music->applyLooping(true);
        music->startPlayback();
        sleepMs(600);  // the queue is full
        music->holdMs = c.holdMs;
        sleepMs(c.holdMs + 900);
        music->haltPlayback();
        const Wav wav = rig.finish();
        ASSERT_EQ(wav.channels, 2);
        const std::vector<float> heard[2] = {wavChannel(wav, 0), wavChannel(wav, 1)};
        const std::vector<Span> spans[2] = {channelSpans(heard[0], 0.05f, 0.01f, wav.rate),
                                            channelSpans(heard[1], 0.05f, 0.01f, wav.rate)};
        ASSERT_EQ(spans[0].size(), c.spans);
        ASSERT_EQ(spans[1].size(), c.spans);
        if (c.spans == 1) continue;
        // Across the gap each channel goes on from where it stopped, and both
        // at the same place of the track.
        const size_t length = static_cast<size_t>(wav.rate / 20);
        const size_t margin = static_cast<size_t>(wav.rate / 100);
        double before[2] = {0, 0}, after[2] = {0, 0};
        for (int ch = 0; ch < 2; ++ch) {
            SCOPED_TRACE(ch == 0 ? "left" : "right");
            EXPECT_NEAR(static_cast<double>(spans[ch][0].end), static_cast<double>(spans[1 - ch][0].end), margin);
            const Match last = placeInTrack(tracks[ch], heard[ch], spans[ch][0].end - margin - length, length);
            const Match next = placeInTrack(tracks[ch], heard[ch], spans[ch][1].begin + margin, length);
            EXPECT_GT(last.score, 0.9);
            EXPECT_GT(next.score, 0.9);
            before[ch] = static_cast<double>(last.offset + length + margin);
            after[ch] = static_cast<double>(next.offset) - static_cast<double>(margin);
            EXPECT_NEAR(after[ch], before[ch], 2.0 * margin) << "nothing skipped, nothing heard twice";
        }
        EXPECT_NEAR(after[0], after[1], margin) << "the channels go on together";
    }
}

// What the music's effects follow: the position a playing stream reports runs
// ahead of what is heard by the chunks queued, never more than two (372 ms at
// the mix rate), after a start, a seek and the loop's end alike. Each time the
// position reaches a mark the sound moves to the other side; the mix shows
// what was heard at that moment.
TEST(OpenALPlayer, AStreamsPositionLeadsWhatIsHeardByAtMostTwoChunks) {
    const std::string path = fixture("lead.ogg", {wander(3.0, 0.3f, 0.15f, mixRate, 51)}, mixRate);
    int rate = 0;
    const std::vector<float> track = decodeFile(path, rate).at(0);
    ASSERT_EQ(rate, mixRate);
    struct Mark {
        const char* what;
        int32_t seekTo;   // a seek first, when not negative
        bool nextLap;     // the mark lies after the loop's end
        int32_t reached;  // position to wait for
    };
    const Mark marks[] = {{"after the start", -1, false, 700},  {"later", -1, false, 1300},
                          {"after a seek", 800, false, 1400},    {"near the end", -1, false, 2700},
                          {"after the loop's end", -1, true, 500}};
    MixRig rig;
    ofOpenALSoundPlayer& music = rig.openLoopingStream(path);
    music.applyPan(-1.0f);
    music.startPlayback();
    std::vector<int32_t> told;
    float pan = -1.0f;
    for (const Mark& mark : marks) {
        if (mark.seekTo >= 0) {
            sleepMs(300);  // the last move is heard before the seek ramps the sound out
            music.seekMillis(mark.seekTo);
        }
        int32_t last = music.tellMillis();
        bool wrapped = !mark.nextLap;
        int32_t now = last;
        for (int waited = 0; waited < 5000; ++waited) {
            now = music.tellMillis();
            wrapped = wrapped || now < last;
            last = now;
            if (wrapped && now >= mark.reached) break;
            sleepMs(1);
        }
        pan = -pan;
        music.applyPan(pan);
        ASSERT_TRUE(wrapped && now >= mark.reached) << mark.what;
        told.push_back(now);
    }
    sleepMs(300);
    music.haltPlayback();
    const Wav wav = rig.finish();
    ASSERT_EQ(wav.channels, 2);

    const std::vector<float> heard[2] = {wavChannel(wav, 0), wavChannel(wav, 1)};
    const size_t ms = static_cast<size_t>(wav.rate / 1000);
    const double chunkMs = 4096.0 * 1000.0 / mixRate;
    size_t from = 0;
    double longestLead = 0.0;
    for (size_t i = 0; i < std::size(marks); ++i) {
        SCOPED_TRACE(marks[i].what);
        // The side the sound moves to was silent: the move is where it wakes.
        const std::vector<float>& to = heard[(i + 1) % 2];
        const std::vector<float>& away = heard[i % 2];
        size_t moved = from;
        while (moved < to.size() && std::fabs(to[moved]) < 0.05f) ++moved;
        ASSERT_LT(moved, to.size());
        const Match place = placeInTrack(track, away, moved - 70 * ms, 50 * ms);
        EXPECT_GT(place.score, 0.9);
        const double heardMs = static_cast<double>(place.offset + 70 * ms) / ms;
        const double lead = told[i] - heardMs;
        EXPECT_LE(lead, 2.0 * chunkMs + 25.0) << "told " << told[i] << " ms, heard " << heardMs << " ms";
        EXPECT_GE(lead, -25.0) << "told " << told[i] << " ms, heard " << heardMs << " ms";
        longestLead = std::max(longestLead, lead);
        from = moved + 100 * ms;
    }
    // The position is not held back behind the old lead either (a thread that
    // was late to move the sound shortens a lead, never lengthens it).
    EXPECT_GE(longestLead, chunkMs);
}

TEST(OpenALPlayer, OverlappingPlaysSoundTogetherAndArePrunedAfterTheyEnd) {
    const std::string path = fixture("overlap.ogg", {noise(0.3, 0.3f, mixRate, 7)}, mixRate);
    ASSERT_FALSE(path.empty());
    MixRig rig;
    ofOpenALSoundPlayer& effect = rig.newPlayer();
    ASSERT_TRUE(effect.openSound(path, false));
    effect.allowOverlap(true);
    EXPECT_EQ(effect.sourceGroupCount(), 1u);

    effect.startPlayback();
    sleepMs(120);
    effect.startPlayback();
    EXPECT_EQ(effect.sourceGroupCount(), 3u);
    notifyUpdate();
    EXPECT_EQ(effect.sourceGroupCount(), 3u) << "plays still sounding are kept";

    sleepMs(600);
    EXPECT_FALSE(effect.isAudible());
    notifyUpdate();
    EXPECT_EQ(effect.sourceGroupCount(), 1u) << "finished plays are deleted, the group made at open stays";
    effect.startPlayback();  // the kept group still makes fresh plays
    EXPECT_EQ(effect.sourceGroupCount(), 2u);
    effect.haltPlayback();

    const Wav wav = rig.finish();
    const auto spans = soundingSpans(wav, 0.03);
    ASSERT_GE(spans.size(), 1u);
    const Span& both = spans[0];
    // Both plays were heard: the sound lasts from the first start to the end of
    // the second (mixing starts sources on its own period, so allow some slack).
    EXPECT_GE(both.seconds(wav.rate), 0.33);
    const size_t ms = static_cast<size_t>(wav.rate / 1000);
    const double single = level(wav, both.begin + 20 * ms, both.begin + 80 * ms);
    double loudest = 0.0;
    for (size_t at = both.begin; at + 50 * ms <= both.end; at += 10 * ms)
        loudest = std::max(loudest, level(wav, at, at + 50 * ms));
    // Two uncorrelated copies of the noise add up to about sqrt(2) times one; had
    // the second play cut the first short, the level would stay that of one.
    EXPECT_GT(loudest / single, 1.2);
    EXPECT_LT(loudest / single, 1.7);
}

TEST(OpenALPlayer, PanVolumeAndMasterGiveTheChannelGains) {
    const auto wave = tone(0.2, 440, 0.4f, mixRate);
    const std::string path = fixture("stereo.ogg", {wave, wave}, mixRate);
    ASSERT_FALSE(path.empty());
    struct Case {
        float pan, volume, master;
    };
    const Case cases[] = {{-1, 1, 1}, {1, 1, 1}, {0, 1, 1}, {0.5f, 0.5f, 1}, {-0.5f, 0.8f, 0.5f}};
    MixRig rig;
    ofOpenALSoundPlayer& player = rig.newPlayer();
    ASSERT_TRUE(player.openSound(path, false));
    ASSERT_EQ(player.channels(), 2);
    for (const Case& c : cases) {
        rig.master->set(c.master);
        player.applyVolume(c.volume);
        player.applyPan(c.pan);
        player.startPlayback();
        sleepMs(350);
    }
    const Wav wav = rig.finish();
    const auto spans = soundingSpans(wav, 0.01);
    ASSERT_EQ(spans.size(), std::size(cases));
    auto middle = [&](const Span& span, int channel) {
        const size_t edge = static_cast<size_t>(wav.rate / 25);
        return rms(wav, channel, span.begin + edge, span.end - edge);
    };
    // Channel 0 plays fully left and channel 1 fully right: the first two plays
    // give each output channel's level at gain 1.
    const double fullLeft = middle(spans[0], 0);
    const double fullRight = middle(spans[1], 1);
    ASSERT_GT(fullLeft, 0.1);
    ASSERT_GT(fullRight, 0.1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("pan " + std::to_string(c.pan) + " volume " + std::to_string(c.volume));
        const ofPanWeights weights = audio::panWeights(c.pan);
        EXPECT_NEAR(middle(spans[i], 0) / fullLeft, weights.left * c.volume * c.master, 0.03);
        EXPECT_NEAR(middle(spans[i], 1) / fullRight, weights.right * c.volume * c.master, 0.03);
    }
}

TEST(OpenALPlayer, MasterVolumeZeroSilencesAPlayingStreamAndOneBringsItBack) {
    const std::string path = fixture("music.ogg", {tone(0.25, 330, 0.5f, mixRate)}, mixRate);
    ASSERT_FALSE(path.empty());
    MixRig rig;
    ofOpenALSoundPlayer& music = rig.playLoopingStream(path);
    ASSERT_TRUE(music.hasSound());
    music.applyVolume(0.8f);
    sleepMs(300);
    rig.master->set(0.0f);
    sleepMs(400);
    rig.master->set(1.0f);
    sleepMs(300);
    music.haltPlayback();
    const Wav wav = rig.finish();
    const auto spans = soundingSpans(wav, 0.02);
    ASSERT_EQ(spans.size(), 2u);
    const double gap = static_cast<double>(spans[1].begin - spans[0].end) / wav.rate;
    EXPECT_GT(gap, 0.25);
    EXPECT_LT(gap, 0.7);
    EXPECT_GE(spans[1].seconds(wav.rate), 0.2);
    EXPECT_NEAR(level(wav, spans[1].begin, spans[1].end) / level(wav, spans[0].begin, spans[0].end), 1.0, 0.15);
}

TEST(OpenALPlayer, OpeningLaysOutBuffersAndSourcesAndFailuresLeaveThePlayerEmpty) {
    const std::string mono = fixture("mono.ogg", {tone(0.1, 440, 0.3f, mixRate)}, mixRate);
    const auto wave = tone(0.1, 440, 0.3f, mixRate);
    const std::string stereo = fixture("stereo2.ogg", {wave, wave}, mixRate);
    const std::string notOgg = (scratchDir() / "notogg.ogg").string();
    std::ofstream(notOgg) << "this is not an Ogg Vorbis file";
    MixRig rig;

    ofOpenALSoundPlayer& empty = rig.newPlayer();
    empty.applyPan(0.5f);
    empty.applyVolume(0.25f);
    EXPECT_EQ(empty.readPan(), 0.0f) << "no sources: the pan is not stored";
    EXPECT_EQ(empty.readVolume(), 0.25f);
    EXPECT_EQ(empty.tellMillis(), 0);

    for (const std::string& bad : {std::string("/nonexistent/zv/missing.ogg"), notOgg}) {
        for (bool stream : {false, true}) {
            ofOpenALSoundPlayer& player = rig.newPlayer();
            testing::internal::CaptureStderr();
            EXPECT_FALSE(player.openSound(bad, stream));
            const std::string errors = testing::internal::GetCapturedStderr();
            EXPECT_NE(errors.find("ofOpenALSoundPlayer: vorbisfile failed: " + bad), std::string::npos) << errors;
            player.startPlayback();
            EXPECT_FALSE(player.hasSound());
            EXPECT_FALSE(player.isAudible());
            EXPECT_EQ(player.sourceGroupCount(), 0u);
        }
    }

    ofOpenALSoundPlayer& whole = rig.newPlayer();
    ASSERT_TRUE(whole.openSound(mono, false));
    EXPECT_TRUE(whole.hasSound());
    EXPECT_EQ(whole.channels(), 1);
    EXPECT_EQ(whole.sourceGroupCount(), 1u);
    EXPECT_EQ(whole.readPitch(), 1.0f);
    whole.releaseSound();
    EXPECT_FALSE(whole.hasSound());
    EXPECT_EQ(whole.tellMillis(), 0);

    ofOpenALSoundPlayer& stream = rig.newPlayer();
    ASSERT_TRUE(stream.openSound(stereo, true));
    EXPECT_EQ(stream.channels(), 2);
    EXPECT_EQ(stream.sourceGroupCount(), 1u);
    testing::internal::CaptureStdout();
    stream.allowOverlap(true);
    const std::string notes = testing::internal::GetCapturedStdout();
    EXPECT_NE(notes.find("ofOpenALSoundPlayer: no support for multiplay streams by now"), std::string::npos);
    // Looping, so that the short fixture is still playing when it is asked.
    stream.applyLooping(true);
    stream.startPlayback();
    EXPECT_EQ(stream.sourceGroupCount(), 1u) << "a stream plays on its own sources";
    EXPECT_TRUE(stream.isAudible());
    // Halting sets the stop flag; opening again must clear it, or the new stream
    // could not decode.
    stream.haltPlayback();
    EXPECT_FALSE(stream.isAudible());
    ASSERT_TRUE(stream.openSound(stereo, true));
    stream.applyLooping(true);
    stream.startPlayback();
    EXPECT_TRUE(stream.isAudible());
    // Halt and start again in one step: a new thread refills as before.
    stream.haltPlayback();
    stream.startPlayback();
    sleepMs(150);
    EXPECT_TRUE(stream.isAudible());

    // An overlapping effect: halting stops only the newest play.
    ofOpenALSoundPlayer& effect = rig.newPlayer();
    ASSERT_TRUE(effect.openSound(mono, false));
    effect.allowOverlap(true);
    effect.startPlayback();
    effect.startPlayback();
    effect.haltPlayback();
    EXPECT_TRUE(effect.isAudible());
    rig.finish();
}

TEST(OpenALPlayer, AStreamThatCannotTellItsLengthFailsToLoad) {
    // Through a pipe the decoder cannot seek, and reports its length as an
    // error value; the load must fail instead of sizing buffers from it.
    signal(SIGPIPE, SIG_IGN);
    const std::string source = fixture("piped.ogg", {tone(0.1, 440, 0.3f, mixRate)}, mixRate);
    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string fifo = (scratchDir() / "pipe.ogg").string();
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    MixRig rig;
    for (bool stream : {false, true}) {
        std::thread writer([&] {
            const int fd = open(fifo.c_str(), O_WRONLY);  // waits for the reader
            if (fd < 0) return;
            size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
                if (n <= 0) break;  // the reader gave up (EPIPE)
                done += static_cast<size_t>(n);
            }
            close(fd);
        });
        ofOpenALSoundPlayer& player = rig.newPlayer();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(player.openSound(fifo, stream));
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("vorbisfile failed: " + fifo), std::string::npos) << errors;
        EXPECT_FALSE(player.hasSound());
        // Should the player never have opened the pipe, release the writer.
        const int unblock = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        writer.join();
        if (unblock >= 0) close(unblock);
    }
    rig.finish();
}

TEST(OpenALPlayerHelpers, ReadingGivesUpOnADecoderThatOnlyFails) {
    char buffer[64] = {};
    int calls = 0;
    auto failing = [&](char*, int) -> long {
        ++calls;
        return -3;  // a hole, for ever
    };
    ofPcmReadResult result = audio::readPcm(failing, buffer, sizeof buffer, false);
    EXPECT_TRUE(result.hitError);
    EXPECT_EQ(result.bytes, 0);
    EXPECT_EQ(calls, audio::maxConsecutiveDecodeErrors);

    // A single hole is skipped; the data after it is kept.
    const long script[] = {16, -3, 16, 0};
    int step = 0;
    auto holey = [&](char*, int) -> long { return script[step++]; };
    result = audio::readPcm(holey, buffer, sizeof buffer, false);
    EXPECT_FALSE(result.hitError);
    EXPECT_TRUE(result.reachedEnd);
    EXPECT_EQ(result.bytes, 32);

    step = 0;
    result = audio::readPcm(holey, buffer, sizeof buffer, true);
    EXPECT_TRUE(result.hitError);
    EXPECT_EQ(result.bytes, 16);

    // Any other error is final: libvorbis reports a failed codebook setup once
    // (-137) and divides by zero on the next call.
    const long badLink[] = {16, -137, 16, 0};
    step = 0;
    calls = 0;
    auto broken = [&](char*, int) -> long {
        ++calls;
        return badLink[step++];
    };
    result = audio::readPcm(broken, buffer, sizeof buffer, false);
    EXPECT_TRUE(result.hitError);
    EXPECT_EQ(result.bytes, 16);
    EXPECT_EQ(calls, 2);
}

TEST(OpenALPlayerHelpers, ChunkSizeAndPanWeights) {
    EXPECT_EQ(audio::chunkFramesForPitch(1.0f), 4096);
    EXPECT_EQ(audio::chunkFramesForPitch(0.5f), 4096);
    EXPECT_EQ(audio::chunkFramesForPitch(1.5f), 6144);
    EXPECT_EQ(audio::chunkFramesForPitch(1.0f + 1.0f / 8192.0f), 4097) << "halves round away from zero";
    EXPECT_EQ(audio::chunkFramesForPitch(1e30f), 4096 * 256);

    const ofPanWeights centre = audio::panWeights(0.0f);
    EXPECT_FLOAT_EQ(centre.left, 0.70710677f);
    EXPECT_FLOAT_EQ(centre.right, 0.70710677f);
    EXPECT_NEAR(audio::panWeights(-1.0f).left, 1.0f, 1e-6);
    EXPECT_NEAR(audio::panWeights(-1.0f).right, 0.0f, 1e-6);
    EXPECT_NEAR(audio::panWeights(1.0f).left, 0.0f, 1e-6);
    EXPECT_NEAR(audio::panWeights(1.0f).right, 1.0f, 1e-6);
    const ofPanWeights some = audio::panWeights(0.3f);
    EXPECT_NEAR(some.left * some.left + some.right * some.right, 1.0f, 1e-6);
}

// ---------------------------------------------------------------------------
// Damaged files

TEST(OpenALPlayer, ADamagedTrackLeavesThePlayerSilentAndPlayGoesOn) {
    // This file crashed the game inside libogg when seeked to 0.9 of its length.
    const std::string damaged = std::string(ZV_SOURCE_DIR) + "/tests/fuzz/corpus/ogg/ogg_seek_negative_memmove.ogg";
    MixRig rig;
    for (bool stream : {true, false}) {
        SCOPED_TRACE(stream ? "stream" : "whole");
        ofOpenALSoundPlayer& player = rig.newPlayer();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(player.openSound(damaged, stream));
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("vorbisfile failed: " + damaged + " (damaged Ogg data"), std::string::npos) << errors;
        player.applyLooping(true);
        player.startPlayback();
        player.seekFraction(0.9f);
        player.seekMillis(110000);
        EXPECT_FALSE(player.hasSound());
        EXPECT_FALSE(player.isAudible());
        EXPECT_EQ(player.tellMillis(), 0);
    }
    rig.finish();
}

TEST(OpenALPlayer, AStartPointPastTheEndIsRefusedAndTheTrackPlaysOn) {
    const std::string path = fixture("short.ogg", {tone(0.8, 440, 0.4f, mixRate)}, mixRate);
    ASSERT_FALSE(path.empty());
    MixRig rig;
    ofOpenALSoundPlayer& music = rig.playLoopingStream(path);
    ASSERT_TRUE(music.hasSound());
    testing::internal::CaptureStdout();
    music.seekMillis(110000);  // the sound manager's last start point of track 1
    music.seekMillis(-5);
    const std::string warnings = testing::internal::GetCapturedStdout();
    EXPECT_NE(warnings.find("seek to 110.000000 s is outside " + path), std::string::npos) << warnings;
    EXPECT_LT(music.tellMillis(), 800);
    sleepMs(300);
    EXPECT_TRUE(music.isAudible());
    music.seekMillis(400);
    EXPECT_GE(music.tellMillis(), 400);
    EXPECT_TRUE(music.isAudible());
    music.haltPlayback();
    const Wav wav = rig.finish();
    const auto spans = soundingSpans(wav, 0.05);
    ASSERT_EQ(spans.size(), 1u) << "the refused seeks did not break the sound off";
    EXPECT_GE(spans[0].seconds(wav.rate), 0.2);
}

// ---------------------------------------------------------------------------
// Spectrum

namespace {
// 257 bands take 512 samples; at the mix rate bin k is k x 22050 / 512 Hz, so
// a tone of that frequency falls on the centre of band k.
constexpr int32_t testBands = 257;
double bandHz(int band) { return band * static_cast<double>(mixRate) / (2.0 * testBands - 2.0); }

size_t loudestBand(const std::vector<float>& bands) {
    return static_cast<size_t>(std::max_element(bands.begin(), bands.end()) - bands.begin());
}
}  // namespace

TEST(OpenALSpectrum, ASineShowsInItsBandAtItsAmplitudeTimesTheGainBeforeTheMaster) {
    const float amplitude = 0.5f;
    const auto sine = tone(1.0, bandHz(40), amplitude, mixRate);
    const std::string mono = fixture("sine-mono.ogg", {sine}, mixRate);
    const std::string stereo = fixture("sine-stereo.ogg", {sine, sine}, mixRate);
    // The decoder gives amplitude x 32768 in 16 bits; the float copy divides
    // by 32565.
    const double unit = amplitude * 32768.0 / 32565.0;
    struct Case {
        const char* name;
        bool twoChannels;
        float volume, pan, master;
        double factor;
    };
    const Case cases[] = {
        {"mono", false, 1.0f, 0.0f, 1.0f, 1.0},
        {"mono at half volume", false, 0.5f, 0.0f, 1.0f, 0.5},
        {"mono with the master at 0", false, 1.0f, 0.0f, 0.0f, 1.0},
        {"stereo at the centre", true, 1.0f, 0.0f, 1.0f, 2.0 * 0.70710677},
        {"stereo to the left", true, 1.0f, -1.0f, 0.5f, 1.0},
    };
    MixRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofOpenALSoundPlayer& player = rig.newPlayer();
        ASSERT_TRUE(player.openSound(c.twoChannels ? stereo : mono, false));
        rig.master->set(c.master);
        player.applyLooping(true);
        player.applyVolume(c.volume);
        player.applyPan(c.pan);
        player.startPlayback();
        sleepMs(60);
        const std::vector<float> own = player.soundSpectrum(testBands);
        const std::vector<float> mixed = audio::mixedSpectrum(*rig.device, testBands);
        player.haltPlayback();
        ASSERT_EQ(own.size(), static_cast<size_t>(testBands));
        // Only this player is audible; the two reads may fall a mixing period
        // apart, which moves a pure tone's bands by rounding only.
        ASSERT_EQ(mixed.size(), own.size());
        for (size_t band = 0; band < own.size(); ++band) EXPECT_NEAR(mixed[band], own[band], 1e-3 * unit);
        EXPECT_EQ(loudestBand(own), 40u);
        EXPECT_NEAR(own[40], unit * c.factor, 0.03 * unit * c.factor);
        for (size_t band = 0; band < own.size(); ++band) {
            ASSERT_TRUE(std::isfinite(own[band]));
            if (band < 38 || band > 42) {
                EXPECT_LT(own[band], 0.05 * unit) << "band " << band;
            }
        }
    }
    rig.master->set(1.0f);
    rig.finish();
}

TEST(OpenALSpectrum, TheMixAddsEveryAudiblePlayerAndForgetsDestroyedOnes) {
    const std::string low = fixture("sine-low.ogg", {tone(1.0, bandHz(30), 0.3f, mixRate)}, mixRate);
    const std::string high = fixture("sine-high.ogg", {tone(1.0, bandHz(90), 0.3f, mixRate)}, mixRate);
    MixRig rig;
    ofOpenALSoundPlayer& first = rig.newPlayer();
    ofOpenALSoundPlayer& second = rig.newPlayer();
    ofOpenALSoundPlayer& silent = rig.newPlayer();
    ASSERT_TRUE(first.openSound(low, false));
    ASSERT_TRUE(second.openSound(high, false));
    ASSERT_TRUE(silent.openSound(high, false));  // loaded, never played
    EXPECT_EQ(rig.device->players().size(), 3u);
    for (ofOpenALSoundPlayer* player : {&first, &second}) {
        player->applyLooping(true);
        player->startPlayback();
    }
    sleepMs(60);
    const std::vector<float> mixed = audio::mixedSpectrum(*rig.device, testBands);
    const std::vector<float> justFirst = first.soundSpectrum(testBands);
    ASSERT_EQ(mixed.size(), static_cast<size_t>(testBands));
    const double unit = 0.3 * 32768.0 / 32565.0;
    EXPECT_NEAR(mixed[30], unit, 0.03 * unit);
    EXPECT_NEAR(mixed[90], unit, 0.03 * unit);
    EXPECT_NEAR(justFirst[30], unit, 0.03 * unit);
    EXPECT_LT(justFirst[90], 0.05 * unit);

    rig.players.clear();
    EXPECT_TRUE(rig.device->players().empty()) << "destroyed players leave the registry";
    for (float band : audio::mixedSpectrum(*rig.device, testBands)) EXPECT_EQ(band, 0.0f);
    rig.finish();
}

TEST(OpenALSpectrum, AStreamShowsTheChunkItIsPlayingNotTheOneDecodedLast) {
    // 0.2 s of one tone, then another. Starting queues chunks 0 and 1 (186 ms
    // each at this rate), and chunk 1 holds almost only the second tone; while
    // chunk 0 plays, the first tone is what is about to sound. (The stream
    // counts as audible until two chunks are left to play, 0.37 s before it
    // ends.)
    const std::string path = fixture("two-tones.ogg",
                                     {join(tone(0.2, bandHz(40), 0.4f, mixRate), tone(2.0, bandHz(80), 0.4f, mixRate))},
                                     mixRate);
    MixRig rig;
    ofOpenALSoundPlayer& music = rig.newPlayer();
    ASSERT_TRUE(music.openSound(path, true));
    music.startPlayback();
    // The first look once the stream plays (its thread puts the first chunks in).
    std::vector<float> bands = music.soundSpectrum(testBands);
    for (int waited = 0; waited < 1000 && bands[loudestBand(bands)] == 0.0f; ++waited) {
        sleepMs(1);
        bands = music.soundSpectrum(testBands);
    }
    EXPECT_EQ(loudestBand(bands), 40u);
    // By 0.9 s the second tone plays.
    sleepMs(880);
    EXPECT_EQ(loudestBand(music.soundSpectrum(testBands)), 80u);
    music.haltPlayback();
    rig.finish();
}

TEST(OpenALSpectrum, FewBandsAndNothingPlayingGiveWhatTheSizeAllowsWithoutDividingByZero) {
    MixRig rig;
    EXPECT_TRUE(rig.device->players().empty());
    EXPECT_EQ(audio::mixedSpectrum(*rig.device, 2), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(audio::mixedSpectrum(*rig.device, 1), (std::vector<float>{0.0f}));
    EXPECT_TRUE(audio::mixedSpectrum(*rig.device, 0).empty());
    EXPECT_TRUE(audio::mixedSpectrum(*rig.device, -4).empty());
    EXPECT_TRUE(audio::mixedSpectrum(*rig.device, audio::maxSpectrumBands + 1).empty());

    // Two bands take two samples s0, s1 under the window {0.08, 0.08}: band 0
    // is |s0 + s1| and band 1 is |s0 - s1|, both within twice the amplitude.
    const std::string path = fixture("sine-two.ogg", {tone(1.0, 1000.0, 0.5f, mixRate)}, mixRate);
    ofOpenALSoundPlayer& player = rig.newPlayer();
    ASSERT_TRUE(player.openSound(path, false));
    player.applyLooping(true);
    player.startPlayback();
    sleepMs(30);
    const std::vector<float> two = audio::mixedSpectrum(*rig.device, 2);
    ASSERT_EQ(two.size(), 2u);
    for (float band : two) {
        EXPECT_TRUE(std::isfinite(band));
        EXPECT_LE(band, 2.0 * 0.5 * 32768.0 / 32565.0 + 1e-3);
    }
    EXPECT_EQ(player.soundSpectrum(1), (std::vector<float>{0.0f}));
    player.haltPlayback();
    rig.finish();
}

TEST(OpenALSpectrumHelpers, HammingWindowAndBandsOfKnownSignals) {
    EXPECT_TRUE(audio::hammingWindow(0).empty());
    EXPECT_EQ(audio::hammingWindow(1), (std::vector<float>{1.0f}));
    const std::vector<float> two = audio::hammingWindow(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0], 0.08f, 1e-6);
    EXPECT_NEAR(two[1], 0.08f, 1e-6);
    const std::vector<float> five = audio::hammingWindow(5);
    const float expected[] = {0.08f, 0.54f, 1.0f, 0.54f, 0.08f};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(five[i], expected[i], 1e-6) << i;

    std::vector<float> values = {2.0f, 2.0f, 2.0f, 2.0f, 2.0f};
    audio::applyHammingWindow(values);
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(values[i], 2.0f * expected[i], 1e-6) << i;

    // A constant c over two bands: band 0 is (c + c) x 0.08 x 2 / 0.16 = 2c.
    EXPECT_NEAR(audio::spectrumOfSamples({0.25f, 0.25f}, 2)[0], 0.5f, 1e-6);
    // A cosine on the centre of band 12 of 65 (128 samples): its amplitude.
    std::vector<float> cosine(128);
    for (size_t i = 0; i < cosine.size(); ++i) cosine[i] = 0.7f * static_cast<float>(std::cos(2.0 * M_PI * 12 * i / 128.0));
    const std::vector<float> bands = audio::spectrumOfSamples(cosine, 65);
    ASSERT_EQ(bands.size(), 65u);
    EXPECT_EQ(loudestBand(bands), 12u);
    EXPECT_NEAR(bands[12], 0.7f, 0.01f);
}

// ---------------------------------------------------------------------------
// Device and module functions

// The context asks for the library's output limiter, the device reports it on,
// and the log says so once per opening. Three plays of a loud tone at once reach
// about +4 dBFS on each side: held under full scale, never clipped.
TEST(OpenALDevice, TheOutputLimiterHoldsAPileUpOfCues) {
    const std::string path = fixture("loud.ogg", {tone(0.5, 441, 0.9f, mixRate)}, mixRate);
    MixRig rig;
    ofOpenALSoundPlayer& cue = rig.newPlayer();
    ofOpenALSoundPlayer& other = rig.newPlayer();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(cue.openSound(path, false));
    ASSERT_TRUE(other.openSound(path, false));
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string line = "ofOpenALSoundPlayer: output limiter on";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "once per opening, not per sound:\n" << log;
    ALCint limiter = ALC_FALSE;
    alcGetIntegerv(alcGetContextsDevice(alcGetCurrentContext()), ALC_OUTPUT_LIMITER_SOFT, 1, &limiter);
    EXPECT_EQ(limiter, ALC_TRUE);

    cue.allowOverlap(true);
    for (int play = 0; play < 3; ++play) cue.startPlayback();
    sleepMs(700);
    const Wav wav = rig.finish();
    ASSERT_EQ(wav.channels, 2);
    const std::vector<Span> spans = soundingSpans(wav, 0.5);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_GT(level(wav, spans[0].begin, spans[0].end), 0.6) << "the pile-up is loud";
    EXPECT_LT(loudness::longestFullScaleRun(wav.samples, wav.channels), 3u);
}

TEST(OpenALDevice, ClosingReleasesEveryPlayersSoundAndAnOpenBringsTheDeviceBack) {
    const std::string path = fixture("beep.ogg", {tone(0.1, 440, 0.3f, mixRate)}, mixRate);
    MixRig rig;
    ofOpenALSoundPlayer& empty = rig.newPlayer();
    EXPECT_TRUE(audio::allSourcesStopped(empty)) << "no sources: none is playing";

    ofOpenALSoundPlayer& player = rig.newPlayer();
    ASSERT_TRUE(player.openSound(path, false));
    EXPECT_FALSE(audio::allSourcesStopped(player)) << "a source never played is not stopped";
    player.startPlayback();
    EXPECT_FALSE(audio::allSourcesStopped(player));
    sleepMs(300);
    EXPECT_TRUE(audio::allSourcesStopped(player)) << "the sound has played out";
    player.startPlayback();
    player.haltPlayback();
    EXPECT_TRUE(audio::allSourcesStopped(player));

    { ofOpenALChangeSet nothing(rig.device.get()); }
    rig.device->close();
    EXPECT_FALSE(rig.device->isOpen());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(player.hasSound());
    EXPECT_EQ(player.sourceGroupCount(), 0u);
    player.startPlayback();  // nothing left to play
    player.applyVolume(0.5f);
    { ofOpenALChangeSet nothing(rig.device.get()); }  // a closed device has nothing to defer
    player.applyVolume(1.0f);

    ASSERT_TRUE(player.openSound(path, false));
    EXPECT_TRUE(rig.device->isOpen());
    player.startPlayback();
    sleepMs(250);
    const Wav wav = rig.finish();
    EXPECT_EQ(soundingSpans(wav, 0.05).size(), 1u) << "the reopened device plays";
}
