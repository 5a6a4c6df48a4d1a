#include "effects/parrindel/dsp/Quantizer.h"

#include "framework/dsp/Pair.h"

#include <algorithm>
#include <cmath>

namespace parrindel::dsp
{
namespace
{
using Taps = std::array<double, Quantizer::numTaps>;

constexpr Taps moderate { 1.347742,  -0.986352, 0.108691,  0.283162,  -0.313075, -0.104242, 0.15356,   -0.080344,
                          -0.132935, 0.065022,  -0.022446, -0.086809, -0.009672, 0.025112,  -0.065018, -0.029094,
                          0.019735,  -0.038719, -0.029489, 0.011313,  -0.026057, -0.01924,  -0.011047, 0.001916,
                          -0.026622, -0.009476, 0.002041,  -0.019377, -0.007818, -0.001785, -0.010941, -0.004384 };

constexpr Taps normal { 2.07508,   -2.4704,   1.665287,  -0.446191, -0.599226, 0.71203,   -0.279762, -0.284707,
                        0.358337,  -0.143074, -0.197229, 0.231403,  -0.100089, -0.120122, 0.123331,  -0.032062,
                        -0.124404, 0.116676,  -0.04467,  -0.078657, 0.078523,  -0.035866, -0.054103, 0.057653,
                        -0.032343, -0.034021, 0.037736,  -0.023193, -0.028294, 0.03228,   -0.025152, -0.013981 };

constexpr Taps ultra { 2.629333,  -4.116943, 4.332702,  -3.180403, 1.05638,   0.767212,  -1.559936, 1.080777,
                       -0.077212, -0.748524, 0.808987,  -0.315852, -0.33645,  0.601123,  -0.44546,  0.028088,
                       0.232191,  -0.221882, -0.039991, 0.25892,   -0.300876, 0.108685,  0.115105,  -0.235526,
                       0.151841,  0.016229,  -0.15918,  0.153421,  -0.047567, -0.085934, 0.129085,  -0.081293 };

constexpr Taps none {};

constexpr std::array<int, Quantizer::numWordLengths> wordBits { 24, 22, 20, 18, 16 };

// Rounds to the nearest integer, halves away from zero (std::round without the library call:
// truncation is exact below 2^52, and the remainder x - t is exact too).
inline double roundHalfAway (double x) noexcept
{
    if (! (std::abs (x) < 4503599627370496.0))
        return x; // already whole (or not a number)
    double t = (double) (std::int64_t) x;
    const double rest = x - t;
    if (rest >= 0.5)
        t += 1.0;
    else if (rest <= -0.5)
        t -= 1.0;
    return t;
}

// Grid steps by word-length index, 2^(1 - bits), and their inverses (exact: powers of two).
constexpr std::array<double, Quantizer::numWordLengths> steps { 1.0 / 8388608.0, 1.0 / 2097152.0, 1.0 / 524288.0,
                                                               1.0 / 131072.0, 1.0 / 32768.0 };
constexpr std::array<double, Quantizer::numWordLengths> inverseSteps { 8388608.0, 2097152.0, 524288.0, 131072.0, 32768.0 };

// Round half away from zero for a pair of lanes: adding and taking away 1.5 x 2^52 rounds a value
// below 2^51 to the nearest whole number (ties to even, the remainder exact). A tie that went
// towards zero, or a lane out of that range, takes the scalar rounding; both are rare, so the
// branch is predicted and stays off the error feedback's critical path.
inline qmfx::dsp::Pair roundPairHalfAway (qmfx::dsp::Pair x) noexcept
{
    using qmfx::dsp::Pair;
    const Pair magic (6755399441055744.0);
    const Pair r = (x + magic) - magic;
    const bool tieOrLarge = (qmfx::dsp::abs (x - r) == Pair (0.5)).any() || ! (qmfx::dsp::abs (x) < Pair (2251799813685248.0)).all();
    if (tieOrLarge) [[unlikely]]
        return Pair (roundHalfAway (x.first()), roundHalfAway (x.second()));
    return r;
}
} // namespace

void Quantizer::reset() noexcept
{
    for (auto& e : errors)
        e[0] = e[1] = 0.0;
    newest = { 0, 0 };
    rngState = seed;
}

int Quantizer::bitsFor (int wordLength) noexcept
{
    return wordBits[(size_t) std::clamp (wordLength, 0, numWordLengths - 1)];
}

double Quantizer::stepFor (int wordLength) noexcept { return steps[(size_t) std::clamp (wordLength, 0, numWordLengths - 1)]; }

const std::array<double, Quantizer::numTaps>& Quantizer::shapingCoefficients (int noiseShaping) noexcept
{
    switch (noiseShaping)
    {
        case 1: return moderate;
        case 2: return normal;
        case 3: return ultra;
        default: return none;
    }
}

double Quantizer::nextUniform() noexcept
{
    auto s = rngState;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    rngState = s;
    return (double) s * (1.0 / 4294967296.0);
}

double Quantizer::clip (double y, double limit, std::size_t w) const noexcept
{
    if (limit < noClip)
    {
        if (std::abs (y) > limit)
            y = std::copysign (std::floor (limit * inverseSteps[w]) * steps[w], y);
        y = std::min (y, 1.0 - steps[w]);
    }
    return y;
}

double Quantizer::quantize (int channel, double sample, int wordLength, int dither, int noiseShaping, bool active,
                            double limit) noexcept
{
    // Everything up to the rounding runs in grid steps: scaling by the inverse step, a power of two,
    // is exact, so the results are those of the same arithmetic on the unscaled values.
    const auto w = (size_t) std::clamp (wordLength, 0, numWordLengths - 1);
    const int ch = channel & 1;
    const bool shaping = active && noiseShaping > 0 && noiseShaping <= 3;

    double target = sample * inverseSteps[w];
    if (shaping)
    {
        const auto& c = shapingCoefficients (noiseShaping);
        const int pos = newest[(size_t) ch];
        // Four partial sums: independent chains the processor can overlap.
        double h0 = 0.0, h1 = 0.0, h2 = 0.0, h3 = 0.0;
        for (int i = 0; i < numTaps; i += 4)
        {
            h0 += c[(size_t) i] * errors[pos + i][ch];
            h1 += c[(size_t) i + 1] * errors[pos + i + 1][ch];
            h2 += c[(size_t) i + 2] * errors[pos + i + 2][ch];
            h3 += c[(size_t) i + 3] * errors[pos + i + 3][ch];
        }
        target -= (h0 + h1) + (h2 + h3);
    }

    double d = 0.0;
    if (active)
    {
        if (dither == 1)
        {
            const double u1 = nextUniform();
            const double u2 = nextUniform();
            d = u1 + u2 - 1.0;
        }
        else if (dither == 2 && ! shaping)
        {
            d = nextUniform() - 0.5;
        }
    }

    const double r = roundHalfAway (target + d);

    if (shaping)
    {
        // The ring runs backwards: the newest error sits at the lowest index of the run.
        int& pos = newest[(size_t) ch];
        pos = (pos == 0 ? numTaps : pos) - 1;
        errors[pos][ch] = r - target;
        errors[pos + numTaps][ch] = r - target;
    }
    return clip (steps[w] * r, limit, w);
}

namespace
{
using qmfx::dsp::loadPair;
using qmfx::dsp::Pair;
using qmfx::dsp::storePair;

constexpr int numTaps = Quantizer::numTaps;

template <bool shaping, int ditherKind>
struct StereoRun
{
    // ditherKind: 0 none, 1 triangular (two draws a channel), 2 rectangular (one draw).
    static void run (double* samples, const double* limits, int count, std::size_t w, const Taps& c,
                     double (*errors)[2], int& position, std::uint32_t& rngState) noexcept
    {
        // The taps side by side, so each is one load of a pair.
        alignas (16) double taps[numTaps][2];
        for (int k = 0; k < numTaps; ++k)
            taps[k][0] = taps[k][1] = c[(size_t) k];

        const Pair inverse (inverseSteps[w]);
        const Pair step (steps[w]);
        const double top = 1.0 - steps[w];
        double lastLimit = -1.0, clipTo = 0.0;
        int pos = position;
        // The newest error stays in a register: the next sample needs it first.
        Pair newestError = loadPair (errors[pos]);
        auto s = rngState;
        const auto draw = [&s]() noexcept {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            return (double) s * (1.0 / 4294967296.0);
        };

        for (int i = 0; i < count; ++i)
        {
            double* const frame = samples + 2 * i;
            Pair target = loadPair (frame) * inverse;
            if constexpr (shaping)
            {
                // Each partial sum starts from its first product rather than from zero: that can only
                // change the sign of a zero sum, which neither the rounding nor the error keeps.
                const double* e = errors[pos];
                Pair h0 = loadPair (taps[0]) * newestError;
                Pair h1 = loadPair (taps[1]) * loadPair (e + 2);
                Pair h2 = loadPair (taps[2]) * loadPair (e + 4);
                Pair h3 = loadPair (taps[3]) * loadPair (e + 6);
                for (int k = 4; k < numTaps; k += 4)
                {
                    h0 = h0 + loadPair (taps[k]) * loadPair (e + 2 * k);
                    h1 = h1 + loadPair (taps[k + 1]) * loadPair (e + 2 * k + 2);
                    h2 = h2 + loadPair (taps[k + 2]) * loadPair (e + 2 * k + 4);
                    h3 = h3 + loadPair (taps[k + 3]) * loadPair (e + 2 * k + 6);
                }
                target = target - ((h0 + h1) + (h2 + h3));
            }

            Pair x = target;
            if constexpr (ditherKind == 1)
            {
                const double l1 = draw(), l2 = draw(), r1 = draw(), r2 = draw();
                x = target + ((Pair (l1, r1) + Pair (l2, r2)) - Pair (1.0));
            }
            else if constexpr (ditherKind == 2)
            {
                const double l = draw(), r = draw();
                x = target + (Pair (l, r) - Pair (0.5));
            }

            const Pair r = roundPairHalfAway (x);

            if constexpr (shaping)
            {
                pos = (pos == 0 ? numTaps : pos) - 1;
                const Pair err = r - target;
                storePair (errors[pos], err);
                storePair (errors[pos + numTaps], err);
                newestError = err;
            }

            Pair y = r * step;
            const double limit = limits[i];
            if (limit < Quantizer::noClip)
            {
                if (limit != lastLimit)
                {
                    lastLimit = limit;
                    clipTo = std::floor (limit * inverseSteps[w]) * steps[w];
                }
                const auto negative = y < Pair (0.0);
                y = qmfx::dsp::select (qmfx::dsp::abs (y) > Pair (limit), qmfx::dsp::select (negative, Pair (-clipTo), Pair (clipTo)), y);
                y = qmfx::dsp::select (Pair (top) < y, Pair (top), y);
            }
            storePair (frame, y);
        }
        position = pos;
        rngState = s;
    }
};
} // namespace

void Quantizer::quantizeStereo (double* samples, const double* limits, int count, int wordLength, int dither,
                                int noiseShaping) noexcept
{
    const auto w = (size_t) std::clamp (wordLength, 0, numWordLengths - 1);
    const bool shaping = noiseShaping > 0 && noiseShaping <= 3;
    if (shaping && newest[0] != newest[1])
    {
        // The histories only part when the channels were fed one at a time: stay with that.
        for (int i = 0; i < count; ++i)
            for (int ch = 0; ch < 2; ++ch)
                samples[2 * i + ch] = quantize (ch, samples[2 * i + ch], wordLength, dither, noiseShaping, true, limits[i]);
        return;
    }

    const auto& c = shapingCoefficients (noiseShaping);
    int pos = newest[0];
    if (shaping)
    {
        if (dither == 1)
            StereoRun<true, 1>::run (samples, limits, count, w, c, errors, pos, rngState);
        else
            StereoRun<true, 0>::run (samples, limits, count, w, c, errors, pos, rngState);
    }
    else if (dither == 1)
        StereoRun<false, 1>::run (samples, limits, count, w, c, errors, pos, rngState);
    else if (dither == 2)
        StereoRun<false, 2>::run (samples, limits, count, w, c, errors, pos, rngState);
    else
        StereoRun<false, 0>::run (samples, limits, count, w, c, errors, pos, rngState);
    newest = { pos, pos };
}
} // namespace parrindel::dsp
