// The player's decoder without an audio device: which files it lets through to
// libvorbisfile, where its seeks go, and what a whole decode holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/openalsoundplayer_decoder.h"
#include "audiotestkit.h"
#include "save/hostilefiles.h"
#include "save/savetestsupport.h"

using namespace audiotest;

namespace {

// Fuzzer files are read in place from the source tree, whose root is given at build time.
const std::string corpus = std::string(ZV_SOURCE_DIR) + "/tests/fuzz/corpus/ogg/";
const std::string damagedTrack = corpus + "ogg_seek_negative_memmove.ogg";

// A sound file of several pages: 3 s of noise at 8 kHz.
const Bytes& soundPages() {
    // Encoded once and kept for every test in this file: 3 s at 8 kHz is 24000 frames, the count
    // the later tests rely on.
    static const Bytes bytes = readBytes(fixture("pages.ogg", {noise(3.0, 0.3f, 8000, 11)}, 8000));
    return bytes;
}

// The sound fixture with a second, non-Vorbis stream beside it: its first page
// among the first pages, its last page at the end.
Bytes multiplexed() {
    std::vector<Page> pages = splitPages(soundPages());
    // Flag 0x02 marks the first page of serial 77's stream and 0x04 its last, so the check must
    // accept a complete second logical stream beside the Vorbis one.
    pages.insert(pages.begin() + 1, makePage(77, 0, 0, 0x02, "not a vorbis header"));
    pages.push_back(makePage(77, 1, 1, 0x04, "the end"));
    return joinPages(pages);
}

// Writes the bytes to a scratch file and checks its pages; the file must be rewound to its start
// afterwards, so its reader can begin from byte 0 after the check. A file that will not open gives
// "cannot open", which matches no case's expected problem.
ofOggPageCheck checkBytes(const std::string& name, const Bytes& bytes) {
    const std::string path = writeBytes(name, bytes);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return {false, "cannot open", 0};
    const ofOggPageCheck check = audio::checkOggPages(file);
    // Asked before fclose, while the FILE is still valid.
    const bool rewound = std::ftell(file) == 0;
    std::fclose(file);
    EXPECT_TRUE(rewound);
    return check;
}

}  // namespace

