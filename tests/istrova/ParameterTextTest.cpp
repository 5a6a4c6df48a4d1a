// The console compressor's parameters: the input taper (rows, ends, tenths, round trips and a
// digest), value texts and the typed-text readers.
#include "effects/istrova/Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
using namespace istrova;

// The table has 841 entries, 42 steps between one measured row and the next, so row r sits at
// index 42 * r and at knob position 0.05 * r. Row 7, -6 dB, is entry 294, and 294 / 840 is 0.35.
TEST (IstrovaTaper, RowsEndsAndTenths)
{
    const auto& t = inputTaper();
    for (int r = 0; r <= 20; ++r)
    {
        EXPECT_FLOAT_EQ (t[(size_t) (42 * r)], inputTaperRows[(size_t) r]) << r;
        // Each row ends its run of equal values, so a value search lands on the row.
        if (r < 20)
        {
            EXPECT_GT (t[(size_t) (42 * r + 1)], t[(size_t) (42 * r)]) << r;
        }
        // The search takes the last entry at or below a value: 18 dB sits on the last but one.
        EXPECT_NEAR (inputToNormalised (inputTaperRows[(size_t) r]), r < 20 ? 0.05f * (float) r : 839.0f / 840.0f, 1e-6f) << r;
        EXPECT_NEAR (inputFromNormalised (0.05f * (float) r), inputTaperRows[(size_t) r], 1e-5f) << r;
    }
    // The ends are pinned value by value because the steps are uneven: the table goes from -24.0
    // straight to -23.8, and both 17.9 and 18.0 appear twice at the top.
    const float first[] = { -24.0f, -23.8f, -23.7f, -23.6f, -23.4f };
    const float last[] = { 17.8f, 17.9f, 17.9f, 18.0f, 18.0f };
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ (t[i], first[i]);
        EXPECT_FLOAT_EQ (t[836 + i], last[i]);
    }
    for (size_t i = 0; i < t.size(); ++i)
    {
        // A tenth has no exact binary form, so the value is scaled by ten and compared with the
        // nearest whole number.
        EXPECT_NEAR (t[i] * 10.0f, std::round (t[i] * 10.0f), 1e-3f) << i;
        if (i > 0)
        {
            // Equal neighbours are allowed, but a falling pair would break the search by value.
            EXPECT_GE (t[i], t[i - 1]) << i;
        }
    }
    // Every tenth from -24 to 18 round-trips through the knob position.
    for (int tenth = -240; tenth <= 180; ++tenth)
    {
        const auto v = (float) tenth / 10.0f;
        // Some tenths are not in the table: -23.9 lies between entries 0 and 1, so both
        // conversions have to work between entries for it to come back.
        EXPECT_NEAR (inputFromNormalised (inputToNormalised (v)), v, 1e-4f) << v;
    }
    EXPECT_FLOAT_EQ (inputToNormalised (-6.0f), 0.35f);
    EXPECT_FLOAT_EQ (inputToNormalised (0.0f), 0.5f);
    // Positions outside 0 to 1 stop at the ends of the range.
    EXPECT_FLOAT_EQ (inputFromNormalised (-1.0f), -24.0f);
    EXPECT_FLOAT_EQ (inputFromNormalised (2.0f), 18.0f);
    EXPECT_FLOAT_EQ (snapInput (3.04f), 3.0f);
    EXPECT_FLOAT_EQ (snapInput (40.0f), 18.0f);
}

TEST (IstrovaTaper, DigestPinsTheTable)
{
    // Host automation stores knob positions: the table must never move.
    std::uint64_t h = 1469598103934665603ull;
    for (const auto v : inputTaper())
    {
        // Hashing whole tenths keeps float rounding out of the digest. -24.0 becomes -240 and goes
        // in low byte first, as 0x10 and then seven 0xff bytes.
        auto q = (std::int64_t) std::llround (v * 10.0f);
        for (int b = 0; b < 8; ++b, q >>= 8)
            h = (h ^ (std::uint64_t) (q & 0xff)) * 1099511628211ull;
    }
    EXPECT_EQ (h, 0xf65e088da3e71f81ull) << std::hex << h;
}

