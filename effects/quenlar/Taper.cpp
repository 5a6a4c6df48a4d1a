/*
 * Converts between knob travel and parameter values for the equalizer's continuous controls.
 * Ranges are derived from the parameter table, while the taper curves are written out here as
 * breakpoints joined by straight lines. A binding table joins each parameter index to its range
 * and taper, and lookups by id search it. Positions become values that are quantised and clamped,
 * and values become positions by the inverse walk along the same breakpoints.
 */
#include "effects/quenlar/Taper.h"

#include "effects/quenlar/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quenlar
{
namespace
{
// The row's number as written in the table (none has more than six decimals), so that the steps
// snap on 0.01 itself rather than on the float nearest to it.
double asWritten (float value) { return std::round ((double) value * 1.0e6) / 1.0e6; }

Range rangeFrom (ParameterIndex index)
{
    const auto& row = parameterTable[index];
    return { asWritten (row.minimum), asWritten (row.maximum), asWritten (row.step), asWritten (row.defaultValue) };
}
} // namespace

namespace ranges
{
    // These are filled in during program start-up, so a static object in another source file must
    // not read them while it is being constructed.
    const Range filterFreq = rangeFrom (filterFreqIndex);
    // Taken from the low shelf's row but also bound to the high shelf, so the two rows need equal
    // limits and steps. midGain is shared between the mid bands in the same way.
    const Range shelfGain = rangeFrom (lowGainIndex);
    const Range lowFreq = rangeFrom (lowFreqIndex);
    const Range midGain = rangeFrom (lowmidGainIndex);
    const Range lowmidFreq = rangeFrom (lowmidFreqIndex);
    const Range midQ = rangeFrom (lowmidQIndex);
    const Range highmidQ = rangeFrom (highmidQIndex);
    const Range highmidFreq = rangeFrom (highmidFreqIndex);
    const Range highFreq = rangeFrom (highFreqIndex);
    const Range output = rangeFrom (outputIndex);
} // namespace ranges

namespace tapers
{
    // The last number must equal the count of breakpoints listed: a larger one would bring the
    // zero-filled spare slots into the curve.
    const Taper filterFreq { { 0, 0.2, 0.5, 0.65, 0.8, 1 }, { 16, 20, 120, 200, 300, 350 }, 6 };
    const Taper shelfGain { { 0, 1 }, { -17, 17 }, 2 };
    const Taper lowFreq { { 0, 0.2, 0.35, 0.5, 0.65, 1 }, { 30, 50, 100, 200, 300, 450 }, 6 };
    const Taper midGain { { 0, 1 }, { -20, 20 }, 2 };
    const Taper lowmidFreq { { 0, 0.2, 0.35, 0.5, 0.8, 1 }, { 200, 300, 800, 1000, 2000, 2500 }, 6 };
    // Descending: the knob's low end is the narrowest band.
    const Taper midQ { { 0, 0.3, 0.9, 1 }, { 3.5, 2, 0.5, 0.1 }, 4 };
    const Taper highmidFreq { { 0, 0.2, 0.35, 0.8, 1 }, { 600, 800, 1500, 6000, 7000 }, 5 };
    const Taper highFreq { { 0, 0.2, 0.5, 0.65, 0.8, 1 }, { 1500, 2000, 8000, 10000, 14000, 16000 }, 6 };
    // Mid-travel is 0 dB with different slopes on either side: position 0.25 gives -12 dB and 0.75
    // gives +6 dB.
    const Taper output { { 0, 0.5, 1 }, { -24, 0, 12 }, 3 };
} // namespace tapers

float Taper::toValue (double position, const Range& range) const noexcept
{
    const auto last = (size_t) count - 1;
    const double t = std::clamp (std::round (position * 1e7) / 1e7, positions[0], positions[last]);
    size_t i = 0;
    // A position exactly on a breakpoint stays in the segment that ends there. Stopping at last -
    // 1 keeps i + 1 inside the table.
    while (i < last - 1 && t > positions[i + 1])
        ++i;
    // On the filterFreq taper, position 0.35 lies halfway between 0.2 and 0.5, giving 20 + 0.5 *
    // 100 = 70 Hz.
    const double y = values[i] + (t - positions[i]) / (positions[i + 1] - positions[i]) * (values[i + 1] - values[i]);
    // Halves go up for negative values too: with a step of 1, -2.5 becomes -2 here, whereas
    // snapToStep gives -3.
    return (float) std::clamp (std::floor (y / range.step + 0.5) * range.step, range.minimum, range.maximum);
}

double Taper::toPosition (double value) const noexcept
{
    const auto last = (size_t) count - 1;
    const double lo = std::min (values[0], values[last]), hi = std::max (values[0], values[last]);
    const double v = std::clamp (value, lo, hi);
    for (size_t i = 0; i < last; ++i)
    {
        const double a = values[i], b = values[i + 1];
        // Min and max let a descending segment match, and a flat one is skipped to avoid dividing
        // by zero. On midQ, 1.25 lies between 2 and 0.5, giving 0.3 + 0.6 * 0.5 = 0.6.
        if (a != b && v >= std::min (a, b) && v <= std::max (a, b))
            return positions[i] + (positions[i + 1] - positions[i]) * (v - a) / (b - a);
    }
    // A clamped number has already matched a segment of the tapers above. What gets here is a flat
    // table or NaN, which fails every comparison and so takes the last position.
    const bool beyondFirst = values[0] <= values[last] ? v <= values[0] : v >= values[0];
    return beyondFirst ? positions[0] : positions[last];
}

float snapToStep (double value, const Range& range) noexcept
{
    const double q = value / range.step;
    // The bias lets a quotient that floating-point error left just under a half, such as
    // 2.4999999, still round outward to 3.
    const double n = std::round (q >= 0.0 ? q + 1e-6 : q - 1e-6);
    return (float) std::clamp (n * range.step, range.minimum, range.maximum);
}

namespace
{
struct Binding
{
    ParameterIndex index;
    const Range* range;
    const Taper* taper;
};

// Holds addresses only, so it does not depend on the ranges having been filled in yet.
const Binding bindings[] {
    { filterFreqIndex, &ranges::filterFreq, &tapers::filterFreq },   { lowGainIndex, &ranges::shelfGain, &tapers::shelfGain },
    { lowFreqIndex, &ranges::lowFreq, &tapers::lowFreq },            { lowmidGainIndex, &ranges::midGain, &tapers::midGain },
    { lowmidFreqIndex, &ranges::lowmidFreq, &tapers::lowmidFreq },   { lowmidQIndex, &ranges::midQ, &tapers::midQ },
    { highmidGainIndex, &ranges::midGain, &tapers::midGain },        { highmidFreqIndex, &ranges::highmidFreq, &tapers::highmidFreq },
    { highmidQIndex, &ranges::highmidQ, &tapers::midQ },                { highGainIndex, &ranges::shelfGain, &tapers::shelfGain },
    { highFreqIndex, &ranges::highFreq, &tapers::highFreq },         { outputIndex, &ranges::output, &tapers::output },
};

// Compares the text of the ids and not their addresses, so an equal string from elsewhere matches.
// The id must not be null.
const Binding* bindingOf (const char* id) noexcept
{
    for (const auto& b : bindings)
        if (std::strcmp (parameterTable[b.index].id, id) == 0)
            return &b;
    return nullptr;
}
} // namespace

const Range* rangeOf (const char* id) noexcept
{
    const auto* b = bindingOf (id);
    return b != nullptr ? b->range : nullptr;
}

const Taper* taperOf (const char* id) noexcept
{
    const auto* b = bindingOf (id);
    return b != nullptr ? b->taper : nullptr;
}
} // namespace quenlar