TEST(OggPageCheck, DamagedFilesAreNamedAndSoundOnesPass) {
    const std::vector<Page> pages = splitPages(soundPages());
    // With five pages, middle is 2: past the two header pages and before the last page, so every
    // edit below hits a data page.
    ASSERT_GE(pages.size(), 5u) << "the fixture needs several data pages";
    const size_t middle = pages.size() / 2;

    struct Case {
        const char* name;
        Bytes bytes;
        const char* problem;  // empty: the file passes
    };
    std::vector<Case> cases;
    cases.push_back({"sound", soundPages(), ""});
    cases.push_back({"multiplexed", multiplexed(), ""});
    {
        // Two files one after the other: a chained file, which is sound.
        Bytes chained = soundPages();
        const Bytes second = readBytes(fixture("link2.ogg", {tone(0.2, 440, 0.3f, 22050)}, 22050));
        chained.insert(chained.end(), second.begin(), second.end());
        cases.push_back({"chained", chained, ""});
    }
    {
        Bytes broken = soundPages();
        // Forty bytes into the third page; XOR with 0x55 changes the byte, so the page no longer
        // matches its checksum.
        broken[pages[0].bytes.size() + pages[1].bytes.size() + 40] ^= 0x55;  // inside a page: its checksum fails
        cases.push_back({"checksum", broken, "bytes that belong to no intact page"});
    }
    {
        Bytes cut = soundPages();
        // Ten bytes short: the last page holds less than its header promises.
        cut.resize(cut.size() - 10);
        cases.push_back({"truncated", cut, "a page cut short at the end"});
    }
    {
        std::vector<Page> copy = pages;
        // Without the middle page, the stream's page sequence skips a number.
        copy.erase(copy.begin() + static_cast<long>(middle));
        cases.push_back({"gap", joinPages(copy), "a page missing from its stream"});
    }
    {
        std::vector<Page> copy = pages;
        const size_t last = copy.size() - 1;
        // One frame below the previous page's position; seal() after each edit makes the checksum
        // good again, so only the edited field is wrong.
        copy[last].setGranule(copy[last - 1].granule() - 1);
        copy[last].seal();
        cases.push_back({"backwards", joinPages(copy), "a stream position going backwards"});
    }
    {
        std::vector<Page> copy = pages;
        // A position far below zero.
        copy[middle].setGranule(-281474976710656LL);
        copy[middle].seal();
        cases.push_back({"negative", joinPages(copy), "a negative stream position"});
    }
    {
        std::vector<Page> copy = pages;
        Page stray = copy[middle];
        // A copy of a data page under a serial that never had a beginning page.
        stray.setSerial(stray.serial() + 1);
        stray.seal();
        copy.insert(copy.begin() + static_cast<long>(middle), stray);
        cases.push_back({"stray stream", joinPages(copy), "a page of a stream that never began"});
    }
    {
        // The headers again in the middle: the stream begins a second time.
        std::vector<Page> copy = pages;
        // The two header pages again, including the beginning flag, while the first stream is
        // still open.
        copy.insert(copy.begin() + static_cast<long>(middle), pages.begin(), pages.begin() + 2);
        cases.push_back({"begun again", joinPages(copy), "a stream begun in the middle of another"});
    }
    {
        std::vector<Page> copy = pages;
        copy[middle].setFlags(0x04);  // ends the stream early
        copy[middle].seal();
        cases.push_back({"after end", joinPages(copy), "a page after the end of its stream"});
    }
    {
        std::vector<Page> copy = pages;
        // The Ogg format defines only version 0.
        copy[middle].setVersion(1);
        copy[middle].seal();
        cases.push_back({"version", joinPages(copy), "a page of an unknown version"});
    }
    // Garbage with no Ogg page anywhere is named like a damaged page, not like an empty file.
    cases.push_back({"not ogg", Bytes(100, 'x'), "bytes that belong to no intact page"});
    // Only a file with no bytes at all gives this problem.
    cases.push_back({"empty", Bytes(), "no Ogg page"});
    cases.push_back({"reproducer", readBytes(damagedTrack), "bytes that belong to no intact page"});
    // Files the fuzzer found, with their checksums made good so that only the
    // damage inside the Vorbis headers is left.
    cases.push_back({"codebooks", sealPages(readBytes(corpus + "codebook_setup_failure_retried.ogg")),
                     "Vorbis codebooks that do not set up"});
    cases.push_back({"second link's headers", sealPages(readBytes(corpus + "chained_bad_link_headers.ogg")),
                     "Vorbis headers that do not read"});
    cases.push_back({"second link not Vorbis", sealPages(readBytes(corpus + "chained_link_without_vorbis.ogg")),
                     "a link without a complete Vorbis stream"});
    {
        // A sound file, then a link holding only a stream of another kind.
        std::vector<Page> copy = pages;
        // A second chained link under serial 91, with a beginning and an end page but no Vorbis
        // headers.
        copy.push_back(makePage(91, 0, 0, 0x02, "some other codec"));
        copy.push_back(makePage(91, 1, 5, 0x04, "its end"));
        cases.push_back({"other link", joinPages(copy), "a link without a complete Vorbis stream"});
        // The same two pages alone: a file with no Vorbis stream at all gets the same problem as a
        // bad second link.
        cases.push_back({"only another codec", joinPages({copy[copy.size() - 2], copy.back()}),
                         "a link without a complete Vorbis stream"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ofOggPageCheck check = checkBytes(std::string("check-") + c.name + ".ogg", c.bytes);
        // A case passes exactly when its expected problem is empty, and the problem string must
        // match word for word.
        EXPECT_EQ(check.passed, std::string(c.problem).empty());
        EXPECT_EQ(check.problem, c.problem);
    }
}

// Every file in both folders is checked, whatever its extension.
TEST(OggPageCheck, EveryShippedSoundPasses) {
    const std::filesystem::path data = std::filesystem::path(ZV_SOURCE_DIR) / "data";
    int checked = 0;
    for (const char* folder : {"music", "sounds"}) {
        for (const auto& entry : std::filesystem::directory_iterator(data / folder)) {
            SCOPED_TRACE(entry.path().string());
            std::FILE* file = std::fopen(entry.path().c_str(), "rb");
            ASSERT_NE(file, nullptr);
            const ofOggPageCheck check = audio::checkOggPages(file);
            std::fclose(file);
            EXPECT_TRUE(check.passed) << check.problem << " at byte " << check.offset;
            ++checked;
        }
    }
    // The lower bound makes an emptied folder fail rather than pass with nothing checked.
    EXPECT_GE(checked, 22);
}

TEST(OggDecoder, TheDamagedTrackIsRefusedWithOneClearLine) {
    ofVorbisFormat format;
    testing::internal::CaptureStderr();
    // A refused file gives a null decoder and one stderr line naming the path, the problem and the
    // byte where it lies.
    const ofVorbisFilePtr decoder = audio::openVorbisFile(damagedTrack, format);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(decoder);
    EXPECT_NE(errors.find("ofOpenALSoundPlayer: vorbisfile failed: " + damagedTrack +
                          " (damaged Ogg data: bytes that belong to no intact page at byte 4002)"),
              std::string::npos)
        << errors;
}

TEST(OggDecoder, AMultiplexedFileDecodesItsVorbisStream) {
    ofVorbisFormat format;
    std::vector<int16_t> samples;
    ASSERT_TRUE(audio::decodeVorbisWhole(writeBytes("multiplexed.ogg", multiplexed()), format, samples));
    EXPECT_EQ(format.rate, 8000);
    // 3 s at 8 kHz in one channel: the second stream adds no samples.
    EXPECT_EQ(samples.size(), 24000u);
}

TEST(OggDecoder, SeeksOutsideTheStreamAreRefusedAndInsideLandWhereAsked) {
    const std::string path = writeBytes("seek.ogg", soundPages());
    ofVorbisFormat format;
    ofVorbisFilePtr decoder = audio::openVorbisFile(path, format);
    ASSERT_TRUE(decoder);
    ASSERT_EQ(format.rate, 8000);
    ASSERT_NEAR(format.seconds(), 3.0f, 0.01f);

    ASSERT_TRUE(audio::seekVorbisSeconds(decoder.get(), 1.5, path).moved);
    // 1.5 s at 8000 Hz lands on frame 12000 exactly.
    EXPECT_EQ(audio::tellVorbisFrames(decoder.get()), 12000);

    struct Case {
        double seconds;
        const char* why;
    };
    // The stream's own length counts as outside, like a time before 0, NaN or infinity.
    const Case outside[] = {{-0.5, "before the start"}, {3.0, "at the end"}, {110.0, "far past the end"},
                            {std::nan(""), "not a number"}, {INFINITY, "infinite"}};
    // Refused seeks warn on stdout, not on stderr.
    testing::internal::CaptureStdout();
    for (const Case& c : outside) {
        SCOPED_TRACE(c.why);
        const ofSeekResult result = audio::seekVorbisSeconds(decoder.get(), c.seconds, path);
        EXPECT_FALSE(result.moved);
        EXPECT_FALSE(result.lost) << "a refused seek leaves the decoder usable";
        EXPECT_EQ(audio::tellVorbisFrames(decoder.get()), 12000) << "the decoder stays where it was";
    }
    const std::string warnings = testing::internal::GetCapturedStdout();
    // Only the far seek's warning is checked; the seconds are printed with six decimals.
    EXPECT_NE(warnings.find("seek to 110.000000 s is outside " + path), std::string::npos) << warnings;

    // Decoding goes on from where the decoder stayed, up to the end, and the
    // end brings it back to the start.
    std::vector<int16_t> chunk;
    ofChunkResult result;
    int chunks = 0;
    // Capped at ten chunks, so a decoder that never reports its end cannot hang the test.
    do {
        result = audio::decodeVorbisChunk(decoder.get(), format.channels, 4096, chunk, path);
        ++chunks;
    } while (!result.reachedEnd && chunks < 10);
    EXPECT_FALSE(result.failed);
    // 24000 − 12000 = 12000 frames left: 4096 + 4096 + 3808. In one channel, the last chunk holds
    // 3808 samples.
    EXPECT_EQ(chunks, 3) << "12000 frames left: two full chunks and a short one";
    EXPECT_EQ(chunk.size(), 12000u - 2 * 4096u);
    // The position returns to 0 once the end is reached.
    EXPECT_EQ(audio::tellVorbisFrames(decoder.get()), 0);
}

TEST(OggDecoder, AWholeDecodeHoldsWhatDecodesNotWhatTheLengthFieldClaims) {
    std::vector<Page> pages = splitPages(soundPages());
    // The last page's position is the stream's total frame count.
    const int64_t realFrames = pages.back().granule();
    ASSERT_EQ(realFrames, 24000);
    // The last page claims 472,000 frames (59 s at 8 kHz, just within what an
    // effect may last).
    pages.back().setGranule(472000);
    pages.back().seal();
    const std::string path = writeBytes("longclaim.ogg", joinPages(pages));

    ofVorbisFormat format;
    std::vector<int16_t> samples;
    ASSERT_TRUE(audio::decodeVorbisWhole(path, format, samples));
    // The reported length follows the claim on the last page, but the buffer follows what actually
    // decodes.
    EXPECT_EQ(format.frames, 472000);
    // Within one 8192-sample margin either way of the real 24000.
    EXPECT_LE(samples.size(), static_cast<size_t>(realFrames) + 8192u);
    EXPECT_GE(samples.size(), static_cast<size_t>(realFrames) - 8192u);
    // After the decode, the buffer is shrunk to about its size instead of keeping the room it grew
    // into.
    EXPECT_LE(samples.capacity(), samples.size() + 1024u) << "the growing buffer is given back";

    // A sound file decodes to exactly its length.
    ASSERT_TRUE(audio::decodeVorbisWhole(writeBytes("exact.ogg", soundPages()), format, samples));
    // Unedited, the decode yields exactly 24000 samples.
    EXPECT_EQ(samples.size(), static_cast<size_t>(realFrames));
}

TEST(OggDecoder, TheFloatCopySplitsTheChannelsAndDividesBy32565) {
    // Dividing by 32565 rather than 32768 puts −32768 just below −1 and 32767 just above 1.
    const std::vector<int16_t> interleaved = {32565, -32565, 16000, 0, -32768, 32767};
    std::vector<std::vector<float>> channels;
    audio::splitFloatChannels(interleaved, 2, channels);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0], (std::vector<float>{1.0f, 16000.0f / 32565.0f, -32768.0f / 32565.0f}));
    EXPECT_EQ(channels[1], (std::vector<float>{-1.0f, 0.0f, 32767.0f / 32565.0f}));

    // Six samples over three channels make two frames: channel 2 takes indexes 2 and 5.
    audio::splitFloatChannels(interleaved, 3, channels);
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[2], (std::vector<float>{16000.0f / 32565.0f, 32767.0f / 32565.0f}));

    // Empty input still gives one empty vector per channel.
    audio::splitFloatChannels({}, 1, channels);
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_TRUE(channels[0].empty());
}

