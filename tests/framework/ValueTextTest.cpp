/*
 * Pins down how typed value text is read and how logarithmic ranges snap. The parser tests run
 * tables of inputs, some with sentinel values that show what a failed read leaves behind. The
 * range test checks that snapping follows a supplied rule, is held within the ends and leaves a
 * value alone when the rule is empty.
 */
#include "framework/ParameterText.h"
#include "framework/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::String minus = juce::String::charToString ((juce::juce_wchar) 0x2212);
const juce::String enDash = juce::String::charToString ((juce::juce_wchar) 0x2013);

TEST (ValueText, ParseNumberTable)
{
    struct Case
    {
        juce::String text;
        bool reads;
        double value;
    };
    // A comma counts as the decimal point, and reading stops at the first character that does not
    // fit, so "1e3" gives 1 and not 1000. A space may follow the sign, but a tab there makes the
    // read fail.
    const Case cases[] = {
        { minus + "12", true, -12.0 },  { enDash + "12", true, -12.0 }, { "- 7", true, -7.0 },
        { "+.5", true, 0.5 },           { "5.", true, 5.0 },            { "12,5", true, 12.5 },
        { "12 ms", true, 12.0 },        { "1e3", true, 1.0 },           { "  \t-0.25dB", true, -0.25 },
        { "", false, 0.0 },             { ".", false, 0.0 },            { "+", false, 0.0 },
        { "abc", false, 0.0 },          { "-\t3", false, 0.0 },
    };
    for (const auto& c : cases)
    {
        // A failed read must leave the output alone, so 999 has to survive it.
        double out = 999.0;
        EXPECT_EQ (qmfx::parseNumber (c.text, out), c.reads) << c.text;
        EXPECT_DOUBLE_EQ (out, c.reads ? c.value : 999.0) << c.text;
    }
}

TEST (ValueText, StartsWithNumberTable)
{
    // A true minus sign starts a number here but an en dash does not, although parseNumber accepts
    // both.
    const std::pair<juce::String, bool> cases[] = {
        { "  +-3", true }, { minus + "2", true }, { ".5", true },         { ",5", true },
        { "7 dB", true },  { ".", false },        { ".x", false },        { enDash + "3", false },
        { "on", false },   { "", false },         { "  - ", false },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (qmfx::startsWithNumber (text), expected) << text;
}

TEST (ValueText, ParseSwitchTextTable)
{
    // Case, outer spaces and trailing dots are ignored, but the word must match whole: "onn" falls
    // back to the -1 passed in.
    const std::pair<juce::String, int> cases[] = {
        { " ON ", 1 },     { "Enabled.", 1 }, { "yes...", 1 }, { "In", 1 },      { "TRUE", 1 },
        { "Bypassed", 0 }, { "0", 0 },        { "OUT", 0 },    { "disable", 0 }, { "maybe", -1 },
        { "", -1 },        { "onn", -1 },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (qmfx::parseSwitchText (text, -1), expected) << text;
}

TEST (ValueText, NormaliseReplacesDashesTrimsAndLowers)
{
    EXPECT_EQ (qmfx::normaliseValueText ("  " + minus + "3 DB " + enDash + " X "), "-3 db - x");
}
} // namespace

// A logarithmic range with a product's own snapping: legal values follow the rule, clamped.
TEST (ValueText, LogRangeWithASnapFunction)
{
    // Tenths below 100, whole numbers from there on: 19.04 becomes 190.4, rounds to 190 and gives
    // 19.0.
    const auto range = qmfx::logRange (16.0f, 21000.0f, [] (double v) { return v < 100.0 ? std::round (v * 10.0) / 10.0 : std::round (v); });
    EXPECT_FLOAT_EQ (range.snapToLegalValue (19.04f), 19.0f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (1234.4f), 1234.0f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (30000.0f), 21000.0f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (1.0f), 16.0f);
    // Halfway along a logarithmic range lies the geometric mean of its ends, here about 579.66.
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), std::sqrt (16.0 * 21000.0), 0.01);
    const auto plain = qmfx::logRange (1.0f, 100.0f, qmfx::SnapFunction {});
    EXPECT_FLOAT_EQ (plain.snapToLegalValue (3.14159f), 3.14159f);
}

TEST (ValueText, NumberAndUnit)
{
    struct Case
    {
        const char* text;
        bool read;
        double number;
        const char* unit;
    };
    // The unit comes back trimmed and in lower case; when no number is found, both outputs keep
    // their starting 7.0 and "keep".
    const Case cases[] = { { "1.5 kHz", true, 1.5, "khz" }, { " -3,5dB ", true, -3.5, "db" }, { "25", true, 25.0, "" },
                           { "0.2s", true, 0.2, "s" },       { "fast", false, 7.0, "keep" } };
    for (const auto& c : cases)
    {
        double number = 7.0;
        juce::String unit = "keep";
        EXPECT_EQ (qmfx::parseNumberAndUnit (c.text, number, unit), c.read) << c.text;
        EXPECT_DOUBLE_EQ (number, c.number) << c.text;
        EXPECT_EQ (unit, c.unit) << c.text;
    }
}
