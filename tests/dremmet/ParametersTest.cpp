// The noise reducer's parameters: the layout with ids, names, ranges, labels and default texts,
// and what typed text and host text do.
#include "effects/dremmet/DremmetAudioProcessor.h"
#include "effects/dremmet/Parameters.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/ProcessorChecks.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{
using P = DremmetAudioProcessor;

// Builds the expected rows in parameter index order, has the processor's parameters compared with
// them, then compares each index's id with the row at that index. A parameter that is added, moved
// or renamed has to be changed here as well.
TEST (DremmetParameters, LayoutIdsNamesRangesLabelsAndDefaults)
{
    // Each row holds id, name, minimum, maximum, default, label and the text shown for the
    // default. The eleven rows here take indices 0 to 10, ahead of the bands.
    std::vector<qmtest::RangeRow> rows {
        { "threshold", "Threshold", -60.0f, 60.0f, 0.0f, "dB", "0.0 dB" },
        { "reduction", "Reduction", 0.0f, 50.0f, 0.0f, "dB", "0.0 dB" },
        { "attack", "Attack", 0.01f, 1000.0f, 0.01f, "ms", "0.01 ms" },
        { "release", "Release", 0.01f, 5000.0f, 39.97f, "ms", "39.97 ms" },
        { "transients", "Transients", 0.0f, 30.0f, 0.1f, "dB", "0.1 dB" },
        { "knee", "Knee", 0.0f, 100.0f, 25.0f, "%", "25.0 %" },
        { "optimize", "Optimize", 0.0f, 2.0f, 1.0f, "", "Norm" },
        { "learn", "Learn", 0.0f, 1.0f, 0.0f, "", "Off" },
        { "extract", "Extract", 0.0f, 1.0f, 0.0f, "", "Off" },
        { "adaptive", "Adaptive", 0.0f, 1.0f, 0.0f, "", "Off" },
        { "monitor", "Monitor", 0.0f, 1.0f, 0.0f, "", "Audio" },
    };
    // Band ids and names outlive the rows that point at them.
    std::deque<std::string> texts;
    // Stores a copy of the string and returns a pointer into it. A deque doesn't move its elements
    // when it grows at the end, so earlier pointers stay valid; a vector could move short strings
    // and leave the rows dangling.
    const auto keep = [&texts] (const juce::String& s) { return texts.emplace_back (s.toStdString()).c_str(); };
    const char* types[] = { "Low Shelf", "Bell", "Bell", "Bell", "High Shelf" };
    const char* freqs[] = { "60 Hz", "181 Hz", "577 Hz", "1702 Hz", "5806 Hz" };
    // Appends five rows for each band in the order on, type, freq, gain, q. Band 1 takes indices
    // 11 to 15 and band 5 takes 31 to 35; another push order would break the id check at the end.
    for (int b = 1; b <= 5; ++b)
    {
        const auto name = "Band " + juce::String (b) + " ";
        rows.push_back ({ keep (dremmet::bandParamId (b, "on")), keep (name + "On"), 0.0f, 1.0f, 0.0f, "", "Off" });
        // The numeric default comes from the code's table, but its text is spelled out here, so a
        // changed default type shows up as a text mismatch.
        rows.push_back ({ keep (dremmet::bandParamId (b, "type")), keep (name + "Type"), 0.0f, 3.0f,
                          (float) dremmet::bandDefaultTypes[(size_t) b - 1], "", types[b - 1] });
        rows.push_back ({ keep (dremmet::bandParamId (b, "freq")), keep (name + "Freq"), 30.0f, 22016.0f,
                          dremmet::bandDefaultFrequencies[(size_t) b - 1], "Hz", freqs[b - 1] });
        rows.push_back ({ keep (dremmet::bandParamId (b, "gain")), keep (name + "Gain"), -30.0f, 30.0f, 0.0f, "dB", "0.0 dB" });
        rows.push_back ({ keep (dremmet::bandParamId (b, "q")), keep (name + "Q"), 0.26f, 6.5f, 1.0f, "", "1.00" });
    }
    // Power comes after the bands, at index 36.
    rows.push_back ({ "power", "Power", 0.0f, 1.0f, 1.0f, "", "On" });

    P p (qmfx::ChannelLayout::mono);
    qmtest::expectParameterRanges (p, rows);
    // Eleven global parameters, four bands of five and four more fields give 11 + 20 + 4 = 35, a
    // fixed point that doesn't depend on the rows built above.
    EXPECT_EQ (dremmet::paramIdForIndex (35), "band5_q");
    for (int i = 0; i < dremmet::numParameters; ++i)
        EXPECT_EQ (dremmet::paramIdForIndex (i), juce::String (rows[(size_t) i].id)) << i;
}

