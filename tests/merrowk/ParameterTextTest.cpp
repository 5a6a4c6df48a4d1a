/*
 * Pins the conversions between parameter values and text: the curve of the level range, the
 * writers that turn a value into display text, and the readers that turn typed text back into a
 * value. Most readers take a fallback, which they return when the text makes no sense; the mix and
 * trim readers take none and settle on a fixed value. The functions are called directly with
 * literal expectations, so the tests share no state and need no order.
 */
#include "effects/merrowk/ParameterText.h"

#include <gtest/gtest.h>

using namespace merrowk;

TEST (ParameterText, LevelRangeMapsTwoSegments)
{
    const auto range = levelRange();
    struct Case
    {
        float proportion, decibels;
    };
    // The two segments meet at 0.25. Below it the slope is 96 dB per unit, so 0.25 gives -60 + 24
    // = -36; above it the slope is 48, so 0.5 gives -36 + 12 = -24.
    for (const auto& c : { Case { 0.0f, -60.0f }, { 0.25f, -36.0f }, { 0.375f, -30.0f }, { 0.5f, -24.0f }, { 0.625f, -18.0f },
                           { 1.0f, 0.0f } })
    {
        EXPECT_NEAR (range.convertFrom0to1 (c.proportion), c.decibels, 1e-5) << c.proportion;
        EXPECT_NEAR (range.convertTo0to1 (c.decibels), c.proportion, 1e-6) << c.decibels;
    }
    EXPECT_EQ (range.convertFrom0to1 (-0.5f), -60.0f);
    EXPECT_EQ (range.convertFrom0to1 (2.0f), 0.0f);
    EXPECT_EQ (range.convertTo0to1 (-80.0f), 0.0f);
    EXPECT_EQ (range.convertTo0to1 (5.0f), 1.0f);
    EXPECT_EQ (range.snapToLegalValue (-59.96f), -60.0f);
    EXPECT_NEAR (range.snapToLegalValue (-12.34f), -12.3f, 1e-5);
}

