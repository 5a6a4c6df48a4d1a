/*
 * Copies the engine's chart rings into a fixed array of columns and holds the lowest gain met on
 * the way until it is taken.
 */
#include "effects/elkmoor/ui/ChartSnapshot.h"

#include <algorithm>

namespace elkmoor::ui
{
ChartSnapshot::ChartSnapshot (ChartRings sourceIn) : source (sourceIn) {}

bool ChartSnapshot::refresh()
{
    if (source.count == nullptr)
        return false;
    const int64_t count = source.count->load (std::memory_order_acquire);
    if (count == lastCount)
        return false;
    // Restarting at -1 makes the gain scan below begin at column 0 of the new run.
    if (count < lastCount)
        lastCount = -1;

    constexpr int64_t n = ChartRings::size;
    const auto index = [] (int64_t i) { return (size_t) (i % n); };
    // Columns below count - n are already overwritten: going from lastCount 1000 to count 1700,
    // the scan covers 1100 to 1699.
    for (int64_t j = std::max ({ lastCount, (int64_t) 0, count - n }); j < count; ++j)
        minimumGain = std::min (minimumGain, source.minGain[index (j)].load (std::memory_order_relaxed));

    for (int64_t k = 0; k < n; ++k)
    {
        // With count 10, k = 590 is column 0 and the 590 places before it stay blank.
        const int64_t i = count - n + k;
        auto& c = columns[(size_t) k];
        if (i < 0)
            c = ChartColumn {};
        else
            c = { source.score[index (i)].load (std::memory_order_relaxed), source.levelDb[index (i)].load (std::memory_order_relaxed),
                  source.minGain[index (i)].load (std::memory_order_relaxed),
                  source.removing[index (i)].load (std::memory_order_relaxed) };
    }
    lastCount = count;
    return true;
}

float ChartSnapshot::takeMinimumGain()
{
    const float g = minimumGain;
    minimumGain = 1.0f;
    return g;
}
} // namespace elkmoor::ui
