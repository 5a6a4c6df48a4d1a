/*
 * Expands the few measured rows of each curve into evenly spaced tables and reads the staging
 * ones. The first get() call builds the whole set through buildStaging() and buildGainReduction(),
 * which fit a cubic through a curve's knots and sample it on a fixed dB grid; later calls return
 * the same constant object. stagingAt() then interpolates linearly between entries, while offset()
 * reads the measured row directly and needs no table.
 */
#include "effects/merrowk/dsp/Curves.h"

#include "effects/merrowk/dsp/ShapePreservingCubic.h"

#include <cmath>

namespace merrowk::dsp
{
const std::array<double, Curves::measuredStagingCount> Curves::measuredStagingSettings {
    -60.0, -59.0, -50.0, -40.0, -30.0, -24.0, -18.0, -12.0, -6.0, 0.0
};

// Rows follow the Staging enum, since buildStaging() picks one by that number; columns line up
// with measuredStagingSettings.
const std::array<std::array<double, Curves::measuredStagingCount>, 4> Curves::measuredStaging { {
    { -300.0, -28.1984, -8.3304, -0.6626, 9.1778, 15.3830, 22.2802, 28.1825, 31.7838, 32.8849570334378 },
    { -52.40223660299334, -51.0633, -39.0221, -26.6761, -7.9219, 1.7747, 9.177768511056636, 16.2780, 20.6774,
      21.577163603779926 },
    { -300.0, -28.4691, -10.6132, -3.7175, 6.343442947857919, 12.3421, 19.2411, 24.6735, 30.4057, 30.97589065443711 },
    { -55.2365623581018, -53.8976, -41.8564, -29.5104, -10.7563, -1.0596, 6.343442947857919, 13.4436, 17.8431,
      18.7428376355509 },
} };

const std::array<double, Curves::measuredGainLevelCount> Curves::measuredGainLevelsDb { -15.0, -10.0, 0.0, 10.0, 20.0 };

// Early 4:1, 8:1, 12:1, 20:1, All, then Late in the same order.
const std::array<Curves::MeasuredGainReduction, 2 * Curves::numRatios> Curves::measuredGainReduction { {
    { 0.07717915155850123, -22.25, { 22.959, 33.724, 55.252, 76.781, 98.309 }, 2.153 },
    { 0.10901844923851275, -19.25, { 24.513, 42.443, 78.302, 114.161, 150.021 }, 3.586 },
    { 0.1333521432163324, -17.5, { 25.578, 56.349, 117.891, 179.434, 240.976 }, 6.154 },
    { 0.1539926526059492, -16.25, { 25.781, 92.215, 225.083, 357.951, 490.818 }, 13.287 },
    { 0.08912509381337455, -21.0, { 26.726, 43.422, 76.815, 110.207, 143.600 }, 3.339 },
    { 0.10292005271944281, -19.75, { 17.201, 30.013, 54.782, 79.550, 104.318 }, 2.477 },
    { 0.14125375446227545, -17.0, { 13.659, 34.466, 72.406, 110.346, 148.286 }, 3.794 },
    { 0.15848931924611134, -16.0, { 10.246, 45.051, 106.316, 167.581, 228.846 }, 6.127 },
    { 0.19386526359522072, -14.25, { 0.0, 49.882, 146.983, 244.083, 341.184 }, 9.710 },
    { 0.10292005271944281, -19.75, { 25.745, 45.085, 83.764, 122.444, 161.124 }, 3.868 },
} };

namespace
{
std::array<double, Curves::stagingSize> buildStaging (int which)
{
    const auto& values = Curves::measuredStaging[(size_t) which];
    const bool input = which == Curves::inputEarly || which == Curves::inputLate;

    // The input curves' -60 dB entry is silence, not a measurement: the cubic starts at -59 dB.
    // The output curves are flat from -3 dB up: the 0 dB value repeated at -3 dB gives a flat top.
    std::vector<ShapePreservingCubic::Knot> knots;
    for (int k = input ? 1 : 0; k < Curves::measuredStagingCount; ++k)
    {
        if (! input && k == Curves::measuredStagingCount - 1)
            knots.push_back ({ -3.0, values[(size_t) k] });
        knots.push_back ({ Curves::measuredStagingSettings[(size_t) k], values[(size_t) k] });
    }
    const ShapePreservingCubic cubic (std::move (knots));

    std::array<double, Curves::stagingSize> table {};
    // Entry i stands for i - 60 dB, so entry 42 is -18 dB. stagingAt() relies on this mapping.
    for (int i = 0; i < Curves::stagingSize; ++i)
        table[(size_t) i] = cubic ((double) i - 60.0);
    // There is no knot at -60 dB here, so the cubic's value is replaced. Between -60 and -59 dB
    // stagingAt() then runs straight from -300 dB to the first fitted value.
    if (input)
        table[0] = Curves::silenceDb;
    return table;
}

std::array<double, Curves::gainReductionSize> buildGainReduction (const Curves::MeasuredGainReduction& measured)
{
    // The curve starts from zero reduction at its offset, and the measured end slope shapes the
    // fit at the top.
    std::vector<ShapePreservingCubic::Knot> knots { { measured.offsetDb, 0.0 } };
    // Levels at or below the offset are skipped, which keeps the knots in rising order. Late 20:1
    // has its offset at -14.25 dB, so its -15 dB column is dropped and the next knot is -10 dB.
    for (int k = 0; k < Curves::measuredGainLevelCount; ++k)
        if (Curves::measuredGainLevelsDb[(size_t) k] > measured.offsetDb)
            knots.push_back ({ Curves::measuredGainLevelsDb[(size_t) k], measured.values[(size_t) k] });
    const ShapePreservingCubic cubic (std::move (knots), &measured.endSlope);

    std::array<double, Curves::gainReductionSize> table {};
    // An offset of -22.25 dB gives 4 * 17.75 = entry 71. The offsets are multiples of 0.25 dB, so
    // each falls exactly on an entry and rounding only absorbs floating-point error.
    const auto offsetEntry = (int) std::lround (Curves::positionOfDb (measured.offsetDb));
    for (int i = offsetEntry; i < Curves::gainReductionSize; ++i)
        table[(size_t) i] = cubic ((double) i / 4.0 - 40.0);
    // Pins the start to exactly 0 whatever rounding the cubic left.
    table[(size_t) offsetEntry] = 0.0;

    // Below the offset entry the detector level would be negative, which never happens; the
    // constant there mirrors the first step above it, so the table stays continuous in slope sign.
    for (int i = 0; i < offsetEntry; ++i)
        table[(size_t) i] = -table[(size_t) offsetEntry + 1];
    return table;
}
} // namespace

const Curves& Curves::get()
{
    static const Curves curves = []
    {
        Curves c;
        for (int s = 0; s < 4; ++s)
            c.staging[(size_t) s] = buildStaging (s);
        for (size_t k = 0; k < c.gainReduction.size(); ++k)
            c.gainReduction[k] = buildGainReduction (measuredGainReduction[k]);
        return c;
    }();
    return curves;
}

double Curves::offset (int revision, int ratio) noexcept
{
    return measuredGainReduction[(size_t) gainReductionIndex (revision, ratio)].offset;
}

// A setting of -17.5 dB gives k = 42.5, halfway between entries 42 and 43. The two early returns
// keep i + 1 inside the table.
double Curves::stagingAt (const std::array<double, stagingSize>& curve, double settingDb) noexcept
{
    const auto k = settingDb + 60.0;
    if (k <= 0.0)
        return curve[0];
    if (k >= (double) (stagingSize - 1))
        return curve[stagingSize - 1];
    const auto i = (int) std::floor (k);
    return curve[(size_t) i] + (curve[(size_t) i + 1] - curve[(size_t) i]) * (k - (double) i);
}
} // namespace merrowk::dsp
