// The crackle remover's parameter layout and its value texts and typed-text readers.
#include "effects/ostrel/ParameterText.h"
#include "effects/ostrel/Parameters.h"
#include "tests/support/BareProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Holds the real layout in a bare processor, so names, ranges and texts can be tested without any
// audio code.
struct LayoutHost : qmtest::ParameterTreeProcessor
{
    LayoutHost() : qmtest::ParameterTreeProcessor ("layout", ostrel::createParameterLayout()) {}
    // The base class is built first, so its parameters already exist when this reference is bound.
    juce::AudioProcessorValueTreeState& tree = parameters;
};

TEST (OstrelParameters, LayoutFollowsTheTableWithItsDefaultTexts)
{
    LayoutHost host;
    const auto& params = host.getParameters();
    ASSERT_EQ (params.size(), (int) ostrel::numParameters);
    // These texts stand in table order. A new table row needs its text here too, or its entry is a
    // null pointer.
    const char* defaultTexts[ostrel::numParameters] = { "0.0", "0.0", "Audio", "On" };
    for (size_t i = 0; i < ostrel::numParameters; ++i)
    {
        const auto& row = ostrel::parameterTable[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i]);
        // Stops the test before a null pointer is used, should a parameter not be a ranged one.
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (64), row.name);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getNormalisableRange().start, row.minimum);
        EXPECT_EQ (p->getNormalisableRange().end, row.maximum);
        // getDefaultValue is normalised to 0..1, so it is converted back before it meets the
        // table's plain value.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
        EXPECT_EQ (p->getCurrentValueAsText(), defaultTexts[i]) << row.id;
        EXPECT_EQ (p->getLabel(), row.label);
    }
}

TEST (OstrelParameters, AmountTexts)
{
    const struct
    {
        float value;
        // One decimal, rounded to nearest: 12.34 gives 12.3 and 12.36 gives 12.4. A tiny negative
        // value must lose its sign, so -0.04 reads 0.0 and not -0.0.
        const char* text;
    } rows[] = { { 12.34f, "12.3" }, { 12.36f, "12.4" }, { 0.0f, "0.0" }, { 100.0f, "100.0" },
                 { -0.04f, "0.0" },  { 37.5f, "37.5" },  { 0.05f, "0.1" } };
    for (const auto& r : rows)
        EXPECT_EQ (ostrel::amountToText (r.value), r.text) << r.value;
}

TEST (OstrelParameters, TypedTextTable)
{
    LayoutHost host;
    auto& tree = host.tree;
    auto* threshold = tree.getParameter ("threshold");
    auto* monitor = tree.getParameter ("monitor");
    auto* power = tree.getParameter ("power");
    // 42 matches none of the words or limits below, so a result of 42 means the text was not
    // understood and the current value was kept. getValueForText does not set the parameter, so 42
    // holds for all rows.
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (42.0f));

    // The typographic minus sign. Were it not understood, the row would give 42 or 5 instead of
    // the clamped 0.
    const juce::String minus = juce::String::charToString ((juce::juce_wchar) 0x2212);
    const struct
    {
        juce::String text;
        float expected;
    } amounts[] = { { "max", 100 },       { "Full", 100 },    { "MAXIMUM", 100 }, { "max.", 100 }, { "off", 0 },
                    { "min", 0 },         { "none", 0 },      { "minimal", 0 },   { "nonsense", 42 },
                    { "50%", 50 },        { "150", 100 },     { "-5", 0 },        { minus + "5", 0 },
                    { "  off  ", 0 },     { "12,5", 12.5f },  { "", 42 } };
    for (const auto& r : amounts)
        EXPECT_FLOAT_EQ (threshold->convertFrom0to1 (threshold->getValueForText (r.text)), r.expected)
            << r.text;

    // Unknown texts must return the current choice. At 0 that looks the same as a fixed zero, so
    // "2" and "xyz" are tried again below with the monitor at 1.
    monitor->setValueNotifyingHost (0.0f);
    const struct
    {
        const char* text;
        float expected;
    } monitors[] = { { "diff", 1 },  { "Difference", 1 }, { "removed", 1 }, { "crackle", 1 }, { "Listen", 1 },
                     { "1", 1 },     { "audio", 0 },      { "normal", 0 },  { "out", 0 },     { "clean", 0 },
                     { "0", 0 },     { "2", 0 },          { "xyz", 0 },     { " out ", 0 } };
    for (const auto& r : monitors)
        EXPECT_FLOAT_EQ (monitor->getValueForText (r.text), r.expected) << r.text;
    monitor->setValueNotifyingHost (1.0f);
    EXPECT_FLOAT_EQ (monitor->getValueForText ("2"), 1.0f);
    EXPECT_FLOAT_EQ (monitor->getValueForText ("xyz"), 1.0f);

    const struct
    {
        const char* text;
        float whenOn, whenOff;
    } switches[] = { { "ON", 1, 1 },        { "yes.", 1, 1 }, { "Enabled", 1, 1 }, { "bypassed", 0, 0 },
                     { "0", 0, 0 },         { "No", 0, 0 },   { "maybe", 1, 0 },    { "onn", 1, 0 },
                     { "  off  ", 0, 0 } };
    // Each text is read from both states: a known word gives the same answer twice, while "maybe"
    // and "onn" give back whatever the switch was.
    for (const auto& r : switches)
    {
        power->setValueNotifyingHost (1.0f);
        EXPECT_FLOAT_EQ (power->getValueForText (r.text), r.whenOn) << r.text;
        power->setValueNotifyingHost (0.0f);
        EXPECT_FLOAT_EQ (power->getValueForText (r.text), r.whenOff) << r.text;
    }
}
} // namespace
