#pragma once
// Helpers for the audio tests: OpenAL Soft set up to write its mix to a WAV
// file, small Ogg Vorbis fixtures encoded here with libvorbisenc, and the WAV
// read back for measurements.
#include <ogg/ogg.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace audiotest {

constexpr int mixRate = 22050;

// A folder of this test program's own, removed when the program ends.
struct ScratchFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zv-audiotest-" + std::to_string(getpid()));
    ScratchFolder() { std::filesystem::create_directories(path); }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

inline const std::filesystem::path& scratchDir() {
    static ScratchFolder folder;
    return folder.path;
}

inline std::string wavPath() { return (scratchDir() / "mix.wav").string(); }

// OpenAL Soft reads its configuration once per process, at its first call: every
// test of one program shares this set-up, and each opens and closes its own
// device, which rewrites the WAV file.
inline void useWaveBackend() {
    static const bool done = [] {
        const std::string conf = (scratchDir() / "alsoft.conf").string();
        std::ofstream out(conf);
        out << "[general]\ndrivers = wave\nsample-type = int16\nfrequency = " << mixRate
            << "\nchannels = stereo\n[wave]\nfile = " << wavPath() << "\n";
        out.close();
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
        return true;
    }();
    (void)done;
}

// A configuration naming no usable backend: opening the default device fails.
inline void useNoBackend() {
    static const bool done = [] {
        const std::string conf = (scratchDir() / "nodevice.conf").string();
        std::ofstream out(conf);
        out << "[general]\ndrivers = nosuchbackend\n";
        out.close();
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
        return true;
    }();
    (void)done;
}

// ---------------------------------------------------------------------------
// Signals (per channel, floats in [-1, 1])

using Channels = std::vector<std::vector<float>>;

inline std::vector<float> tone(double seconds, double hz, float amplitude, int rate) {
    std::vector<float> out(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
    return out;
}

inline std::vector<float> noise(double seconds, float amplitude, int rate, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    std::vector<float> out(static_cast<size_t>(seconds * rate));
    for (float& v : out) v = dist(gen);
    return out;
}

// A smooth sound that never repeats itself and never crosses `centre` by more
// than `amplitude`: sixteen low sines (20 to 300 Hz) of random phases.
inline std::vector<float> wander(double seconds, float centre, float amplitude, int rate, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> hz(20.0, 300.0), phase(0.0, 2.0 * M_PI);
    std::vector<float> out(static_cast<size_t>(seconds * rate), centre);
    for (int k = 0; k < 16; ++k) {
        const double f = hz(gen), p = phase(gen);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] += amplitude / 16 * static_cast<float>(std::sin(2.0 * M_PI * f * static_cast<double>(i) / rate + p));
    }
    return out;
}

inline std::vector<float> silence(double seconds, int rate) {
    return std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f);
}

inline std::vector<float> join(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Encodes the channels as an Ogg Vorbis file; false when libvorbisenc refuses.
inline bool writeOgg(const std::string& path, const Channels& channels, int rate) {
    const int count = static_cast<int>(channels.size());
    const long frames = static_cast<long>(channels.at(0).size());
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, count, rate, 0.6f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 20261214);

    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    auto writePage = [&](const ogg_page& page) {
        std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file);
        std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) writePage(page);
            }
        }
    };
    const long step = 1024;
    for (long at = 0; at < frames; at += step) {
        const long n = std::min(step, frames - at);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (int c = 0; c < count; ++c)
            for (long i = 0; i < n; ++i) buffer[c][i] = channels[static_cast<size_t>(c)][static_cast<size_t>(at + i)];
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);
    std::fclose(file);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

inline std::string fixture(const std::string& name, const Channels& channels, int rate) {
    const std::string path = (scratchDir() / name).string();
    if (!writeOgg(path, channels, rate)) return std::string();
    return path;
}

// ---------------------------------------------------------------------------
// Ogg pages, for making damaged files out of sound ones

using Bytes = std::vector<unsigned char>;

inline Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string writeBytes(const std::string& name, const Bytes& bytes) {
    const std::string path = (scratchDir() / name).string();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// One page: its header (with the segment table) followed by its body.
struct Page {
    Bytes bytes;
    int64_t granule() const {
        int64_t value = 0;
        std::memcpy(&value, bytes.data() + 6, 8);
        return value;
    }
    void setGranule(int64_t value) { std::memcpy(bytes.data() + 6, &value, 8); }
    uint32_t serial() const {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + 14, 4);
        return value;
    }
    void setSerial(uint32_t value) { std::memcpy(bytes.data() + 14, &value, 4); }
    void setFlags(unsigned char flags) { bytes[5] = flags; }
    void setVersion(unsigned char version) { bytes[4] = version; }
    // Makes the checksum match the page's content again.
    void seal() {
        const size_t headerLength = 27 + bytes[26];
        ogg_page page;
        page.header = bytes.data();
        page.header_len = static_cast<long>(headerLength);
        page.body = bytes.data() + headerLength;
        page.body_len = static_cast<long>(bytes.size() - headerLength);
        ogg_page_checksum_set(&page);
    }
};

