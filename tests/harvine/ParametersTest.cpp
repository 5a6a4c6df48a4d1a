// The equalizer's parameters: the layout of both builds, the band ids and defaults, and every
// value text and typed text the parameters show and read.
#include "effects/harvine/HarvineAudioProcessor.h"
#include "effects/harvine/Parameters.h"
#include "tests/support/ProcessorCases.h"

#include <gtest/gtest.h>

namespace
{
using namespace harvine;
using P = HarvineAudioProcessor;
using Layout = qmfx::ChannelLayout;
} // namespace

// Holds both builds to one parameter table, then checks the texts shown, the texts read and the
// mapping between proportions and values. Position matters as much as id: the stereo list must
// follow the table entry by entry, and the mono list must equal its first 33 entries. A parameter
// inserted in that part would therefore shift both builds. The text and range functions are also
// called directly, where their limits and rounding can be tested without a processor.
TEST (HarvineParameters, LayoutOrderIdsAndNamesOfBothBuilds)
{
    P stereo (Layout::stereo), mono (Layout::mono);
    const auto& s = static_cast<juce::AudioProcessor&> (stereo).getParameters();
    const auto& m = static_cast<juce::AudioProcessor&> (mono).getParameters();
    // Six bands of five fields make 30, then output, power and analyzer make the 33 of mono.
    // Stereo adds the link, the right output and 30 right band parameters: 33 + 32 = 65. These
    // counts must hold before the loop indexes into both lists.
    ASSERT_EQ (s.size(), 65);
    ASSERT_EQ (m.size(), 33);
    for (int i = 0; i < 65; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (s[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), parameterTable[(size_t) i].id) << i;
        EXPECT_EQ (p->getName (64), parameterTable[(size_t) i].name) << i;
        EXPECT_EQ (p->getLabel(), parameterTable[(size_t) i].label) << i;
        // The default is stored as a proportion, so it is converted back to real units, with a
        // small tolerance for the float round trip.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), parameterTable[(size_t) i].defaultValue, 1e-4) << i;
        if (i < 33)
        {
            EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (m[i])->getParameterID(), p->getParameterID());
        }
    }
    // The first 30 places, 0 to 29, belong to the bands, so output comes right after them.
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (s[30])->getParameterID(), "output");
    for (auto* p : m)
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
        EXPECT_FALSE (id == "link" || id == "right_out" || id.startsWith ("r")) << id;
    }
    EXPECT_EQ (bandParamId (0, fieldOn, false), "b1_on");
    EXPECT_EQ (bandParamId (5, fieldQ, true), "r6_q");
    EXPECT_EQ (bandParamName (5, fieldQ, true), "Right 6 Q");
    EXPECT_EQ (bandTypeChoices (0).joinIntoString (","), "Bell,Low Shelf,Low Cut,Low Shelf Res");
    EXPECT_EQ (bandTypeChoices (5).joinIntoString (","), "Bell,High Shelf,High Cut,High Shelf Res");
    EXPECT_EQ (bandTypeChoices (3).joinIntoString (","), "Bell,High Shelf");
    // A choice outside the list is held to its ends: 9 becomes the fourth type of band 0 and -3
    // the first. Looking up a type the band doesn't offer gives -1 instead, so callers must check
    // for it.
    EXPECT_EQ (bandTypeForChoice (0, 9), lowShelfRes);
    EXPECT_EQ (bandTypeForChoice (2, -3), bell);
    EXPECT_EQ (choiceForBandType (2, highShelf), -1);
    EXPECT_STREQ (bandTypeName (42), "Bell");
}

TEST (HarvineParameters, DefaultTexts)
{
    P p (Layout::stereo);
    // Frequencies show whole Hz, gains one decimal and q two; a gain of zero has no sign.
    const std::pair<const char*, const char*> rows[] = { { "b1_on", "Off" },      { "b1_type", "Low Cut" },   { "b1_gain", "0.0 dB" },
                                                         { "b1_freq", "50 Hz" },  { "b1_q", "0.90" },         { "b2_type", "Bell" },
                                                         { "b2_q", "0.80" },      { "b6_type", "High Shelf" }, { "b6_freq", "10992 Hz" },
                                                         { "output", "0.0 dB" },  { "power", "On" },          { "analyzer", "Off" },
                                                         { "link", "On" },        { "right_out", "0.0 dB" },  { "r4_freq", "2890 Hz" } };
    for (const auto& [id, text] : rows)
        EXPECT_EQ (qmtest::param (p, id).getCurrentValueAsText(), text) << id;
}

