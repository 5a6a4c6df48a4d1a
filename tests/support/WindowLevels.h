#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

/** Short-window levels of a rendered signal and its content above a frequency: what a click or a
    burst at a switch is measured by. */
namespace qmtest
{
/** `x` through an `order`-th order Butterworth high-pass at `hz` (cascaded biquads, run once
    from the first sample). */
inline std::vector<float> highPassed (const std::vector<float>& x, double rate, double hz = 3000.0, int order = 8)
{
    auto sections = juce::dsp::FilterDesign<float>::designIIRHighpassHighOrderButterworthMethod ((float) hz, rate, order);
    std::vector<juce::dsp::IIR::Filter<float>> filters;
    for (auto& c : sections)
        filters.emplace_back (c);
    std::vector<float> y (x);
    for (auto& f : filters)
    {
        f.reset();
        for (auto& v : y)
            v = f.processSample (v);
    }
    return y;
}

/** The largest RMS of windows of `window` samples stepped by `hop` within [from, to). */
inline double largestWindowRms (const std::vector<float>& x, size_t from, size_t to, size_t window, size_t hop)
{
    to = std::min (to, x.size());
    double largest = 0.0;
    for (size_t start = from; start + window <= to; start += hop)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i)
            sum += (double) x[i] * x[i];
        largest = std::max (largest, std::sqrt (sum / (double) window));
    }
    return largest;
}
} // namespace qmtest
