/*
 * Turns each sample into a whole number of grid steps and back into a value on the grid. quantize
 * first rescales the stored errors if the word length has changed, then subtracts the filtered
 * past errors, adds dither, rounds and clips last; with shaping on, the new error is stored before
 * the clip. Each channel has its own error history, but both draw from one random stream, so the
 * order of calls decides the dither.
 */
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

using quantizer_detail::inverseSteps;
using quantizer_detail::roundHalfAway;
using quantizer_detail::steps;

} // namespace

void Quantizer::reset() noexcept
{
    // errorsWord can stay as it is, since an error of zero is zero in every grid.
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
    // Each shift-and-xor step can be undone, so the non-zero seed never leads to a state of 0,
    // where the stream would stick. The result lies strictly between 0 and 1.
    auto s = rngState;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    rngState = s;
    return (double) s * (1.0 / 4294967296.0);
}

void Quantizer::scaleErrorsTo (std::size_t w) noexcept
{
    // From 24 to 16 bits the factor is 2^-23 x 2^15 = 1/256, so an error of half a 24-bit step
    // becomes 1/512 of a 16-bit step.
    const double factor = steps[errorsWord] * inverseSteps[w];
    for (auto& e : errors)
        e[0] *= factor, e[1] *= factor;
    errorsWord = w;
}

double Quantizer::clip (double y, double limit, std::size_t w) const noexcept
{
    if (limit < noClip)
    {
        // Rounding the limit down to the grid keeps the result at or below it: at 16 bits a limit
        // of 0.7 is 22937.6 steps, so the output becomes 22937 / 32768, with the sign of y.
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
    if (w != errorsWord) [[unlikely]]
        scaleErrorsTo (w);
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
        // Keep this grouping the same as in runStereo: floating-point sums depend on their order,
        // and the stereo path must match bit for bit.
        target -= (h0 + h1) + (h2 + h3);
    }

    double d = 0.0;
    if (active)
    {
        if (dither == 1)
        {
            const double u1 = nextUniform();
            const double u2 = nextUniform();
            // Between -1 and 1 step, with values near 0 the likeliest.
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
        // From 0 the position wraps to 31; the second copy then lands at 63, and the next run
        // reads 31 to 62.
        pos = (pos == 0 ? numTaps : pos) - 1;
        // The error is taken against the target without dither, so the dither's noise is shaped
        // too. A target of 2.3 with dither 0.4 rounds to 3 and stores 0.7, not 0.3.
        errors[pos][ch] = r - target;
        errors[pos + numTaps][ch] = r - target;
    }
    return clip (steps[w] * r, limit, w);
}

void Quantizer::quantizeStereo (double* samples, const double* limits, int count, int wordLength, int dither,
                                int noiseShaping) noexcept
{
    quantizeStereo (
        count, wordLength, dither, noiseShaping,
        [samples, limits] (int i, double& limit) noexcept {
            limit = limits[i];
            return qmfx::dsp::loadPair (samples + 2 * i);
        },
        [samples] (int i, qmfx::dsp::Pair y) noexcept { qmfx::dsp::storePair (samples + 2 * i, y); });
}
} // namespace parrindel::dsp
