// libFuzzer target: any byte string is handed to the data pack reader as a resource. ASan checks
// that neither the reader nor the code that walks what it returns leaves the pack.
#include "effects/vessarin/dsp/DataPack.h"
#include "effects/vessarin/dsp/HighFrequencyLaw.h"

#include <cstddef>
#include <cstdint>

namespace
{
/** Reads every payload byte of every entry, as the engine build would read its tables. */
unsigned touchEntries (const vessarin::dsp::DataPack& pack)
{
    unsigned sum = 0;
    for (const auto& [name, entry] : pack.entries)
    {
        const uint64_t element = entry.type == 1 ? 8 : entry.type == 3 ? 1 : 4;
        const auto bytes = entry.count * element;
        for (uint64_t i = 0; i < bytes; ++i)
            sum += entry.data[i];
        sum += (unsigned) name.size();
    }
    return sum;
}

/** Walks the meta through the same readers the design uses. */
double touchMeta (const vessarin::dsp::DataPack& pack)
{
    double sum = 0.0;
    auto meta = pack.meta; // shares the parsed object; only read here
    if (auto* object = meta.getDynamicObject())
    {
        for (const auto& property : object->getProperties())
        {
            sum += vessarin::dsp::metaNumber (property.value, 1.0);
            sum += (double) vessarin::dsp::metaText (property.value).size();
            sum += vessarin::dsp::metaBool (property.value) ? 1.0 : 0.0;
            for (auto v : vessarin::dsp::readNumberArray (property.value))
                sum += v;
        }
    }

    for (const auto* key : { "Hall1", "Gated", "Room" })
        for (const double frequency : { 500.0, 3000.0, 20000.0 })
        {
            std::vector<double> s, x;
            if (vessarin::dsp::highFrequencyLaw (key, frequency, s, x, pack))
                sum += (double) (s.size() + x.size());
        }
    return sum;
}

volatile double sink = 0.0;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const vessarin::dsp::DataPack pack (data, size);
    sink = sink + touchEntries (pack) + touchMeta (pack) + (pack.ok ? 1.0 : 0.0) + pack.error.length();
    return 0;
}
