#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace qmfx
{
/** The ids of a product's parameter table (rows with an `id` member), in table order: what
    RawValueTable::attach and the state restore take. */
template <typename Row, size_t Rows>
juce::StringArray tableIds (const Row (&table)[Rows])
{
    juce::StringArray ids;
    for (const auto& row : table)
        ids.add (row.id);
    return ids;
}

/** The ids of a product's list of parameter ids, in order: the same for products whose table is a
    list of ids. */
template <size_t Size>
juce::StringArray tableIds (const std::array<const char*, Size>& ids)
{
    juce::StringArray list;
    for (const auto* id : ids)
        list.add (id);
    return list;
}

/** The raw (plain) values of a product's parameters, looked up once by id and read per block
    with one relaxed atomic load each. Indexes are the positions of the ids in the product's
    parameter table; a parameter a build lacks (a stereo-only control in the mono build) reads 0.
    Filled on the message thread at construction; `get` is real-time safe. */
template <size_t Size>
class RawValueTable
{
public:
    /** Looks up the first Size ids of `ids`, in order. */
    void attach (juce::AudioProcessorValueTreeState& parameters, const juce::StringArray& ids)
    {
        for (size_t i = 0; i < Size; ++i)
            values[i] = (int) i < ids.size() ? parameters.getRawParameterValue (ids[(int) i]) : nullptr;
    }

    float get (size_t index) const noexcept
    {
        const auto* value = index < Size ? values[index] : nullptr;
        return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
    }

    /** Every value, by the table's index: the per-block snapshot. */
    std::array<float, Size> snapshot() const noexcept
    {
        std::array<float, Size> result {};
        for (size_t i = 0; i < Size; ++i)
            result[i] = get (i);
        return result;
    }

    /** On when the raw value is at least 0.5. */
    bool isOn (size_t index) const noexcept { return get (index) >= 0.5f; }

    bool has (size_t index) const noexcept { return index < Size && values[index] != nullptr; }

private:
    std::array<std::atomic<float>*, Size> values {};
};
} // namespace qmfx
