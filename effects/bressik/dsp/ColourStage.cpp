#include "effects/bressik/dsp/ColourStage.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace bressik::dsp
{
std::atomic<std::uint32_t> noiseSeedCounter { 0x9E3779B9u };

namespace
{
// Hiss RMS of the four curves, dB.
constexpr double hissDb[4] { -102.8, -85.5, -106.0, -108.7 };
constexpr double curveFadeSeconds = 0.01;
} // namespace

using qmfx::dsp::Pair;

double ColourStage::hissLevel (int analog) noexcept
{
    return analog >= 1 && analog <= 4 ? std::pow (10.0, hissDb[analog - 1] / 20.0) : 0.0;
}

void ColourStage::prepare (double sampleRate) noexcept
{
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    record = &rateRecords[0];
    double best = 1.0e9;
    for (const auto& r : rateRecords)
    {
        const double distance = std::abs (std::log (rate / r.rate));
        if (distance < best)
        {
            best = distance;
            record = &r;
        }
    }

    const auto own = (std::uint32_t) (reinterpret_cast<std::uintptr_t> (this) >> 4);
    const std::uint32_t seed = noiseSeedCounter.fetch_add (0x6D2B79F5u) ^ own;
    noise[0] = seed | 1u;
    noise[1] = (std::uint32_t) (seed * 0x9E3779B1u) | 1u;
    seeded[0] = noise[0];
    seeded[1] = noise[1];
    for (int level = 0; level < 4; ++level)
        for (int s = 0; s < RateRecord::maxSections; ++s)
        {
            const auto& q = record->sections[level][s];
            spread[level][s] = { Pair (q.b0), Pair (q.b1), Pair (q.b2), Pair (q.a1), Pair (q.a2) };
        }
    fadeLength = std::max (1, (int) std::lround (curveFadeSeconds * rate));
    clear();
}

void ColourStage::clear() noexcept
{
    std::fill (&ring[0][0], &ring[0][0] + 2 * 2 * ringRoom, 0.0);
    std::fill (&state[0][0][0][0], &state[0][0][0][0] + 4 * 2 * RateRecord::maxSections * 2, 0.0);
    ringIndex = 0;
    sounding = -1;
    fadeLeft = 0;
}

namespace
{
// A section's two states (each left, right) for one channel, or for both channels as a pair: a
// pair is one load and one store each.
void loadState (const double (&st)[2][2], int channel, double& s0, double& s1) noexcept
{
    s0 = st[0][channel];
    s1 = st[1][channel];
}

void loadState (const double (&st)[2][2], int, Pair& s0, Pair& s1) noexcept
{
    s0 = qmfx::dsp::loadPair (st[0]);
    s1 = qmfx::dsp::loadPair (st[1]);
}

void storeState (double (&st)[2][2], int channel, double s0, double s1) noexcept
{
    st[0][channel] = s0;
    st[1][channel] = s1;
}

void storeState (double (&st)[2][2], int, Pair s0, Pair s1) noexcept
{
    qmfx::dsp::storePair (st[0], s0);
    qmfx::dsp::storePair (st[1], s1);
}
} // namespace

template <typename V>
V ColourStage::runCurveOf (int analog, int channel, V x) noexcept
{
    if (analog < 1)
        return x;
    const int level = analog - 1;
    const int sections = record->sectionCount[level];
    for (int s = 0; s < sections; ++s)
    {
        auto& st = state[level][s];
        V s0, s1;
        loadState (st, channel, s0, s1);
        if constexpr (std::is_same_v<V, Pair>)
        {
            const auto& q = spread[level][s];
            const V y = q.b0 * x + s0;
            s0 = q.b1 * x - q.a1 * y + s1;
            s1 = q.b2 * x - q.a2 * y;
            storeState (st, channel, s0, s1);
            x = y;
            continue;
        }
        const auto& q = record->sections[level][s];
        const V y = V (q.b0) * x + s0;
        s0 = V (q.b1) * x - V (q.a1) * y + s1;
        s1 = V (q.b2) * x - V (q.a2) * y;
        storeState (st, channel, s0, s1);
        x = y;
    }
    return x;
}

double ColourStage::runCurve (int analog, int channel, double x) noexcept { return runCurveOf (analog, channel, x); }

Pair ColourStage::runCurvePair (int analog, Pair x) noexcept { return runCurveOf (analog, 0, x); }

void ColourStage::process (bool lofi, int analog, bool hissAllowed, double& wetL, double& wetR, int channels) noexcept
{
    double* wet[2] { &wetL, &wetR };
    const int n = channels > 1 ? 2 : 1;

    if (lofi)
    {
        const int taps = 2 * record->latency + 1;
        for (int c = 0; c < n; ++c)
        {
            auto* r = ring[c];
            r[ringIndex] = r[ringIndex + taps] = *wet[c];
            // The sample k positions back sits at ringIndex + taps - k; the taps are symmetric.
            const double* history = r + ringIndex + 1;
            double sum = 0.0;
            for (int k = 0; k < taps; ++k)
                sum += record->taps[k] * history[k];
            *wet[c] = sum;
        }
        if (++ringIndex >= taps)
            ringIndex = 0;
    }

    const int curve = analog >= 1 && analog <= 4 ? analog : 0;
    if (curve != sounding)
    {
        if (fadeLeft > 0 && curve == fadingFrom)
        {
            // Back to the curve still fading out: the fade turns round where it stands.
            fadingFrom = sounding;
            fadeLeft = fadeLength - fadeLeft;
        }
        else
        {
            if (curve > 0)
                std::fill (&state[curve - 1][0][0][0], &state[curve - 1][0][0][0] + 2 * RateRecord::maxSections * 2, 0.0);
            // Right after a clear nothing is held, so the new curve starts at once.
            fadingFrom = sounding;
            fadeLeft = sounding >= 0 ? fadeLength : 0;
        }
        sounding = curve;
    }

    const double faded = (double) fadeLeft / (double) fadeLength;
    if (n == 2)
    {
        // Both channels through the same curve as one pair (lane 0 left).
        const qmfx::dsp::Pair x (wetL, wetR);
        const qmfx::dsp::Pair y = runCurvePair (curve, x);
        const qmfx::dsp::Pair out = fadeLeft > 0 ? y + (runCurvePair (fadingFrom, x) - y) * qmfx::dsp::Pair (faded) : y;
        wetL = out.first();
        wetR = out.second();
    }
    else
    {
        const double x = wetL;
        const double y = runCurve (curve, 0, x);
        wetL = fadeLeft > 0 ? y + (runCurve (fadingFrom, 0, x) - y) * faded : y;
    }
    if (fadeLeft > 0)
        --fadeLeft;

    if (curve == 0 || ! hissAllowed)
        return;
    const int level = curve - 1;
    // Uniform noise of the curve's RMS: full scale of a uniform variable is sqrt(3) x its RMS.
    static const double scales[4] { hissLevel (1) * std::sqrt (3.0) / 2147483648.0, hissLevel (2) * std::sqrt (3.0) / 2147483648.0,
                                    hissLevel (3) * std::sqrt (3.0) / 2147483648.0, hissLevel (4) * std::sqrt (3.0) / 2147483648.0 };
    const double scale = scales[level];
    for (int c = 0; c < n; ++c)
    {
        auto x = noise[c];
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        noise[c] = x;
        *wet[c] += (double) (std::int32_t) x * scale;
    }
}
} // namespace bressik::dsp
