#include "effects/vessarin/dsp/DataPack.h"

#include <cstring>

namespace vessarin::dsp
{
namespace
{
constexpr uint64_t headerSize = 16;

uint32_t readU32 (const uint8_t* p) noexcept
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

int32_t readI32 (const uint8_t* p) noexcept
{
    const auto u = readU32 (p);
    int32_t result;
    std::memcpy (&result, &u, sizeof (result));
    return result;
}

uint64_t roundUpTo8 (uint64_t x) noexcept
{
    return (x + 7) & ~(uint64_t) 7;
}

/** JUCE's JSON parser recurses once per nesting level, so a crafted meta of a few hundred
    kilobytes of "[" would overflow the stack. The model nests a handful of levels; anything beyond
    this is refused before parsing. */
constexpr int maxMetaNesting = 256;

/** The deepest nesting of arrays and objects, counted the way the parser tokenises: strings open
    with " or ' and end at the same unescaped quote. Stops counting once past the limit. */
bool nestingWithinLimit (const char* text, uint64_t length) noexcept
{
    int depth = 0;
    char quote = 0;
    for (uint64_t i = 0; i < length; ++i)
    {
        const auto c = text[i];
        if (quote != 0)
        {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxMetaNesting)
                return false;
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return true;
}

uint64_t elementSize (int32_t type) noexcept
{
    if (type == DataPack::float64Type)
        return 8;
    if (type == DataPack::textType)
        return 1;
    return 4;
}
} // namespace

DataPack::DataPack (const void* data, size_t size)
{
    // One spare zero word behind the resource: text decoders that look one sequence ahead of a
    // payload ending at the very end still read our own zeroed memory.
    bytes.assign (size / 8 + 2, 0);
    if (size > 0 && data != nullptr)
        std::memcpy (bytes.data(), data, size);
    else
        size = 0;

    parse (size);
}

void DataPack::parse (size_t resourceSize)
{
    const auto* base = reinterpret_cast<const uint8_t*> (bytes.data());
    const auto size = (uint64_t) resourceSize;

    if (size < headerSize || std::memcmp (base, "VSDT", 4) != 0 || readI32 (base + 4) != 1)
    {
        error = "bad header";
        return;
    }

    const auto entryCount = readU32 (base + 8);
    uint64_t cursor = headerSize;

    // Every quantity below is at most a few times 2^32 plus the size, so 64-bit sums cannot wrap;
    // each field is checked to lie inside the resource before it is read.
    for (uint32_t i = 0; i < entryCount; ++i)
    {
        if (cursor + 4 > size)
        {
            error = "truncated";
            return;
        }

        const uint64_t nameLength = readU32 (base + cursor);
        const uint64_t typeOffset = cursor + 4 + nameLength;
        if (typeOffset + 8 > size)
        {
            error = "truncated data";
            return;
        }

        const auto type = readI32 (base + typeOffset);
        const uint64_t count = readU32 (base + typeOffset + 4);
        const auto payload = roundUpTo8 (typeOffset + 8);
        const auto payloadEnd = payload + count * elementSize (type);
        if (payloadEnd > size)
        {
            error = "truncated data";
            return;
        }

        std::string name (reinterpret_cast<const char*> (base + cursor + 4), (size_t) nameLength);
        entries.try_emplace (std::move (name), Entry { type, count, base + payload });
        cursor = roundUpTo8 (payloadEnd);
    }

    const auto* metaEntry = find ("meta");
    if (metaEntry == nullptr || metaEntry->type != textType)
    {
        error = "no meta";
        return;
    }

    const auto* jsonText = reinterpret_cast<const char*> (metaEntry->data);
    if (! nestingWithinLimit (jsonText, metaEntry->count))
    {
        error = "meta: nested deeper than " + juce::String (maxMetaNesting) + " levels";
        return;
    }

    juce::String text;
    if (metaEntry->count > 0)
        text = juce::String (juce::CharPointer_UTF8 (jsonText), juce::CharPointer_UTF8 (jsonText + metaEntry->count));

    juce::var parsed;
    const auto result = juce::JSON::parse (text, parsed);
    if (result.failed())
    {
        error = "meta: " + result.getErrorMessage();
        return;
    }

    meta = parsed;
    ok = true;
}

const DataPack::Entry* DataPack::find (const std::string& name) const
{
    const auto it = entries.find (name);
    return it == entries.end() ? nullptr : &it->second;
}

double metaNumber (const juce::var& value, double fallback)
{
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return (double) value;
    return fallback;
}

std::string metaText (const juce::var& value)
{
    return value.toString().toStdString();
}

bool metaBool (const juce::var& value)
{
    return (bool) value;
}

std::vector<double> readNumberArray (const juce::var& value)
{
    std::vector<double> result;
    if (const auto* array = value.getArray())
    {
        result.reserve ((size_t) array->size());
        for (const auto& element : *array)
            result.push_back (metaNumber (element));
    }
    return result;
}
} // namespace vessarin::dsp
