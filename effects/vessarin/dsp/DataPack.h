#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vessarin::dsp
{
/** The reverb's data pack: typed, named arrays plus the model description "meta" (JSON).

    Layout (integers little-endian, offsets from the start of the pack): a 16-byte header
    ("VSDT", int32 version 1, uint32 entry count, 4 reserved bytes), then the entries one after
    another: uint32 name length L, L name bytes, int32 type, uint32 count, zero padding up to a
    multiple of 8, the payload (count elements: 8 bytes for type 1, 1 byte for type 3, 4 bytes for
    every other code), zero padding up to a multiple of 8.

    The bytes are copied into 64-bit words so every payload is 8-byte aligned and float arrays are
    used in place. All offset arithmetic is 64-bit and checked against the size before any read, so
    a crafted pack can never make the reader leave its own copy. A failure is recorded, never
    thrown: `error` keeps the first failure text and `ok` stays false; entries read before the
    failure stay findable.

    A pack never changes once parsed; it is read without locks from any thread. It cannot be
    copied (entries point into its own bytes) but can be moved. */
class DataPack
{
public:
    /** Type codes of the entries. Any other code is read with 4-byte elements. */
    static constexpr int32_t float32Type = 0;
    static constexpr int32_t float64Type = 1;
    static constexpr int32_t textType = 3;

    /** One named array; points into the pack's bytes and lives as long as the pack. */
    struct Entry
    {
        int32_t type = 0;
        uint64_t count = 0;
        const uint8_t* data = nullptr;
    };

    /** An empty pack: no entries, void meta, not ok. */
    DataPack() = default;

    /** Parses `size` bytes at `data` (copied; the caller's memory is not kept). */
    DataPack (const void* data, size_t size);

    DataPack (DataPack&&) noexcept = default;
    DataPack& operator= (DataPack&&) noexcept = default;
    DataPack (const DataPack&) = delete;
    DataPack& operator= (const DataPack&) = delete;

    /** The process-wide pack made from the embedded resource, parsed by the first caller (others
        wait for it) and immutable afterwards. Never call it on the audio thread. */
    static const DataPack& instance();

    /** The entry with this full name, or null. Two entries of one name: the first wins. */
    const Entry* find (const std::string& name) const;

    std::vector<uint64_t> bytes;
    std::unordered_map<std::string, Entry> entries;
    juce::var meta;
    bool ok = false;
    juce::String error;

private:
    void parse (size_t size);
};

/** Numbers, integers and booleans (true is 1) convert to double; anything else gives `fallback`. */
double metaNumber (const juce::var& value, double fallback = 0.0);

/** The value's text form: void gives "", the integer 2 gives "2". */
std::string metaText (const juce::var& value);

/** The value converted to bool; void gives false. */
bool metaBool (const juce::var& value);

/** One element per array element, converted by metaNumber with fallback 0; empty when the value
    is not an array. */
std::vector<double> readNumberArray (const juce::var& value);
} // namespace vessarin::dsp
