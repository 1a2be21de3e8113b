// The OpenAL player against OpenAL Soft's wave-file backend: what is heard is
// read back from the mix it writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <memory>
#include <thread>

#include "audio/openalsoundplayer.h"
#include "audiotestkit.h"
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
    // The first play hears the chunks queued at open and then the stream from its
    // start, so a plain 0.25 s stream sounds for about 0.5 s.
    const Case cases[] = {{true, 0.8, 2.0, true}, {false, 0.35, 0.65, false}};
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
    // Only the two chunks queued before the seek carry the tone; from 400 ms on
    // the file is silent. Without the seek the tone would last about 0.59 s.
    const auto spans = soundingSpans(wav, 0.05);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_GE(spans[0].seconds(wav.rate), 0.12);
    EXPECT_LE(spans[0].seconds(wav.rate), 0.30);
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
        const ofPanWeights weights = panWeights(c.pan);
        EXPECT_NEAR(middle(spans[i], 0) / fullLeft, weights.left * c.volume * c.master, 0.03);
        EXPECT_NEAR(middle(spans[i], 1) / fullRight, weights.right * c.volume * c.master, 0.03);
    }
}

TEST(OpenALPlayer, MasterVolumeZeroSilencesAPlayingStreamAndOneBringsItBack) {
    const std::string path = fixture("music.ogg", {tone(0.25, 330, 0.5f, mixRate)}, mixRate);
    ASSERT_FALSE(path.empty());
    MixRig rig;
    ofOpenALSoundPlayer& music = rig.newPlayer();
    ASSERT_TRUE(music.openSound(path, true));
    music.applyLooping(true);
    music.startPlayback();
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
    ofPcmReadResult result = readPcm(failing, buffer, sizeof buffer, false);
    EXPECT_TRUE(result.hitError);
    EXPECT_EQ(result.bytes, 0);
    EXPECT_EQ(calls, maxConsecutiveDecodeErrors);

    // A single hole is skipped; the data after it is kept.
    const long script[] = {16, -3, 16, 0};
    int step = 0;
    auto holey = [&](char*, int) -> long { return script[step++]; };
    result = readPcm(holey, buffer, sizeof buffer, false);
    EXPECT_FALSE(result.hitError);
    EXPECT_TRUE(result.reachedEnd);
    EXPECT_EQ(result.bytes, 32);

    step = 0;
    result = readPcm(holey, buffer, sizeof buffer, true);
    EXPECT_TRUE(result.hitError);
    EXPECT_EQ(result.bytes, 16);
}

TEST(OpenALPlayerHelpers, ChunkSizeAndPanWeights) {
    EXPECT_EQ(chunkFramesForPitch(1.0f), 4096);
    EXPECT_EQ(chunkFramesForPitch(0.5f), 4096);
    EXPECT_EQ(chunkFramesForPitch(1.5f), 6144);
    EXPECT_EQ(chunkFramesForPitch(1.0f + 1.0f / 8192.0f), 4097) << "halves round away from zero";
    EXPECT_EQ(chunkFramesForPitch(1e30f), 4096 * 256);

    const ofPanWeights centre = panWeights(0.0f);
    EXPECT_FLOAT_EQ(centre.left, 0.70710677f);
    EXPECT_FLOAT_EQ(centre.right, 0.70710677f);
    EXPECT_NEAR(panWeights(-1.0f).left, 1.0f, 1e-6);
    EXPECT_NEAR(panWeights(-1.0f).right, 0.0f, 1e-6);
    EXPECT_NEAR(panWeights(1.0f).left, 0.0f, 1e-6);
    EXPECT_NEAR(panWeights(1.0f).right, 1.0f, 1e-6);
    const ofPanWeights some = panWeights(0.3f);
    EXPECT_NEAR(some.left * some.left + some.right * some.right, 1.0f, 1e-6);
}