TEST (ParameterText, ValueTexts)
{
    struct Case
    {
        juce::String text, expected;
    };
    // The special cases follow the rounded value: -59.96 rounds to -60.0 and reads -inf, -0.04
    // loses its minus sign and 0.04 gets no plus. Out of range, a step is clamped (9 shows 7.00)
    // but a ratio index falls back to the first entry (9 shows 4:1).
    const Case cases[] {
        { levelToText (-30.0f), "-30.0 dB" }, { levelToText (-59.96f), "-inf" }, { levelToText (-0.04f), "0.0 dB" },
        { levelToText (-60.0f), "-inf" },     { stepToText (4.0f), "4.00" },     { stepToText (9.0f), "7.00" },
        { stepToText (1.234f), "1.23" },      { ratioToText (0), "4:1" },        { ratioToText (2), "12:1" },
        { ratioToText (4), "All" },           { ratioToText (9), "4:1" },        { revisionToText (0), "Early" },
        { revisionToText (1), "Late" },       { humToText (1), "50 Hz" },        { humToText (2), "60 Hz" },
        { humToText (0), "Off" },             { meterToText (0), "Input" },      { meterToText (1), "GR" },
        { meterToText (2), "Output" },        { mixToText (100.0f), "100.0 %" }, { mixToText (0.0f), "0.0 %" },
        { trimToText (3.5f), "+3.5 dB" },     { trimToText (-2.0f), "-2.0 dB" }, { trimToText (0.04f), "0.0 dB" },
        { trimToText (18.0f), "+18.0 dB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.text, c.expected);
}

TEST (ParameterText, LevelReader)
{
    EXPECT_FLOAT_EQ (parseLevelText ("12", -30.0f), -12.0f);
    EXPECT_FLOAT_EQ (parseLevelText ("-12 dB", -30.0f), -12.0f);
    // The literal is split because a hex escape takes in every hex digit that follows, so it would
    // swallow the 7. The escaped bytes are the UTF-8 minus sign U+2212, which must read like a
    // hyphen.
    EXPECT_FLOAT_EQ (parseLevelText (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92" "7.25")), -30.0f), -7.3f);
    EXPECT_EQ (parseLevelText ("off", -30.0f), -60.0f);
    EXPECT_EQ (parseLevelText ("-inf", -30.0f), -60.0f);
    EXPECT_EQ (parseLevelText ("-59.96", -30.0f), -60.0f);
    EXPECT_EQ (parseLevelText ("loud", -18.0f), -18.0f);
    // An unsigned number counts as attenuation, so 80 means -80 and is clamped to -60. The
    // fallback of -18 is for unreadable text only.
    EXPECT_EQ (parseLevelText ("80", -18.0f), -60.0f);
}

TEST (ParameterText, TimeReader)
{
    struct Case
    {
        const char* text;
        bool attack;
        float position;
    };
    // A number without a unit is a knob position, clamped to 7 and rounded to 0.01; with a unit it
    // is a time, and shorter times give higher positions. The same text depends on the flag, since
    // attack and release cover different times.
    const Case cases[] {
        { "500 us", true, 2.0f },    { "500µs", true, 2.0f },   { "1 ms", true, 1.0f },    { "20.8us", true, 7.0f },
        { "2 s", false, 2.0f },      { "2sec", false, 2.0f },   { "5.5", true, 5.5f },     { "9", false, 7.0f },
        { "fast", true, 7.0f },      { "Slow", false, 1.0f },   { "0 ms", true, 1.0f },    { "abc", true, 4.0f },
        { "300 ms", false, 6.5f },   { "1000 ms", false, 4.0f }, { "3.456", true, 3.46f }, { "145.8 us", true, 5.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (parseTimeText (juce::String (juce::CharPointer_UTF8 (c.text)), 4.0f, c.attack), c.position, 1e-6) << c.text;
    EXPECT_EQ (parseTimeText (juce::String (juce::CharPointer_UTF8 ("500 \xce\xbcs")), 4.0f, true), 2.0f);
}

TEST (ParameterText, ChoiceReaders)
{
    EXPECT_EQ (parseRatioText ("nuke", 0), 4);
    EXPECT_EQ (parseRatioText ("ALL", 0), 4);
    // 10 lies midway between 8:1 and 12:1, and 6 midway between 4:1 and 8:1; both ties go to the
    // higher ratio. 100 stops at 20:1, because only a word selects All.
    EXPECT_EQ (parseRatioText ("10", 0), 2);
    EXPECT_EQ (parseRatioText ("12:1", 0), 2);
    EXPECT_EQ (parseRatioText ("6", 0), 1);
    EXPECT_EQ (parseRatioText ("100", 0), 3);
    EXPECT_EQ (parseRatioText ("-4", 3), 3);
    EXPECT_EQ (parseRatioText ("fierce", 3), 3);

    EXPECT_EQ (parseRevisionText ("2", 0), 1);
    EXPECT_EQ (parseRevisionText ("A", 1), 0);
    // Typed revision numbers count from 1, so "2" is index 1 and "0" names no revision and keeps
    // the current one.
    EXPECT_EQ (parseRevisionText ("0", 1), 1);
    EXPECT_EQ (parseRevisionText ("b", 0), 1);
    EXPECT_EQ (parseRevisionText ("Early", 1), 0);

    EXPECT_EQ (parseHumText ("50", 0), 1);
    EXPECT_EQ (parseHumText ("60 Hz", 0), 2);
    EXPECT_EQ (parseHumText ("none", 2), 0);
    EXPECT_EQ (parseHumText ("loud", 2), 2);

    EXPECT_EQ (parseMeterText ("IN", 1), 0);
    EXPECT_EQ (parseMeterText ("gain reduction", 0), 1);
    EXPECT_EQ (parseMeterText ("Output", 1), 2);
    EXPECT_EQ (parseMeterText ("x", 2), 2);
}

TEST (ParameterText, MixTrimAndNumberReaders)
{
    EXPECT_EQ (parseMixText ("dry"), 0.0f);
    EXPECT_EQ (parseMixText ("wet"), 100.0f);
    EXPECT_EQ (parseMixText ("what"), 100.0f);
    EXPECT_FLOAT_EQ (parseMixText ("33.33 %"), 33.3f);
    EXPECT_EQ (parseMixText ("250"), 100.0f);
    EXPECT_EQ (parseTrimDecibels ("+20"), 18.0f);
    // The comma must not join the digits into 204, which would clamp to -18.
    EXPECT_FLOAT_EQ (parseTrimDecibels ("-2,04 dB"), -2.0f);
    EXPECT_EQ (parseTrimDecibels ("none"), 0.0f);
    EXPECT_EQ (parseNumberOr ("x", 7.5), 7.5);
    EXPECT_EQ (parseNumberOr (" 3 ", 7.5), 3.0);
}
