// Fuzz target: a file handed to the sound player as an effect or a music track.
// It goes through the player's own decoder code, as the player calls it, with
// no audio device: opened and decoded whole with its float copy (an effect),
// then opened as a stream, its first chunks decoded, rewound, moved to the
// start points the sound manager uses and past its end, and played through to
// its end and round the loop (a music track).
//
// Each input is tried twice: as it is (a file damaged on disk, which the page
// check mostly stops), and with every page's checksum made good, so that the
// mutated pages reach libogg and libvorbisfile themselves (a file written
// wrong, or made to look sound).
#include <ogg/ogg.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/openalsoundplayer_decoder.h"

namespace {

// Sets the checksum of every well-framed page; true when any changed.
bool makeChecksumsGood(std::vector<unsigned char>& bytes) {
    bool changed = false;
    size_t at = 0;
    while (at + 27 <= bytes.size()) {
        if (std::memcmp(bytes.data() + at, "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t segments = bytes[at + 26];
        if (at + 27 + segments > bytes.size()) break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += bytes[at + 27 + i];
        const size_t headerLength = 27 + segments;
        if (at + headerLength + body > bytes.size()) break;
        ogg_page page;
        page.header = bytes.data() + at;
        page.header_len = static_cast<long>(headerLength);
        page.body = bytes.data() + at + headerLength;
        page.body_len = static_cast<long>(body);
        unsigned char before[4];
        std::memcpy(before, bytes.data() + at + 22, 4);
        ogg_page_checksum_set(&page);
        changed = changed || std::memcmp(before, bytes.data() + at + 22, 4) != 0;
        at += headerLength + body;
    }
    return changed;
}

std::string scratchPath() {
    static const std::string path = "/tmp/zv-fuzz-ogg-" + std::to_string(getpid()) + ".ogg";
    return path;
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

void playAsEffect(const std::string& path) {
    ofVorbisFormat format;
    std::vector<int16_t> samples;
    std::vector<std::vector<float>> floats;
    if (audio::decodeVorbisWhole(path, format, samples)) audio::splitFloatChannels(samples, format.channels, floats);
}

void playAsTrack(const std::string& path) {
    ofVorbisFormat format;
    ofVorbisFilePtr decoder = audio::openVorbisFile(path, format);
    if (!decoder) return;
    const int frames = audio::chunkFramesForPitch(1.0f);
    std::vector<int16_t> chunk;
    std::vector<std::vector<float>> floats;
    auto nextChunk = [&] {
        const ofChunkResult result = audio::decodeVorbisChunk(decoder.get(), format.channels, frames, chunk, path);
        audio::splitFloatChannels(chunk, format.channels, floats);
        return result;
    };
    // Opening queues two chunks and decodes a third; playing rewinds. A decoder
    // that failed is closed by the player and never asked again.
    for (int i = 0; i < 3; ++i)
        if (nextChunk().failed) return;
    const double length = format.seconds();
    const double targets[] = {0.0, 0.9 * length, 27.477, 0.5 * length, length, -1.0, 0.999 * length, 0.0};
    for (double seconds : targets) {
        if (audio::seekVorbisSeconds(decoder.get(), seconds, path).lost) return;
        audio::tellVorbisFrames(decoder.get());
        if (nextChunk().failed) return;
    }
    // Through the end and round the loop once, within a bound.
    int ends = 0;
    for (int i = 0; i < 4096 && ends < 2; ++i) {
        const ofChunkResult result = nextChunk();
        if (result.failed) return;
        if (result.reachedEnd) ++ends;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    const std::string path = scratchPath();
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && !makeChecksumsGood(bytes)) break;
        if (!writeFile(path, bytes)) break;
        playAsEffect(path);
        playAsTrack(path);
    }
    std::remove(path.c_str());
    return 0;
}
