/*
 * Turns the measured gain-reduction rows into two densely sampled tables. get() fills both through
 * buildCurve, which samples curveAt at each table level; curveAt reads a cubic above the knee and
 * a closed formula from the knee down. The cubics and the finished tables are function-local
 * statics, so later callers share them.
 */
#include "effects/hollimar/dsp/GainCurves.h"

#include "framework/dsp/ShapePreservingCubic.h"

#include <cmath>

namespace hollimar
{
const std::array<double, GainCurves::measuredCount> GainCurves::measuredLevelsDb { -5.0, 0.0,  5.0,  10.0, 15.0, 20.0,
                                                                                   25.0, 30.0, 35.0, 40.0, 45.0, 50.0 };

// The +50 dB values are the curves' exact ends.
const std::array<std::array<double, GainCurves::measuredCount>, 2> GainCurves::measured { {
    { 0.4249, 3.0075, 6.7574, 10.5615, 14.2374, 17.8452, 21.6330, 25.3414, 28.6031, 31.4150, 33.7697, 34.257056920044825 },
    { 0.4603, 3.2852, 7.2745, 11.5395, 15.9930, 20.6757, 25.5081, 30.4161, 32.0564, 33.1695, 33.6285, 33.68654043335111 },
} };

namespace
{
using Cubic = qmfx::dsp::ShapePreservingCubic;

Cubic makeCubic (int mode)
{
    // The knee goes in first with zero reduction, so each cubic runs through 13 knots in rising
    // level order.
    std::vector<Cubic::Knot> knots { { GainCurves::kneeDb, 0.0 } };
    for (int k = 0; k < GainCurves::measuredCount; ++k)
        knots.push_back ({ GainCurves::measuredLevelsDb[(size_t) k], GainCurves::measured[(size_t) mode][(size_t) k] });
    const double flat = 0.0;
    return Cubic (std::move (knots), &flat, &flat, true);
}

const Cubic& cubicOf (int mode)
{
    static const Cubic cubics[2] { makeCubic (GainCurves::compress), makeCubic (GainCurves::limit) };
    return cubics[mode == GainCurves::limit ? 1 : 0];
}

std::array<double, GainCurves::size> buildCurve (int mode)
{
    std::array<double, GainCurves::size> curve {};
    // Entry 85 is -30 + 85 * 0.25 = -8.75 dB, which is not above the knee, so the cubic takes over
    // from entry 86.
    for (int i = 0; i < GainCurves::size; ++i)
        curve[(size_t) i] = GainCurves::curveAt (mode, GainCurves::levelOf (i));
    return curve;
}
} // namespace

double GainCurves::curveAt (int mode, double level)
{
    if (level > kneeDb)
        return cubicOf (mode) (level);
    if (mode == compress)
        return compressResidueDb * std::exp2 ((level - firstLevelDb) / 8.0);
    return 0.0;
}

const GainCurves& GainCurves::get()
{
    static const GainCurves instance = []
    {
        GainCurves c;
        c.curves[compress] = buildCurve (compress);
        c.curves[limit] = buildCurve (limit);
        return c;
    }();
    return instance;
}
} // namespace hollimar
