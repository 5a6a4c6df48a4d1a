/*
 * Colours the delay's wet signal in up to three steps: a low-pass, one of four filter curves, and
 * that curve's hiss. The block calls cut their input into runs that fit the history line, and each
 * run passes through processRun, which applies the steps in that order. Filter history, section
 * states, the curve fade and the noise generators carry over from run to run, so cutting a block
 * does not break the sound. prepare must come first, because it picks the coefficients for the
 * sample rate and resets the filters; clear resets them without touching the noise.
 */
#include "effects/bressik/dsp/ColourStage.h"

#include "framework/dsp/CpuFeatures.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace bressik::dsp
{
// Shared by all instances and stepped atomically, so prepares running at once on different threads
// draw different values.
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
    // Curve 1 at -102.8 dB gives about 7.24e-6; a number outside 1 to 4 gives silence.
    return analog >= 1 && analog <= 4 ? std::pow (10.0, hissDb[analog - 1] / 20.0) : 0.0;
}

void ColourStage::prepare (double sampleRate) noexcept
{
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    record = &rateRecords[0];
    double best = 1.0e9;
    for (const auto& r : rateRecords)
    {
        // Distance is measured by ratio, not in hertz: between records at 48000 and 88200, a rate
        // of 66000 would take 88200 (ratio 1.34 against 1.38). On a tie the earlier record stays.
        const double distance = std::abs (std::log (rate / r.rate));
        if (distance < best)
        {
            best = distance;
            record = &r;
        }
    }

    const auto own = (std::uint32_t) (reinterpret_cast<std::uintptr_t> (this) >> 4);
    const std::uint32_t seed = noiseSeedCounter.fetch_add (0x6D2B79F5u) ^ own;
    // The lowest bit is forced on because a xorshift generator started at zero would give zeros
    // for good.
    noise[0] = seed | 1u;
    // The multiplication gives the right channel its own starting point, so the two hisses are not
    // copies of each other.
    noise[1] = (std::uint32_t) (seed * 0x9E3779B1u) | 1u;
    seeded[0] = noise[0];
    seeded[1] = noise[1];
    for (int level = 0; level < 4; ++level)
        for (int s = 0; s < RateRecord::maxSections; ++s)
        {
            const auto& q = record->sections[level][s];
            // Each coefficient is widened to both lanes here once, so the pair loops need not do
            // it per sample.
            spread[level][s] = { Pair (q.b0), Pair (q.b1), Pair (q.b2), Pair (q.a1), Pair (q.a2) };
        }
    // 480 samples at 48 kHz; at least 1, since the fade divides by it.
    fadeLength = std::max (1, (int) std::lround (curveFadeSeconds * rate));
    clear();
}

void ColourStage::clear() noexcept
{
    std::fill (&line[0][0], &line[0][0] + 2 * (historyRoom + runRoom + firGroup), 0.0);
    std::fill (&state[0][0][0][0], &state[0][0][0][0] + 4 * 2 * RateRecord::maxSections * 2, 0.0);
    // -1 means no curve has sounded yet, unlike 0, which is the choice of no curve. The next run
    // sees it and starts its curve without a fade.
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
// Four doubles as one value, read and written where they lie: on AVX2 one register, otherwise
// two; each lane is the plain IEEE operation (no fused multiply-add).
using Double4 = double __attribute__ ((vector_size (32), aligned (8)));

// The type's 8-byte alignment matters: convolveRun reads from x + i + k, which moves on by one
// double per tap.
#define load4(p) (*reinterpret_cast<const Double4*> (p))
#define store4(p, v) (*reinterpret_cast<Double4*> (p) = (v))

/** out[i] = sum over k of h[k] x[i + k], k = 0..taps - 1 in order, for i in [0, count) rounded up
    to whole groups of 16 (x holds taps - 1 + that many samples). */
QMFX_AVX2_CLONES void convolveRun (const double* x, const double* h, int taps, int count, double* out) noexcept
{
    // A count of 20 makes two passes and writes out[0] to out[31], so callers need spare room
    // after both the input and the output.
    for (int i = 0; i < count; i += 16)
    {
        Double4 e0 = {}, e1 = {}, e2 = {}, e3 = {};
        for (int k = 0; k < taps; ++k)
        {
            const double* p = x + i + k;
            const Double4 t = { h[k], h[k], h[k], h[k] };
            e0 += t * load4 (p);
            e1 += t * load4 (p + 4);
            e2 += t * load4 (p + 8);
            e3 += t * load4 (p + 12);
        }
        store4 (out + i, e0);
        store4 (out + i + 4, e1);
        store4 (out + i + 8, e2);
        store4 (out + i + 12, e3);
    }
}
} // namespace

