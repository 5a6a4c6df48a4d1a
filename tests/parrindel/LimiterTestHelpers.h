/*
 * Builds limiter settings and prepared limiters, feeds them test signals block by block, and
 * measures what comes out. A typical test passes plain to prepared, hands the limiter and a Signal
 * to run, then gives the result to peakOf, or one of its channels to rms. The limiter goes into
 * run by reference, so its state carries over from one run to the next. For spectra, thirdOctaves
 * or octaves supplies the band list that bandPowers sums over; its samples are doubles, so float
 * output must be converted first.
 */
#pragma once

#include "effects/parrindel/dsp/Limiter.h"
#include "tests/support/Signals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <vector>

/** Signals, runs and measurements the limiter's tests share. */
namespace parrindeltest
{
using parrindel::dsp::Limiter;
using parrindel::dsp::LimiterSettings;
using parrindel::dsp::Quantizer;

using qmtest::dbToGain;
using qmtest::gainToDb;

/** Settings with dither and shaping off at 24 bits: the output shows the gain alone. */
inline LimiterSettings plain (double threshold = 0.0, double ceiling = 0.0)
{
    LimiterSettings s;
    s.threshold = threshold;
    s.ceiling = ceiling;
    s.dither = 0;
    s.noiseShaping = 0;
    return s;
}

inline std::unique_ptr<Limiter> prepared (const LimiterSettings& s, double rate = 48000.0, int channelMode = 2)
{
    return qmtest::preparedWith<Limiter> (s, rate, channelMode);
}

using Signal = std::vector<std::vector<float>>; // [channel][sample]

/** Runs the signal through in blocks, in place on a copy; returns the output. */
inline Signal run (Limiter& l, Signal x, int block = 512)
{
    // Needs at least one channel, and all channels as long as the first, whose length sets the
    // loop.
    const int n = (int) x[0].size();
    std::vector<float*> ptrs (x.size());
    for (int start = 0; start < n; start += block)
    {
        // The last block takes what is left: 1000 samples in blocks of 512 run as 512 and 488.
        const int len = std::min (block, n - start);
        for (size_t c = 0; c < x.size(); ++c)
            ptrs[c] = x[c].data() + start;
        l.process (ptrs.data(), len);
    }
    return x;
}

inline Signal stereo (const std::vector<float>& left, const std::vector<float>& right) { return { left, right }; }
inline Signal both (const std::vector<float>& x) { return { x, x }; }

using qmtest::noise;
using qmtest::sine;

/** Drum-like material: decaying noise bursts with a sharp attack, `perSecond` hits. */
inline std::vector<float> bursts (size_t n, unsigned seed, double peakDbfs, double rate, double perSecond = 6.0)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> u (-1.0, 1.0);
    std::vector<float> x (n, 0.0f);
    // 48000 / 6 gives a hit every 8000 samples. Keep perSecond at or below rate: a spacing of 0
    // would stop the outer loop from advancing.
    const auto spacing = (size_t) (rate / perSecond);
    // A 30 ms decay is 1440 samples at 48 kHz, so by the next hit, 8000 samples on, the envelope
    // has dropped about 48 dB.
    const double tau = 0.03 * rate;
    for (size_t hit = 0; hit < n; hit += spacing)
        for (size_t i = 0; i < spacing && hit + i < n; ++i)
            x[hit + i] = (float) (dbToGain (peakDbfs) * std::exp (-(double) i / tau) * u (rng));
    return x;
}

inline double peakOf (const Signal& y, size_t from = 0)
{
    double p = 0;
    for (const auto& ch : y)
        for (size_t i = from; i < ch.size(); ++i)
            p = std::max (p, (double) std::abs (ch[i]));
    return p;
}

