/*
 * Builds small binary packs in memory, whole or deliberately damaged, and checks what DataPack
 * makes of them. PackBuilder lays down a header and entries, the helpers cut the resulting bytes,
 * and parse hands them to the reader. The tests on packs then look at the error text, the ok flag,
 * the parsed meta and what find returns. The last two tests leave the pack format aside and
 * exercise the functions that read numbers, text, flags and arrays out of parsed JSON.
 */
#include "effects/vessarin/dsp/DataPack.h"
#include "tests/vessarin/dsp/PackBuilder.h"

#include <gtest/gtest.h>

#include <functional>

using vessarin::dsp::DataPack;
using vessarin::test::PackBuilder;

namespace
{
const std::string goodMeta = R"({"version": 1, "hf_law": {}})";
// The doubled comma makes this invalid JSON, so a pack carrying it has a sound layout and fails
// only when its meta is parsed.
const std::string badJson = R"({"version": 1,, })";

DataPack parse (const std::vector<uint8_t>& bytes)
{
    return DataPack (bytes.data(), bytes.size());
}

// Takes the bytes by value, so the caller's vector keeps its full length. A size beyond the end
// would append zeros instead of cutting, so pass one that lies within the built pack.
std::vector<uint8_t> truncatedTo (std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize (size);
    return bytes;
}

/** Where the entry after a lone "meta" entry starts. */
size_t metaOnlySize()
{
    return PackBuilder().text ("meta", goodMeta).build().size();
}

// Cuts a three-entry pack relative to where its last payload stops: 0 keeps "12345" whole, -1
// removes its final byte. The cut is measured from the offset that build stores in end, not from
// the size of the finished vector.
std::vector<uint8_t> lastPayloadEndsAt (int offsetFromEnd)
{
    size_t end = 0;
    const auto bytes = PackBuilder().text ("meta", goodMeta).floats ("er/a/kS", { 1.0f, 2.0f })
                                    .text ("last", "12345").build (&end);
    return truncatedTo (bytes, (size_t) ((long) end + offsetFromEnd));
}

// One row of the reader table. The expected error also settles the other expectations: an empty
// string means ok is true and meta is filled, anything else means the opposite.
struct ReaderCase
{
    const char* what;
    // Runs inside the loop, after the row's SCOPED_TRACE is set, so a failure while building is
    // reported under the row's name as well.
    std::function<std::vector<uint8_t>()> make;
    std::string error;
    // May be filled even when an error is expected, because entries read before the damage must
    // stay reachable.
    std::vector<std::string> findable;
    std::vector<std::string> absent;
};

// Asks JUCE for its own message about the text, so the expected error follows the parser's wording
// instead of a copy that could go stale.
std::string parserMessage (const std::string& text)
{
    juce::var v;
    return juce::JSON::parse (juce::String (text), v).getErrorMessage().toStdString();
}
} // namespace