// Runs one sample, or a left and right pair, through the curve's sections in series, each
// section's output feeding the next. Below 1 the input comes back unchanged; there is no upper
// check, so callers must keep analog at 4 or less.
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
            // Transposed direct form II: the output needs only s0, and the two states are then
            // rebuilt from this x and y. The order matters, as s0 must take the old s1 before s1
            // is overwritten.
            const V y = q.b0 * x + s0;
            s0 = (q.b1 * x + s1) - q.a1 * y;
            s1 = q.b2 * x - q.a2 * y;
            storeState (st, channel, s0, s1);
            x = y;
            continue;
        }
        const auto& q = record->sections[level][s];
        const V y = V (q.b0) * x + s0;
        s0 = (V (q.b1) * x + s1) - V (q.a1) * y;
        s1 = V (q.b2) * x - V (q.a2) * y;
        storeState (st, channel, s0, s1);
        x = y;
    }
    return x;
}

double ColourStage::runCurve (int analog, int channel, double x) noexcept { return runCurveOf (analog, channel, x); }

// The channel argument is ignored for pairs, whose load and store cover both channels.
Pair ColourStage::runCurvePair (int analog, Pair x) noexcept { return runCurveOf (analog, 0, x); }

// The same recurrence as runCurveOf for a stereo run with no fade, with the section count fixed at
// compile time. States stay in locals during the loop and are stored at the end, where the next
// run or a fade picks them up.
template <int sections>
QMFX_AVX2_CLONES void ColourStage::runCurveSteady (int level, double* wetL, double* wetR, int count) noexcept
{
    Pair s0[sections], s1[sections];
    for (int s = 0; s < sections; ++s)
        loadState (state[level][s], 0, s0[s], s1[s]);
    const auto& q = spread[level];
    for (int i = 0; i < count; ++i)
    {
        Pair x (wetL[i], wetR[i]);
        for (int s = 0; s < sections; ++s)
        {
            const Pair y = q[s].b0 * x + s0[s];
            // The input's terms first: from one sample to the next only y's product and one
            // subtraction lie on the state's chain.
            s0[s] = (q[s].b1 * x + s1[s]) - q[s].a1 * y;
            s1[s] = q[s].b2 * x - q[s].a2 * y;
            x = y;
        }
        wetL[i] = x.first();
        wetR[i] = x.second();
    }
    for (int s = 0; s < sections; ++s)
        storeState (state[level][s], 0, s0[s], s1[s]);
}

void ColourStage::lowPassRun (int channel, double* wet, int count) noexcept
{
    // A latency of 10 means 21 taps, so 20 earlier samples must sit in front of the run.
    const int taps = 2 * record->latency + 1;
    double* x = line[channel];
    // x[0 .. taps - 2] holds the samples before the run.
    std::copy (wet, wet + count, x + taps - 1);
    double out[runRoom + firGroup];
    convolveRun (x, record->taps, taps, count, out);
    std::copy (out, out + count, wet);
    // Keeps the newest taps - 1 samples as history for the next run. With 21 taps and a run of 4,
    // x[4] to x[23] move to x[0] to x[19]; the forward copy is valid although the ranges overlap.
    std::copy (x + count, x + count + taps - 1, x);
}

void ColourStage::process (bool lofi, int analog, bool hissAllowed, double& wetL, double& wetR, int channels) noexcept
{
    processRun (lofi, analog, &hissAllowed, &wetL, &wetR, 1, channels);
}

QMFX_AVX2_CLONES void ColourStage::processBlock (bool lofi, int analog, const bool* hissAllowed, double* wetL, double* wetR,
                                                 int count, int channels) noexcept
{
    // No run may exceed runRoom, the space lowPassRun has in its line and output buffer.
    for (int start = 0; start < count; start += runRoom)
        processRun (lofi, analog, hissAllowed + start, wetL + start, channels > 1 ? wetR + start : nullptr,
                    std::min (runRoom, count - start), channels);
}

// The low-pass runs throughout, and lofiAmount blends from the plain signal at 0 to the filtered
// one at 1. The plain buffers must be separate from the wet ones, which are overwritten before the
// blend reads them.
void ColourStage::processBlockFading (const double* lofiAmount, const double* plainL, const double* plainR, int analog,
                                      const bool* hissAllowed, double* wetL, double* wetR, int count, int channels) noexcept
{
    const bool two = channels > 1;
    for (int start = 0; start < count; start += runRoom)
        processRun (true, analog, hissAllowed + start, wetL + start, two ? wetR + start : nullptr, std::min (runRoom, count - start),
                    channels, lofiAmount + start, plainL + start, two ? plainR + start : nullptr);
}

void ColourStage::primeLowPass (int channel, const double* history) noexcept
{
    // Fills the slots lowPassRun reads as the samples before its run, oldest first. The line is
    // not fed while lofi is off, so without this it would hold old sound when the filter comes
    // back.
    std::copy (history, history + 2 * record->latency, line[channel & 1]);
}

