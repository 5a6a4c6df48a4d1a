// The VCA compressor's parameters: the two tapers and the gain tables behind them, value texts and
// the typed-text readers.
#include "effects/umbrel/Parameters.h"
#include "effects/umbrel/Tapers.h"

#include <gtest/gtest.h>

namespace
{
// Each row pins one control position to a threshold in volts and a compression ratio, and is
// checked forwards and backwards, so changing a taper without its inverse fails here.
TEST (UmbrelParameters, TapersAndTheirInverses)
{
    struct Row
    {
        double p, volts, ratio;
    };
    // The second ratio is written as an interpolation: 0.07 / 0.1 is 70 % of the way from 1.5 to
    // 2.0, giving 1.85. It therefore checks a point between round ratios, where the others sit on
    // whole numbers.
    const Row rows[] = { { 0.0, 0.01, 1.0 }, { 0.2, 0.03, 1.5 + 0.5 * 0.07 / 0.1 }, { 0.5, 0.2, 4.0 }, { 0.81, 1.0, 10.0 }, { 1.0, 3.0, 100.0 } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.p);
        EXPECT_NEAR (umbrel::proportionToThreshold (r.p), r.volts, 1e-9);
        EXPECT_NEAR (umbrel::thresholdToProportion (r.volts), r.p, 1e-9);
        EXPECT_NEAR (umbrel::proportionToCompression (r.p), r.ratio, 1e-9);
        EXPECT_NEAR (umbrel::compressionToProportion (r.ratio), r.p, 1e-9);
    }
    // Out of range and bad input land on the ends.
    EXPECT_EQ (umbrel::thresholdToProportion (0.001), 0.0);
    EXPECT_EQ (umbrel::thresholdToProportion (7.0), 1.0);
    EXPECT_EQ (umbrel::proportionToCompression (-1.0), 1.0);
    EXPECT_EQ (umbrel::proportionToCompression (2.0), 100.0);
    // NaN fails every ordered comparison, so a plain clamp can let it through; the result has to
    // be the low end, not NaN.
    EXPECT_EQ (umbrel::thresholdToProportion (std::nan ("")), 0.0);
    // The gain tables behind them.
    EXPECT_NEAR (umbrel::thresholdLevelDb (0.01), -59.768, 1e-9);
    EXPECT_NEAR (umbrel::thresholdLevelDb (3.0), -9.449, 1e-9);
    EXPECT_NEAR (umbrel::thresholdLevelDb (1.0), -18.242, 1e-9);
    // The slopes are table values, not the textbook 1 - 1/ratio: 4:1 gives 0.7388 rather than
    // 0.75, and 1:1 still leaves 0.0163 rather than zero. Replacing the table with the formula
    // would break these checks.
    EXPECT_NEAR (umbrel::compressionSlope (100.0), 0.9819, 1e-12);
    EXPECT_NEAR (umbrel::compressionSlope (1.0), 0.0163, 1e-12);
    EXPECT_NEAR (umbrel::compressionSlope (4.0), 0.7388, 1e-12);
}

TEST (UmbrelParameters, ValueTexts)
{
    EXPECT_EQ (umbrel::thresholdText (1.0f), "1.000 V");
    EXPECT_EQ (umbrel::compressionText (4.0f), "4.00:1");
    // Ratios lose a decimal as they grow, with two at 4 and one at 20, and a value just short of
    // 100 already reads as infinite.
    EXPECT_EQ (umbrel::compressionText (20.0f), "20.0:1");
    EXPECT_EQ (umbrel::compressionText (99.999f), "inf:1");
    EXPECT_EQ (umbrel::gainText (6.3f), "+6.3 dB");
    EXPECT_EQ (umbrel::gainText (-7.5f), "-7.5 dB");
    // The sign has to follow the rounded value: 0.04 shows as zero without a plus, while -0.06
    // rounds to -0.1 and keeps its minus.
    EXPECT_EQ (umbrel::gainText (0.04f), "0.0 dB");
    EXPECT_EQ (umbrel::gainText (-0.06f), "-0.1 dB");
    EXPECT_EQ (umbrel::mixText (100.0f), "100.0 %");
    EXPECT_EQ (umbrel::noiseText (0.04f), "Off");
    EXPECT_EQ (umbrel::noiseText (12.5f), "12.5");
    EXPECT_EQ (umbrel::headroomText (18.0f), "18 dB");
    // Index 7 lies beyond the meter choices 0 to 2 that the reader below returns, as 9 does for
    // the monitor, yet both must still yield a usable label.
    EXPECT_EQ (umbrel::meterText (7), "GR");
    EXPECT_EQ (umbrel::monitorText (9), "Stereo");
    EXPECT_EQ (umbrel::stereoModeText (2), "MS");
}