// Checks that the table's written-out band rows match the ids and titles generated from band
// number and field, so code that computes an index or an id reaches the same parameter.
TEST (DremmetParameters, TheTablesBandRowsFollowTheBandPattern)
{
    for (int b = 1; b <= dremmet::numBands; ++b)
        for (int f = 0; f < dremmet::numBandFields; ++f)
        {
            // The band counts from 1 and the field from 0.
            const auto& row = dremmet::parameterTable[(size_t) dremmet::bandIndex (b, f)];
            EXPECT_EQ (juce::String (row.id), dremmet::bandParamId (b, dremmet::bandFieldIds[(size_t) f])) << b << " " << f;
            EXPECT_EQ (juce::String (row.name), "Band " + juce::String (b) + " " + dremmet::bandFieldTitles[(size_t) f]) << b << " " << f;
        }
    EXPECT_EQ (dremmet::allParameterIds().size(), dremmet::numParameters);
}

TEST (DremmetParameters, TypedTextsLandAsShown)
{
    P p (qmfx::ChannelLayout::stereo);
    // Each row is a parameter, the typed text and the text shown afterwards. Values are limited to
    // the range: "2 s" is 2000 ms and ends at 1000.00 ms. Reduction ignores the sign and lands on
    // a step, so 7.3 and -7.3 both show 7.5 dB, and a threshold of -0.04 shows 0.0 dB without a
    // minus. The literal with the hex bytes is split in two because a hex escape would otherwise
    // swallow the digits 12 that follow it.
    qmtest::expectTypedTextsShown (p,
                                   {
                                       { "attack", "2 s", "1000.00 ms" },       { "release", "250", "250.00 ms" },
                                       { "release", "0.5 sec", "500.00 ms" },   { "band2_freq", "1.5k", "1500 Hz" },
                                       { "band2_freq", "1.5 kHz", "1500 Hz" },  { "band3_freq", "25", "30 Hz" },
                                       { "band3_freq", "30000", "22016 Hz" },   { "knee", "hard", "100.0 %" },
                                       { "knee", "soft", "0.0 %" },             { "knee", "-5", "0.0 %" },
                                       { "reduction", "full", "50.0 dB" },      { "reduction", "7.3", "7.5 dB" },
                                       { "reduction", "-7.3", "7.5 dB" },       { "transients", "0", "Off" },
                                       { "transients", "0.1", "0.1 dB" },       { "threshold", "-0.04", "0.0 dB" },
                                       { "threshold", "\xe2\x88\x92" "12.34", "-12.3 dB" },
                                       { "monitor", "delta", "Difference" },    { "monitor", "abc", "Difference" },
                                       { "monitor", "clean", "Audio" },         { "band1_type", "peak", "Bell" },
                                       { "band1_type", "HS", "High Shelf" },    { "band1_type", "shelf", "High Shelf" },
                                       { "band1_type", "Low Shelf", "Low Shelf" }, { "band2_type", "hi-shelf", "High Shelf" },
                                       { "optimize", "time", "Punch" },         { "optimize", "freq", "Smooth" },
                                       { "optimize", "med", "Norm" },           { "band4_q", "0.1", "0.26" },
                                       { "band4_gain", "-45", "-30.0 dB" },     { "learn", "yes.", "On" },
                                       { "learn", "maybe", "On" },              { "learn", "bypass", "Off" },
                                   },
                                   { "threshold", "attack", "knee", "band1_freq", "band1_q", "optimize", "power" });
}
} // namespace
