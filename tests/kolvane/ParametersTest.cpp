// The dynamic equalizer's parameters: ids and order, names, ranges, defaults, labels, value texts
// and what typed text gives.
#include "effects/kolvane/Parameters.h"
#include "tests/support/BareProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace kolvane;

// Builds the real parameter layout on a bare host, with channelMode 2 for stereo and 1 for mono.
// The state refers to the host, so the host is declared first and outlives it.
struct Tree
{
    explicit Tree (int channelMode)
    {
        state = std::make_unique<juce::AudioProcessorValueTreeState> (host, nullptr, "PARAMETERS", createParameterLayout (channelMode));
    }
    // The pointer from getParameter is dereferenced unchecked, and it is null for an unknown id,
    // so pass only ids that exist in the chosen layout.
    juce::RangedAudioParameter& operator[] (const juce::String& id) { return *state->getParameter (id); }

    qmtest::BareProcessor host { "parameters" };
    std::unique_ptr<juce::AudioProcessorValueTreeState> state;
};

// Both builds are checked against the same index functions, so the mono parameters must be a
// leading run of the stereo ones. Inserting a parameter in the middle would shift the later
// indices and fail here.
TEST (KolvaneParameters, IdsFollowTheFixedIndexOrderInBothBuilds)
{
    for (const int mode : { 2, 1 })
    {
        Tree t (mode);
        const auto& params = t.host.getParameters();
        ASSERT_EQ (params.size(), mode == 2 ? numParameters : numMonoParameters);
        for (int i = 0; i < params.size(); ++i)
        {
            auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
            // An assertion rather than an expectation, because the lines below dereference the
            // pointer.
            ASSERT_NE (p, nullptr);
            EXPECT_EQ (p->getParameterID(), paramIdForIndex (i));
            EXPECT_EQ (p->getVersionHint(), 1);
            // JUCE stores the default normalised to 0..1, so it is converted back to real units
            // before the comparison.
            EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), defaultValueForIndex (i)) << p->getParameterID();
        }
    }
    struct Row
    {
        int index;
        const char* id;
        const char* name;
    };
    // Fixed points of the index order. The high-pass takes 0 to 3, the low-pass 4 to 7, and each
    // band 12 places from 8 on: band 3 starts at 8 + 2 * 12 = 32, and its gain, field 4, is at 36.
    // The channel modes come last, from 84. An index just outside either end, -1 or 92, gives
    // empty texts.
    const Row rows[] = { { 0, "hpf_on", "HPF On" },          { 2, "hpf_freq", "HPF Freq" },
                         { 7, "lpf_solo", "LPF Solo" },      { 8, "band1_on", "Band 1 On" },
                         { 17, "band1_sc_source", "Band 1 SC Source" }, { 36, "band3_gain", "Band 3 Gain" },
                         { 79, "band6_solo", "Band 6 Solo" }, { 80, "release_mode", "Release Mode" },
                         { 83, "power", "Power" },            { 84, "hpf_mode", "HPF Mode" },
                         { 86, "band1_mode", "Band 1 Mode" }, { 91, "band6_mode", "Band 6 Mode" },
                         { -1, "", "" },                      { 92, "", "" } };
    for (const auto& r : rows)
    {
        EXPECT_EQ (paramIdForIndex (r.index), r.id);
        EXPECT_EQ (paramNameForIndex (r.index), r.name);
    }
    EXPECT_EQ (bandParamId (3, "gain"), "band3_gain");
    EXPECT_EQ (filterParamId ("lpf", "slope"), "lpf_slope");
}

TEST (KolvaneParameters, TheTableFollowsTheSectionPatternsAndTheLayoutItsRows)
{
    // Both filters use one list of field names, so the same offset f must mean the same field from
    // either base index.
    for (int f = 0; f < numFilterFields; ++f)
    {
        EXPECT_EQ (juce::String (parameterTable[(size_t) (hpfBaseIndex + f)].id), filterParamId ("hpf", filterFieldIds[(size_t) f]));
        EXPECT_EQ (juce::String (parameterTable[(size_t) (lpfBaseIndex + f)].id), filterParamId ("lpf", filterFieldIds[(size_t) f]));
    }
    // Bands count from 1 here. The mode is checked apart from the other fields because it has its
    // own index function and lies outside the band's block of 12.
    for (int b = 1; b <= numBands; ++b)
    {
        for (int f = 0; f < numBandFields; ++f)
            EXPECT_EQ (juce::String (parameterTable[(size_t) bandIndex (b, f)].id), bandParamId (b, bandFieldIds[(size_t) f]))
                << b << " " << f;
        EXPECT_EQ (juce::String (parameterTable[(size_t) bandModeIndex (b)].id), bandParamId (b, "mode"));
    }

    // The first half compares the table with the id patterns; this half compares the built layout
    // with the table, row by row at the same index.
    Tree t (2);
    const auto& params = t.host.getParameters();
    ASSERT_EQ (params.size(), numParameters);
    for (int i = 0; i < params.size(); ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        const auto& row = parameterTable[(size_t) i];
        // 64 is the longest name JUCE may return, ample for these names, so nothing is cut before
        // the comparison.
        EXPECT_EQ (p->getName (64), juce::String (row.name));
        EXPECT_EQ (p->getLabel(), juce::String (row.label)) << row.id;
        EXPECT_FLOAT_EQ (p->getNormalisableRange().start, row.minimum) << row.id;
        EXPECT_FLOAT_EQ (p->getNormalisableRange().end, row.maximum) << row.id;
    }
}

