/*
 * Reads a pack held in memory into a list of named entries and decodes its JSON text. The
 * constructor takes over the bytes and parses them at once; entries store offsets into those
 * bytes, and the typed getters copy payloads out on request. An empty error means the whole
 * container was read; otherwise entries holds what came before the fault and meta stays void.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A small reader of the pack's container, written apart from the product's reader so the
// generator is checked against the format itself rather than against the code that consumes it.
namespace packtest
{
// Offsets count from the start of the file, and payloadEnd leaves out the padding that follows.
struct Entry
{
    std::string name;
    int32_t type = 0;
    uint32_t count = 0;
    uint64_t payloadOffset = 0;
    uint64_t payloadEnd = 0;
};

struct PackFile
{
    std::vector<uint8_t> bytes;
    uint32_t declaredCount = 0;
    std::vector<Entry> entries;
    std::string error;
    juce::var meta;

    explicit PackFile (std::vector<uint8_t> data) : bytes (std::move (data)) { parse(); }

    const Entry* find (const std::string& name) const
    {
        for (const auto& e : entries)
            if (e.name == name)
                return &e;
        return nullptr;
    }

    // Copies raw bytes without looking at the entry's type, so T must fit it: double for type 1,
    // float for type 0.
    template <typename T>
    std::vector<T> array (const Entry& e) const
    {
        std::vector<T> out (e.count);
        std::memcpy (out.data(), bytes.data() + e.payloadOffset, e.count * sizeof (T));
        return out;
    }

    std::vector<double> times (const std::string& name) const
    {
        const auto* e = find (name);
        return e != nullptr ? array<double> (*e) : std::vector<double>();
    }

    std::vector<float> floats (const std::string& name) const
    {
        const auto* e = find (name);
        return e != nullptr ? array<float> (*e) : std::vector<float>();
    }

private:
    uint32_t u32 (uint64_t at) const
    {
        // Assembles the value low byte first, whatever the host's byte order; callers check the
        // bounds.
        return (uint32_t) bytes[at] | (uint32_t) bytes[at + 1] << 8 | (uint32_t) bytes[at + 2] << 16 | (uint32_t) bytes[at + 3] << 24;
    }

    void parse()
    {
        // The size test comes first so that the two reads after it stay inside the buffer.
        if (bytes.size() < 16 || std::memcmp (bytes.data(), "VSDT", 4) != 0 || u32 (4) != 1)
        {
            error = "bad header";
            return;
        }
        declaredCount = u32 (8);
        uint64_t cursor = 16;
        for (uint32_t i = 0; i < declaredCount; ++i)
        {
            if (cursor + 4 > bytes.size())
            {
                error = "truncated";
                return;
            }
            Entry e;
            const uint32_t length = u32 (cursor);
            // The 12 bytes are the name length, type and count, four each, around the name itself.
            if (cursor + 12 + length > bytes.size())
            {
                error = "truncated data";
                return;
            }
            e.name.assign ((const char*) bytes.data() + cursor + 4, length);
            e.type = (int32_t) u32 (cursor + 4 + length);
            e.count = u32 (cursor + 8 + length);
            // Rounds up to the next multiple of 8: a record at 16 with a 5-letter name ends at 33,
            // so its payload starts at 40.
            e.payloadOffset = (cursor + 12 + length + 7) / 8 * 8;
            const uint64_t size = e.type == 1 ? 8 : e.type == 3 ? 1 : 4;
            // The product is taken in 64 bits, so a large 32-bit count cannot wrap past the bounds
            // check.
            e.payloadEnd = e.payloadOffset + size * e.count;
            if (e.payloadEnd > bytes.size())
            {
                error = "truncated data";
                return;
            }
            entries.push_back (e);
            cursor = (e.payloadEnd + 7) / 8 * 8;
        }
        if (const auto* m = find ("meta"))
            meta = juce::JSON::parse (juce::String::fromUTF8 ((const char*) bytes.data() + m->payloadOffset, (int) m->count));
    }
};

/** FNV-1a, 64 bits: the checksum committed beside the generator. */
inline uint64_t fnv1a64 (const uint8_t* data, size_t size)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
    {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

/** Walks a path of property names; void when any step is missing. */
inline juce::var at (const juce::var& root, std::initializer_list<const char*> path)
{
    juce::var v = root;
    for (const char* key : path)
        v = v.getProperty (juce::Identifier (key), juce::var());
    // A missing step turns v void, and looking up a property in a void value gives void again.
    return v;
}
} // namespace packtest