TEST (DataPack, ReaderCaseTable)
{
    // "truncated" belongs to a count that outlasts the entries: 3 claimed, 2 present, both still
    // found. "truncated data" belongs to an entry whose own name or payload passes the end. The
    // long name's row keeps the 4-byte length field and 5 of its 11 characters; the 32-bit row has
    // an empty payload, so its count alone carries it past the end.
    const std::vector<ReaderCase> cases {
        { "well formed", [] { return PackBuilder().text ("meta", goodMeta).floats ("er/a/kS", { 1.0f }).build(); },
          "", { "meta", "er/a/kS" }, { "er/b/kS" } },
        { "bad magic", [] { return PackBuilder().magic ("VSDX").text ("meta", goodMeta).build(); },
          "bad header", {}, { "meta" } },
        { "version 2", [] { return PackBuilder().version (2).text ("meta", goodMeta).build(); },
          "bad header", {}, { "meta" } },
        { "shorter than a header", [] { return truncatedTo (PackBuilder().build(), 12); },
          "bad header", {}, {} },
        { "empty resource", [] { return std::vector<uint8_t> {}; }, "bad header", {}, {} },
        { "count too high", [] { return PackBuilder().claimedCount (3).text ("meta", goodMeta).floats ("x", { 1.0f }).build(); },
          "truncated", { "meta", "x" }, {} },
        { "payload one byte past the end", [] { return lastPayloadEndsAt (-1); },
          "truncated data", { "meta", "er/a/kS" }, { "last" } },
        { "payload exactly at the end", [] { return lastPayloadEndsAt (0); },
          "", { "meta", "er/a/kS", "last" }, {} },
        { "name reaching past the end", [] { return truncatedTo (PackBuilder().text ("meta", goodMeta).text ("a-long-name", "x").build(), metaOnlySize() + 4 + 5); },
          "truncated data", { "meta" }, { "a-long-name" } },
        { "count that overflows 32 bits", [] { return PackBuilder().text ("meta", goodMeta).raw ("huge", 1, 0xffffffffu, {}).build(); },
          "truncated data", { "meta" }, { "huge" } },
        { "empty name and payload", [] { return PackBuilder().text ("meta", goodMeta).raw ("", 0, 0, {}).build(); },
          "", { "meta", "" }, {} },
        { "no meta", [] { return PackBuilder().floats ("er/a/kS", { 1.0f }).build(); },
          "no meta", { "er/a/kS" }, { "meta" } },
        { "meta of type 0", [] { return PackBuilder().floats ("meta", { 1.0f, 2.0f }).build(); },
          "no meta", { "meta" }, {} },
        { "bad json", [] { return PackBuilder().doubles ("er/a/tS_t", { 1.0, 2.0 }).text ("meta", badJson).build(); },
          "meta: " + parserMessage (badJson), { "er/a/tS_t", "meta" }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto pack = parse (c.make());
        EXPECT_EQ (pack.error.toStdString(), c.error);
        EXPECT_EQ (pack.ok, c.error.empty());
        // Readable entries do not make up for an error: meta stays void in every failing row,
        // including those where find still succeeds.
        EXPECT_EQ (pack.meta.isVoid(), ! c.error.empty());
        for (const auto& name : c.findable)
            EXPECT_NE (pack.find (name), nullptr) << name;
        for (const auto& name : c.absent)
            EXPECT_EQ (pack.find (name), nullptr) << name;
        // A refused header must leave no entries at all, unlike truncation, which keeps the ones
        // already read.
        if (c.error == "bad header")
        {
            EXPECT_TRUE (pack.entries.empty());
        }
    }
}

TEST (DataPack, CraftedLengthFieldsNeverLeaveThePack)
{
    // Patch the name length of the second entry to values whose 32-bit sums would wrap.
    const auto good = PackBuilder().text ("meta", goodMeta).text ("abc", "x").build();
    const auto secondEntry = metaOnlySize();
    // With 32-bit sums, 0xfffffffc plus the 4 bytes of the length field gives 0, which would pass
    // a naive bounds check. The reader has to see the true, far larger end and stop there.
    for (uint32_t length : { 0xffffffffu, 0xfffffff0u, 0x80000000u, 0xfffffffcu })
    {
        auto bytes = good;
        // Guards the 4-byte write below: if the entry layout changed, the test stops here rather
        // than writing outside the vector.
        ASSERT_LT (secondEntry + 4, bytes.size());
        std::memcpy (bytes.data() + secondEntry, &length, 4);
        const auto pack = parse (bytes);
        EXPECT_EQ (pack.error, "truncated data") << length;
        EXPECT_NE (pack.find ("meta"), nullptr);
    }
}

TEST (DataPack, EntriesPointIntoAlignedPayloads)
{
    const std::vector<double> taps { 0.5, -1.25, 3.0 };
    const std::vector<float> gains { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f };
    // The odd payload is 3 elements of 4 bytes. Its 12 bytes are no multiple of 8, so the payload
    // sizes alone do not keep the later entries aligned, and a wrong element size for type 2 would
    // misplace both of them.
    const auto bytes = PackBuilder().text ("meta", goodMeta).raw ("odd", 2, 3, std::vector<uint8_t> (12, 7))
                                    .doubles ("er/s/tS_t", taps).floats ("er/s/tS_a", gains).build();
    const auto pack = parse (bytes);
    ASSERT_TRUE (pack.ok);
    EXPECT_EQ (pack.entries.size(), 4u);

    // Type code 2 is read with 4-byte elements: the entries after it are where they should be.
    const auto* odd = pack.find ("odd");
    ASSERT_NE (odd, nullptr);
    EXPECT_EQ (odd->type, 2);
    EXPECT_EQ (odd->count, 3u);

    const auto* t = pack.find ("er/s/tS_t");
    const auto* a = pack.find ("er/s/tS_a");
    ASSERT_NE (t, nullptr);
    ASSERT_NE (a, nullptr);
    // Reading doubles through a cast pointer needs this alignment. The float payload is held to 8
    // bytes too, although float elements would need less.
    EXPECT_EQ (reinterpret_cast<uintptr_t> (t->data) % 8, 0u);
    EXPECT_EQ (reinterpret_cast<uintptr_t> (a->data) % 8, 0u);
    // The counts must match before the loops run, since the loops index the raw payload by the
    // expected sizes.
    ASSERT_EQ (t->count, taps.size());
    ASSERT_EQ (a->count, gains.size());
    for (size_t i = 0; i < taps.size(); ++i)
        EXPECT_EQ (reinterpret_cast<const double*> (t->data)[i], taps[i]);
    for (size_t i = 0; i < gains.size(); ++i)
        EXPECT_EQ (reinterpret_cast<const float*> (a->data)[i], gains[i]);
}

TEST (DataPack, MetaNestedBeyondTheParserStackIsRefused)
{
    // JUCE's parser recurses per level; a crafted meta must not be able to exhaust the stack.
    const auto deep = std::string (200000, '[');
    const auto refused = parse (PackBuilder().text ("meta", deep).floats ("x", { 1.0f }).build());
    EXPECT_EQ (refused.error, "meta: nested deeper than 256 levels");
    EXPECT_TRUE (refused.meta.isVoid());
    // This entry stands behind the refused meta, so finding it shows that the walk over the
    // entries went on to the end.
    EXPECT_NE (refused.find ("x"), nullptr);

    // Deep but within the limit parses; brackets inside strings do not count.
    const auto nested = std::string (200, '[') + std::string (200, ']');
    // The real depth here is 1, while each string holds 300 brackets, more than the limit of 256.
    // The escaped quote and the single-quoted value check that the depth count follows both ways a
    // string can continue or end.
    const auto withStrings = "{\"a\": \"" + std::string (300, '[') + "\\\"\", \"b\": '" + std::string (300, '{') + "'}";
    for (const auto& text : { nested, withStrings })
    {
        // The first text has an array at its root, so a pack can be ok without its meta being an
        // object.
        const auto pack = parse (PackBuilder().text ("meta", text).build());
        EXPECT_TRUE (pack.ok) << pack.error;
    }
}

TEST (DataPack, FirstEntryOfANameWins)
{
    const auto pack = parse (PackBuilder().text ("meta", goodMeta).floats ("x", { 1.0f }).floats ("x", { 2.0f, 3.0f }).build());
    ASSERT_TRUE (pack.ok);
    const auto* x = pack.find ("x");
    ASSERT_NE (x, nullptr);
    // One element identifies the first "x"; the second entry has two.
    EXPECT_EQ (x->count, 1u);
    // The built vector was a temporary and is gone by now, so this read relies on the pack holding
    // storage of its own.
    EXPECT_EQ (reinterpret_cast<const float*> (x->data)[0], 1.0f);
}

TEST (DataPack, SurvivesBeingMoved)
{
    auto pack = parse (PackBuilder().text ("meta", goodMeta).doubles ("d", { 4.5 }).build());
    // Entries carry raw data pointers. A move must therefore keep the bytes where they are or
    // renew the pointers, otherwise the reads below would go astray.
    const DataPack moved (std::move (pack));
    const auto* d = moved.find ("d");
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (reinterpret_cast<const double*> (d->data)[0], 4.5);
    EXPECT_EQ (vessarin::dsp::metaNumber (moved.meta["version"]), 1.0);
}

TEST (DataPack, MetaReaders)
{
    juce::var meta;
    ASSERT_TRUE (juce::JSON::parse (R"({"i": 2, "big": 5000000000, "d": 2.5, "t": true, "f": false,
                                        "s": "x", "o": {"k": 1}, "a": [1]})", meta).wasOk());
    using vessarin::dsp::metaNumber;
    struct NumberCase { const char* key; double expected; };
    // The fallback of -7 matches none of the stored values, so it shows exactly when it was used:
    // for text, objects, arrays and absent keys. Booleans count as 1 and 0, and 5000000000 must
    // survive although it does not fit 32 bits.
    for (const auto& c : { NumberCase { "i", 2.0 }, NumberCase { "big", 5.0e9 }, NumberCase { "d", 2.5 },
                           NumberCase { "t", 1.0 }, NumberCase { "f", 0.0 }, NumberCase { "s", -7.0 },
                           NumberCase { "o", -7.0 }, NumberCase { "a", -7.0 }, NumberCase { "missing", -7.0 } })
        EXPECT_EQ (metaNumber (meta[c.key], -7.0), c.expected) << c.key;
    EXPECT_EQ (metaNumber (meta["missing"]), 0.0);
    EXPECT_EQ (metaNumber (meta["s"]["deeper"]["still"]), 0.0); // chained lookups never fail

    EXPECT_EQ (vessarin::dsp::metaText (meta["i"]), "2");
    EXPECT_EQ (vessarin::dsp::metaText (meta["d"]), "2.5");
    EXPECT_EQ (vessarin::dsp::metaText (meta["s"]), "x");
    EXPECT_EQ (vessarin::dsp::metaText (meta["missing"]), "");

    EXPECT_TRUE (vessarin::dsp::metaBool (meta["t"]));
    EXPECT_FALSE (vessarin::dsp::metaBool (meta["f"]));
    // A nonzero number counts as true, while an absent key reads as false.
    EXPECT_TRUE (vessarin::dsp::metaBool (meta["i"]));
    EXPECT_FALSE (vessarin::dsp::metaBool (meta["missing"]));
}

TEST (DataPack, ReadNumberArray)
{
    juce::var meta;
    ASSERT_TRUE (juce::JSON::parse (R"({"a": [1, true, "x", 2.5], "o": {"k": 1}, "n": 3, "e": []})", meta).wasOk());
    // An element that is no number becomes 0 and keeps its place, so later elements do not shift:
    // "x" yields 0.0 and 2.5 stays fourth.
    EXPECT_EQ (vessarin::dsp::readNumberArray (meta["a"]), (std::vector<double> { 1.0, 1.0, 0.0, 2.5 }));
    EXPECT_TRUE (vessarin::dsp::readNumberArray (meta["o"]).empty());
    // A lone number is not treated as an array of one element.
    EXPECT_TRUE (vessarin::dsp::readNumberArray (meta["n"]).empty());
    EXPECT_TRUE (vessarin::dsp::readNumberArray (meta["e"]).empty());
    EXPECT_TRUE (vessarin::dsp::readNumberArray (meta["missing"]).empty());
}
