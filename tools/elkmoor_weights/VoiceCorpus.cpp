#include "VoiceCorpus.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace elkmoor::corpus
{
namespace
{
constexpr double fs = Corpus::sampleRate;

/** splitmix64: small, fast and the same everywhere. */
class Random
{
public:
    explicit Random (uint64_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    uint64_t next() noexcept
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() noexcept { return (double) (next() >> 11) * 0x1p-53; }
    double uniform (double a, double b) noexcept { return a + (b - a) * uniform(); }
    bool chance (double p) noexcept { return uniform() < p; }
    int integer (int a, int b) noexcept { return a + (int) (uniform() * (b - a + 1)); }
    double noise() noexcept { return 2.0 * uniform() - 1.0; }

private:
    uint64_t state;
};

/** Two-pole resonator with unit gain at its centre (about). */
struct Resonator
{
    double a1 = 0, a2 = 0, g = 0, y1 = 0, y2 = 0;

    Resonator (double hz, double bandwidthHz)
    {
        const double r = std::exp (-M_PI * bandwidthHz / fs);
        a1 = 2.0 * r * std::cos (2.0 * M_PI * hz / fs);
        a2 = -r * r;
        g = (1.0 - r) * std::sqrt (1.0 - 2.0 * r * std::cos (4.0 * M_PI * hz / fs) + r * r);
    }
    double operator() (double x) noexcept
    {
        const double y = g * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct OnePoleLowpass
{
    double a, y = 0;
    explicit OnePoleLowpass (double hz) : a (std::exp (-2.0 * M_PI * hz / fs)) {}
    double operator() (double x) noexcept { return y = (1.0 - a) * x + a * y; }
};

double raisedCosine (double phase) noexcept { return 0.5 - 0.5 * std::cos (M_PI * std::clamp (phase, 0.0, 1.0)); }

/** Rise over `rise` of the length, fall over `fall`, 1 between. */
double envelope (size_t i, size_t n, double rise, double fall) noexcept
{
    const double x = (double) i / (double) std::max<size_t> (1, n - 1);
    if (x < rise)
        return raisedCosine (x / rise);
    if (x > 1.0 - fall)
        return raisedCosine ((1.0 - x) / fall);
    return 1.0;
}

void scaleToPeak (std::vector<double>& x, double peakDb)
{
    double peak = 0.0;
    for (double v : x)
        peak = std::max (peak, std::abs (v));
    if (peak <= 0.0)
        return;
    const double g = std::pow (10.0, peakDb / 20.0) / peak;
    for (double& v : x)
        v *= g;
}

struct Speaker
{
    double f0 = 120.0;
    double formantScale = 1.0;
};

// Vowel formants (Hz) of an adult speaker, scaled per speaker.
constexpr std::array<std::array<double, 4>, 6> vowelFormants { {
    { 730, 1090, 2440, 3400 }, // a
    { 530, 1840, 2480, 3500 }, // e
    { 270, 2290, 3010, 3700 }, // i
    { 570, 840, 2410, 3300 },  // o
    { 300, 870, 2240, 3300 },  // u
    { 660, 1720, 2410, 3400 }, // ae
} };

void appendVowel (std::vector<double>& out, Random& rng, const Speaker& sp, double seconds)
{
    const auto n = (size_t) (seconds * fs);
    const auto& formants = vowelFormants[(size_t) rng.integer (0, (int) vowelFormants.size() - 1)];
    std::array<Resonator, 4> tract { Resonator (formants[0] * sp.formantScale, rng.uniform (60, 110)),
                                     Resonator (formants[1] * sp.formantScale, rng.uniform (70, 130)),
                                     Resonator (formants[2] * sp.formantScale, rng.uniform (90, 170)),
                                     Resonator (formants[3] * sp.formantScale, rng.uniform (120, 220)) };
    OnePoleLowpass tilt1 (rng.uniform (300, 700)), tilt2 (rng.uniform (4000, 9000));
    const double glide = rng.uniform (-0.15, 0.15); // pitch movement over the vowel
    const double amp = rng.uniform (0.5, 1.0);
    double phase = 1.0, period = fs / sp.f0, pulseAmp = 1.0;
    for (size_t i = 0; i < n; ++i)
    {
        double source = 0.0;
        phase += 1.0;
        if (phase >= period)
        {
            phase -= period;
            const double f0 = sp.f0 * (1.0 + glide * (double) i / (double) n);
            period = fs / f0 * (1.0 + 0.005 * rng.noise()); // jitter
            pulseAmp = 1.0 + 0.05 * rng.noise();           // shimmer
            source = pulseAmp;
        }
        source += 0.002 * rng.noise(); // a little aspiration in the voice
        double v = tilt2 (tilt1 (source)) * 40.0;
        double y = 0.0;
        y += tract[0] (v);
        y += 0.6 * tract[1] (v);
        y += 0.3 * tract[2] (v);
        y += 0.15 * tract[3] (v);
        out.push_back (amp * y * envelope (i, n, 0.15, 0.2));
    }
}

void appendFricative (std::vector<double>& out, Random& rng, double seconds, double level)
{
    const auto n = (size_t) (seconds * fs);
    const int type = rng.integer (0, 2);
    const double centre = type == 0 ? rng.uniform (5500, 8000) : type == 1 ? rng.uniform (2500, 4000) : rng.uniform (7000, 10000);
    const double bw = type == 2 ? 6000.0 : centre * 0.4;
    Resonator band (centre, bw);
    for (size_t i = 0; i < n; ++i)
        out.push_back (level * 3.0 * band (rng.noise()) * envelope (i, n, 0.3, 0.3));
}

void appendPlosive (std::vector<double>& out, Random& rng, double level)
{
    const auto closure = (size_t) (rng.uniform (0.03, 0.06) * fs);
    out.insert (out.end(), closure, 0.0);
    const auto n = (size_t) (rng.uniform (0.01, 0.025) * fs);
    Resonator band (rng.uniform (1500, 5000), 3000.0);
    for (size_t i = 0; i < n; ++i)
        out.push_back (level * 4.0 * band (rng.noise()) * std::exp (-5.0 * (double) i / (double) n));
}

std::vector<double> phrase (Random& rng, const Speaker& sp, bool vowelsOnly)
{
    std::vector<double> out;
    const int syllables = rng.integer (5, 14);
    for (int s = 0; s < syllables; ++s)
    {
        const double consonantLevel = rng.uniform (0.05, 0.2);
        if (! vowelsOnly)
        {
            const double u = rng.uniform();
            if (u < 0.3)
                appendFricative (out, rng, rng.uniform (0.06, 0.15), consonantLevel);
            else if (u < 0.55)
                appendPlosive (out, rng, consonantLevel);
        }
        appendVowel (out, rng, sp, rng.uniform (0.1, 0.32));
        if (! vowelsOnly && rng.chance (0.15))
            appendFricative (out, rng, rng.uniform (0.05, 0.12), consonantLevel);
    }
    return out;
}

std::vector<double> breath (Random& rng, double seconds)
{
    const auto n = (size_t) (seconds * fs);
    Resonator low (rng.uniform (400, 900), rng.uniform (600, 1000));
    Resonator mid (rng.uniform (1200, 2200), rng.uniform (800, 1500));
    Resonator high (rng.uniform (3000, 5000), rng.uniform (1500, 3000));
    const double midGain = rng.uniform (0.3, 0.7), highGain = rng.uniform (0.05, 0.2);
    const double rise = rng.uniform (0.3, 0.5), fall = rng.uniform (0.3, 0.5);
    std::vector<double> out (n);
    for (size_t i = 0; i < n; ++i)
    {
        const double w = rng.noise();
        out[i] = (low (w) + midGain * mid (w) + highGain * high (w)) * envelope (i, n, rise, 1.0 - rise < fall ? 1.0 - rise : fall);
    }
    return out;
}

Speaker makeSpeaker (Random& rng)
{
    Speaker sp;
    const bool high = rng.chance (0.5);
    sp.f0 = high ? rng.uniform (160, 300) : rng.uniform (80, 160);
    sp.formantScale = high ? rng.uniform (1.05, 1.2) : rng.uniform (0.9, 1.05);
    return sp;
}
} // namespace

Kind Corpus::kindAt (int64_t t) const noexcept
{
    const auto it = std::upper_bound (timeline.begin(), timeline.end(), t,
                                      [] (int64_t v, const Interval& iv) { return v < iv.end; });
    return it == timeline.end() ? Kind::pause : it->kind;
}

Corpus makeCorpus (uint64_t seed, const CorpusOptions& options)
{
    Random rng (seed);
    Corpus corpus;
    const auto total = (int64_t) (options.seconds * fs);
    std::vector<double> x;
    x.reserve ((size_t) total + (size_t) (10 * fs));

    double floorDb = -75.0;
    bool silentFloor = false;
    uint64_t floorSeed = rng.next();
    Random floorRng (floorSeed);
    OnePoleLowpass floorTone (3000.0);
    const auto addFloor = [&] (size_t from) {
        if (silentFloor)
            return;
        // Room noise: low-passed white noise at floorDb RMS (about).
        const double g = std::pow (10.0, floorDb / 20.0) * 2.2;
        for (size_t i = from; i < x.size(); ++i)
            x[i] += g * floorTone (floorRng.noise());
    };
    const auto push = [&] (Kind kind, const std::vector<double>& part, double peakDb) {
        const size_t from = x.size();
        x.insert (x.end(), part.begin(), part.end());
        addFloor (from);
        corpus.timeline.push_back ({ (int64_t) from, (int64_t) x.size(), kind, peakDb });
    };

    Speaker speaker = makeSpeaker (rng);
    while ((int64_t) x.size() < total)
    {
        if (rng.chance (0.2))
            speaker = makeSpeaker (rng);

        // Gap before the phrase: its floor, then pause, breath, pause (or pause alone).
        silentFloor = options.allowSilentFloor && rng.chance (0.3);
        floorDb = rng.uniform (-90.0, -60.0);
        if (rng.chance (0.12))
        {
            // A long stretch of the room alone.
            const bool wasSilent = silentFloor;
            silentFloor = false;
            push (Kind::pause, std::vector<double> ((size_t) (rng.uniform (2.0, 6.0) * fs), 0.0), -200.0);
            silentFloor = wasSilent;
        }
        const double phrasePeak = rng.uniform (-30.0, -6.0);
        if (rng.chance (0.8))
        {
            push (Kind::pause, std::vector<double> ((size_t) (rng.uniform (0.05, 0.25) * fs), 0.0), -200.0);
            const double bPeak = phrasePeak - rng.uniform (options.breathUnderPhraseMinDb, options.breathUnderPhraseMaxDb);
            auto b = breath (rng, rng.uniform (0.15, 0.7));
            scaleToPeak (b, bPeak);
            push (Kind::breath, b, bPeak);
            push (Kind::pause, std::vector<double> ((size_t) (rng.uniform (0.03, 0.2) * fs), 0.0), -200.0);
        }
        else
            push (Kind::pause, std::vector<double> ((size_t) (rng.uniform (0.2, 0.8) * fs), 0.0), -200.0);

        auto p = phrase (rng, speaker, false);
        scaleToPeak (p, phrasePeak);
        push (Kind::phrase, p, phrasePeak);
    }
    push (Kind::pause, std::vector<double> ((size_t) (0.5 * fs), 0.0), -200.0);

    // Neighbouring intervals of the same kind are one interval.
    std::vector<Interval> merged;
    for (const auto& iv : corpus.timeline)
    {
        if (! merged.empty() && merged.back().kind == iv.kind)
            merged.back().end = iv.end;
        else
            merged.push_back (iv);
    }
    corpus.timeline = std::move (merged);
    corpus.samples.assign (x.begin(), x.end());
    return corpus;
}

std::vector<float> makeBreath (uint64_t seed, double seconds, double peakDb)
{
    Random rng (seed);
    auto b = breath (rng, seconds);
    scaleToPeak (b, peakDb);
    return { b.begin(), b.end() };
}

std::vector<float> makePhrase (uint64_t seed, double peakDb, bool vowelsOnly)
{
    Random rng (seed);
    const auto sp = makeSpeaker (rng);
    auto p = phrase (rng, sp, vowelsOnly);
    scaleToPeak (p, peakDb);
    return { p.begin(), p.end() };
}
} // namespace elkmoor::corpus
