/*
 * Pins down how the effect's parameters look as text and how typed text turns back into values.
 * The first two tests call the formatting and parsing functions directly, while the last builds a
 * bare host from createParameterLayout() and reaches the same conversions through JUCE's parameter
 * objects. That last test also holds parameterTable, the index functions and the layout to one
 * another, so a change to one of them has to be matched in the others.
 */
#include "effects/tavrik/ParameterText.h"
#include "effects/tavrik/Parameters.h"
#include "tests/support/BareProcessor.h"

#include <gtest/gtest.h>

namespace tavrik::test
{
TEST (ParameterText, ValueTexts)
{
    // Both sides are strings, and the text is produced while the row is built, so one table can
    // hold the results of formatters with different signatures.
    struct Row
    {
        juce::String text, expected;
    };
    // The rows sit at the edges of rounding. -0.04 has to give "0.0 dB" with no minus sign, and
    // the unit changes on the rounded frequency: 999.4 stays "999 Hz", but 999.5 would round to
    // 1000 and so becomes "1.0 kHz". A knee within rounding distance of either end shows a word,
    // so 0.004 reads "Soft" and 0.746 reads "Hard". The unknown release mode 7 falls back to
    // "Auto".
    for (const Row& r : { Row { decibelText (-27), "-27.0 dB" }, Row { decibelText (4.5f), "4.5 dB" },
                          Row { decibelText (-0.04f), "0.0 dB" }, Row { decibelText (0.06f), "0.1 dB" },
                          Row { msText (34.99f), "34.99 ms" }, Row { msText (2), "2.00 ms" },
                          Row { percentText (0.6f), "0.60" }, Row { percentText (0.1f), "0.10" },
                          Row { frequencyText (92), "92 Hz" }, Row { frequencyText (999.4f), "999 Hz" },
                          Row { frequencyText (999.5f), "1.0 kHz" }, Row { frequencyText (4000), "4.0 kHz" },
                          Row { frequencyText (11071), "11.1 kHz" }, Row { kneeText (0.004f), "Soft" },
                          Row { kneeText (0.746f), "Hard" }, Row { kneeText (0.5f), "0.50" },
                          Row { releaseModeText (1), "Manual" }, Row { releaseModeText (0), "Auto" },
                          Row { releaseModeText (7), "Auto" }, Row { behaviorText (1), "Opto" },
                          Row { behaviorText (0), "Electro" }, Row { boolText (true, "Out", "In"), "In" } })
        EXPECT_EQ (r.text, r.expected);
}

TEST (ParameterText, Readers)
{
    struct Row
    {
        float value, expected;
    };
    // The second argument comes back when the text holds no number, as with "abc" giving 12.5.
    // Seconds become milliseconds before the limit applies: "9 s" is 9000 ms, held to 500. Times
    // and Q drop a minus sign ("-40" gives 40), gains keep it, and the UTF-8 bytes spell the
    // typographic minus, which must count as one. That literal is split in two because the digit 3
    // would otherwise be read as part of the hex escape.
    for (const Row& r : { Row { parseReleaseMs ("1.2 sec", 40), 1200 }, Row { parseAttackMs ("9 s", 10), 500 },
                          Row { parseAttackMs ("abc", 12.5f), 12.5f }, Row { parseAttackMs ("0.2 s", 1), 200 },
                          Row { parseAttackMs ("-40", 1), 40 }, Row { parseAttackMs ("3.456ms", 1), 3.46f },
                          Row { parseFrequency ("-5", 92, 40, 250), 40 }, Row { parseFrequency ("2.5k", 1, 100, 6000), 2500 },
                          Row { parseFrequency ("2,5 kHz", 1, 100, 6000), 2500 },
                          Row { parseFrequency ("2.5K", 1, 100, 6000), 2500 }, Row { parseFrequency ("hz", 77, 40, 250), 77 },
                          Row { parseGainDb (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92" "3.14 dB")), 0), -3.1f }, Row { parseGainDb ("40", 0), 18 },
                          Row { parseRangeDb ("-30", 0), -24 }, Row { parseThresholdDb ("+5", -20), 0 },
                          Row { parseThresholdDb ("none", -20), -20 }, Row { parseQ ("0.9", 0.6f), 0.75f },
                          Row { parseQ ("-0.333", 0.6f), 0.33f }, Row { parseKnee ("Soft", 0.5f), 0 },
                          Row { parseKnee ("hard knee", 0.5f), 0.75f }, Row { parseKnee ("0.456", 0.5f), 0.46f },
                          Row { parseKnee ("x", 0.3f), 0.3f } })
        EXPECT_NEAR (r.value, r.expected, 1e-4f);

    // Where a word should be recognised, the fallback is the opposite mode, so a reader that
    // merely returned its second argument would fail. Only the "xyz" rows expect the fallback
    // itself.
    EXPECT_EQ (parseReleaseMode ("Manual.", 0), 1);
    EXPECT_EQ (parseReleaseMode ("fixed", 0), 1);
    EXPECT_EQ (parseReleaseMode ("adaptive", 1), 0);
    EXPECT_EQ (parseReleaseMode ("xyz", 1), 1);
    EXPECT_EQ (parseBehavior ("opto", 0), 1);
    EXPECT_EQ (parseBehavior ("Electro", 1), 0);
    EXPECT_EQ (parseBehavior ("xyz", 1), 1);
}

TEST (Parameters, IdsNamesAndDefaultsInSlotOrder)
{
    // Eight shared parameters fill slots 0 to 7, then each band takes seven, with its threshold
    // last: band 1 runs from 8 to 14, and band 4 ends at 14 + 3 * 7 = 35. Power follows the bands
    // at 36.
    EXPECT_EQ (parameterIdForIndex (0), "release_mode");
    EXPECT_EQ (parameterIdForIndex (8), "band1_gain");
    EXPECT_EQ (parameterIdForIndex (14), "band1_threshold");
    EXPECT_EQ (parameterIdForIndex (35), "band4_threshold");
    EXPECT_EQ (parameterIdForIndex (36), "power");

    qmtest::ParameterTreeProcessor host ("Tavrik", createParameterLayout());

    const auto& params = host.getParameters();
    // A wrong count ends the test here, because the loop pairs each parameter with the table row
    // of the same index.
    ASSERT_EQ (params.size(), numParameters);
    for (int i = 0; i < numParameters; ++i)
    {
        // getParameters() hands out the base class, which has neither the ID nor the range read
        // below.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        const auto& row = parameterTable[i];
        EXPECT_EQ (p->getParameterID(), parameterIdForIndex (i));
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getLabel(), row.label) << row.id;
        EXPECT_EQ (p->getNormalisableRange().start, row.minimum) << row.id;
        EXPECT_EQ (p->getNormalisableRange().end, row.maximum) << row.id;
        // JUCE uses the version hint to keep the order of Audio Unit parameters stable when later
        // versions add some.
        EXPECT_EQ (p->getVersionHint(), 1) << row.id;
        // The default is stored as 0..1, so it is converted back to plain units and compared with
        // a small tolerance for the round trip.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), defaultValueForIndex (i), 1e-3f) << p->getParameterID();
    }
    // bandSlot counts bands from 0 and bandParameterId counts them from 1, hence the b - 1.
    for (int b = 1; b <= numBands; ++b)
        EXPECT_EQ (parameterIdForIndex (bandSlot (b - 1, thresholdPosition)), bandParameterId (b, "threshold"));

    struct Row
    {
        const char* id;
        const char* name;
        const char* label;
        // In the parameter's own unit, with 0 or 1 for switches; it is normalised before getText,
        // which expects 0..1.
        float plain;
        const char* text;
    };
    for (const Row& r : { Row { "release_mode", "Release Mode", "", 1, "Manual" }, Row { "behavior", "Behavior", "", 0, "Electro" },
                          Row { "knee", "Knee", "", 0.5f, "0.50" }, Row { "output_gain", "Output Gain", "dB", -3, "-3.0 dB" },
                          Row { "low_crossover", "Low Crossover", "Hz", 92, "92 Hz" },
                          Row { "high_crossover", "High Crossover", "Hz", 11071, "11.1 kHz" },
                          Row { "crossover_q", "Crossover Q", "", 0.6f, "0.60" },
                          Row { "band3_attack", "Band 3 Attack", "ms", 4.99f, "4.99 ms" },
                          Row { "band2_release", "Band 2 Release", "ms", 25, "25.00 ms" },
                          Row { "band1_solo", "Band 1 Solo", "", 1, "On" }, Row { "band4_in", "Band 4 In", "", 0, "Out" },
                          Row { "band3_threshold", "Band 3 Threshold", "dB", -30.1f, "-30.1 dB" },
                          Row { "power", "Power", "", 0, "Off" } })
    {
        auto* p = host.parameters.getParameter (r.id);
        ASSERT_NE (p, nullptr) << r.id;
        EXPECT_EQ (p->getName (100), r.name);
        EXPECT_EQ (p->getLabel(), r.label) << r.id;
        EXPECT_EQ (p->getText (p->convertTo0to1 (r.plain), 100), r.text) << r.id;
    }

    // Typed text: snapped, and unreadable text keeps the current value.
    auto* release = host.parameters.getParameter ("band1_release");
    // A known starting value, since the unreadable "abc" below has to come back as 300.
    release->setValueNotifyingHost (release->convertTo0to1 (300));
    // getValueForText only returns a normalised value and does not set the parameter, so the 300
    // is still current for the next check.
    EXPECT_NEAR (release->convertFrom0to1 (release->getValueForText ("1.2 sec")), 1200, 0.01);
    EXPECT_NEAR (release->convertFrom0to1 (release->getValueForText ("abc")), 300, 0.01);
    auto* mid = host.parameters.getParameter ("mid_crossover");
    EXPECT_NEAR (mid->convertFrom0to1 (mid->getValueForText ("2.5k")), 2500, 0.5);
    auto* in = host.parameters.getParameter ("band2_in");
    // The switch understands more words than the "Out" it displays, and "bypassed" means 0; an
    // unknown word gives back the current state.
    EXPECT_EQ (in->getValueForText ("bypassed"), 0.0f);
    EXPECT_EQ (in->getValueForText ("whatever"), in->getValue());
    auto* mode = host.parameters.getParameter ("release_mode");
    EXPECT_EQ (mode->getValueForText ("Manual."), 1.0f);
    EXPECT_EQ (mode->getValueForText ("xyz"), mode->getValue());
    auto* attack = host.parameters.getParameter ("band1_attack");
    // No text is involved here: the parameter's own conversion snaps to hundredths of a
    // millisecond, so 34.987 returns as 34.99.
    EXPECT_NEAR (attack->convertFrom0to1 (attack->convertTo0to1 (34.987f)), 34.99f, 1e-3f);
}
} // namespace tavrik::test