QMFX_AVX2_CLONES void ColourStage::processRun (bool lofi, int analog, const bool* hissAllowed, double* wetL, double* wetR,
                                               int count, int channels, const double* lofiAmount, const double* plainL,
                                               const double* plainR) noexcept
{
    double* wet[2] { wetL, wetR };
    const double* plain[2] { plainL, plainR };
    const int n = channels > 1 ? 2 : 1;

    if (lofi)
        for (int c = 0; c < n; ++c)
        {
            lowPassRun (c, wet[c], count);
            if (lofiAmount != nullptr)
                for (int k = 0; k < count; ++k)
                    wet[c][k] = plain[c][k] + (wet[c][k] - plain[c][k]) * lofiAmount[k];
        }

    const int curve = analog >= 1 && analog <= 4 ? analog : 0;
    if (curve != sounding)
    {
        if (fadeLeft > 0 && curve == fadingFrom)
        {
            // Back to the curve still fading out: the fade turns round where it stands.
            fadingFrom = sounding;
            // The weights carry on without a jump: with 120 of 480 left, the old curve stands at
            // 0.25 and the current one at 0.75. After the swap 360 are left, so the curve now
            // fading out still starts at 0.75.
            fadeLeft = fadeLength - fadeLeft;
        }
        else
        {
            // These sections still hold whatever the curve last played, which would otherwise ring
            // into the new sound.
            if (curve > 0)
                std::fill (&state[curve - 1][0][0][0], &state[curve - 1][0][0][0] + 2 * RateRecord::maxSections * 2, 0.0);
            // Right after a clear nothing is held, so the new curve starts at once.
            fadingFrom = sounding;
            fadeLeft = sounding >= 0 ? fadeLength : 0;
        }
        sounding = curve;
    }

    // While a change of curve fades, sample by sample through both curves.
    int i = 0;
    for (; i < count && fadeLeft > 0; ++i)
    {
        // Starts at 1, all old curve, and falls by 1 / fadeLength per sample. Curve 0 returns its
        // input, so fades to and from no curve work the same way.
        const double faded = (double) fadeLeft / (double) fadeLength;
        if (n == 2)
        {
            // Both channels through the same curve as one pair (lane 0 left).
            const Pair x (wetL[i], wetR[i]);
            const Pair y = runCurvePair (curve, x);
            const Pair out = y + (runCurvePair (fadingFrom, x) - y) * Pair (faded);
            wetL[i] = out.first();
            wetR[i] = out.second();
        }
        else
        {
            const double x = wetL[i];
            const double y = runCurve (curve, 0, x);
            wetL[i] = y + (runCurve (fadingFrom, 0, x) - y) * faded;
        }
        --fadeLeft;
    }
    // The rest of the run needs only the current curve; with curve 0 the samples are already
    // final.
    if (i < count && curve > 0)
    {
        const int level = curve - 1;
        const int rest = count - i;
        if (n == 2)
        {
            switch (record->sectionCount[level])
            {
                case 1: runCurveSteady<1> (level, wetL + i, wetR + i, rest); break;
                case 2: runCurveSteady<2> (level, wetL + i, wetR + i, rest); break;
                case 3: runCurveSteady<3> (level, wetL + i, wetR + i, rest); break;
                case 4: runCurveSteady<4> (level, wetL + i, wetR + i, rest); break;
                case 5: runCurveSteady<5> (level, wetL + i, wetR + i, rest); break;
                case 6: runCurveSteady<6> (level, wetL + i, wetR + i, rest); break;
                default: break;
            }
        }
        else
        {
            for (int k = i; k < count; ++k)
                wetL[k] = runCurve (curve, 0, wetL[k]);
        }
    }

    // Without a curve there is no hiss, and the generators stay where they are.
    if (curve == 0)
        return;
    const int level = curve - 1;
    // Uniform noise of the curve's RMS: full scale of a uniform variable is sqrt(3) x its RMS.
    static const double scales[4] { hissLevel (1) * std::sqrt (3.0) / 2147483648.0, hissLevel (2) * std::sqrt (3.0) / 2147483648.0,
                                    hissLevel (3) * std::sqrt (3.0) / 2147483648.0, hissLevel (4) * std::sqrt (3.0) / 2147483648.0 };
    // For curve 1 the RMS of about 7.24e-6 gives peaks of about 1.25e-5.
    const double scale = scales[level];
    // Both channels' generators step together (their chains overlap); one channel leaves the
    // right one alone.
    const auto step = [] (std::uint32_t& x) noexcept
    {
        // One xorshift step, which never turns a nonzero state into zero: a state of 1 becomes
        // 270369.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Read as signed, the value spreads evenly around zero, so the hiss adds practically no
        // offset.
        return (double) (std::int32_t) x;
    };
    auto left = noise[0], right = noise[1];
    for (int k = 0; k < count; ++k)
    {
        // A muted sample does not advance the generators either.
        if (! hissAllowed[k])
            continue;
        wetL[k] += step (left) * scale;
        if (n == 2)
            wetR[k] += step (right) * scale;
    }
    // Stored back so that the next run continues the noise instead of repeating it.
    noise[0] = left;
    noise[1] = right;
}
} // namespace bressik::dsp