// Files of 3, 5, 6 or 7 channels were cut after 65,536 samples and logged as
// errors: the whole decode asked for blocks that were not whole frames. Every
// channel count decodes whole, to its last frame, without a word.
TEST(OggDecoder, EveryChannelCountFromOneToEightDecodesWhole) {
    constexpr int rate = 22050;
    for (int channels = 1; channels <= 8; ++channels) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        Channels signal;
        // Each channel gets its own frequency, 220 Hz times its number, so a channel mixed up with
        // another would still show.
        for (int c = 0; c < channels; ++c) signal.push_back(tone(2.0, 220.0 * (c + 1), 0.4f, rate));
        const std::string path = fixture("channels" + std::to_string(channels) + ".ogg", signal, rate);
        ASSERT_FALSE(path.empty());
        ofVorbisFormat format;
        std::vector<int16_t> samples;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool decoded = audio::decodeVorbisWhole(path, format, samples);
        const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        ASSERT_TRUE(decoded) << log;
        // Nothing at all may be logged on either stream for any channel count.
        EXPECT_EQ(log, "");
        EXPECT_EQ(format.channels, channels);
        EXPECT_EQ(format.frames, 2 * rate);
        // Frames times channels: for 3 channels, 44100 × 3 = 132300 samples.
        ASSERT_EQ(samples.size(), static_cast<size_t>(2 * rate * channels));
        // Every channel carries its tone up to the last second.
        for (int c = 0; c < channels; ++c) {
            int16_t loudest = 0;
            // Over the last second, less its final 100 frames; a tone of 0.4 full scale peaks near
            // 13100, so 8000 leaves room for the encoder.
            for (size_t frame = rate; frame + 100 < static_cast<size_t>(2 * rate); ++frame)
                loudest = std::max<int16_t>(loudest, samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(c)]);
            EXPECT_GT(loudest, 8000) << "channel " << c;
        }
    }
}

