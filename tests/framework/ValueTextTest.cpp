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
    const Case cases[] = {
        { minus + "12", true, -12.0 },  { enDash + "12", true, -12.0 }, { "- 7", true, -7.0 },
        { "+.5", true, 0.5 },           { "5.", true, 5.0 },            { "12,5", true, 12.5 },
        { "12 ms", true, 12.0 },        { "1e3", true, 1.0 },           { "  \t-0.25dB", true, -0.25 },
        { "", false, 0.0 },             { ".", false, 0.0 },            { "+", false, 0.0 },
        { "abc", false, 0.0 },          { "-\t3", false, 0.0 },
    };
    for (const auto& c : cases)
    {
        double out = 999.0;
        EXPECT_EQ (qmfx::parseNumber (c.text, out), c.reads) << c.text;
        EXPECT_DOUBLE_EQ (out, c.reads ? c.value : 999.0) << c.text;
    }
}

TEST (ValueText, StartsWithNumberTable)
{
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
