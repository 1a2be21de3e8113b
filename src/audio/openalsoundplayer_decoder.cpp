#include "audio/openalsoundplayer_decoder.h"

#include <ogg/ogg.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>

#include "toolkit/ofFileRead.h"
#include "toolkit/ofLog.h"

namespace {
constexpr int baseChunkFrames = 4096;
// Largest chunk a pitch may ask for.
constexpr int maxChunkFrames = baseChunkFrames * 256;
// A sound decoded whole is an effect or a voice cue, a few seconds long in
// this game. One claiming to last longer than a minute, or to need more than
// 2^25 samples (64 MB, room for a minute of 8-channel 48 kHz sound), is
// refused, not allocated.
constexpr double maxWholeSeconds = 60.0;
constexpr int64_t maxWholeSamples = int64_t(1) << 25;
constexpr long pageCheckReadSize = 64 * 1024;
// Frames of the first block a whole decode reads; each later block doubles
// what is in.
constexpr size_t wholeDecodeFirstBlock = 32 * 1024;

void logVorbisFailure(const std::string& path, const std::string& why = std::string()) {
    ofLog(OF_LOG_ERROR, "ofOpenALSoundPlayer: vorbisfile failed: " + path + (why.empty() ? "" : " (" + why + ")"));
}

long readVorbis(OggVorbis_File* decoder, char* into, int bytes) {
    int bitstream = 0;
    // Little-endian, 16-bit words, signed.
    return ov_read(decoder, into, bytes, 0, 2, 1, &bitstream);
}

// The header packets of the Vorbis stream of one link, read as libvorbisfile
// will read them: the first stream whose first page holds a Vorbis
// identification packet. Its three headers must read and set up a decoder
// here: libvorbisfile leaks when a later link's headers fail inside its open,
// and a codebook set-up that fails once is taken as good on the next try,
// which then divides by zero while decoding.
class HeaderCheck {
public:
    explicit HeaderCheck(int serial) {
        ogg_stream_init(&stream, serial);
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~HeaderCheck() {
        ogg_stream_clear(&stream);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    HeaderCheck(const HeaderCheck&) = delete;
    HeaderCheck& operator=(const HeaderCheck&) = delete;

    // Takes the stream's next page; empty while the headers are sound.
    std::string take(ogg_page& page) {
        if (ogg_stream_pagein(&stream, &page) != 0) return "a header page that does not fit its stream";
        ogg_packet packet;
        while (!done) {
            const int got = ogg_stream_packetout(&stream, &packet);
            if (got == 0) break;
            if (got < 0) return "a hole in the stream's headers";
            if (headers == 0 && vorbis_synthesis_idheader(&packet) != 1) break;
            if (vorbis_synthesis_headerin(&info, &comment, &packet) != 0) return "Vorbis headers that do not read";
            if (++headers < 3) continue;
            done = true;
            vorbis_dsp_state decoder;
            if (vorbis_synthesis_init(&decoder, &info) != 0) return "Vorbis codebooks that do not set up";
            vorbis_dsp_clear(&decoder);
        }
        // A first page without an identification packet: not a Vorbis stream.
        if (headers == 0) done = true;
        return std::string();
    }
    bool isVorbis() const { return headers > 0; }
    bool complete() const { return headers == 3; }
    bool finished() const { return done; }

private:
    ogg_stream_state stream;
    vorbis_info info;
    vorbis_comment comment;
    int headers = 0;
    bool done = false;
};

// One logical stream as the page walk has seen it so far.
struct StreamPages {
    long nextSequence = 0;
    int64_t lastGranule = -1;
    bool ended = false;
};

// The streams of the link being walked, page by page.
class PageWalk {
public:
    // Checks one page against the pages before it; empty when it fits.
    std::string take(ogg_page& page) {
        if (ogg_page_version(&page) != 0) return "a page of an unknown version";
        const uint32_t serial = static_cast<uint32_t>(ogg_page_serialno(&page));
        const long sequence = ogg_page_pageno(&page);
        auto found = streams.find(serial);
        if (ogg_page_bos(&page)) {
            if (dataStarted && openStreams > 0) return "a stream begun in the middle of another";
            if (openStreams == 0) {
                // The streams before it are over: a new link of a chained file.
                const std::string problem = finishLink();
                if (!problem.empty()) return problem;
                startLink();
            }
            found = streams.find(serial);
            if (found != streams.end()) return "a stream begun twice";
            found = streams.emplace(serial, StreamPages()).first;
            ++openStreams;
            if (!vorbisChosen) {
                headerSerial = serial;
                headers = std::make_unique<HeaderCheck>(ogg_page_serialno(&page));
            }
        } else {
            if (found == streams.end()) return "a page of a stream that never began";
            if (found->second.ended) return "a page after the end of its stream";
            if (sequence != found->second.nextSequence) return "a page missing from its stream";
            dataStarted = true;
        }
        StreamPages& stream = found->second;
        stream.nextSequence = sequence + 1;
        const int64_t granule = ogg_page_granulepos(&page);
        if (granule != -1) {
            if (granule < 0) return "a negative stream position";
            if (granule < stream.lastGranule) return "a stream position going backwards";
            stream.lastGranule = granule;
        }
        if (ogg_page_eos(&page)) {
            stream.ended = true;
            --openStreams;
        }
        if (!headers || serial != headerSerial) return std::string();
        const std::string problem = headers->take(page);
        if (headers->isVorbis()) vorbisChosen = true;
        if (headers->complete()) vorbisReady = true;
        // Only the stream being read holds a header reader, and only until its
        // headers are in: a file of many streams costs no more than one.
        if (headers->finished()) headers.reset();
        return problem;
    }

    // Checks the link walked last; empty when it is sound. libvorbisfile
    // needs a Vorbis stream with all its headers in every link, and leaks when
    // a later link has none.
    std::string finishLink() const {
        if (streams.empty() || vorbisReady) return std::string();
        return "a link without a complete Vorbis stream";
    }

private:
    void startLink() {
        streams.clear();
        openStreams = 0;
        dataStarted = false;
        vorbisChosen = false;
        vorbisReady = false;
        headers.reset();
    }

    std::map<uint32_t, StreamPages> streams;
    long openStreams = 0;  // begun and not yet ended
    bool dataStarted = false;
    bool vorbisChosen = false;  // the link's Vorbis stream has begun
    bool vorbisReady = false;   // and its three headers are in
    uint32_t headerSerial = 0;
    std::unique_ptr<HeaderCheck> headers;
};

ofOggPageCheck walkPages(std::FILE* file, ogg_sync_state& sync) {
    ofOggPageCheck check;
    PageWalk walk;
    bool anyPage = false;
    int64_t offset = 0;
    while (true) {
        ogg_page page;
        const long seek = ogg_sync_pageseek(&sync, &page);
        if (seek < 0) {
            check.passed = false;
            check.problem = "bytes that belong to no intact page";
            check.offset = offset;
            return check;
        }
        if (seek == 0) {
            char* buffer = ogg_sync_buffer(&sync, pageCheckReadSize);
            const size_t got = buffer != nullptr ? std::fread(buffer, 1, pageCheckReadSize, file) : 0;
            if (got == 0) break;
            ogg_sync_wrote(&sync, static_cast<long>(got));
            continue;
        }
        const std::string problem = walk.take(page);
        if (!problem.empty()) {
            check.passed = false;
            check.problem = problem;
            check.offset = offset;
            return check;
        }
        anyPage = true;
        offset += seek;
    }
    if (std::ferror(file)) {
        check.passed = false;
        check.problem = "a read error";
    } else if (sync.fill > sync.returned) {
        check.passed = false;
        check.problem = "a page cut short at the end";
    } else if (!anyPage) {
        check.passed = false;
        check.problem = "no Ogg page";
    } else {
        check.problem = walk.finishLink();
        check.passed = check.problem.empty();
    }
    check.offset = offset;
    return check;
}
}  // namespace

// ---------------------------------------------------------------------------
// Opening

namespace audio {

ofOggPageCheck checkOggPages(std::FILE* file) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ofOggPageCheck check = walkPages(file, sync);
    ogg_sync_clear(&sync);
    std::rewind(file);
    return check;
}

}  // namespace audio

void ofVorbisFileCloser::operator()(OggVorbis_File* decoder) const {
    ov_clear(decoder);  // closes its file
    delete decoder;
}

namespace audio {

namespace {

// Opens a file of the kind through the one checked way, then as openVorbisFile
// says.
ofVorbisFilePtr openVorbisKind(const std::string& path, ofFileKind kind, ofVorbisFormat& format) {
    ofReadableFile checked(path, kind);
    FILE* file = checked.releaseStream();
    if (file == nullptr) {
        // A missing file is named without a reason, as it always was.
        logVorbisFailure(path, checked.opening() == ofFileOpening::missing ? std::string() : checked.problem());
        return nullptr;
    }
    const ofOggPageCheck pages = checkOggPages(file);
    if (!pages.passed) {
        std::fclose(file);
        logVorbisFailure(path, "damaged Ogg data: " + pages.problem + " at byte " + std::to_string(pages.offset));
        return nullptr;
    }
    auto* raw = new OggVorbis_File;
    if (ov_open(file, raw, nullptr, 0) < 0) {
        std::fclose(file);
        delete raw;
        logVorbisFailure(path);
        return nullptr;
    }
    ofVorbisFilePtr decoder(raw);
    vorbis_info* info = ov_info(raw, -1);
    const int64_t frames = ov_pcm_total(raw, -1);
    // A stream that cannot tell its length (not seekable, or damaged) reports a
    // negative one; sizing buffers from it would go wrong, so the load fails.
    if (info == nullptr || info->channels < 1 || info->rate < 1 || info->rate > INT32_MAX || frames < 0) {
        logVorbisFailure(path);
        return nullptr;
    }
    format.channels = info->channels;
    format.rate = static_cast<int32_t>(info->rate);
    format.frames = frames;
    return decoder;
}

}  // namespace

ofVorbisFilePtr openVorbisFile(const std::string& path, ofVorbisFormat& format) {
    return openVorbisKind(path, ofFileKind::musicTrack, format);
}

// ---------------------------------------------------------------------------
// Reading

ofPcmReadResult readPcm(const std::function<long(char* into, int bytes)>& read, char* buffer, long wantedBytes,
                        bool stopOnError) {
    ofPcmReadResult result;
    int errorsInARow = 0;
    while (result.bytes < wantedBytes) {
        const long left = wantedBytes - result.bytes;
        const long got = read(buffer + result.bytes, left > INT_MAX ? INT_MAX : static_cast<int>(left));
        if (got > 0) {
            result.bytes += got < left ? got : left;
            result.hitError = false;
            errorsInARow = 0;
            continue;
        }
        if (got == 0) {
            result.reachedEnd = true;
            break;
        }
        // A hole adds nothing and reading goes on; a decoder that does nothing
        // but report holes is given up rather than asked forever. Any other
        // error is final: libvorbis can fail to set up its codebooks, report
        // that once, and take the half-made setup on the next call (dividing
        // by a zero dimension), so a decoder that failed is never asked again.
        result.hitError = true;
        if (stopOnError || got != OV_HOLE || ++errorsInARow >= maxConsecutiveDecodeErrors) break;
    }
    return result;
}

bool decodeVorbisWhole(const std::string& path, ofVorbisFormat& format, std::vector<int16_t>& samples) {
    samples.clear();
    ofVorbisFilePtr decoder = openVorbisKind(path, ofFileKind::soundEffect, format);
    if (!decoder) return false;
    const size_t channels = static_cast<size_t>(format.channels);
    if (static_cast<double>(format.frames) > maxWholeSeconds * format.rate) {
        logVorbisFailure(path, ofVAString("lasts %.1f s, longer than the %.0f s a sound decoded whole may last",
                                          static_cast<double>(format.seconds()), maxWholeSeconds));
        return false;
    }
    if (format.frames > maxWholeSamples / format.channels) {
        logVorbisFailure(path, ofVAString("needs %lld samples, more than the %lld a sound decoded whole may hold",
                                          static_cast<long long>(format.frames) * format.channels,
                                          static_cast<long long>(maxWholeSamples)));
        return false;
    }
    // The length a file claims is only an upper bound: the buffer grows with
    // what really decodes, so a damaged length field cannot make the player
    // hold (and copy) megabytes of zeros. Every block is a whole number of
    // frames: libvorbisfile hands out whole frames only, and asked for less
    // than one it answers with an error.
    const size_t wantedFrames = static_cast<size_t>(format.frames);
    OggVorbis_File* raw = decoder.get();
    const auto read = [raw](char* into, int bytes) { return readVorbis(raw, into, bytes); };
    ofPcmReadResult last;
    size_t framesIn = 0;
    while (framesIn < wantedFrames) {
        const size_t blockFrames = std::min(wantedFrames - framesIn, std::max(framesIn, wholeDecodeFirstBlock));
        samples.resize((framesIn + blockFrames) * channels);
        const long blockBytes = static_cast<long>(blockFrames * channels * sizeof(int16_t));
        last = readPcm(read, reinterpret_cast<char*>(samples.data() + framesIn * channels), blockBytes, false);
        framesIn += static_cast<size_t>(last.bytes) / (channels * sizeof(int16_t));
        samples.resize(framesIn * channels);
        if (last.reachedEnd || last.bytes < blockBytes) break;
    }
    samples.shrink_to_fit();
    if (last.hitError) ofLog(OF_LOG_WARNING, "ofOpenALSoundPlayer: decoding gave up on errors in " + path);
    return true;
}

ofChunkResult decodeVorbisChunk(OggVorbis_File* decoder, int32_t channels, int frames, std::vector<int16_t>& samples,
                                const std::string& path) {
    ofChunkResult result;
    const long wanted = static_cast<long>(frames) * channels;
    samples.assign(static_cast<size_t>(wanted), 0);
    const bool atStart = ov_pcm_tell(decoder) == 0;
    const ofPcmReadResult read =
        readPcm([decoder](char* into, int bytes) { return readVorbis(decoder, into, bytes); },
                reinterpret_cast<char*>(samples.data()), wanted * static_cast<long>(sizeof(int16_t)), false);
    const long got = read.bytes / static_cast<long>(sizeof(int16_t));
    if (got >= wanted) return result;

    samples.resize(static_cast<size_t>(got));
    result.reachedEnd = true;
    if (read.hitError || (got == 0 && atStart)) {
        result.failed = true;
        return result;
    }
    // The end of the stream: back to the start for the next loop.
    if (!seekVorbisSeconds(decoder, 0.0, path).moved) result.failed = true;
    return result;
}

// ---------------------------------------------------------------------------
// Position

ofSeekResult seekVorbisSeconds(OggVorbis_File* decoder, double seconds, const std::string& path) {
    ofSeekResult result;
    if (decoder == nullptr) return result;
    if (!ov_seekable(decoder)) {
        ofLog(OF_LOG_WARNING, "ofOpenALSoundPlayer: cannot seek in " + path);
        return result;
    }
    const double total = ov_time_total(decoder, -1);
    // The library takes a target at or past the end as an error; one that is
    // not a number would turn into any frame at all.
    if (!(seconds >= 0.0) || !(seconds < total)) {
        ofLog(OF_LOG_WARNING, "ofOpenALSoundPlayer: seek to " + std::to_string(seconds) + " s is outside " + path +
                                  " (" + std::to_string(total) + " s long)");
        return result;
    }
    // The plain time seek, not the lapping one: the lap first decodes on from
    // where the decoder is and copies out its last block, and on a damaged
    // stream that block can come back with a negative length (libvorbisfile
    // then copies minus 3 KB). What the lap buys is a cross-fade of a short
    // block (a few milliseconds): after a start point it fades in sound that
    // was never queued, so it is not heard; at the loop of a track the seam
    // becomes a plain join.
    const int code = ov_time_seek(decoder, seconds);
    if (code == 0 && ov_pcm_tell(decoder) >= 0) {
        result.moved = true;
        return result;
    }
    // A failed seek leaves the decoder at no position, and possibly with a
    // half-made setup that a retry would take as good (see readPcm): the
    // stream cannot be trusted any more.
    ofLog(OF_LOG_ERROR, "ofOpenALSoundPlayer: seek to " + std::to_string(seconds) + " s failed (" +
                            std::to_string(code) + ") in " + path + ", the sound stops here");
    result.lost = true;
    return result;
}

int64_t tellVorbisFrames(OggVorbis_File* decoder) {
    if (decoder == nullptr) return -1;
    return ov_pcm_tell(decoder);
}

int chunkFramesForPitch(float pitch) {
    if (!(pitch > 1.0f)) return baseChunkFrames;
    const float scaled = static_cast<float>(baseChunkFrames) * pitch;
    if (!(scaled < static_cast<float>(maxChunkFrames))) return maxChunkFrames;
    return static_cast<int>(std::lround(scaled));
}

void splitFloatChannels(const std::vector<int16_t>& interleaved, int32_t channels,
                        std::vector<std::vector<float>>& perChannel) {
    const size_t count = channels > 0 ? static_cast<size_t>(channels) : 0;
    perChannel.resize(count);
    if (count == 0) return;
    const size_t frames = interleaved.size() / count;
    for (size_t c = 0; c < count; ++c) {
        std::vector<float>& out = perChannel[c];
        out.resize(frames);
        for (size_t i = 0; i < frames; ++i) out[i] = static_cast<float>(interleaved[i * count + c]) / spectrumSampleScale;
    }
}

}  // namespace audio
