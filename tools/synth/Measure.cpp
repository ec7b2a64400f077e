/*
 * Turns stereo buffers into decibel figures and a banded spectral fingerprint. Loudness filters
 * each channel, adds their power, averages it over overlapping blocks and drops the quiet ones,
 * while RmsDb and PeakDb read the raw samples. TimbreOf windows and transforms one frame at a
 * time, then removes the mean level so that TimbreDistance compares shape alone. Filters and work
 * buffers are local to a call, so no measure affects the next.
 */
#include "tools/synth/Measure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace synth {
namespace {

constexpr double kSilenceDb = -120.0;
constexpr double kPiD = 3.14159265358979323846;

// Takes a power, not an amplitude, hence the factor 10: 0.5 gives about −3 dB. The cut-off 1e-12
// is exactly −120 dB, so the result meets the silence floor without a jump, and zero never reaches
// the logarithm.
double ToDb(double power) {
    return power > 1e-12 ? 10.0 * std::log10(power) : kSilenceDb;
}

// A direct-form biquad in doubles (the measure must not colour what it measures).
struct Biquad {
    // The order matters: the filter makers below fill these five by position, already divided by
    // a0. The histories are left out there and so start at zero.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value has to move first; the other way round both histories would hold the
        // newest sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Cookbook second-order sections.
Biquad HighPass(double hz, double q, double rate) {
    const double w = 2.0 * kPiD * hz / rate, alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    const double a0 = 1.0 + alpha;
    // The three feed-forward terms sum to zero, so a constant offset in the sound adds nothing to
    // the loudness once the filter settles.
    return {(1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

Biquad HighShelf(double hz, double gainDb, double rate) {
    // `a` is the square root of the shelf's amplitude gain, since the formulas reach a² at the top
    // of the spectrum: 4 dB gives a = 1.259 and a² = 1.585. Low frequencies pass at gain 1.
    const double a = std::pow(10.0, gainDb / 40.0), w = 2.0 * kPiD * hz / rate, c = std::cos(w);
    const double alpha = std::sin(w) / 2.0 * std::sqrt(2.0);  // shelf slope 1
    const double root = 2.0 * std::sqrt(a) * alpha;
    const double a0 = (a + 1.0) - (a - 1.0) * c + root;
    return {a * ((a + 1.0) + (a - 1.0) * c + root) / a0, -2.0 * a * ((a - 1.0) + (a + 1.0) * c) / a0,
            a * ((a + 1.0) + (a - 1.0) * c - root) / a0, 2.0 * ((a - 1.0) - (a + 1.0) * c) / a0,
            ((a + 1.0) - (a - 1.0) * c - root) / a0};
}

// In-place radix-2 transform without scaling. The size must be a power of two, because both the
// reordering and the doubling passes rely on halving it evenly.
void Fft(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    // j counts in bit-reversed order by carrying from the top bit down: for n = 8 it runs 4, 2, 6,
    // 1 and so on as i runs 1, 2, 3, 4.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when i < j handles each pair once; a second swap would undo the first.
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * kPiD / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = x[i + k], v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

}  // namespace

// The result is a gated mean of block powers, turned to decibels only at the end, so loud blocks
// weigh by their energy.
double Loudness(const Audio& audio) {
    const double rate = audio.sampleRate;
    const std::size_t frames = audio.Frames();
    if (frames == 0) return kSilenceDb;
    std::vector<double> power(frames, 0.0);
    // Each channel gets fresh filters, so the history of the left never leaks into the right.
    for (const std::vector<float>* channel : {&audio.left, &audio.right}) {
        Biquad low = HighPass(60.0, 0.5, rate), shelf = HighShelf(1500.0, 4.0, rate);
        for (std::size_t n = 0; n < frames; ++n) {
            const double y = shelf.Run(low.Run((*channel)[n]));
            // Half of each channel's power makes the sum a mean of the two. Before weighting, a
            // full-scale sine in both averages 0.5, or −3 dB; in one channel only, 0.25, or −6 dB.
            power[n] += 0.5 * y * y;
        }
    }
    // At 44100 Hz a block is 2205 frames and the hop 551. The lower bound of 1 matters at very low
    // rates, where a hop of zero would never end the loop.
    const auto block = std::max<std::size_t>(1, static_cast<std::size_t>(0.05 * rate));
    const auto hop = std::max<std::size_t>(1, block / 4);
    std::vector<double> blocks;
    // A sound no longer than one block is averaged over its own length, so a short tick is not
    // diluted by padding.
    if (frames <= block) {
        double sum = 0.0;
        for (double p : power) sum += p;
        blocks.push_back(sum / static_cast<double>(frames));
    } else {
        for (std::size_t start = 0; start + block <= frames; start += hop) {
            double sum = 0.0;
            for (std::size_t n = start; n < start + block; ++n) sum += power[n];
            blocks.push_back(sum / static_cast<double>(block));
        }
    }
    double mean = 0.0;
    for (double b : blocks) mean += b;
    mean /= static_cast<double>(blocks.size());
    // A tenth of the mean power is 10 dB under it. Block powers 1, 1, 0, 0 have mean 0.5 and gate
    // 0.05, so only the first two count and the result is 0 dB instead of −3.
    const double gate = mean * 0.1;
    double sum = 0.0;
    std::size_t count = 0;
    for (double b : blocks)
        if (b > gate) {
            sum += b;
            ++count;
        }
    // In pure silence the gate is zero and no block lies strictly above it, so count stays 0 and
    // the division is avoided.
    return count ? ToDb(sum / static_cast<double>(count)) : kSilenceDb;
}

// No filter and no gate here: pauses inside the buffer pull this figure down, unlike Loudness.
double RmsDb(const Audio& audio) {
    double sum = 0.0;
    for (std::size_t n = 0; n < audio.Frames(); ++n)
        sum += 0.5 * (static_cast<double>(audio.left[n]) * audio.left[n] +
                      static_cast<double>(audio.right[n]) * audio.right[n]);
    return audio.Frames() ? ToDb(sum / static_cast<double>(audio.Frames())) : kSilenceDb;
}

double PeakDb(const Audio& audio) {
    float peak = 0.0f;
    for (std::size_t n = 0; n < audio.Frames(); ++n)
        peak = std::max({peak, std::abs(audio.left[n]), std::abs(audio.right[n])});
    // A peak is an amplitude, hence the factor 20: 0.5 reads about −6 dB.
    return peak > 0.0f ? 20.0 * std::log10(static_cast<double>(peak)) : kSilenceDb;
}

// Only whole frames are read: a tail under 4096 samples is ignored, and a shorter buffer gives all
// zeros.
Timbre TimbreOf(const Audio& audio) {
    constexpr std::size_t kSize = 4096;
    const double rate = audio.sampleRate;
    // Band edges a third of an octave apart, centred from 50 Hz up.
    std::array<std::size_t, kTimbreBands + 1> edges{};
    for (std::size_t b = 0; b <= kTimbreBands; ++b) {
        // The half step puts each edge midway between two centres on the log scale. At 44100 Hz
        // the first edges, 44.5 and 56.1 Hz, round to bins 4 and 5.
        const double hz = 50.0 * std::pow(2.0, (static_cast<double>(b) - 0.5) / 3.0);
        edges[b] = static_cast<std::size_t>(std::lround(hz * kSize / rate));
    }
    std::vector<double> window(kSize);
    for (std::size_t i = 0; i < kSize; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2.0 * kPiD * static_cast<double>(i) / kSize);

    Timbre sum{};
    std::size_t count = 0;
    std::vector<std::complex<double>> x(kSize);
    for (std::size_t start = 0; start + kSize <= audio.Frames(); start += kSize) {
        for (std::size_t i = 0; i < kSize; ++i)
            x[i] = window[i] * 0.5 * (static_cast<double>(audio.left[start + i]) + audio.right[start + i]);
        Fft(x);
        Timbre frame{};
        double loudest = kSilenceDb;
        for (std::size_t b = 0; b < kTimbreBands; ++b) {
            double energy = 0.0;
            // A band covers at least one bin even when its edges round to the same one, as the
            // lowest two do at bin 2 at 96 kHz. The bound at kSize / 2 keeps out the mirrored
            // upper half.
            for (std::size_t k = edges[b]; k < std::max(edges[b + 1], edges[b] + 1) && k < kSize / 2; ++k)
                energy += std::norm(x[k]);
            frame[b] = ToDb(energy);
            loudest = std::max(loudest, frame[b]);
        }
        if (loudest <= kSilenceDb + 1.0) continue;  // a silent frame says nothing of the timbre
        // The floor follows the frame's own loudest band: with that at −10 dB nothing counts below
        // −80, so a nearly empty band can't dominate the average.
        for (std::size_t b = 0; b < kTimbreBands; ++b) sum[b] += std::max(frame[b], loudest - 70.0);
        ++count;
    }
    if (count == 0) return sum;
    double mean = 0.0;
    // Each entry becomes its average over the counted frames first, and that quotient is then
    // added to the mean.
    for (double& v : sum) mean += v /= static_cast<double>(count);
    mean /= kTimbreBands;
    for (double& v : sum) v -= mean;
    return sum;
}

// Squares are averaged over the bands, so a single band 5 dB apart gives sqrt(25 / 25) = 1 dB.
double TimbreDistance(const Timbre& a, const Timbre& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < kTimbreBands; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / kTimbreBands);
}

}  // namespace synth
