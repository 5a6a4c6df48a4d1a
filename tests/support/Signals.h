#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

/** Test signals and level measurements the products' signal tests share. */
namespace qmtest
{
inline double dbToGain (double db) { return std::pow (10.0, db / 20.0); }
inline double gainToDb (double g) { return 20.0 * std::log10 (std::max (g, 1e-30)); }

inline std::vector<float> sine (size_t n, double peakDbfs, double hz = 1000.0, double rate = 48000.0)
{
    std::vector<float> x (n);
    const auto a = dbToGain (peakDbfs);
    for (size_t i = 0; i < n; ++i)
        x[i] = (float) (a * std::sin (2.0 * M_PI * hz * (double) i / rate));
    return x;
}

inline std::vector<float> noise (size_t n, unsigned seed, double rmsDbfs)
{
    std::mt19937 rng (seed);
    std::normal_distribution<double> g (0.0, dbToGain (rmsDbfs));
    std::vector<float> x (n);
    for (auto& v : x)
        v = (float) g (rng);
    return x;
}

inline double rms (const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) v[i] * v[i];
    return std::sqrt (sum / (double) std::max<size_t> (1, to - from));
}

inline double peak (const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX)
{
    double p = 0.0;
    for (size_t i = from; i < std::min (to, v.size()); ++i)
        p = std::max (p, (double) std::abs (v[i]));
    return p;
}

inline double mean (const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += v[i];
    return sum / (double) std::max<size_t> (1, to - from);
}

/** A logarithmic sine sweep from `fromHz` to `toHz` over n samples. */
inline std::vector<float> sweep (size_t n, double peakDbfs, double fromHz = 20.0, double toHz = 20000.0, double rate = 48000.0)
{
    std::vector<float> x (n);
    const auto a = dbToGain (peakDbfs);
    const double seconds = (double) n / rate, k = std::log (toHz / fromHz);
    for (size_t i = 0; i < n; ++i)
    {
        const double t = (double) i / rate;
        x[i] = (float) (a * std::sin (2.0 * M_PI * fromHz * seconds / k * (std::exp (t / seconds * k) - 1.0)));
    }
    return x;
}

/** Silence, a loud tone burst of `burstLength` samples at `start`, silence again. */
inline std::vector<float> burst (size_t n, size_t start, size_t burstLength, double peakDbfs, double hz = 3000.0, double rate = 48000.0)
{
    std::vector<float> x (n, 0.0f);
    const auto tone = sine (burstLength, peakDbfs, hz, rate);
    std::copy (tone.begin(), tone.end(), x.begin() + (std::ptrdiff_t) std::min (start, n - burstLength));
    return x;
}

/** Noise, a sweep and a burst: the material an optimised kernel is compared on with its plain
    reference. */
struct NamedSignal
{
    const char* name;
    std::vector<float> samples;
};

inline std::vector<NamedSignal> comparisonSignals (size_t n, double rate = 48000.0)
{
    return { { "noise", noise (n, 71, -12.0) },
             { "sweep", sweep (n, -6.0, 20.0, std::min (20000.0, 0.45 * rate), rate) },
             { "burst", burst (n, n / 4, n / 3, 0.0, 3000.0, rate) } };
}

/** The level of a - b against the level of b, in dB (-400 when they are equal), summed in double
    for float or double samples. */
template <typename Sample>
double differenceDb (const std::vector<Sample>& a, const std::vector<Sample>& b)
{
    double difference = 0.0, reference = 0.0;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
    {
        const double d = (double) a[i] - (double) b[i];
        difference += d * d;
        reference += (double) b[i] * (double) b[i];
    }
    return difference == 0.0 ? -400.0 : 10.0 * std::log10 (difference / std::max (reference, 1e-300));
}

/** RMS of the component at one frequency: one DFT bin under a Hann window, whose low side lobes
    keep strong neighbouring noise out of the bin. */
inline double toneRms (const std::vector<float>& v, size_t from, size_t to, double hz, double rate)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;
    const auto n = (double) (to - from);
    for (size_t i = from; i < to; ++i)
    {
        const auto k = (double) (i - from);
        const auto w = 0.5 - 0.5 * std::cos (2.0 * M_PI * k / n);
        const auto phase = 2.0 * M_PI * hz * k / rate;
        re += w * v[i] * std::cos (phase);
        im += w * v[i] * std::sin (phase);
        windowSum += w;
    }
    return std::sqrt (re * re + im * im) * 2.0 / windowSum / std::sqrt (2.0);
}

/** A new engine given its settings before it is prepared, so that it starts on them (no ramps
    from the defaults). The engine has setSettings and prepare (rate, channels). */
template <typename Engine, typename Settings>
std::unique_ptr<Engine> preparedWith (const Settings& s, double rate, int channels)
{
    auto engine = std::make_unique<Engine>();
    engine->setSettings (s);
    engine->prepare (rate, channels);
    return engine;
}

/** Output of a run, both channels, and the gain reduction after every block. */
struct Run
{
    std::vector<float> left, right;
    std::vector<float> reduction; // one value per block
};

/** Runs a signal through the engine in blocks (the same signal on every channel unless right is
    given); settings are handed over before every block, as the processor does. The engine has
    setSettings, process and an atomic gainReductionPeak. */
template <typename Engine, typename Settings>
Run run (Engine& engine, const Settings& s, const std::vector<float>& in, int block = 512, const std::vector<float>* right = nullptr)
{
    Run r;
    r.left = in;
    r.right = right != nullptr ? *right : in;
    for (size_t start = 0; start < in.size(); start += (size_t) block)
    {
        const auto n = (int) std::min<size_t> ((size_t) block, in.size() - start);
        float* ch[2] { r.left.data() + start, r.right.data() + start };
        engine.setSettings (s);
        engine.process (ch, n);
        r.reduction.push_back (engine.gainReductionPeak.load());
    }
    return r;
}

} // namespace qmtest
