#include "effects/hollimar/dsp/RateTables.h"

#include "effects/hollimar/dsp/GainCurves.h"
#include "effects/hollimar/dsp/RateDesign.h"

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

// Emitted by qm_embed_binary: the standard rates' tables (tools/hollimar_tables), 8-byte aligned.
extern "C"
{
    extern const char hollimar_tables_bin[];
    extern const unsigned hollimar_tables_binSize;
}

namespace hollimar
{
namespace
{
std::shared_ptr<const RateTables> buildRateTables (double sampleRate)
{
    auto tables = std::make_shared<RateTables>();
    tables->tables[0] = buildGainTable (sampleRate, GainCurves::compress);
    tables->tables[1] = buildGainTable (sampleRate, GainCurves::limit);
    return tables;
}

// A standard rate's pair from the embedded tables: per rate, Compress then Limit, each the offset,
// the step and the 321 values as doubles. A blob of another size is not trusted: the pair is built.
std::shared_ptr<const RateTables> storedRateTables (int rateClass)
{
    constexpr size_t perTable = 2 + GainTable::size;
    if (hollimar_tables_binSize != numRateClasses * 2 * perTable * sizeof (double))
        return buildRateTables (standardRates[(size_t) rateClass]);
    auto tables = std::make_shared<RateTables>();
    for (int mode = 0; mode < 2; ++mode)
    {
        double record[perTable];
        std::memcpy (record, hollimar_tables_bin + ((size_t) (rateClass * 2 + mode) * perTable) * sizeof (double), sizeof (record));
        auto& table = tables->tables[(size_t) mode];
        table.offset = record[0];
        table.step = record[1];
        std::memcpy (table.values.data(), record + 2, sizeof (double) * GainTable::size);
    }
    return tables;
}
} // namespace

EmbeddedTables embeddedRateTables() noexcept
{
    return { hollimar_tables_bin, hollimar_tables_binSize };
}

std::shared_ptr<const RateTables> getRateTables (double sampleRate)
{
    for (int c = 0; c < numRateClasses; ++c)
    {
        if (std::abs (sampleRate - standardRates[(size_t) c]) > 1e-6)
            continue;
        static std::once_flag once[numRateClasses];
        static std::shared_ptr<const RateTables> slots[numRateClasses];
        std::call_once (once[c], [c] { slots[c] = storedRateTables (c); });
        return slots[c];
    }

    static std::mutex mutex;
    static std::map<long long, std::shared_ptr<const RateTables>> others;
    const std::lock_guard<std::mutex> lock (mutex);
    auto& slot = others[std::llrint (sampleRate * 1000.0)];
    if (slot == nullptr)
        slot = buildRateTables (sampleRate);
    return slot;
}
} // namespace hollimar
