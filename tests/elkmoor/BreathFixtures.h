/*
 * Builds a synthetic voice recording, converts it to a test's sample rate, runs it through a
 * prepared breath engine and measures the level of a stretch. A scene is made at 44100 Hz and its
 * ranges stay in samples of that rate, so after a conversion they must be scaled by the same
 * ratio. An engine keeps its state from one run to the next; a test that needs a clean start
 * prepares a new one.
 */
#pragma once

#include "VoiceCorpus.h"
#include "effects/elkmoor/dsp/BreathEngine.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

/** Signals and helpers the breath engine's tests share. */
namespace elkmoortest
{
constexpr double analysisRate = 44100.0;

/** A voice-like scene at 44100 Hz: phrase, pause, breath, pause, phrase. The breath's range and the
    phrases' ranges are given in samples. */
struct Scene
{
    // The ranges below are half open: a start is the length before a part is appended, an end the
    // length after it.
    std::vector<float> samples;
    int64_t breathStart = 0, breathEnd = 0;
    int64_t firstPhraseEnd = 0, secondPhraseStart = 0;
};

// The offsets added to the seed give the two phrases and the breath different seeds. The closing
// 1.5 s of pause outlasts the engine's one-second delay, so the second phrase can leave it before
// the input ends.
inline Scene makeScene (uint64_t seed, double breathSeconds, double breathPeakDb, double phrasePeakDb = -10.0,
                        double floorDb = -75.0)
{
    Scene s;
    auto append = [&s] (const std::vector<float>& part) { s.samples.insert (s.samples.end(), part.begin(), part.end()); };
    const auto pause = [] (double seconds) { return std::vector<float> ((size_t) (seconds * analysisRate), 0.0f); };
    append (pause (0.5));
    append (elkmoor::corpus::makePhrase (seed, phrasePeakDb));
    s.firstPhraseEnd = (int64_t) s.samples.size();
    append (pause (0.15));
    s.breathStart = (int64_t) s.samples.size();
    append (elkmoor::corpus::makeBreath (seed + 1000, breathSeconds, breathPeakDb));
    s.breathEnd = (int64_t) s.samples.size();
    append (pause (0.1));
    s.secondPhraseStart = (int64_t) s.samples.size();
    append (elkmoor::corpus::makePhrase (seed + 2000, phrasePeakDb));
    append (pause (1.5));

    // A quiet room under everything (seeded, low-passed).
    uint32_t r = (uint32_t) seed * 2654435761u + 1u;
    double lp = 0.0;
    const double g = std::pow (10.0, floorDb / 20.0) * 2.2;
    for (auto& v : s.samples)
    {
        // A xorshift generator stays at zero once it is there; the 1 added to its start value
        // keeps seed 0 working.
        r ^= r << 13;
        r ^= r >> 17;
        r ^= r << 5;
        lp = 0.65 * lp + 0.35 * ((double) r * 0x1p-31 - 1.0);
        v += (float) (g * lp);
    }
    return s;
}

/** Band-limited conversion from 44100 Hz to another rate (windowed sinc, 64 zero crossings). */
inline std::vector<float> toRate (const std::vector<float>& x, double rate)
{
    if (rate == analysisRate)
        return x;
    const double ratio = rate / analysisRate;
    // The filter closes just below the lower of the two Nyquist limits: at 22050 Hz the ratio is
    // 0.5 and the cutoff 0.485, which keeps higher content from folding back.
    const double cutoff = std::min (1.0, ratio) * 0.97;
    const int half = 64;
    std::vector<float> y ((size_t) ((double) x.size() * ratio));
    for (size_t n = 0; n < y.size(); ++n)
    {
        const double t = (double) n / ratio;
        const auto centre = (int64_t) std::floor (t);
        double sum = 0.0;
        for (int64_t i = centre - half + 1; i <= centre + half; ++i)
        {
            if (i < 0 || i >= (int64_t) x.size())
                continue;
            const double u = (t - (double) i) * cutoff;
            const double sinc = u == 0.0 ? 1.0 : std::sin (M_PI * u) / (M_PI * u);
            const double w = 0.5 + 0.5 * std::cos (M_PI * (t - (double) i) / half);
            sum += x[(size_t) i] * sinc * w * cutoff;
        }
        y[n] = (float) sum;
    }
    return y;
}

inline std::unique_ptr<elkmoor::dsp::BreathEngine> preparedEngine (double rate, int block = 512)
{
    auto engine = std::make_unique<elkmoor::dsp::BreathEngine>();
    engine->prepare (rate, block, 1.0);
    return engine;
}

/** Runs the engine over x in chunks of the given length; returns the output. */
inline std::vector<float> run (elkmoor::dsp::BreathEngine& engine, std::vector<float> x, int chunk = 512)
{
    for (size_t pos = 0; pos < x.size(); pos += (size_t) chunk)
        engine.process (x.data() + pos, (int) std::min<size_t> ((size_t) chunk, x.size() - pos));
    return x;
}

// Samples outside x count as silence, since the sum skips them but the divisor is still the whole
// range. Silence or an empty range gives -300 dB instead of minus infinity.
inline double rmsDb (const std::vector<float>& x, int64_t from, int64_t to)
{
    double sum = 0.0;
    for (int64_t i = std::max<int64_t> (0, from); i < std::min<int64_t> (to, (int64_t) x.size()); ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return 10.0 * std::log10 (std::max (1e-30, sum / (double) std::max<int64_t> (1, to - from)));
}
} // namespace elkmoortest
