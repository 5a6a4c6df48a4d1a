/*
 * Collects header settings and entries through chained calls, then serialises them into one byte
 * vector. The typed helpers all go through raw(), which stores what it is given, so a count that
 * disagrees with its payload can be written on purpose. build() is const and starts from an empty
 * buffer, so a builder can be extended and built again.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vessarin::test
{
/** Writes data packs in memory, the way the generator lays them out, with hooks to break them. */
class PackBuilder
{
public:
    PackBuilder& magic (std::string m) { header.magic = std::move (m); return *this; }
    PackBuilder& version (int32_t v) { header.version = v; return *this; }
    /** Claims this many entries instead of the number added. */
    PackBuilder& claimedCount (uint32_t c) { header.claimed = c; header.overrideCount = true; return *this; }

    /** An entry with a raw type code, element count and payload bytes. */
    PackBuilder& raw (const std::string& name, int32_t type, uint32_t count, std::vector<uint8_t> payload)
    {
        entries.push_back ({ name, type, count, std::move (payload) });
        return *this;
    }

    PackBuilder& text (const std::string& name, const std::string& content)
    {
        return raw (name, 3, (uint32_t) content.size(), std::vector<uint8_t> (content.begin(), content.end()));
    }

    PackBuilder& floats (const std::string& name, const std::vector<float>& values)
    {
        return raw (name, 0, (uint32_t) values.size(), bytesOf (values));
    }

    PackBuilder& doubles (const std::string& name, const std::vector<double>& values)
    {
        return raw (name, 1, (uint32_t) values.size(), bytesOf (values));
    }

    /** The pack; `lastPayloadEnd` receives where the last entry's payload ends. */
    std::vector<uint8_t> build (size_t* lastPayloadEnd = nullptr) const
    {
        std::vector<uint8_t> out;
        out.insert (out.end(), header.magic.begin(), header.magic.end());
        // Forces the magic to four bytes, so a longer one is cut and a shorter one zero-filled;
        // with the three words after it the header is 16 bytes.
        out.resize (4, 0);
        put32 (out, (uint32_t) header.version);
        put32 (out, header.overrideCount ? header.claimed : (uint32_t) entries.size());
        put32 (out, 0);

        for (const auto& e : entries)
        {
            put32 (out, (uint32_t) e.name.size());
            out.insert (out.end(), e.name.begin(), e.name.end());
            put32 (out, (uint32_t) e.type);
            put32 (out, e.count);
            // Alignment counts from the start of the pack: a first entry named "ab" has its fields
            // end at 16 + 4 + 2 + 8 = 30, so two zeros put its payload at 32.
            padTo8 (out);
            out.insert (out.end(), e.payload.begin(), e.payload.end());
            // Taken before the closing padding and overwritten per entry, so the last one wins;
            // with no entries the caller's value stays untouched.
            if (lastPayloadEnd != nullptr)
                *lastPayloadEnd = out.size();
            padTo8 (out);
        }
        return out;
    }

private:
    struct Header
    {
        std::string magic = "VSDT";
        int32_t version = 1;
        uint32_t claimed = 0;
        // A separate flag, so that a claimed count of 0 can be told from no claim.
        bool overrideCount = false;
    };

    struct Entry
    {
        std::string name;
        int32_t type;
        uint32_t count;
        std::vector<uint8_t> payload;
    };

    template <typename T>
    static std::vector<uint8_t> bytesOf (const std::vector<T>& values)
    {
        std::vector<uint8_t> b (values.size() * sizeof (T));
        // An empty vector may hand out a null pointer, which memcpy must not get even for zero
        // bytes.
        if (! b.empty())
            std::memcpy (b.data(), values.data(), b.size());
        return b;
    }

    static void put32 (std::vector<uint8_t>& out, uint32_t v)
    {
        // Least significant byte first whatever the host: 0x0102 becomes 02 01 00 00. Float and
        // double payloads are copied in host order instead.
        for (int i = 0; i < 4; ++i)
            out.push_back ((uint8_t) (v >> (8 * i)));
    }

    static void padTo8 (std::vector<uint8_t>& out)
    {
        while (out.size() % 8 != 0)
            out.push_back (0);
    }

    Header header;
    std::vector<Entry> entries;
};
} // namespace vessarin::test
