/*
 * Checks the embedded pack from three sides: its byte layout, the order of its entries, and
 * whether the generator can make it again. The layout tests read what PackFile parsed from the
 * embedded bytes, so a parse error shows up first in the header test. The later tests compare
 * those bytes with the file on disk, with a committed checksum, and with fresh runs of buildPack.
 * The last test changes the process-wide C and C++ locales and has to put both back before it
 * ends.
 */
#include "PackFixture.h"

#include "Generator.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <sstream>

using packtest::embedded;

namespace
{
// A path that cannot be opened gives an empty vector, so the comparison with the pack fails
// instead of crashing.
std::vector<uint8_t> readFile (const char* path)
{
    std::ifstream in (path, std::ios::binary);
    return std::vector<uint8_t> ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
}

// A numeric facet with a decimal comma and digit grouping, as a German or French desktop has.
struct CommaNumbers : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The grouping string holds byte values, not digits: "\3" means groups of three, so 1234.5
    // prints as 1.234,5.
    std::string do_grouping() const override { return "\3"; }
};

/** Makes a de_DE locale in a temporary folder when the system has none, so the C library's
    LC_NUMERIC really changes; returns false when that is impossible on this machine. */
bool switchToGermanNumbers()
{
    if (std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr)
        return true;
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qm_pack_locales");
    dir.createDirectory();
    const auto cmd = "localedef -i de_DE -f UTF-8 '" + dir.getChildFile ("de_DE.UTF-8").getFullPathName() + "' >/dev/null 2>&1";
    // A locale folder left by an earlier run is reused; localedef runs only when the folder is
    // absent.
    if (! dir.getChildFile ("de_DE.UTF-8").exists() && std::system (cmd.toRawUTF8()) != 0)
        return false;
    // The C library looks in LOCPATH for compiled locales, so it must be set before setlocale is
    // tried again.
    setenv ("LOCPATH", dir.getFullPathName().toRawUTF8(), 1);
    return std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr;
}
} // namespace

TEST (PackContainer, HeaderCountAndAlignment)
{
    const auto& pack = embedded();
    ASSERT_EQ (pack.error, "");
    ASSERT_GE (pack.bytes.size(), 16u);
    EXPECT_EQ (std::string ((const char*) pack.bytes.data(), 4), "VSDT");
    EXPECT_EQ (pack.declaredCount, 3013u);
    ASSERT_EQ (pack.entries.size(), 3013u);
    for (const auto& e : pack.entries)
        ASSERT_EQ (e.payloadOffset % 8, 0u) << e.name;
    // Rounding up to a multiple of 8 turns 13 into 16 and leaves 16 alone. With the next check,
    // this means the last payload ends on such a multiple with no padding after it.
    EXPECT_EQ ((pack.entries.back().payloadEnd + 7) / 8 * 8, pack.bytes.size());
    EXPECT_EQ (pack.entries.back().payloadEnd, pack.bytes.size()) << "the last payload ends at the file's end";
    // Padding is zero bytes throughout.
    for (size_t i = 0; i + 1 < pack.entries.size(); ++i)
        for (uint64_t p = pack.entries[i].payloadEnd; p < (pack.entries[i].payloadEnd + 7) / 8 * 8; ++p)
            ASSERT_EQ (pack.bytes[p], 0) << pack.entries[i].name;
}