TEST (UmbrelParameters, TypedTextReaders)
{
    struct FloatCase
    {
        float (*read) (const juce::String&);
        const char* text;
        float expected;
    };
    // Negative threshold text is read as a level in dB even without the unit, then converted to
    // volts and clamped: -80 lies below the -59.768 dB of 0.01 V, so it gives 0.01. Unreadable
    // text yields a per-parameter default, such as 1 V or 4:1. The minus-sign literal is split
    // before "30" because a hex escape would otherwise swallow those digits.
    const FloatCase floats[] = {
        { umbrel::parseThresholdText, "-30 dB", 0.28060165f }, { umbrel::parseThresholdText, "-30", 0.28060165f },
        { umbrel::parseThresholdText, "0.005", 0.01f },        { umbrel::parseThresholdText, "abc", 1.0f },
        { umbrel::parseThresholdText, "-80 dB", 0.01f },       { umbrel::parseThresholdText, "5", 3.0f },
        { umbrel::parseCompressionText, "limit", 100.0f },     { umbrel::parseCompressionText, "\xe2\x88\x9e", 100.0f },
        { umbrel::parseCompressionText, "0.5", 1.0f },         { umbrel::parseCompressionText, "", 4.0f },
        { umbrel::parseGainText, "6.34", 6.3f },               { umbrel::parseGainText, "\xe2\x88\x92" "30", -20.0f },
        { umbrel::parseMixText, "dry", 0.0f },                 { umbrel::parseMixText, "abc", 100.0f },
        { umbrel::parseMixText, "Wet", 100.0f },               { umbrel::parseNoiseText, "none", 0.0f },
        { umbrel::parseNoiseText, "12.46", 12.5f },            { umbrel::parseHeadroomText, "30", 24.0f },
        { umbrel::parseHeadroomText, "x", 18.0f },
    };
    // The explicit UTF-8 wrapper is needed for the infinity and minus signs, since juce::String
    // expects plain ASCII from a bare char pointer.
    for (const auto& c : floats)
        EXPECT_NEAR (c.read (juce::CharPointer_UTF8 (c.text)), c.expected, 1e-5f) << c.text;

    struct ChoiceCase
    {
        // The second argument is the fallback index, returned when the text matches no choice.
        int (*read) (const juce::String&, int);
        const char* text;
        int expected;
    };
    const ChoiceCase choices[] = {
        { umbrel::parseMonitorText, "sum", 1 },          { umbrel::parseMonitorText, "Left", 0 },
        { umbrel::parseMonitorText, "right", 3 },        { umbrel::parseMonitorText, "stereo", 2 },
        { umbrel::parseMonitorText, "?", -7 },           { umbrel::parseStereoModeText, "side", 0 },
        { umbrel::parseStereoModeText, "dual", 1 },      { umbrel::parseStereoModeText, "M/S", 2 },
        { umbrel::parseStereoModeText, "mid", 2 },       { umbrel::parseStereoModeText, "2", 2 },
        { umbrel::parseStereoModeText, "x", -7 },        { umbrel::parseMeterText, "gain change", 1 },
        { umbrel::parseMeterText, "in", 0 },             { umbrel::parseMeterText, "output", 2 },
        { umbrel::parseMeterText, "?", -7 },             { umbrel::parseScFilterText, "HP", 1 },
        { umbrel::parseScFilterText, "high pass", 1 },   { umbrel::parseScFilterText, "off", 0 },
        { umbrel::parseScFilterText, "maybe", -7 },
    };
    // Passing -7, which is no valid index, tells a rejected text apart from a genuine match on
    // choice 0.
    for (const auto& c : choices)
        EXPECT_EQ (c.read (c.text, -7), c.expected) << c.text;
}
} // namespace
