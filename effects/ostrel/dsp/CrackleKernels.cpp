#include "CrackleKernels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ostrel::dsp
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kKaiserBeta = 8.5;

struct ClassDesign
{
    int length;
    double designRate;
};

constexpr std::array<ClassDesign, kRateClassCount> kClassDesigns { { { 257, 48000.0 },
                                                                      { 511, 96000.0 },
                                                                      { 1021, 192000.0 } } };

/** One low-pass prototype: half-gain frequency and the half-length of its Kaiser window, per class.
    The window lengths set the 10 % .. 90 % transitions (460 Hz for the band edges, 1460 Hz and
    4820 Hz for the repair edges); they were fitted once to the responses the test checks. */
struct Prototype
{
    std::array<double, kRateClassCount> cutoffHz;
    std::array<double, kRateClassCount> windowHalfLength;
};

// The top edges sit at the same fraction of the design rate in every class: a class above 60 kHz
// detects and repairs over the whole band its rates carry, not just the band of 48 kHz. Above
// about 21 kHz an almost empty primary band would let the predictor foretell a band-limited click
// from its pre-ringing, and the statistic would peak before the click.
constexpr Prototype kEdge2220 { { 2220.0, 2220.0, 2220.0 }, { 122.9392, 245.8785, 491.7571 } };
constexpr Prototype kEdge4805 { { 4805.0, 4805.0, 4805.0 }, { 125.6695, 251.3390, 502.6781 } };
constexpr Prototype kEdge9605 { { 9605.0, 9605.0, 9605.0 }, { 125.6657, 251.3329, 502.6645 } };
constexpr Prototype kEdgeTop { { 20960.0, 41920.0, 83840.0 }, { 122.9359, 245.8716, 491.7433 } };
constexpr Prototype kRepairEdge2230 { { 2230.0, 2230.0, 2230.0 }, { 38.7285, 77.4571, 154.9140 } };
constexpr Prototype kRepairEdgeTop { { 20965.0, 41930.0, 83860.0 }, { 12.2531, 23.4635, 46.9261 } };
constexpr Prototype kDcShelf600 { { 600.0, 600.0, 600.0 }, { 128.0, 255.0, 510.0 } };
constexpr double kDcShelfDepth = 0.044;

double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 500; ++k)
    {
        const double q = x / (2.0 * k);
        term *= q * q;
        sum += term;
        if (term < 1e-17 * sum)
            break;
    }
    return sum;
}

/** Kaiser-windowed sinc low-pass, normalised to unit DC gain. */
std::vector<double> lowPass (const Prototype& p, int rateClass)
{
    const auto& design = kClassDesigns[(size_t) rateClass];
    const int length = design.length;
    const int centre = (length - 1) / 2;
    const double halfLength = p.windowHalfLength[(size_t) rateClass];
    const double x = 2.0 * p.cutoffHz[(size_t) rateClass] / design.designRate;
    const double w0 = besselI0 (kKaiserBeta);
    std::vector<double> h ((size_t) length, 0.0);
    double sum = 0.0;
    for (int n = 0; n < length; ++n)
    {
        const double k = n - centre;
        const double r = k / halfLength;
        if (std::abs (r) >= 1.0)
            continue;
        const double window = besselI0 (kKaiserBeta * std::sqrt (1.0 - r * r)) / w0;
        const double sinc = k == 0.0 ? x : std::sin (kPi * x * k) / (kPi * k);
        h[(size_t) n] = sinc * window;
        sum += h[(size_t) n];
    }
    for (auto& v : h)
        v /= sum;
    return h;
}

std::vector<float> toFloat (const std::vector<double>& a, const std::vector<double>& minus, double minusGain = 1.0)
{
    std::vector<float> out (a.size());
    for (size_t i = 0; i < a.size(); ++i)
        out[i] = (float) (a[i] - minusGain * minus[i]);
    return out;
}

KernelSet makeSet (int rateClass)
{
    const auto& design = kClassDesigns[(size_t) rateClass];
    const auto e2220 = lowPass (kEdge2220, rateClass);
    const auto e4805 = lowPass (kEdge4805, rateClass);
    const auto e9605 = lowPass (kEdge9605, rateClass);
    const auto eTop = lowPass (kEdgeTop, rateClass);
    const auto rTop = lowPass (kRepairEdgeTop, rateClass);
    const auto shelf = lowPass (kDcShelf600, rateClass);
    auto r2230 = lowPass (kRepairEdge2230, rateClass);
    for (size_t i = 0; i < r2230.size(); ++i)
        r2230[i] -= kDcShelfDepth * shelf[i];

    const std::vector<double> zero (e2220.size(), 0.0);
    std::vector<double> impulse (e2220.size(), 0.0);
    impulse[(impulse.size() - 1) / 2] = 1.0;

    KernelSet set;
    set.length = design.length;
    set.designRate = design.designRate;
    set.primary = toFloat (eTop, e2220);
    set.bands[0] = toFloat (e2220, zero);
    set.bands[1] = toFloat (e4805, e2220);
    set.bands[2] = toFloat (e9605, e4805);
    set.bands[3] = toFloat (eTop, e9605);
    set.repair[1] = toFloat (e4805, r2230);
    set.repair[2] = toFloat (e9605, e4805);
    set.repair[3] = toFloat (rTop, e9605);
    // The low repair band is whatever the other three leave, so the four sum to the impulse.
    std::vector<double> rest (impulse);
    for (size_t i = 0; i < rest.size(); ++i)
        rest[i] += r2230[i] - rTop[i];
    set.repair[0] = toFloat (rest, zero);
    return set;
}
} // namespace

int kernelLengthForClass (int rateClass) noexcept
{
    return kClassDesigns[(size_t) std::clamp (rateClass, 0, kRateClassCount - 1)].length;
}

const KernelSet& kernelSetForClass (int rateClass)
{
    static const std::array<KernelSet, kRateClassCount> sets { makeSet (0), makeSet (1), makeSet (2) };
    return sets[(size_t) std::clamp (rateClass, 0, kRateClassCount - 1)];
}
} // namespace ostrel::dsp