// Type names are matched within what the band offers: "lp" is High Cut on band 6 but Bell on band
// 3, which has no cut, and "high cut" on band 1 turns into its Low Cut. A number is an index held
// to the last choice, so "2" on the two-type band 4 gives High Shelf.
TEST (HarvineParameters, TypedTexts)
{
    P p (Layout::stereo);
    // A bare frequency below 16 is read as kHz and one from 16 up as Hz: "15" is 15000 Hz but "16"
    // is 16 Hz. A written unit decides instead, so "15hz" is 15 Hz and is raised to the minimum of
    // 16. A comma works as a decimal point. Band 6 as a shelf holds q between 0.707 and 1.414,
    // where band 2 allows 0.26 to 6.50. The literal with hex escapes is split because the escape
    // would otherwise swallow the digit 2.
    qmtest::expectTypedTextsShown (p, {
        { "b6_type", "lp", "High Cut" },         { "b6_type", "Bell", "Bell" },         { "b6_type", "low-pass", "High Cut" },
        { "b3_type", "lp", "Bell" },             { "b4_type", "1", "High Shelf" },      { "b4_type", "2", "High Shelf" },
        { "b4_type", "peak", "Bell" },           { "b4_type", "Hi-Shelf", "High Shelf" }, { "b1_type", "high cut", "Low Cut" },
        { "b1_type", "bell", "Bell" },           { "b1_type", "2", "Low Cut" },         { "b1_type", "low shelf res.", "Low Shelf Res" },
        { "b2_freq", "2k", "2000 Hz" },          { "b2_freq", "2,5 kHz", "2500 Hz" },   { "b2_freq", "2.5", "2500 Hz" },
        { "b2_freq", "15", "15000 Hz" },         { "b2_freq", "16", "16 Hz" },          { "b2_freq", "10 Hz", "16 Hz" },
        { "b2_freq", "15hz", "16 Hz" },          { "b2_freq", "1,5k", "1500 Hz" },      { "b2_freq", "30", "30 Hz" },
        { "b2_freq", "40000", "21357 Hz" },      { "b2_freq", "abc", "92 Hz" },         { "b2_q", "0.707", "0.707" },
        { "b2_q", "1.41", "1.41" },              { "b2_q", "0.1", "0.26" },             { "b2_q", "9", "6.50" },
        { "b6_type", "high shelf", "High Shelf" }, { "b6_q", "0.3", "0.707" },          { "b6_q", "3", "1.414" },
        { "output", "-inf", "-24.0 dB" },        { "output", "0", "0.0 dB" },           { "output", "Mute", "-24.0 dB" },
        { "output", "0", "0.0 dB" },             { "output", "off.", "-24.0 dB" },      { "output", "2", "+2.0 dB" },
        { "output", "Muted.", "-24.0 dB" },      { "output", "-30", "-24.0 dB" },       { "output", "20", "+12.0 dB" },
        { "output", "abc", "0.0 dB" },           { "right_out", "-3.04", "-3.0 dB" },   { "b3_gain", "abc", "0.0 dB" },
        { "b3_gain", "-30", "-18.0 dB" },        { "b3_gain", "\xe2\x88\x92" "2.45", "-2.5 dB" },
        { "b1_on", "Enabled", "On" },            { "b1_on", "0", "Off" },               { "b1_on", "1", "On" },
        { "b1_on", "off", "Off" },               { "b1_on", "yes.", "On" },             { "b1_on", "maybe", "On" },
    }, { "b1_on", "b6_type", "analyzer", "power", "link" });

    // A value that rounds to zero loses its sign, so neither "+0.0" nor "-0.0" is shown. Values
    // outside the range are limited before they are written, 30 to +18.0 for a gain and -30 to
    // -24.0 for the output.
    EXPECT_EQ (gainToText (0.04f), "0.0 dB");
    EXPECT_EQ (gainToText (-0.04f), "0.0 dB");
    EXPECT_EQ (gainToText (0.05f), "+0.1 dB");
    EXPECT_EQ (gainToText (-0.06f), "-0.1 dB");
    EXPECT_EQ (gainToText (30.0f), "+18.0 dB");
    EXPECT_EQ (outputToText (-30.0f), "-24.0 dB");
    EXPECT_EQ (freqToText (2890.4f), "2890 Hz");
    // The suffix is what follows the number, in lower case and without the spaces and trailing
    // dots.
    EXPECT_EQ (unitSuffix (" 2,5 kHz.."), "khz");
}

TEST (HarvineParameters, RangesSnapAndLimitQ)
{
    // Values close to 1/sqrt(2) or sqrt(2) snap to the full double, so an exact comparison works.
    // Others go to steps of 0.01, as 0.806 to 0.81, and never below 0.26.
    EXPECT_EQ (snapQ (0.7074), 0.7071067811865476);
    EXPECT_EQ (snapQ (1.4138), 1.4142135623730951);
    EXPECT_DOUBLE_EQ (snapQ (0.806), 0.81);
    EXPECT_DOUBLE_EQ (snapQ (0.1), 0.26);
    EXPECT_DOUBLE_EQ (freqFromProportion (1.0), 21357.0);
    EXPECT_DOUBLE_EQ (freqFromProportion (0.0), 16.0);
    EXPECT_NEAR (freqToProportion (freqFromProportion (0.5)), 0.5, 1e-3);
    // Going to a proportion and back must land on the exact snapped constant, not merely near it.
    EXPECT_EQ (qFromProportion (qToProportion (0.7071)), 0.7071067811865476);
    EXPECT_EQ (qFromProportion (qToProportion (1.4142)), 1.4142135623730951);
    // The ranges the parameters use must agree with the plain functions, or the host and the
    // editor could show different values for the same position.
    EXPECT_FLOAT_EQ (freqRange().convertFrom0to1 (0.5f), (float) freqFromProportion (0.5));
    EXPECT_FLOAT_EQ (qRange().convertFrom0to1 (0.37f), (float) qFromProportion (0.37));
    // With true, q is held between 1/sqrt(2) and sqrt(2), and 0.9 passes unchanged because it lies
    // inside. With false, 3.0 is left alone.
    EXPECT_EQ (limitQForType (3.0f, true), 1.4142135f);
    EXPECT_EQ (limitQForType (0.3f, true), 0.70710677f);
    EXPECT_EQ (limitQForType (3.0f, false), 3.0f);
    EXPECT_EQ (limitQForType (0.9f, true), 0.9f);
}