TEST (KolvaneParameters, RangesDefaultsLabelsAndDefaultTexts)
{
    Tree t (2);
    struct Row
    {
        const char* id;
        float minimum, maximum;
        const char *label, *defaultText;
    };
    // The default text is read from an untouched tree, so each row checks the default value and
    // its formatting together.
    const Row rows[] = {
        { "hpf_on", 0, 1, "", "Off" },         { "hpf_slope", 0, 3, "", "12 dB/Oct" },  { "hpf_freq", 16, 21000, "Hz", "19.0 Hz" },
        { "lpf_freq", 16, 21000, "Hz", "17.50 kHz" }, { "band1_freq", 16, 21000, "Hz", "45.0 Hz" }, { "band4_freq", 16, 21000, "Hz", "1000 Hz" },
        { "band2_q", 0.4f, 60, "", "1.00" },   { "band2_gain", -18, 18, "dB", "0.0 dB" }, { "band2_range", -18, 18, "dB", "0.0 dB" },
        { "band2_threshold", -60, 0, "dB", "0.0 dB" }, { "band2_attack", 0.5f, 500, "ms", "16.00 ms" },
        { "band2_release", 5, 5000, "ms", "160.00 ms" }, { "band2_type", 0, 2, "", "Bell" }, { "band2_sc_source", 0, 1, "", "Internal" },
        { "band2_sc_mode", 0, 1, "", "Split" }, { "band2_on", 0, 1, "", "On" }, { "release_mode", 0, 1, "", "Auto" },
        { "output_gain", -18, 18, "dB", "0.0 dB" }, { "mix", 0, 100, "%", "100 %" }, { "power", 0, 1, "", "On" },
        { "band5_mode", 0, 2, "", "Stereo" },
    };
    for (const auto& r : rows)
    {
        auto& p = t[r.id];
        EXPECT_EQ (p.getNormalisableRange().start, r.minimum) << r.id;
        EXPECT_EQ (p.getNormalisableRange().end, r.maximum) << r.id;
        EXPECT_EQ (p.getLabel(), r.label) << r.id;
        EXPECT_EQ (p.getCurrentValueAsText(), r.defaultText) << r.id;
    }
    // Frequencies and times are logarithmic: the middle of 16..21000 Hz is their geometric mean.
    EXPECT_NEAR (t["band1_freq"].convertFrom0to1 (0.5f), 579.7f, 0.5f);
    // The geometric mean of 0.5 and 500 is the square root of 250, 15.81 ms; a linear range would
    // give about 250.
    EXPECT_NEAR (t["band1_attack"].convertFrom0to1 (0.5f), 15.81f, 0.01f);
}

