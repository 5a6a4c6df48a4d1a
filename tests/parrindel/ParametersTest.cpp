// The nine parameters: layout, ranges, value texts and typed-text readers.
#include "effects/parrindel/ParrindelAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace parrindel;

juce::RangedAudioParameter& param (ParrindelAudioProcessor& p, const char* id)
{
    auto* r = p.getParameters().getParameter (id);
    // ASSERT_NE needs a void function and this one returns a reference, so a missing id is
    // recorded here without stopping the test. Callers must pass ids that are in the layout.
    EXPECT_NE (r, nullptr) << id;
    return *r;
}

TEST (ParrindelParameters, LayoutOrderNamesAndDefaults)
{
    ParrindelAudioProcessor p;
    const auto& all = p.getParameters().processor.getParameters();
    // A fatal check, because the loop below indexes both the processor's list and parameterTable
    // by the same i.
    ASSERT_EQ (all.size(), numParameters);
    for (int i = 0; i < numParameters; ++i)
    {
        auto* r = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (r, nullptr);
        EXPECT_EQ (r->paramID, parameterTable[i].id);
        EXPECT_EQ (r->getName (64), parameterTable[i].name);
        // JUCE keeps the default normalised to 0..1, so it is converted back to the parameter's
        // own unit before the comparison.
        EXPECT_FLOAT_EQ (r->convertFrom0to1 (r->getDefaultValue()), parameterTable[i].defaultValue) << r->paramID;
        EXPECT_EQ (r->getNormalisableRange().start, parameterTable[i].minimum) << r->paramID;
        EXPECT_EQ (r->getNormalisableRange().end, parameterTable[i].maximum) << r->paramID;
        EXPECT_EQ (r->getLabel(), parameterTable[i].label) << r->paramID;
        EXPECT_EQ (r->getVersionHint(), 1) << r->paramID;
    }
    EXPECT_EQ (param (p, "threshold").getLabel(), "dB");
    EXPECT_EQ (param (p, "release").getLabel(), "ms");
    // 0.4 is the normalised place of 1 ms on the release range, as the next test shows.
    EXPECT_NEAR (param (p, "release").getValue(), 0.4f, 1e-6f);
}

TEST (ParrindelParameters, ReleaseRangeIsFiveDecades)
{
    const auto r = releaseRange();
    // The points fit ms = 0.01 x 10^(5n): n = 0.4 gives 0.01 x 100 = 1 ms, and n = 0.8 gives 0.01
    // x 10000 = 100 ms.
    for (const auto& [n, ms] : { std::pair { 0.0f, 0.01f }, { 0.4f, 1.0f }, { 0.8f, 100.0f }, { 1.0f, 1000.0f } })
    {
        // The tolerance scales with ms, since one fixed error would be too loose at 0.01 ms or too
        // tight at 1000 ms.
        EXPECT_NEAR (r.convertFrom0to1 (n), ms, ms * 1e-5f);
        EXPECT_NEAR (r.convertTo0to1 (ms), n, 1e-6f);
    }
    EXPECT_EQ (r.snapToLegalValue (5000.0f), 1000.0f);
    // Zero has no logarithm, so it has to land on the bottom of the range instead of giving an
    // infinity or NaN.
    EXPECT_EQ (r.convertTo0to1 (0.0f), 0.0f);
}

// One row: a value in the parameter's own unit, or its choice index, and the text it must show.
struct TextCase
{
    const char* id;
    float plain;
    const char* text;
};

TEST (ParrindelParameters, ValueTexts)
{
    ParrindelAudioProcessor p;
    // Release texts lose decimals as the value grows: 1.00, 12.3, 250. Quantize values are
    // indices, so 0 reads 24 Bits and 4 reads 16 Bits.
    const TextCase cases[] = {
        { "threshold", -4.6f, "-4.6 dB" }, { "threshold", 0.0f, "0.0 dB" },   { "ceiling", -30.0f, "-30.0 dB" },
        { "release", 1.0f, "1.00 ms" },    { "release", 12.34f, "12.3 ms" }, { "release", 250.0f, "250 ms" },
        { "release", 0.01f, "0.01 ms" },   { "auto_release", 1.0f, "On" },   { "link", 0.0f, "Off" },
        { "quantize", 0.0f, "24 Bits" },   { "quantize", 4.0f, "16 Bits" },  { "dither", 2.0f, "Type 2" },
        { "noise_shaping", 3.0f, "Ultra" }, { "noise_shaping", 0.0f, "None" },
    };
    for (const auto& c : cases)
    {
        auto& r = param (p, c.id);
        EXPECT_EQ (r.getText (r.convertTo0to1 (c.plain), 64), c.text) << c.id << " " << c.plain;
    }
}

