/*
 * Loads the pack through the product's own DataPack reader and checks that it reports no error,
 * finds the meta text, and hands out 8-byte aligned payload pointers that reach exactly to the end
 * of the embedded bytes.
 */
#include "effects/vessarin/dsp/DataPack.h"
#include "effects/vessarin/dsp/EmbeddedPack.h"

#include <gtest/gtest.h>

// The product's reader takes the embedded pack as it is.
TEST (PackInstance, ReaderAcceptsTheEmbeddedPack)
{
    const auto& pack = vessarin::dsp::DataPack::instance();
    EXPECT_TRUE (pack.ok) << pack.error;
    EXPECT_EQ (pack.error, juce::String());
    EXPECT_EQ (pack.entries.size(), 3013u);
    ASSERT_TRUE (pack.meta.isObject());
    const auto* meta = pack.find ("meta");
    ASSERT_NE (meta, nullptr);
    EXPECT_EQ (meta->type, vessarin::dsp::DataPack::textType);

    const auto* base = reinterpret_cast<const uint8_t*> (pack.bytes.data());
    uint64_t furthest = 0;
    for (const auto& [name, entry] : pack.entries)
    {
        EXPECT_EQ (reinterpret_cast<uintptr_t> (entry.data) % 8, 0u) << name;
        const uint64_t size = entry.type == 1 ? 8 : entry.type == 3 ? 1 : 4;
        // Keeps the maximum, so the result does not depend on the order in which the entries are
        // visited.
        furthest = std::max (furthest, (uint64_t) (entry.data - base) + entry.count * size);
    }
    EXPECT_EQ (furthest, vessarin::dsp::embeddedPackBytes().size) << "the last payload ends at the pack's end";
}
