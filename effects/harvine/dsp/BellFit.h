#pragma once

#include <array>
#include <complex>

namespace harvine::dsp
{
/** The bell's distance from its analogue prototype at one (gain, w0, q): the largest dB difference
    on 200 log-spaced frequencies from beta w0 to 0.999 pi, as a function of the bandwidth factor
    k. The table generator minimises it per cell; the tests and the report measure with it. */
class BellFit
{
public:
    static constexpr int points = 200;
    /** The largest k tried (a wider bell no longer gains anything anywhere on the tables). */
    static constexpr double maximumFactor = 1.077;

    BellFit (double gainDb, double w0, double q, double beta);

    double deviationDb (double k) const noexcept;

    /** The k in (0, min (1.077, 0.999 pi q / w0)] with the least deviation: a 48-point scan, then
        60 golden-section steps around the best point (fixed counts: deterministic). */
    double bestFactor() const noexcept;

    double upperFactor() const noexcept;

private:
    double gain, w, qValue;
    std::array<std::complex<double>, points> z1 {}, z2 {};
    std::array<double, points> analogueDb {};
};
} // namespace harvine::dsp
