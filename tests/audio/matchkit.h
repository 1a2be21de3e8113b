#pragma once
// Finding known sounds in a captured mix: files decoded as the game decodes
// them, one channel of a capture, where a stretch of a file lines up best, and
// what gain a file is heard at over a stretch of the capture.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <kiss_fftr.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audiotestkit.h"

namespace audiotest {

// The file's samples per channel, as the game's decoder hands them over
// (16-bit words), scaled to [-1, 1), up to `seconds` in; `rate` gets the file's
// rate. Empty when the file cannot be read.
inline Channels decodeFile(const std::string& path, int& rate, double seconds = 1e9) {
    Channels out;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return out;
    OggVorbis_File decoder;
    if (ov_open(file, &decoder, nullptr, 0) != 0) {
        std::fclose(file);
        return out;
    }
    const vorbis_info* info = ov_info(&decoder, -1);
    rate = static_cast<int>(info->rate);
    const int channels = info->channels;
    out.assign(static_cast<size_t>(channels), {});
    std::vector<char> bytes(4096 * 2 * static_cast<size_t>(channels));
    int section = 0;
    while (out[0].size() < seconds * rate) {
        const long got = ov_read(&decoder, bytes.data(), static_cast<int>(bytes.size()), 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) continue;
        const int16_t* words = reinterpret_cast<const int16_t*>(bytes.data());
        const long frames = got / (2 * channels);
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) out[static_cast<size_t>(c)].push_back(words[i * channels + c] / 32768.0f);
    }
    ov_clear(&decoder);
    return out;
}

// One channel of the capture, scaled to [-1, 1).
inline std::vector<float> wavChannel(const Wav& wav, int channel) {
    std::vector<float> out(wav.frames());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = wav.samples[i * static_cast<size_t>(wav.channels) + static_cast<size_t>(channel)] / 32768.0f;
    return out;
}

struct Match {
    size_t offset = 0;
    double score = -1.0;
};

// Normalised cross-correlation of the pattern against the signal over offsets
// [from, to): the best offset and its score (1 = the same shape). Centred, the
// means of both are taken out first, so that a constant offset in the sound
// counts for nothing.
inline Match bestMatch(const std::vector<float>& signal, const std::vector<float>& pattern, size_t from, size_t to,
                       bool centred = false) {
    Match best;
    double patternMean = 0.0;
    if (centred) {
        for (float v : pattern) patternMean += v;
        patternMean /= static_cast<double>(std::max<size_t>(pattern.size(), 1));
    }
    double patternNorm = 0.0;
    for (float v : pattern) patternNorm += (v - patternMean) * (v - patternMean);
    patternNorm = std::sqrt(patternNorm);
    const double n = static_cast<double>(pattern.size());
    for (size_t at = from; at < to && at + pattern.size() <= signal.size(); ++at) {
        double dot = 0.0, sum = 0.0, squares = 0.0;
        for (size_t i = 0; i < pattern.size(); ++i) {
            const double v = signal[at + i];
            dot += v * (pattern[i] - patternMean);
            sum += v;
            squares += v * v;
        }
        // The pattern's centred values sum to 0, so the signal's mean drops out
        // of the product; only its norm needs it.
        const double norm = centred ? squares - sum * sum / n : squares;
        if (norm <= 0.0) continue;
        const double score = dot / (patternNorm * std::sqrt(norm));
        if (score > best.score) best = {at, score};
    }
    return best;
}