// One row: the value held before typing, the typed text and the value it must read as. The start
// matters because unreadable text gives back the current value.
struct ReadCase
{
    const char* id;
    float start;
    const char* typed;
    float expected;
};

TEST (ParrindelParameters, TypedTextReaders)
{
    ParrindelAudioProcessor p;
    // Levels typed without a sign count as negative, so 6 gives -6. Seconds become milliseconds
    // before clipping: 2s is 2000, which ends at 1000. A quantize number can be an index (2 gives
    // 2) or a bit count (17 gives index 3). "maybe" appears with both start values to show that
    // the switch stays where it was.
    const ReadCase cases[] = {
        { "threshold", -3.0f, "-45", -30.0f },     { "threshold", -3.0f, "0.04", 0.0f },   { "threshold", -3.0f, "6", -6.0f },
        { "threshold", -3.0f, "+6", -6.0f },       { "ceiling", -3.0f, "\u2212" "2.5 dB", -2.5f }, { "ceiling", -3.0f, "loud", -3.0f },
        { "release", 10.0f, "0.5 s", 500.0f },     { "release", 10.0f, "2s", 1000.0f },   { "release", 10.0f, "0", 0.01f },
        { "release", 10.0f, "fast", 10.0f },       { "release", 10.0f, "250 ms", 250.0f }, { "release", 10.0f, "1.5 sec", 1000.0f },
        { "auto_release", 1.0f, "Manual", 0.0f }, { "auto_release", 0.0f, "AUTO", 1.0f }, { "auto_release", 0.0f, "yes", 1.0f },
        { "auto_release", 0.0f, "maybe", 0.0f },   { "auto_release", 1.0f, "maybe", 1.0f }, { "link", 0.0f, "on", 1.0f },
        { "link", 1.0f, "bypassed.", 0.0f },       { "power", 1.0f, "whatever", 1.0f },
        { "quantize", 0.0f, "4", 4.0f },           { "quantize", 0.0f, "04", 4.0f },      { "quantize", 0.0f, "2", 2.0f },
        { "quantize", 4.0f, "24 bits", 0.0f },     { "quantize", 0.0f, "17", 3.0f },      { "quantize", 0.0f, "19", 2.0f },
        { "quantize", 0.0f, "23", 0.0f },          { "quantize", 0.0f, "5", 4.0f },       { "quantize", 2.0f, "bits", 2.0f },
        { "dither", 0.0f, "Type 2", 2.0f },        { "dither", 2.0f, "none", 0.0f },      { "dither", 0.0f, "one", 1.0f },
        { "dither", 1.0f, "off", 0.0f },           { "dither", 1.0f, "noise", 1.0f },    { "dither", 2.0f, "on", 1.0f },
        { "noise_shaping", 0.0f, "max", 3.0f },    { "noise_shaping", 0.0f, "on", 2.0f }, { "noise_shaping", 3.0f, "Mod", 1.0f },
        { "noise_shaping", 2.0f, "0", 0.0f },      { "noise_shaping", 1.0f, "what", 1.0f },
    };
    for (const auto& c : cases)
    {
        auto& r = param (p, c.id);
        r.setValueNotifyingHost (r.convertTo0to1 (c.start));
        // The typed text is wrapped as UTF-8 because one row holds U+2212, the typographic minus,
        // which is several bytes long.
        EXPECT_NEAR (r.convertFrom0to1 (r.getValueForText (juce::CharPointer_UTF8 (c.typed))), c.expected, 1e-4f)
            << c.id << " '" << c.typed << "'";
    }
}

TEST (ParrindelParameters, ChoiceTextsClampTheIndex)
{
    EXPECT_EQ (wordLengthText (-3), "24 Bits");
    EXPECT_EQ (wordLengthText (9), "16 Bits");
    EXPECT_EQ (ditherText (7), "Type 2");
    EXPECT_EQ (shapingText (-1), "None");
    // -0.04 rounds to zero and must lose its sign, where plain number formatting would give -0.0.
    EXPECT_EQ (levelText (-0.04f), "0.0 dB");
    // The float nearest to -12.35 lies slightly beyond it, at about -12.3500004, so one decimal
    // gives -12.4.
    EXPECT_EQ (levelText (-12.35f), "-12.4 dB");
}
} // namespace
