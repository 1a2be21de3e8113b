#pragma once
// Loudness as ITU-R BS.1770-4 measures it (K-weighting, 400 ms blocks every
// 100 ms, gated at -70 LUFS and at 10 LU under the mean), and clipping, for the
// audio tests that judge the data files and the game's mix.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace loudness {

struct Biquad {
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;  // transposed direct form II state
    double step(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The K-weighting at a given rate: the standard's high shelf (about +4 dB above
// 1.7 kHz), then its high pass at 38 Hz, from their analogue prototypes.
inline void kWeighting(double rate, Biquad& shelf, Biquad& highPass) {
    double k = std::tan(M_PI * 1681.974450955533 / rate);
    double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    shelf = Biquad{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                   2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    k = std::tan(M_PI * 38.13547087602444 / rate);
    q = 0.5003270373238773;
    a0 = 1.0 + k / q + k * k;
    highPass = Biquad{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// Integrated loudness in LUFS of a stream of frames of one or more channels
// (samples in [-1, 1], every channel weighted 1), fed a frame at a time.
class Meter {
public:
    Meter(int channels, int rate) : filters(static_cast<size_t>(channels)), hopFrames(static_cast<size_t>(rate / 10)) {
        for (auto& pair : filters) kWeighting(rate, pair[0], pair[1]);
    }

    void add(const float* frame) {
        for (size_t c = 0; c < filters.size(); ++c) {
            const double y = filters[c][1].step(filters[c][0].step(frame[c]));
            hopSum += y * y;
        }
        if (++inHop == hopFrames) {
            hops.push_back(hopSum / static_cast<double>(hopFrames));
            hopSum = 0.0;
            inHop = 0;
        }
    }

    // -infinity when no block passes the gates (a sound under 400 ms).
    double integrated() const {
        std::vector<double> blocks;  // four hops make a 400 ms block
        for (size_t j = 0; j + 4 <= hops.size(); ++j) blocks.push_back((hops[j] + hops[j + 1] + hops[j + 2] + hops[j + 3]) / 4.0);
        auto lufs = [](double power) { return -0.691 + 10.0 * std::log10(power); };
        double gate = -70.0;
        double mean = 0.0;
        for (int pass = 0; pass < 2; ++pass) {  // the absolute gate, then the relative one
            double sum = 0.0;
            size_t kept = 0;
            for (double power : blocks) {
                if (power > 0.0 && lufs(power) > gate) {
                    sum += power;
                    ++kept;
                }
            }
            if (kept == 0) return -std::numeric_limits<double>::infinity();
            mean = sum / static_cast<double>(kept);
            gate = lufs(mean) - 10.0;
        }
        return lufs(mean);
    }

private:
    std::vector<std::array<Biquad, 2>> filters;  // per channel: shelf, high pass
    size_t hopFrames;
    size_t inHop = 0;
    double hopSum = 0.0;
    std::vector<double> hops;  // mean square per 100 ms, summed over the channels
};

// The longest run of consecutive samples of one channel at full scale in 16 bits.
inline size_t longestFullScaleRun(const std::vector<int16_t>& interleaved, int channels) {
    size_t longest = 0;
    for (int c = 0; c < channels; ++c) {
        size_t run = 0;
        for (size_t i = static_cast<size_t>(c); i < interleaved.size(); i += static_cast<size_t>(channels)) {
            const int16_t v = interleaved[i];
            run = (v >= 32767 || v <= -32767) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

}  // namespace loudness
