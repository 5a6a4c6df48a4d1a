#include "tests/parrindel/reference/ReferenceQuantizer.h"

#include <algorithm>
#include <cmath>

namespace parrindel::reference
{
namespace
{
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

} // namespace

void Quantizer::reset() noexcept
{
    for (auto& e : errors)
        e.fill (0.0);
    newest = { 0, 0 };
    rngState = dsp::Quantizer::seed;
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

double Quantizer::quantize (int channel, double sample, int wordLength, int dither, int noiseShaping, bool active,
                            double limit) noexcept
{
    const double step = dsp::Quantizer::stepFor (wordLength);
    const double inverseStep = 1.0 / step; // a power of two: exact
    const int ch = channel & 1;
    const bool shaping = active && noiseShaping > 0 && noiseShaping <= 3;

    double target = sample;
    if (shaping)
    {
        const auto& c = dsp::Quantizer::shapingCoefficients (noiseShaping);
        const double* e = errors[(size_t) ch].data() + newest[(size_t) ch];
        // Four partial sums: independent chains the processor can overlap.
        double h0 = 0.0, h1 = 0.0, h2 = 0.0, h3 = 0.0;
        for (int i = 0; i < numTaps; i += 4)
        {
            h0 += c[(size_t) i] * e[i];
            h1 += c[(size_t) i + 1] * e[i + 1];
            h2 += c[(size_t) i + 2] * e[i + 2];
            h3 += c[(size_t) i + 3] * e[i + 3];
        }
        target = sample - ((h0 + h1) + (h2 + h3));
    }

    double d = 0.0;
    if (active)
    {
        if (dither == 1)
        {
            const double u1 = nextUniform();
            const double u2 = nextUniform();
            d = (u1 + u2 - 1.0) * step;
        }
        else if (dither == 2 && ! shaping)
        {
            d = (nextUniform() - 0.5) * step;
        }
    }

    double y = step * roundHalfAway ((target + d) * inverseStep);

    if (shaping)
    {
        // The ring runs backwards: the newest error sits at the lowest index of the run.
        auto& e = errors[(size_t) ch];
        int& pos = newest[(size_t) ch];
        pos = (pos == 0 ? numTaps : pos) - 1;
        e[(size_t) pos] = y - target;
        e[(size_t) pos + numTaps] = y - target;
    }

    if (limit < noClip)
    {
        if (std::abs (y) > limit)
            y = std::copysign (std::floor (limit * inverseStep) * step, y);
        y = std::min (y, 1.0 - step);
    }
    return y;
}
} // namespace parrindel::reference