TEST (PackContainer, EntryOrderAndTypes)
{
    const auto& pack = embedded();
    ASSERT_EQ (pack.entries.size(), 3013u);
    EXPECT_EQ (pack.entries[0].name, "meta");
    EXPECT_EQ (pack.entries[0].type, 3);

    std::vector<std::string> setOrder;
    // Entry 0 is the meta text, so the sets start at 1.
    size_t i = 1;
    while (i < pack.entries.size())
    {
        const auto& first = pack.entries[i].name;
        ASSERT_EQ (first.rfind ("er/", 0), 0u) << first;
        // Cuts "er/" (3 characters) from the front and "/tS_t" (5) from the back: "er/abc/tS_t"
        // has 11 characters, and substr (3, 3) leaves "abc".
        const auto set = first.substr (3, first.size() - 3 - 5);
        setOrder.push_back (set);
        const std::vector<std::pair<std::string, int>> fields { { "tS_t", 1 }, { "tS_a", 0 }, { "tX_t", 1 },
                                                                { "tX_a", 0 }, { "kS", 0 }, { "kX", 0 } };
        for (const auto& [field, type] : fields)
        {
            ASSERT_LT (i, pack.entries.size());
            EXPECT_EQ (pack.entries[i].name, "er/" + set + "/" + field);
            EXPECT_EQ (pack.entries[i].type, type) << pack.entries[i].name;
            ++i;
        }
        // The index now stands just past the six fields, so i - 6 is tS_t and i - 5 is tS_a; each
        // time needs its amplitude.
        EXPECT_EQ (pack.entries[i - 6].count, pack.entries[i - 5].count) << set;
        EXPECT_EQ (pack.entries[i - 4].count, pack.entries[i - 3].count) << set;
        EXPECT_EQ (pack.entries[i - 2].count, 26u) << set;
        EXPECT_EQ (pack.entries[i - 1].count, 26u) << set;
        // The segment pair is optional. 448 sets of six fields plus the meta entry make 2689, and
        // the other 324 of the 3013 entries are 162 such pairs.
        if (i < pack.entries.size() && pack.entries[i].name == "er/" + set + "/segS")
        {
            EXPECT_EQ (pack.entries[i + 1].name, "er/" + set + "/segX");
            EXPECT_EQ (pack.entries[i].count, 78u);
            EXPECT_EQ (pack.entries[i + 1].count, 78u);
            i += 2;
        }
    }
    EXPECT_EQ (setOrder.size(), 448u);
    EXPECT_TRUE (std::is_sorted (setOrder.begin(), setOrder.end())) << "sets in byte order";
    // Looking at neighbours is enough because the order check above puts equal names side by side.
    EXPECT_EQ (std::adjacent_find (setOrder.begin(), setOrder.end()), setOrder.end()) << "no set twice";
}

TEST (PackContainer, MetaParsesAsJson)
{
    const auto& pack = embedded();
    ASSERT_TRUE (pack.meta.isObject());
    EXPECT_TRUE (packtest::at (pack.meta, { "written_by" }).toString().contains ("vessarin_pack_gen"));
}

TEST (PackContainer, MatchesFileOnDiskAndCommittedChecksum)
{
    const auto& pack = embedded();
    EXPECT_EQ (readFile (VESSARIN_PACK_FILE), pack.bytes) << "the embedded pack is the generated file";

    std::ifstream in (VESSARIN_PACK_CHECKSUM_FILE);
    std::string committed;
    in >> committed;
    // Sixteen hex digits and the terminating zero; the format pads with leading zeros, so the text
    // length never varies.
    char actual[17];
    std::snprintf (actual, sizeof (actual), "%016llx",
                   (unsigned long long) packtest::fnv1a64 (pack.bytes.data(), pack.bytes.size()));
    EXPECT_EQ (committed, actual) << "regenerate the checksum file when the generator changes on purpose";
}

TEST (PackContainer, RerunGivesSameBytesForAnyThreadCountAndLocale)
{
    const auto& pack = embedded();
    EXPECT_EQ (vessarin::pack::buildPack (1), pack.bytes);

    // The locale owns the facet and deletes it. A locale built from a custom facet has no name, so
    // making it global leaves the C locale as it was, and that one is switched separately below.
    const auto previousGlobal = std::locale::global (std::locale (std::locale::classic(), new CommaNumbers));
    // Copied into a string because a later setlocale call may overwrite the returned buffer.
    const std::string previousC = std::setlocale (LC_ALL, nullptr);
    const bool german = switchToGermanNumbers();
    if (german)
    {
        char text[32];
        std::snprintf (text, sizeof (text), "%.1f", 2.5);
        EXPECT_STREQ (text, "2,5") << "the C locale really uses a decimal comma here";
    }
    // A stream takes the global locale when it is constructed, so this one must be made after the
    // switch.
    std::ostringstream check;
    check << 1234.5;
    EXPECT_EQ (check.str(), "1.234,5");

    const auto underLocale = vessarin::pack::buildPack (16);
    // Both locales are restored before the bytes are compared. The checks since the switch are
    // EXPECTs, so a failure there still reaches this point.
    std::setlocale (LC_ALL, previousC.c_str());
    std::locale::global (previousGlobal);
    EXPECT_EQ (underLocale, pack.bytes);
    if (! german)
        std::printf ("note: no de_DE locale could be made; checked with the C++ facet only\n");
}