// A sealed page of one packet (under 255 bytes).
inline Page makePage(uint32_t serial, uint32_t sequence, int64_t granule, unsigned char flags, const std::string& body) {
    Page page;
    page.bytes = {'O', 'g', 'g', 'S', 0, flags};
    page.bytes.resize(27, 0);
    page.setGranule(granule);
    page.setSerial(serial);
    std::memcpy(page.bytes.data() + 18, &sequence, 4);
    page.bytes[26] = 1;
    page.bytes.push_back(static_cast<unsigned char>(body.size()));
    page.bytes.insert(page.bytes.end(), body.begin(), body.end());
    page.seal();
    return page;
}

// Splits a well-formed file into its pages.
inline std::vector<Page> splitPages(const Bytes& file) {
    std::vector<Page> pages;
    size_t at = 0;
    while (at + 27 <= file.size() && std::memcmp(file.data() + at, "OggS", 4) == 0) {
        const size_t segments = file[at + 26];
        size_t length = 27 + segments;
        for (size_t i = 0; i < segments; ++i) length += file[at + 27 + i];
        pages.push_back({Bytes(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + length))});
        at += length;
    }
    return pages;
}

inline Bytes joinPages(const std::vector<Page>& pages) {
    Bytes file;
    for (const Page& page : pages) file.insert(file.end(), page.bytes.begin(), page.bytes.end());
    return file;
}

// The file with every page's checksum made good.
inline Bytes sealPages(const Bytes& file) {
    std::vector<Page> pages = splitPages(file);
    for (Page& page : pages) page.seal();
    return joinPages(pages);
}

// ---------------------------------------------------------------------------
// The mix read back

struct Wav {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;  // interleaved
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

inline uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
inline uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reads a 16-bit PCM WAV (plain or WAVE_FORMAT_EXTENSIBLE). Empty on failure.
inline Wav readWav(const std::string& path) {
    Wav wav;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return wav;
    size_t at = 12;
    int bits = 0;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = le32(bytes.data() + at + 4);
        const unsigned char* body = bytes.data() + at + 8;
        const size_t available = bytes.size() - (at + 8);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            wav.channels = le16(body + 2);
            wav.rate = static_cast<int>(le32(body + 4));
            bits = le16(body + 14);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (bits != 16) return Wav();
            const size_t take = std::min<size_t>(size, available) / 2;
            wav.samples.resize(take);
            // A mix closed at once may hold no frames at all.
            if (take > 0) std::memcpy(wav.samples.data(), body, take * 2);
            return wav;
        }
        at += 8 + size + (size & 1);
    }
    return Wav();
}

// RMS of one channel over frames [from, to), scaled to [0, 1].
inline double rms(const Wav& wav, int channel, size_t from, size_t to) {
    to = std::min(to, wav.frames());
    if (from >= to) return 0.0;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) {
        const double v = wav.samples[i * static_cast<size_t>(wav.channels) + static_cast<size_t>(channel)] / 32768.0;
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Loudest channel's RMS over frames [from, to).
inline double level(const Wav& wav, size_t from, size_t to) {
    double best = 0.0;
    for (int c = 0; c < wav.channels; ++c) best = std::max(best, rms(wav, c, from, to));
    return best;
}

// Stretches of sound: 10 ms windows whose level exceeds `threshold`, joined when
// separated by fewer than `bridgeWindows` quiet windows. Frame ranges.
struct Span {
    size_t begin = 0;
    size_t end = 0;
    double seconds(int rate) const { return static_cast<double>(end - begin) / rate; }
};
inline std::vector<Span> soundingSpans(const Wav& wav, double threshold, int bridgeWindows = 3) {
    const size_t window = static_cast<size_t>(wav.rate / 100);
    std::vector<Span> spans;
    size_t quiet = 0;
    for (size_t at = 0; window > 0 && at + window <= wav.frames(); at += window) {
        if (level(wav, at, at + window) > threshold) {
            if (!spans.empty() && quiet <= static_cast<size_t>(bridgeWindows) && spans.back().end + quiet * window == at)
                spans.back().end = at + window;
            else
                spans.push_back({at, at + window});
            quiet = 0;
        } else if (!spans.empty()) {
            ++quiet;
        }
    }
    return spans;
}

inline void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace audiotest
