/*
 * Checks the preset value set itself, without a processor: comparison, constructor order and XML
 * form. One table of float fields, each a key and a member pointer, drives the loops, so its order
 * has to agree with the constructor and with the written attributes. Reading is lenient: integers
 * are clamped, missing keys come from factory preset 0, and floats pass without a range check
 * because the parameters clamp them later. Writing keeps enough digits for an exact round trip.
 */
#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/PresetValues.h"
#include "framework/PlainValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using vessarin::PresetValues;

TEST (PresetValues, EditedToleranceScalesWithTheReference)
{
    struct Case
    {
        float current;
        float reference;
        bool equal;
    };
    // The tolerance is 0.0001 times the reference's magnitude, which counts as at least 1. For
    // 5723.1 that is about 0.57, so a distance of 0.5 passes and 0.9 does not. NaN equals nothing,
    // so it reads as edited.
    const Case cases[] = {
        { 2.4002f, 2.4f, true },   // within 0.00024
        { 2.401f, 2.4f, false },
        { 0.0001f, 0.0f, true },   // absolute 0.0001 below 1
        { 0.0002f, 0.0f, false },
        { -0.0001f, 0.0f, true },
        { 5723.6f, 5723.1f, true },
        { 5724.0f, 5723.1f, false },
        { std::nanf (""), 1.0f, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (qmfx::nearlyEqual (c.current, c.reference), c.equal) << c.current << " vs " << c.reference;
}

TEST (PresetValues, ComparisonCoversEveryField)
{
    const PresetValues reference;
    EXPECT_TRUE (vessarin::presetsEqual (reference, reference, true));

    auto otherType = reference;
    otherType.type = 3;
    // Passing false leaves out decorrelation alone; a differing type still counts.
    EXPECT_FALSE (vessarin::presetsEqual (otherType, reference, false));

    for (const auto& field : vessarin::presetFloatFields())
    {
        auto moved = reference;
        // The step is ten times the comparison tolerance, so each field has to be noticed by
        // itself. A field missing from the comparison would fail here under its key.
        moved.*(field.member) += std::max (std::abs (reference.*(field.member)), 1.0f) * 0.001f;
        EXPECT_FALSE (vessarin::presetsEqual (moved, reference, false)) << field.key;
    }

    auto otherDecorrelation = reference;
    otherDecorrelation.decorrelation = 2;
    // The flag decides whether decorrelation takes part, so that a mono build can ignore a value
    // it has no parameter for.
    EXPECT_FALSE (vessarin::presetsEqual (otherDecorrelation, reference, true));
    EXPECT_TRUE (vessarin::presetsEqual (otherDecorrelation, reference, false));
}

TEST (PresetValues, ConstructorTakesTheFieldsInOrder)
{
    // The floats run from 1 to 17 in argument order. Two swapped fields of the same type would
    // still compile, and only the counting loop below would show it.
    const PresetValues values (7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 5);
    EXPECT_EQ (values.type, 7);
    float expected = 1.0f;
    for (const auto& field : vessarin::presetFloatFields())
        EXPECT_EQ (values.*(field.member), expected++) << field.key;
    EXPECT_EQ (values.decorrelation, 5);
}

TEST (PresetValues, XmlKeysInFieldOrder)
{
    juce::XmlElement element ("VessarinPreset");
    vessarin::presetToXml (element, vessarin::factoryPresets()[14].values);

    // The float keys follow the table's order between "type" and "decorrelation". There is no
    // "version" here: it is not written by presetToXml, although a saved file has it.
    const juce::StringArray expectedKeys { "type",       "predelay",    "time",       "size",       "diffusion",
                                           "early",      "tail",        "wetdry",     "bassFreq",   "bassDecay",
                                           "trebleFreq", "trebleDecay", "lowEqFreq",  "lowEqGain",  "highEqFreq",
                                           "highEqGain", "output",      "decay",      "decorrelation" };
    ASSERT_EQ (element.getNumAttributes(), expectedKeys.size());
    for (int i = 0; i < expectedKeys.size(); ++i)
        EXPECT_EQ (element.getAttributeName (i), expectedKeys[i]);

    EXPECT_EQ (element.getStringAttribute ("type"), "8");
    EXPECT_EQ (element.getStringAttribute ("decorrelation"), "3");
    // Floats are written with a decimal point even when whole, as in "100.0", while the two
    // integers are written without one.
    EXPECT_EQ (element.getStringAttribute ("size"), "98.2");
    EXPECT_EQ (element.getStringAttribute ("wetdry"), "100.0");
}

TEST (PresetValues, XmlRoundTripIsExactForEveryFactoryRow)
{
    for (const auto& preset : vessarin::factoryPresets())
    {
        juce::XmlElement element ("VessarinPreset");
        vessarin::presetToXml (element, preset.values);
        // Going through text and the parser tests the printed digits too, which reading the same
        // element back would not prove as fully.
        const auto reparsed = juce::parseXML (element.toString());
        ASSERT_NE (reparsed, nullptr);

        // Starting from zeros makes a field that the reader skips stand out against each nonzero
        // factory value.
        PresetValues read (0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        vessarin::presetFromXml (*reparsed, read);
        EXPECT_EQ (read.type, preset.values.type) << preset.name;
        for (const auto& field : vessarin::presetFloatFields())
            EXPECT_EQ (read.*(field.member), preset.values.*(field.member)) << preset.name << " " << field.key;
        EXPECT_EQ (read.decorrelation, preset.values.decorrelation) << preset.name;
    }
}

// Reads a preset from literal XML on top of values that differ from the defaults. If the text does
// not parse, the starting values come back, so a broken literal cannot pass for a preset filled
// with defaults.
PresetValues readFrom (const char* xmlText)
{
    const auto element = juce::parseXML (juce::String (xmlText));
    PresetValues values (5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5);
    if (element != nullptr)
        vessarin::presetFromXml (*element, values);
    return values;
}

TEST (PresetValues, ReadingClampsIntegersAndFillsMissingKeysFromTheDefault)
{
    struct Case
    {
        const char* xml;
        int type;
        int decorrelation;
    };
    // Integers are read from the leading digits and cut, not rounded: "3.9" gives 3 and "7
    // (Reverse)" gives 7. Text without leading digits gives 0, and digits too long for an int
    // saturate before the clamp, so they end at 11 or 0 and do not wrap around.
    const Case cases[] = {
        { R"(<VessarinPreset type="15" decorrelation="9"/>)", 11, 6 },
        { R"(<VessarinPreset type="-2" decorrelation="-1"/>)", 0, 0 },
        { R"(<VessarinPreset type=" +4" decorrelation="3.9"/>)", 4, 3 },
        { R"(<VessarinPreset type="abc" decorrelation="x2"/>)", 0, 0 },
        { R"x(<VessarinPreset type="7 (Reverse)"/>)x", 7, 0 },
        { R"(<VessarinPreset type="99999999999999999999" decorrelation="-99999999999999999999"/>)", 11, 0 },
        { R"(<VessarinPreset version="1"/>)", 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto values = readFrom (c.xml);
        EXPECT_EQ (values.type, c.type) << c.xml;
        EXPECT_EQ (values.decorrelation, c.decorrelation) << c.xml;
    }

    // A file holding only "version" loads factory preset 0.
    EXPECT_TRUE (vessarin::presetsEqual (readFrom (R"(<VessarinPreset version="1"/>)"),
                                         vessarin::factoryPresets().front().values, true));
}

TEST (PresetValues, FloatKeysAreReadWithoutRangeChecksButNeverAsNaN)
{
    // The nested element also has a "time", which must not replace the 45.5 of the root. In "2.5
    // s" the unit after the number is ignored.
    const auto values = readFrom (
        R"(<VessarinPreset time="45.5" size="-3" predelay="abc" early="nan" tail="1e99" output="-inf" decay="2.5 s"><x time="1"/></VessarinPreset>)");
    EXPECT_EQ (values.time, 45.5f);                              // the parameter clamps later
    EXPECT_EQ (values.size, -3.0f);
    EXPECT_EQ (values.predelay, 0.0f);                           // text without a number reads 0
    EXPECT_EQ (values.early, -2.0f);                             // NaN: row 0's value
    EXPECT_EQ (values.tail, std::numeric_limits<float>::max());  // saturated, finite
    EXPECT_EQ (values.output, -std::numeric_limits<float>::max());
    EXPECT_EQ (values.decay, 2.5f);
    EXPECT_EQ (values.wetdry, 100.0f);                           // absent: row 0's value
    EXPECT_EQ (values.highEqFreq, 5723.1f);
}

TEST (PresetValues, FloatAttributeUsesTheGivenDefault)
{
    juce::XmlElement element ("E");
    element.setAttribute ("a", "1.5");
    // A present key wins over the default; the next line shows the default for an absent one.
    EXPECT_EQ (qmfx::floatAttribute (element, "a", 9.0f), 1.5f);
    EXPECT_EQ (qmfx::floatAttribute (element, "b", 9.0f), 9.0f);
}
} // namespace
