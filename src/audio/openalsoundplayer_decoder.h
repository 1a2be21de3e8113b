#pragma once
// The sound player's decoder side: Ogg Vorbis files read through libvorbisfile
// into signed 16-bit samples, whole or chunk by chunk, with the checks that keep
// a damaged file from reaching the library's seek code. Nothing here needs an
// audio device, so the same code is what the fuzz target and the decode
// benchmark drive.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct OggVorbis_File;

// What a walk over every page of an Ogg file found. A file passes when every
// byte belongs to a page with a good checksum and every logical stream runs in
// order: begun by its first page, pages numbered without a gap, positions never
// going backwards, nothing after its last page, and a new stream begun only
// before any data or after every earlier stream has ended. libvorbisfile's seek
// trusts all of this; on a file where it does not hold it can corrupt its own
// stream buffer and crash (a damaged music track did, seeking to a start point).
struct ofOggPageCheck {
    bool passed = true;
    std::string problem;  // what is wrong, for the log
    int64_t offset = 0;   // byte where the problem was found
};
namespace audio {
// Reads `file` from its start to its end and rewinds it.
ofOggPageCheck checkOggPages(std::FILE* file);
}  // namespace audio

// The format of an open file.
struct ofVorbisFormat {
    int32_t channels = 0;
    int32_t rate = 0;
    int64_t frames = 0;  // per channel; the whole file
    float seconds() const { return rate > 0 ? static_cast<float>(frames) / static_cast<float>(rate) : 0.0f; }
};

// An open decoder; closing it (ov_clear) also closes its file.
struct ofVorbisFileCloser {
    void operator()(OggVorbis_File* decoder) const;
};
using ofVorbisFilePtr = std::unique_ptr<OggVorbis_File, ofVorbisFileCloser>;

namespace audio {
// Opens a file for decoding chunk by chunk (a music track): read as one
// (toolkit/ofFileRead.h: a regular file of at most 64 MiB, so a FIFO or a
// device in its place is refused like a missing file), then the page check,
// libvorbisfile, and a format the player can size buffers from (a length it
// can tell, at least one channel). On failure nothing stays open and the
// reason is logged with the path.
ofVorbisFilePtr openVorbisFile(const std::string& path, ofVorbisFormat& format);
}  // namespace audio

// Reads up to `wantedBytes` of 16-bit PCM through `read` (which returns bytes
// read, 0 at the end, negative on a decoder error). `wantedBytes` must be a
// whole number of frames: libvorbisfile answers a request for less than one
// frame with an error. Positive results are kept;
// a hole (OV_HOLE) adds nothing and reading goes on unless `stopOnError`, up to
// `maxConsecutiveDecodeErrors` holes in a row; any other error ends the reading
// (and the decoder must not be used again).
struct ofPcmReadResult {
    long bytes = 0;          // bytes placed in the buffer
    bool hitError = false;   // the last read that ended the loop was an error
    bool reachedEnd = false; // the decoder reported its end (a result of 0)
};
namespace audio {
constexpr int maxConsecutiveDecodeErrors = 64;
ofPcmReadResult readPcm(const std::function<long(char* into, int bytes)>& read, char* buffer,
                        long wantedBytes, bool stopOnError);

// Decodes a whole file (an effect or a voice cue) into interleaved samples,
// whatever its channel count, up to its end. The file is read as a sound effect
// (a regular file of at most 8 MiB). False (logged) when it cannot be opened
// or claims to last more than 60 s.
bool decodeVorbisWhole(const std::string& path, ofVorbisFormat& format, std::vector<int16_t>& samples);
}  // namespace audio

// Decodes the next chunk of `frames` frames into `samples`. When fewer come the
// stream has reached its end: the chunk is cut to what came, `reachedEnd` is
// set and the decoder goes back to the start (for the next loop). `failed` when
// the stream cannot go on and its decoder must not be used again: it reported
// an error, gave nothing at all from its start (rewinding an empty stream would
// spin on it), or could not be moved back to the start.
struct ofChunkResult {
    bool reachedEnd = false;
    bool failed = false;
};
namespace audio {
ofChunkResult decodeVorbisChunk(OggVorbis_File* decoder, int32_t channels, int frames, std::vector<int16_t>& samples,
                                const std::string& path);
}  // namespace audio

// Moves an open decoder to `seconds` with libvorbisfile's time seek, after checking
// what can be checked: the stream is seekable and the target lies in it (the
// library takes a target at or past the end as an error). A target outside the
// stream is refused, logged naming `path`, and the decoder stays where it was.
// A seek the library reports as failed, or that leaves no position, is `lost`:
// the decoder must not be used again.
struct ofSeekResult {
    bool moved = false;
    bool lost = false;
};
namespace audio {
ofSeekResult seekVorbisSeconds(OggVorbis_File* decoder, double seconds, const std::string& path);

// Frames decoded so far, or -1 when the decoder has no position.
int64_t tellVorbisFrames(OggVorbis_File* decoder);

// Frames in one stream chunk at a pitch: 4096, scaled up for pitches above 1.
int chunkFramesForPitch(float pitch);

// The float copy of decoded samples the spectrum reads: one list per channel,
// each sample divided by 32565.
constexpr float spectrumSampleScale = 32565.0f;
void splitFloatChannels(const std::vector<int16_t>& interleaved, int32_t channels,
                        std::vector<std::vector<float>>& perChannel);
}  // namespace audio