// The same search by FFT, for long stretches: where in signal[from, to) the
// pattern lines up best (not centred).
inline Match bestMatchLong(const std::vector<float>& signal, const std::vector<float>& pattern, size_t from,
                           size_t to) {
    Match best;
    to = std::min(to, signal.size() >= pattern.size() ? signal.size() - pattern.size() + 1 : 0);
    if (from >= to || pattern.empty()) return best;
    const size_t span = to - from + pattern.size() - 1;
    size_t size = 2;
    while (size < span + pattern.size()) size *= 2;
    std::vector<float> a(size, 0.0f), b(size, 0.0f);
    std::copy(signal.begin() + static_cast<long>(from), signal.begin() + static_cast<long>(from + span), a.begin());
    // The pattern reversed: the product of the transforms is then the correlation.
    std::reverse_copy(pattern.begin(), pattern.end(), b.begin());
    std::vector<kiss_fft_cpx> fa(size / 2 + 1), fb(size / 2 + 1);
    kiss_fftr_cfg forward = kiss_fftr_alloc(static_cast<int>(size), 0, nullptr, nullptr);
    kiss_fftr_cfg inverse = kiss_fftr_alloc(static_cast<int>(size), 1, nullptr, nullptr);
    kiss_fftr(forward, a.data(), fa.data());
    kiss_fftr(forward, b.data(), fb.data());
    for (size_t k = 0; k < fa.size(); ++k) {
        const kiss_fft_cpx x = fa[k], y = fb[k];
        fa[k].r = x.r * y.r - x.i * y.i;
        fa[k].i = x.r * y.i + x.i * y.r;
    }
    kiss_fftri(inverse, fa.data(), a.data());
    kiss_fftr_free(forward);
    kiss_fftr_free(inverse);
    double patternNorm = 0.0;
    for (float v : pattern) patternNorm += static_cast<double>(v) * v;
    patternNorm = std::sqrt(patternNorm);
    // The signal's energy under the pattern, slid along.
    double energy = 0.0;
    for (size_t i = 0; i < pattern.size(); ++i) energy += static_cast<double>(signal[from + i]) * signal[from + i];
    for (size_t at = from; at < to; ++at) {
        if (at > from) {
            const double out = signal[at - 1], in = signal[at + pattern.size() - 1];
            energy += in * in - out * out;
        }
        const double dot = a[at - from + pattern.size() - 1] / static_cast<double>(size);
        if (energy <= 0.0) continue;
        const double score = dot / (patternNorm * std::sqrt(energy));
        if (score > best.score) best = {at, score};
    }
    return best;
}

// How a stretch of the capture is made of known sounds: the least-squares
// gains of the parts (each as long as the stretch) and the RMS of what is left.
// A part with next to no sound in the stretch gets gain 0 and is left out.
struct Fit {
    std::vector<double> gains;
    double residualRms = 0.0;
};
inline Fit fitParts(const std::vector<float>& heard, size_t from, const std::vector<std::vector<float>>& parts) {
    Fit fit;
    fit.gains.assign(parts.size(), 0.0);
    const size_t length = parts.empty() ? 0 : parts[0].size();
    std::vector<size_t> used;
    for (size_t j = 0; j < parts.size(); ++j) {
        double energy = 0.0;
        for (float v : parts[j]) energy += static_cast<double>(v) * v;
        if (energy > 1e-12 * static_cast<double>(length)) used.push_back(j);
    }
    // The normal equations, solved by elimination with partial pivoting.
    const size_t m = used.size();
    std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0.0));
    for (size_t r = 0; r < m; ++r) {
        for (size_t c = 0; c < m; ++c)
            for (size_t i = 0; i < length; ++i) a[r][c] += static_cast<double>(parts[used[r]][i]) * parts[used[c]][i];
        for (size_t i = 0; i < length; ++i) a[r][m] += static_cast<double>(parts[used[r]][i]) * heard[from + i];
    }
    for (size_t c = 0; c < m; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < m; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        std::swap(a[c], a[pivot]);
        if (std::fabs(a[c][c]) < 1e-18) continue;
        for (size_t r = 0; r < m; ++r) {
            if (r == c) continue;
            const double factor = a[r][c] / a[c][c];
            for (size_t k = c; k <= m; ++k) a[r][k] -= factor * a[c][k];
        }
    }
    for (size_t r = 0; r < m; ++r)
        if (std::fabs(a[r][r]) >= 1e-18) fit.gains[used[r]] = a[r][m] / a[r][r];
    double squares = 0.0;
    for (size_t i = 0; i < length; ++i) {
        double left = heard[from + i];
        for (size_t j = 0; j < parts.size(); ++j) left -= fit.gains[j] * parts[j][i];
        squares += left * left;
    }
    fit.residualRms = length > 0 ? std::sqrt(squares / static_cast<double>(length)) : 0.0;
    return fit;
}

}  // namespace audiotest