inline double rms (const std::vector<float>& x, size_t from = 0, size_t to = 0)
{
    // 0 stands for the end of the vector. When from equals to, the sum is 0 and the divisor 1, so
    // the result is 0.
    if (to == 0)
        to = x.size();
    double s = 0;
    for (size_t i = from; i < to; ++i)
        s += (double) x[i] * x[i];
    return std::sqrt (s / (double) std::max<size_t> (1, to - from));
}

/** Power of x (Hann-windowed, averaged over segments of `fftSize`) in each band [lo, hi) Hz. */
inline std::vector<double> bandPowers (const std::vector<double>& x, double rate, const std::vector<std::pair<double, double>>& bands,
                                       int fftSize = 4096)
{
    std::vector<double> psd ((size_t) fftSize / 2 + 1, 0.0);
    std::vector<std::complex<double>> buf ((size_t) fftSize);
    int segments = 0;
    // Segments overlap by half. A tail too short for a whole segment is left out, and a signal
    // shorter than fftSize gives 0 in each band.
    for (size_t start = 0; start + (size_t) fftSize <= x.size(); start += (size_t) fftSize / 2, ++segments)
    {
        for (int i = 0; i < fftSize; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * i / fftSize);
            buf[(size_t) i] = x[start + (size_t) i] * w;
        }
        // Radix-2 FFT, in place.
        for (size_t i = 1, j = 0; i < buf.size(); ++i)
        {
            // j counts in bit-reversed order, so fftSize must be a power of two. For size 8, i =
            // 1, 2, 3 meet j = 4, 2, 6; swapping when i < j exchanges each pair once.
            size_t bit = buf.size() >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap (buf[i], buf[j]);
        }
        for (size_t len = 2; len <= buf.size(); len <<= 1)
        {
            const auto wl = std::polar (1.0, -2.0 * M_PI / (double) len);
            for (size_t i = 0; i < buf.size(); i += len)
            {
                std::complex<double> w (1.0);
                for (size_t k = 0; k < len / 2; ++k, w *= wl)
                {
                    const auto a = buf[i + k], b = buf[i + k + len / 2] * w;
                    buf[i + k] = a + b;
                    buf[i + k + len / 2] = a - b;
                }
            }
        }
        // Squared magnitudes are summed without scaling for window or size, so compare powers
        // taken with the same fftSize.
        for (size_t k = 0; k < psd.size(); ++k)
            psd[k] += std::norm (buf[k]);
    }
    std::vector<double> out;
    for (const auto& [lo, hi] : bands)
    {
        double s = 0;
        for (size_t k = 0; k < psd.size(); ++k)
        {
            // At 48 kHz and 4096 points a bin is about 11.7 Hz wide. The half-open test keeps a
            // bin on a shared edge from counting in both bands.
            const double f = (double) k * rate / fftSize;
            if (f >= lo && f < hi)
                s += psd[k];
        }
        out.push_back (s / std::max (1, segments));
    }
    return out;
}

/** Third-octave bands (centres 1 kHz x 2^(k/3)) between lo and hi Hz. */
inline std::vector<std::pair<double, double>> thirdOctaves (double lo, double hi)
{
    std::vector<std::pair<double, double>> b;
    for (int k = -30; k <= 15; ++k)
    {
        const double c = 1000.0 * std::pow (2.0, k / 3.0);
        const double e = std::pow (2.0, 1.0 / 6.0);
        // The whole band has to fit, not just its centre: the 1 kHz band spans about 891 to 1122
        // Hz.
        if (c / e >= lo && c * e <= hi)
            b.push_back ({ c / e, c * e });
    }
    return b;
}

/** Octave bands 63 Hz .. 16 kHz. */
inline std::vector<std::pair<double, double>> octaves()
{
    std::vector<std::pair<double, double>> b;
    // Doubling 62.5 is exact in binary, so c reaches 16000 exactly and <= keeps that ninth band.
    for (double c = 62.5; c <= 16000.0; c *= 2.0)
        b.push_back ({ c / std::sqrt (2.0), c * std::sqrt (2.0) });
    return b;
}
} // namespace parrindeltest
