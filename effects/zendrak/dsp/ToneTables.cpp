/*
 * Picks the filter rows for a table rate, sending 48 kHz to its own function and the other five
 * rates to one table.
 */
#include "effects/zendrak/dsp/ToneTables.h"

#include <algorithm>

namespace zendrak::dsp
{
const EqRows& toneRows (int rateIndex, int filter, int colour) noexcept
{
    rateIndex = std::clamp (rateIndex, 0, 5);
    if (rateIndex == 1)
        return toneRows48k (filter, colour);
    // With 48 kHz left out, index 0 stays slot 0 and indices 2 to 5 become slots 1 to 4.
    const int slot = rateIndex == 0 ? 0 : rateIndex - 1;
    return otherRateRows[(std::size_t) slot][(std::size_t) (std::clamp (filter, 0, 1) * 3 + std::clamp (colour, 1, 3) - 1)];
}
} // namespace zendrak::dsp
