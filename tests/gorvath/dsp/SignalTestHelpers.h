#pragma once

#include "effects/gorvath/PresetSettings.h"
#include "effects/gorvath/dsp/HumFilterBank.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

/** Signals and measurements the hum remover's tests share. */
namespace gorvathtest
{
constexpr double pi = 3.14159265358979323846;

/** Seeded Gaussian noise at the given RMS level in dBFS. */
inline std::vector<float> noise (size_t n, unsigned seed, double rmsDb = -12.0)
{
    std::mt19937 rng (seed);
    std::normal_distribution<double> g (0.0, std::pow (10.0, rmsDb / 20.0));
    std::vector<float> x (n);
    for (auto& v : x)
        v = (float) g (rng);
    return x;
}

/** A sum of sines {frequency, amplitude}. */
inline std::vector<float> tones (size_t n, double fs, const std::vector<std::pair<double, double>>& parts)
{
    std::vector<float> x (n);
    for (size_t i = 0; i < n; ++i)
    {
        double v = 0.0;
        for (auto& [f, a] : parts)
            v += a * std::sin (2.0 * pi * f * (double) i / fs);
        x[i] = (float) v;
    }
    return x;
}

/** Amplitude of the component at f in x[start, start + length), Blackman-Harris windowed (side
    lobes below -92 dB), so neighbouring tones a few bins away do not leak in. */
inline double toneAmplitude (const std::vector<float>& x, size_t start, size_t length, double fs, double f)
{
    std::complex<double> acc;
    double wsum = 0.0;
    const auto w = 2.0 * pi * f / fs;
    for (size_t i = 0; i < length; ++i)
    {
        const auto t = 2.0 * pi * (double) i / (double) (length - 1);
        const auto win = 0.35875 - 0.48829 * std::cos (t) + 0.14128 * std::cos (2 * t) - 0.01168 * std::cos (3 * t);
        acc += win * (double) x[start + i] * std::polar (1.0, -w * (double) (start + i));
        wsum += win;
    }
    return 2.0 * std::abs (acc) / wsum;
}

/** The engine settings a preset gives (input gain 0 dB, power on), as the processor makes them. */
inline gorvath::dsp::HumSettings settingsFor (const gorvath::PresetSettings& p)
{
    gorvath::dsp::HumSettings s;
    s.highPassOn = p.highPass;
    s.highPassSteep = p.highPassSlope == 1;
    s.highPassFreq = p.highPassFreq;
    s.humFreq = p.humFreq;
    s.q = p.q;
    for (size_t i = 0; i < 8; ++i)
        s.cutDb[i] = -p.cuts[i];
    s.inverse = p.monitor == 1;
    return s;
}

/** Runs x through a fresh mono bank with the given settings in blocks of blockSize. */
inline std::vector<float> render (const gorvath::dsp::HumSettings& s, double fs, std::vector<float> x, int blockSize = 512)
{
    gorvath::dsp::HumFilterBank bank;
    bank.settings = s;
    bank.prepare (fs, 1);
    for (size_t pos = 0; pos < x.size(); pos += (size_t) blockSize)
    {
        float* ch[] = { x.data() + pos };
        bank.process (ch, 1, (int) std::min ((size_t) blockSize, x.size() - pos));
    }
    return x;
}

/** Power per FFT bin of x, zero-padded to a power of two; bin k is at k fs / size. */
inline std::vector<double> powerSpectrum (const std::vector<float>& x, size_t& fftSize)
{
    int order = 1;
    while ((size_t (1) << order) < x.size())
        ++order;
    fftSize = size_t (1) << order;
    juce::dsp::FFT fft (order);
    std::vector<float> buf (2 * fftSize, 0.0f);
    std::copy (x.begin(), x.end(), buf.begin());
    fft.performFrequencyOnlyForwardTransform (buf.data());
    std::vector<double> p (fftSize / 2 + 1);
    for (size_t k = 0; k < p.size(); ++k)
        p[k] = (double) buf[k] * (double) buf[k];
    return p;
}

/** Sum of power[k] * weight(f_k) over the bins of the octave band centred on fc. */
template <typename Weight>
double octaveEnergy (const std::vector<double>& power, size_t fftSize, double fs, double fc, Weight weight)
{
    const auto lo = (size_t) std::ceil (fc / std::sqrt (2.0) * (double) fftSize / fs);
    const auto hi = (size_t) std::floor (fc * std::sqrt (2.0) * (double) fftSize / fs);
    double e = 0.0;
    for (size_t k = lo; k <= hi && k < power.size(); ++k)
        e += power[k] * weight ((double) k * fs / (double) fftSize);
    return e;
}

inline double db (double ratio) { return 10.0 * std::log10 (std::max (ratio, 1e-30)); }
} // namespace gorvathtest
