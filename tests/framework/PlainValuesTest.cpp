/*
 * Checks how floats become XML attribute text: a fixed table pins the spelling, random bit
 * patterns pin the read-back, and a small parameter tree shows values already stored as doubles
 * being rewritten in the short form. Each test reads the text back as a double and narrows it to
 * float, the way the written text has to survive.
 */
#include "framework/PlainValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
// Floats written to preset and state files: the shortest text that reads back to the same float.
TEST (FloatAttributes, WriteTheShortestTextThatReadsBackTable)
{
    struct Case
    {
        float value;
        const char* text;
    };
    const Case cases[] = {
        { -18.8f, "-18.8" },     { 60.0f, "60.0" }, { 0.1f, "0.1" },       { 3500.0f, "3500.0" },
        { 0.0f, "0.0" },         { -3.25f, "-3.25" },       { 1.0e-7f, "1.0e-7" },  { 20100.0f, "20100.0" },
        { 0.72f, "0.72" },       { 12.5f, "12.5" },
    };
    for (const auto& c : cases)
    {
        juce::XmlElement e ("E");
        qmfx::setFloatAttribute (e, "v", c.value);
        EXPECT_EQ (e.getStringAttribute ("v"), juce::String (c.text)) << c.value;
        EXPECT_EQ ((float) e.getDoubleAttribute ("v"), c.value) << c.value;
    }
}

TEST (FloatAttributes, EveryFloatReadsBackExactly)
{
    std::mt19937 rng (5);
    juce::XmlElement e ("E");
    int checked = 0;
    for (int i = 0; i < 200000; ++i)
    {
        // Raw generator bits reach all signs and exponents, subnormals included, which a uniform
        // range of values would hardly do.
        const auto bits = (std::uint32_t) rng();
        float v;
        std::memcpy (&v, &bits, sizeof v);
        // One exponent in 256 means infinity or NaN, so about 780 of the 200000 patterns drop out,
        // well within the room the count below leaves.
        if (! std::isfinite (v))
            continue;
        qmfx::setFloatAttribute (e, "v", v);
        ASSERT_EQ ((float) e.getDoubleAttribute ("v"), v) << e.getStringAttribute ("v");
        ++checked;
    }
    EXPECT_GT (checked, 190000);
}

// A saved parameter tree holds floats widened to double; they are written short, other values stay.
TEST (FloatAttributes, ParameterTreeValuesAreShortened)
{
    juce::XmlElement tree ("PARAMETERS");
    auto* widened = tree.createNewChildElement ("PARAM");
    widened->setAttribute ("id", "comp");
    widened->setAttribute ("value", (double) -18.8f);
    auto* notAFloat = tree.createNewChildElement ("PARAM");
    notAFloat->setAttribute ("id", "x");
    // The double 0.1 is not what 0.1f widens to (about 0.100000001), so its text must stay as it
    // is.
    notAFloat->setAttribute ("value", 0.1);
    auto* noValue = tree.createNewChildElement ("OTHER");
    noValue->setAttribute ("id", "y");
    EXPECT_EQ (widened->getStringAttribute ("value"), juce::String ("-18.79999923706055"));

    qmfx::shortenParameterValues (tree);
    EXPECT_EQ (widened->getStringAttribute ("value"), juce::String ("-18.8"));
    EXPECT_EQ (notAFloat->getStringAttribute ("value"), juce::String ("0.1"));
    EXPECT_EQ ((float) notAFloat->getDoubleAttribute ("value"), 0.1f);
    EXPECT_FALSE (noValue->hasAttribute ("value"));
}
} // namespace