TEST (KolvaneParameters, ValueTexts)
{
    struct Case
    {
        juce::String text, expected;
    };
    // Values are rounded before the format is chosen: 99.96 becomes "100 Hz", not "100.0 Hz", and
    // 9999.6 moves up to "10.00 kHz". A small negative gain shows no minus sign. Choices outside
    // their list differ: slope 7 stops at the steepest entry, while type 5 and mode 9 fall back to
    // Bell and Stereo.
    const Case cases[] = {
        { frequencyText (19.0f), "19.0 Hz" },   { frequencyText (99.96f), "100 Hz" },     { frequencyText (9999.6f), "10.00 kHz" },
        { frequencyText (12345.0f), "12.35 kHz" }, { frequencyText (5.0f), "16.0 Hz" },  { qText (1.0f), "1.00" },
        { qText (10.04f), "10.0" },             { qText (12.5f), "12.5" },                 { decibelText (-0.04f), "0.0 dB" },
        { decibelText (-3.5f), "-3.5 dB" },      { decibelText (6.0f), "6.0 dB" },          { msText (16.0f), "16.00 ms" },
        { percentText (49.6f), "50 %" },         { slopeText (0), "6 dB/Oct" },             { slopeText (7), "24 dB/Oct" },
        { bandTypeText (0), "Low Shelf" },       { bandTypeText (5), "Bell" },              { bandTypeText (2), "High Shelf" },
        { sidechainSourceText (1), "External" }, { sidechainModeText (1), "Wide" },         { releaseModeText (1), "Manual" },
        { channelModeText (2), "Side" },         { channelModeText (9), "Stereo" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.text, c.expected);
}

// Typed text through each parameter, from its default; unreadable text keeps the value.
TEST (KolvaneParameters, TypedTexts)
{
    struct Case
    {
        const char* id;
        juce::String typed;
        const char* shows;
    };
    // The typographic minus sign U+2212, three bytes in UTF-8, which pasted text may hold instead
    // of the keyboard's hyphen.
    const auto minus = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    // Units are converted before limiting: "2 s" is 2000 ms and stops at 500. A slope is matched
    // to the nearest of 6, 12, 18 and 24, and a tie goes to the lower one, so 15 gives 12 and 21
    // gives 18. A minus sign on a Q is ignored, so "-2" gives 2.00. Words match without regard to
    // case, hyphens or a final full stop, and short forms such as "LS" count.
    const Case cases[] = {
        { "band1_freq", "25000", "21.00 kHz" }, { "band1_freq", "5", "16.0 Hz" },      { "band1_freq", "1.5k", "1500 Hz" },
        { "band1_freq", "1.5 kHz", "1500 Hz" }, { "band1_freq", "1500", "1500 Hz" },   { "band1_freq", "12345", "12.35 kHz" },
        { "band1_freq", "99.96", "100 Hz" },    { "band1_freq", "abc", "45.0 Hz" },    { "band1_q", "0.1", "0.40" },
        { "band1_q", "10.04", "10.0" },         { "band1_q", "-2", "2.00" },           { "band1_gain", "+25", "18.0 dB" },
        { "band1_gain", minus + "3.46", "-3.5 dB" }, { "band1_threshold", "-75", "-60.0 dB" }, { "band1_threshold", "3", "0.0 dB" },
        { "band1_attack", "2 s", "500.00 ms" }, { "band1_release", "0.2s", "200.00 ms" }, { "band1_release", "25", "25.00 ms" },
        { "band1_attack", "fast", "16.00 ms" }, { "hpf_slope", "15", "12 dB/Oct" },    { "hpf_slope", "21", "18 dB/Oct" },
        { "hpf_slope", "steep", "12 dB/Oct" },  { "hpf_slope", "100", "24 dB/Oct" },   { "hpf_on", "Enabled.", "On" },
        { "power", "BYPASS", "Off" },           { "hpf_on", "maybe", "Off" },          { "band1_type", "Low-Shelf", "Low Shelf" },
        { "band1_type", "LS", "Low Shelf" },    { "band1_type", "Peak", "Bell" },      { "band1_type", "hs", "High Shelf" },
        { "band1_type", "notch", "Bell" },      { "band1_sc_mode", "full band", "Wide" }, { "band1_sc_source", "ext", "External" },
        { "release_mode", "fixed", "Manual" },  { "band1_mode", "M", "Mid" },          { "band1_mode", "S", "Side" },
        { "band1_mode", "L/R", "Stereo" },      { "mix", "49.5", "50 %" },             { "mix", "150", "100 %" },
        { "output_gain", "-30", "-18.0 dB" },
    };
    for (const auto& c : cases)
    {
        // A new tree for each case, since unreadable text keeps the current value: "abc" must show
        // the default of 45.0 Hz, not what the case before it left.
        Tree t (2);
        auto& p = t[c.id];
        // getValueForText returns a normalised value, which is what setValueNotifyingHost takes,
        // so the text goes through parsing, range and formatting in one pass.
        p.setValueNotifyingHost (p.getValueForText (c.typed));
        EXPECT_EQ (p.getCurrentValueAsText(), c.shows) << c.id << " <- " << c.typed;
    }
}

TEST (KolvaneParameters, SnapRules)
{
    struct Case
    {
        double in, frequency, q;
    };
    // One input goes through both rules. Frequency steps are 0.1 Hz below 100, 1 Hz up to 10000
    // and 10 Hz above, so 12345 becomes 12350. Q keeps two decimals below 10 and one above. Limits
    // apply as well: 9.994 is a valid Q of 9.99, but as a frequency it rises to 16.
    const Case cases[] = { { 0.1, 16, 0.4 }, { 19.04, 19.0, 19.0 }, { 99.96, 100, 60 }, { 9.994, 16, 9.99 },
                           { 9999.6, 10000, 60 }, { 12345, 12350, 60 }, { 30000, 21000, 60 }, { 1.234, 16, 1.23 } };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (snapFrequency (c.in), c.frequency, 1e-9) << c.in;
        // The Q column is compared only for inputs below 100; in the larger rows it just holds the
        // upper limit.
        if (c.in < 100)
        {
            EXPECT_NEAR (snapQ (c.in), juce::jlimit (0.4, 60.0, c.q), 1e-9) << c.in;
        }
    }
    Tree t (2);
    // Times snap to 0.01 ms, so the stored value agrees with the two decimals shown.
    EXPECT_FLOAT_EQ (t["band1_attack"].getNormalisableRange().snapToLegalValue (16.004f), 16.0f);
    // Gains snap to 0.1 dB, and the halfway value -0.05 goes away from zero.
    EXPECT_FLOAT_EQ (t["band1_gain"].getNormalisableRange().snapToLegalValue (-0.05f), -0.1f);
}
} // namespace