TEST(OggDecoder, AnEffectLongerThanAMinuteIsRefusedWithOneLine) {
    std::vector<Page> pages = splitPages(soundPages());
    // 61 × 8000 = 488000 frames claimed, one second over the limit for a whole decode.
    pages.back().setGranule(61 * 8000);  // 61 s at 8 kHz
    pages.back().seal();
    const std::string path = writeBytes("long-effect.ogg", joinPages(pages));
    ofVorbisFormat format;
    std::vector<int16_t> samples;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(audio::decodeVorbisWhole(path, format, samples));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[error] ofOpenALSoundPlayer: vorbisfile failed: " + path +
                  " (lasts 61.0 s, longer than the 60 s a sound decoded whole may last)\n");
    // A refused whole decode leaves the sample buffer empty.
    EXPECT_TRUE(samples.empty());
    // As a track it streams as ever.
    EXPECT_TRUE(audio::openVorbisFile(path, format));
}

// A FIFO in a sound file's place hung the game at start-up. Whatever stands
// there, as an effect or as a track, is refused like a missing file with one
// line, and never blocks.
TEST(OggDecoder, NothingButARegularFileWithinItsLimitIsOpened) {
    std::vector<hostilefiles::placement> places = hostilefiles::nonRegularPlacements();
    std::vector<std::string> reasons(places.size());
    // The expected reason is built from each placement's own description.
    for (std::size_t i = 0; i < places.size(); ++i)
        reasons[i] = std::string(" (is ") + places[i].what + ", not a regular file)";
    // Nothing is created here, so the path does not exist; the expected line then ends right after
    // the path.
    places.push_back({"missing", [](const std::string&, std::string&) { return true; }});
    reasons.push_back("");
    struct sizedcase {
        const char* as;
        off_t bytes;
        std::string reason;
    };
    // 9 << 20 is 9437184 bytes, one MiB over the effect limit; 65 << 20 is one MiB over the track
    // limit.
    const sizedcase oversized[] = {
        {"effect", off_t(9) << 20, " (holds 9437184 bytes, more than the 8 MiB a sound effect may hold)"},
        {"track", off_t(65) << 20, " (holds 68157440 bytes, more than the 64 MiB a music track may hold)"},
    };
    for (const std::string as : {"effect", "track"}) {
        for (std::size_t i = 0; i <= places.size(); ++i) {
            // One more index than there are placements: that last pass uses a sparse file over the
            // size limit.
            const bool sparse = i == places.size();
            const sizedcase& big = oversized[as == "effect" ? 0 : 1];
            SCOPED_TRACE(as + ": " + (sparse ? "too large" : places[i].what));
            const std::string path = (scratchDir() / ("hostile-" + as + std::to_string(i) + ".ogg")).string();
            // A placement this system cannot create is skipped.
            if (sparse ? !hostilefiles::makeSparseFile(path, big.bytes) : !places[i].makeAt(path)) continue;
            const std::string logPath = (scratchDir() / "hostile.log").string();
            // The open runs in a child process, so a blocking open cannot hang the test run;
            // status 0 is what the child returns when the open is refused.
            const int status = hostilefiles::runInChild(logPath, 20, [&] {
                ofVorbisFormat format;
                std::vector<int16_t> samples;
                const bool opened = as == "effect" ? audio::decodeVorbisWhole(path, format, samples)
                                                   : static_cast<bool>(audio::openVorbisFile(path, format));
                return opened ? 1 : 0;
            });
            EXPECT_EQ(status, 0);
            // Exactly one line, with the placement's reason or the size reason after the path.
            EXPECT_EQ(readFileText(logPath), "[error] ofOpenALSoundPlayer: vorbisfile failed: " + path +
                                                 (sparse ? big.reason : reasons[i]) + "\n");
        }
    }
}
