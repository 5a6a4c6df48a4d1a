#pragma once

#include "effects/zendrak/dsp/Biquad.h"

namespace zendrak::dsp
{
/** The six table rates; a chain takes the nearest (ties to the lower rate). */
inline constexpr std::array<double, 6> tableRates { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

inline int rateIndexFor (double sampleRate) noexcept
{
    int best = 0;
    for (int i = 1; i < (int) tableRates.size(); ++i)
    {
        const double d = tableRates[(std::size_t) i] - sampleRate;
        const double b = tableRates[(std::size_t) best] - sampleRate;
        if ((d < 0 ? -d : d) < (b < 0 ? -b : b))
            best = i;
    }
    return best;
}

enum ToneFilter : int
{
    bassFilter = 0,
    trebleFilter = 1
};

/** The 48 kHz rows of one colour (1..3) of the bass or treble filter. */
const EqRows& toneRows48k (int filter, int colour) noexcept;

/** The table rates other than 48 kHz in their order (44.1, 88.2, 96, 176.4, 192 kHz): each
    colour's rows refitted so that the design at that rate matches the 48 kHz design's response.
    Generated at build time by tools/zendrak_tone_tables. */
using RateRows = std::array<std::array<EqRows, 6>, 5>;
extern const RateRows otherRateRows;

/** The rows a chain at table rate `rateIndex` (0..5) uses for a filter's colour (1..3). */
const EqRows& toneRows (int rateIndex, int filter, int colour) noexcept;

} // namespace zendrak::dsp
