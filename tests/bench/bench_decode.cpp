// What the spectrum's float copy costs a decode: a real music track decoded
// whole and chunk by chunk (as the streaming thread does) through the player's
// own decoder, without and with the copy; and the page and header walk that
// every open now makes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/openalsoundplayer_decoder.h"

namespace {

// The source tree's own track, wherever the benchmark is run from.
const std::string trackPath =
    (std::filesystem::path(__FILE__).parent_path() / "../../data/music/music1.dat").lexically_normal().string();

void decodeWhole(benchmark::State& state, bool floatCopy) {
    ofVorbisFormat format;
    std::vector<int16_t> samples;
    std::vector<std::vector<float>> floats;
    for (auto _ : state) {
        if (!audio::decodeVorbisWhole(trackPath, format, samples)) {
            state.SkipWithError("the track does not decode");
            return;
        }
        if (floatCopy) audio::splitFloatChannels(samples, format.channels, floats);
        benchmark::DoNotOptimize(samples.data());
        benchmark::DoNotOptimize(floats.data());
    }
    state.counters["seconds_of_sound"] = format.seconds();
    state.counters["int16_MB"] = static_cast<double>(samples.size() * sizeof(int16_t)) / 1e6;
    state.counters["float_copy_MB"] = floatCopy ? static_cast<double>(samples.size() * sizeof(float)) / 1e6 : 0.0;
}

void BM_DecodeTrackWhole(benchmark::State& state) { decodeWhole(state, false); }
void BM_DecodeTrackWholeWithFloatCopy(benchmark::State& state) { decodeWhole(state, true); }

void decodeChunks(benchmark::State& state, bool floatCopy) {
    ofVorbisFormat format;
    ofVorbisFilePtr decoder = audio::openVorbisFile(trackPath, format);
    if (!decoder) {
        state.SkipWithError("the track does not open");
        return;
    }
    std::vector<int16_t> chunk;
    std::vector<std::vector<float>> floats;
    const int frames = audio::chunkFramesForPitch(1.0f);
    for (auto _ : state) {
        // The end rewinds the decoder, as a looping track does.
        audio::decodeVorbisChunk(decoder.get(), format.channels, frames, chunk, trackPath);
        if (floatCopy) audio::splitFloatChannels(chunk, format.channels, floats);
        benchmark::DoNotOptimize(chunk.data());
        benchmark::DoNotOptimize(floats.data());
    }
    state.counters["chunk_ms_of_sound"] = 1000.0 * frames / format.rate;
}

void BM_DecodeTrackChunk(benchmark::State& state) { decodeChunks(state, false); }
void BM_DecodeTrackChunkWithFloatCopy(benchmark::State& state) { decodeChunks(state, true); }

void BM_CheckTrackPages(benchmark::State& state) {
    std::FILE* file = std::fopen(trackPath.c_str(), "rb");
    if (file == nullptr) {
        state.SkipWithError("the track does not open");
        return;
    }
    for (auto _ : state) {
        const ofOggPageCheck check = audio::checkOggPages(file);
        if (!check.passed) state.SkipWithError(check.problem.c_str());
    }
    std::fclose(file);
}

}  // namespace

BENCHMARK(BM_DecodeTrackWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTrackWholeWithFloatCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTrackChunk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeTrackChunkWithFloatCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckTrackPages)->Unit(benchmark::kMillisecond);
