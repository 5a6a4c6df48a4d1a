/*
 * Collects entries in one growing byte buffer and puts the header in front of it at the end. The
 * typed add methods convert their values to little-endian bytes and pass them to addEntry, which
 * writes name, type, element count and payload with padding around the payload. Padding is
 * computed as if the header were already there, so the header size and the buffer must stay in
 * step.
 */
#include "PackWriter.h"

#include <cstring>

namespace vessarin::pack
{
namespace
{
constexpr size_t headerSize = 16;

template <typename T>
void appendLittleEndian (std::vector<uint8_t>& out, T value)
{
    uint8_t bytes[sizeof (T)];
    std::memcpy (bytes, &value, sizeof (T));
    if constexpr (sizeof (T) > 1)
    {
        // On a big-endian host the low byte of the probe comes second, so the first byte reads 0
        // and the value's bytes are reversed.
        const uint16_t probe = 1;
        uint8_t first;
        std::memcpy (&first, &probe, 1);
        if (first == 0)
            for (size_t i = 0; i < sizeof (T) / 2; ++i)
                std::swap (bytes[i], bytes[sizeof (T) - 1 - i]);
    }
    out.insert (out.end(), bytes, bytes + sizeof (T));
}
} // namespace

void PackWriter::putU32 (uint32_t value) { appendLittleEndian (body, value); }

void PackWriter::pad()
{
    // Offsets count from the start of the resource; the header is 16 bytes, a multiple of 8.
    while ((headerSize + body.size()) % 8 != 0)
        body.push_back (0);
}

// Readers must parse the fields in this order. With the name "ab" and three floats, the first
// entry has 14 bytes of fields, reaching offset 30; two zeros bring the payload to 32, its 12
// bytes end at 44, and four more zeros end the entry at 48.
void PackWriter::addEntry (const std::string& name, Type type, uint32_t elements, const void* payload, size_t bytes)
{
    putU32 (static_cast<uint32_t> (name.size()));
    body.insert (body.end(), name.begin(), name.end());
    putU32 (static_cast<uint32_t> (type));
    putU32 (elements);
    pad();
    const auto* p = static_cast<const uint8_t*> (payload);
    body.insert (body.end(), p, p + bytes);
    pad();
    ++count;
}

void PackWriter::addFloat32 (const std::string& name, const std::vector<float>& values)
{
    std::vector<uint8_t> bytes;
    bytes.reserve (values.size() * 4);
    for (float v : values)
        appendLittleEndian (bytes, v);
    addEntry (name, float32, static_cast<uint32_t> (values.size()), bytes.data(), bytes.size());
}

void PackWriter::addFloat64 (const std::string& name, const std::vector<double>& values)
{
    std::vector<uint8_t> bytes;
    bytes.reserve (values.size() * 8);
    for (double v : values)
        appendLittleEndian (bytes, v);
    addEntry (name, float64, static_cast<uint32_t> (values.size()), bytes.data(), bytes.size());
}

void PackWriter::addText (const std::string& name, const std::string& utf8)
{
    // The element count of a text is its length in bytes, not in characters, and no terminating
    // zero is stored.
    addEntry (name, text, static_cast<uint32_t> (utf8.size()), utf8.data(), utf8.size());
}

std::vector<uint8_t> PackWriter::finish() const
{
    std::vector<uint8_t> out;
    out.reserve (headerSize + body.size());
    // These four fields must add up to headerSize, or each payload would lose its alignment.
    out.insert (out.end(), { 'V', 'S', 'D', 'T' });
    appendLittleEndian (out, int32_t { 1 });
    appendLittleEndian (out, count);
    appendLittleEndian (out, uint32_t { 0 });
    out.insert (out.end(), body.begin(), body.end());
    return out;
}
} // namespace vessarin::pack