TEST (IstrovaParameterText, ValueTexts)
{
    EXPECT_EQ (decibelText (3.5f), "+3.5 dB");
    EXPECT_EQ (decibelText (-6.0f), "-6.0 dB");
    // The sign is chosen after rounding, so neither side of zero shows as "+0.0" or "-0.0".
    EXPECT_EQ (decibelText (0.04f), "0.0 dB");
    EXPECT_EQ (decibelText (-0.04f), "0.0 dB");
    EXPECT_EQ (limitLevelText (12.0f), "+12.0 dBu");
    EXPECT_EQ (limitLevelText (9.3f), "+9.5 dBu");
    // An index past the end shows the last ratio and one below zero the first release, while the
    // attack and the meter fall back to their defaults, Fast and GR.
    EXPECT_EQ (ratioText (9), "6:1");
    EXPECT_EQ (compReleaseText (2), "1.5 s");
    EXPECT_EQ (limitReleaseText (-1), "100 ms");
    EXPECT_EQ (analogText (3), "100 %");
    EXPECT_EQ (limitAttackText (1), "Slow");
    EXPECT_EQ (limitAttackText (5), "Fast");
    EXPECT_EQ (meterText (0), "Input");
    EXPECT_EQ (meterText (2), "Output");
    EXPECT_EQ (meterText (7), "GR");
}

struct TypedCase
{
    const char* text;
    float expected;
};

TEST (IstrovaParameterText, TypedNumbers)
{
    // "-14 dbfs" reads as 10 dBu, 24 higher; with the same offset -3 would be 21 and stops at the
    // top, 12. Text without a number gives the default.
    const TypedCase limit[] = { { "-3", 12.0f }, { "-14 dbfs", 10.0f }, { "9.3", 9.5f }, { "2", 4.0f }, { "abc", 12.0f } };
    for (const auto& c : limit)
        EXPECT_FLOAT_EQ (limitLevelFromText (c.text), c.expected) << c.text;
    // The minus sign here is the Unicode one in UTF-8. The literal is split because a hex escape
    // would otherwise take the digits 12 as part of itself.
    const TypedCase input[] = { { "-6", -6.0f }, { "3.04 dB", 3.0f }, { "\xe2\x88\x92" "12", -12.0f }, { "99", 18.0f }, { "x", -6.0f } };
    for (const auto& c : input)
        EXPECT_FLOAT_EQ (inputFromText (juce::String::fromUTF8 (c.text)), c.expected) << c.text;
    EXPECT_FLOAT_EQ (outputFromText ("-40"), -18.0f);
    EXPECT_FLOAT_EQ (outputFromText ("none"), 0.0f);
}

// The readers share one signature, text and fallback index, so a single table can drive them all.
struct IndexCase
{
    int (*read) (const juce::String&, int);
    const char* text;
    int expected;
};

TEST (IstrovaParameterText, TypedChoices)
{
    // Numbers go to the nearest choice by ratio, not by difference: 5 is 1.25 times 4 but only 1.2
    // times below 6, so it picks 6:1.
    const IndexCase cases[] = {
        { ratioFromText, "3.4", 2 },         { ratioFromText, "5", 4 },           { ratioFromText, "4:1", 3 },
        { ratioFromText, "0", 7 },           { ratioFromText, "soft", 7 },        { ratioFromText, "1.75", 1 },
        { compReleaseFromText, "1000", 1 },  { compReleaseFromText, "2", 2 },     { compReleaseFromText, "auto", 3 },
        { compReleaseFromText, "400ms", 0 }, { compReleaseFromText, "?", 7 },     { limitReleaseFromText, "150 ms", 1 },
        { limitReleaseFromText, "0.5 s", 2 }, { limitReleaseFromText, "Auto", 3 }, { limitAttackFromText, "slow", 1 },
        { limitAttackFromText, "0", 0 },     { limitAttackFromText, "medium", 7 }, { analogFromText, "30", 1 },
        { analogFromText, "60", 2 },         { analogFromText, "off", 0 },        { analogFromText, "max", 3 },
        { analogFromText, "12.5", 0 },       { analogFromText, "80", 3 },         { meterFromText, "gain reduction", 1 },
        { meterFromText, "out", 2 },         { meterFromText, "in", 0 },          { meterFromText, "2", 2 },
        { deEsserFromText, "De-Ess", 1 },    { deEsserFromText, "off", 0 },       { deEsserFromText, "maybe", 7 },
        { switchFromText, "on", 1 },         { switchFromText, "bypass", 0 },     { switchFromText, "perhaps", 7 },
    };
    // The fallback 7 is beyond the last index of every list, so a 7 can only mean that the text
    // was not understood.
    for (const auto& c : cases)
        EXPECT_EQ (c.read (c.text, 7), c.expected) << c.text;
    double seconds = 0.0;
    // A bare 20 is taken as milliseconds, while the bare 2 in the release cases above is taken as
    // seconds.
    EXPECT_TRUE (parseSeconds ("20", seconds));
    EXPECT_DOUBLE_EQ (seconds, 0.02);
    const double table[] = { 1.0, 4.0 };
    EXPECT_EQ (nearestInLog (2.0, table, 2), 0); // a tie goes to the lower index
}

} // namespace
