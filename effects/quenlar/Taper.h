#pragma once

#include <array>

/** The knob tapers and value ranges of the equalizer's continuous parameters: the knob travel
    (normalised 0..1) maps to the value through a piecewise-linear table, and the value is held on
    a fixed step within its range. The parameters, the faceplate's printed scales and the tests
    read them. Plain functions of doubles; any thread. */
namespace quenlar
{
/** minimum, maximum, step, defaultValue. */
struct Range
{
    double minimum, maximum, step, defaultValue;
};

/** Normalised positions (ascending 0..1) and the value at each; `count` of them are used. */
struct Taper
{
    std::array<double, 6> positions;
    std::array<double, 6> values;
    int count;

    /** Position to value: the position is rounded to 1e-7, the value quantised to the range's
        step (halves up) and clamped to the range. */
    float toValue (double position, const Range& range) const noexcept;
    /** Value to position; works for ascending and descending tapers. */
    double toPosition (double value) const noexcept;
};

/** The range's snapping: the nearest step (with a 1e-6 bias away from zero), clamped. */
float snapToStep (double value, const Range& range) noexcept;

namespace ranges
{
    // The two Qs share a taper but not a default (2.5 low mid, 1.5 high mid).
    extern const Range filterFreq, shelfGain, lowFreq, midGain, lowmidFreq, midQ, highmidQ, highmidFreq, highFreq, output;
}

namespace tapers
{
    extern const Taper filterFreq, shelfGain, lowFreq, midGain, lowmidFreq, midQ, highmidFreq, highFreq, output;
}

/** The range and taper of a tapered parameter id; null for other ids. */
const Range* rangeOf (const char* id) noexcept;
const Taper* taperOf (const char* id) noexcept;
} // namespace quenlar
