// The equalizer's parameters: the tapers and their inverses, the quantising ranges, the value
// texts and the typed-text readers (frequencies with and without units, gains, Q, output, the
// switch and phase words).
#include "effects/quenlar/Parameters.h"
#include "effects/quenlar/QuenlarAudioProcessor.h"
#include "tests/support/ProcessorChecks.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenlar;

// Each row is read both ways. toValue snaps to the range's steps, while toPosition takes no range
// and inverts the curve alone, so the rows use values that lie on a step.
TEST (QuenlarParameters, TapersAndTheirInverses)
{
    const struct
    {
        const Taper& taper;
        const Range& range;
        double position, value;
    } cases[] = {
        { tapers::filterFreq, ranges::filterFreq, 0.5, 120 }, { tapers::filterFreq, ranges::filterFreq, 0.2, 20 },
        { tapers::lowFreq, ranges::lowFreq, 0.35, 100 },      { tapers::highFreq, ranges::highFreq, 0.5, 8000 },
        { tapers::output, ranges::output, 0.5, 0 },           { tapers::midQ, ranges::midQ, 0.2, 2.5 },
        { tapers::midQ, ranges::midQ, 0.5, 1.5 },             { tapers::midQ, ranges::midQ, 0.0, 3.5 },
        { tapers::midQ, ranges::midQ, 1.0, 0.1 },             { tapers::shelfGain, ranges::shelfGain, 0.75, 8.5 },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (c.taper.toValue (c.position, c.range), c.value, 1e-5) << c.position;
        EXPECT_NEAR (c.taper.toPosition (c.value), c.position, 1e-9) << c.value;
    }
    // The taper's quantiser: 804 Hz on the low-mid scale is 800.
    const double at804 = 0.35 + 0.15 * 4.0 / 200.0;
    // The scale has 800 at position 0.35 and climbs 200 Hz over the next 0.15 of travel, so 804
    // lies at 0.35 + 0.15 * 4 / 200 = 0.353, and the 10 Hz step brings it back to 800.
    EXPECT_FLOAT_EQ (tapers::lowmidFreq.toValue (at804, ranges::lowmidFreq), 800.0f);
    // Out of range values clamp, on either kind of taper.
    EXPECT_EQ (tapers::midQ.toPosition (9.0), 0.0);
    // The Q taper runs backwards, from 3.5 at position 0 to 0.1 at position 1, so a Q below the
    // range lands at 1.
    EXPECT_EQ (tapers::midQ.toPosition (0.0), 1.0);
    EXPECT_EQ (tapers::highFreq.toPosition (100.0), 0.0);
    EXPECT_FLOAT_EQ (snapToStep (0.004, ranges::shelfGain), 0.0f);
    EXPECT_FLOAT_EQ (snapToStep (-0.006, ranges::shelfGain), -0.01f);
    EXPECT_FLOAT_EQ (snapToStep (99.0, ranges::shelfGain), 17.0f);
}

TEST (QuenlarParameters, ValueTexts)
{
    EXPECT_EQ (gainText (3.5f), "+3.50 dB");
    EXPECT_EQ (gainText (-17.0f), "-17.00 dB");
    // The sign is chosen after rounding to the step, so a gain that rounds to zero carries no
    // plus.
    EXPECT_EQ (gainText (0.004f), "0.00 dB");
    EXPECT_EQ (gainText (-0.006f), "-0.01 dB");
    EXPECT_EQ (outputText (12.0f), "+12.0 dB");
    EXPECT_EQ (outputText (-0.5f), "-0.5 dB");
    EXPECT_EQ (outputText (11.96f), "+12.0 dB");
    EXPECT_EQ (outputText (0.02f), "0.0 dB");
    EXPECT_EQ (qText (2.5f), "2.50");
    EXPECT_EQ (frequencyText (60.0f), "60 Hz");
    EXPECT_EQ (frequencyText (999.4f), "999 Hz");
    // The unit also follows the rounded number: 999.5 rounds to 1000 and switches to kHz, 999.4
    // stays at 999 Hz.
    EXPECT_EQ (frequencyText (999.5f), "1.00 kHz");
    EXPECT_EQ (frequencyText (16000.0f), "16.00 kHz");
    EXPECT_EQ (phaseText (1), "Inverted");
    EXPECT_EQ (phaseText (7), "Normal");
}

TEST (QuenlarParameters, TypedTextReaders)
{
    // A bare number may be taken as kHz: 5 becomes 5000 and 0.3 becomes 300, but 800 is read as
    // hertz and clamped up to 1500. A written unit settles it, so 3 Hz stays 3 and clamps to 200.
    EXPECT_FLOAT_EQ (parseFrequencyText ("5", ranges::highFreq), 5000.0f);
    EXPECT_FLOAT_EQ (parseFrequencyText ("12k", ranges::highFreq), 12000.0f);
    EXPECT_FLOAT_EQ (parseFrequencyText ("800", ranges::highFreq), 1500.0f);
    EXPECT_FLOAT_EQ (parseFrequencyText ("2k", ranges::lowFreq), 450.0f);
    EXPECT_FLOAT_EQ (parseFrequencyText ("0.3", ranges::lowmidFreq), 300.0f);
    EXPECT_FLOAT_EQ (parseFrequencyText ("3 Hz", ranges::lowmidFreq), 200.0f);
    EXPECT_FLOAT_EQ (parseFrequencyText ("loud", ranges::lowmidFreq), 500.0f);
    EXPECT_FLOAT_EQ (parseSteppedText ("+3.5 dB", ranges::midGain), 3.5f);
    // The literal is split because a hex escape takes in every hex digit that follows, and the 4
    // would join the last byte.
    EXPECT_FLOAT_EQ (parseSteppedText (juce::CharPointer_UTF8 ("\xe2\x88\x92" "4,25"), ranges::midGain), -4.25f);
    EXPECT_FLOAT_EQ (parseSteppedText ("none", ranges::midQ), 2.5f);
    EXPECT_FLOAT_EQ (parseOutputText ("-0.04"), 0.0f);
    EXPECT_FLOAT_EQ (parseOutputText ("what"), 0.0f);
    EXPECT_FLOAT_EQ (parseOutputText ("40"), 12.0f);

    // The second argument is the phase to keep when the word is unknown; 7 is no real phase, so
    // getting it back proves the fallback was used.
    const struct
    {
        const char* text;
        int expected;
    } phases[] = { { "invert", 1 }, { "Flip", 1 }, { "180", 1 }, { "-", 1 }, { "neg", 1 }, { "on", 1 }, { "+", 0 }, { "Normal", 0 },
                   { "0", 0 },       { "pos", 0 },  { "maybe", 7 } };
    for (const auto& p : phases)
        EXPECT_EQ (parsePhaseText (p.text, 7), p.expected) << p.text;
}

// Through the parameters themselves: typed texts land snapped, and unknown switch words keep the
// switch where it is.
TEST (QuenlarParameters, ThroughTheParameterTree)
{
    // One processor serves the rows in order, and two rows lean on the one before: maybe shows
    // Normal because + has just set it, perhaps shows Off because bypass has just switched eq_in
    // off.
    QuenlarAudioProcessor p (qmfx::ChannelLayout::stereo);
    const struct
    {
        const char* id;
        const char* typed;
        const char* shown;
    } rows[] = {
        { "high_freq", "5", "5.00 kHz" },  { "high_freq", "800", "1.50 kHz" }, { "low_freq", "2k", "450 Hz" },   { "phase", "invert", "Inverted" },
        { "phase", "+", "Normal" },        { "phase", "maybe", "Normal" },     { "eq_in", "bypass", "Off" },     { "eq_in", "perhaps", "Off" },
        { "lowmid_q", "0.01", "0.10" },    { "output", "-30", "-24.0 dB" },    { "filter_freq", "70", "70 Hz" }, { "low_gain", "3.333", "+3.33 dB" },
    };
    for (const auto& r : rows)
    {
        auto& parameter = qmtest::param (p, r.id);
        parameter.setValueNotifyingHost (parameter.getValueForText (r.typed));
        EXPECT_EQ (parameter.getCurrentValueAsText(), r.shown) << r.id << " <- " << r.typed;
    }
    auto& filter = qmtest::param (p, "filter_freq");
    filter.setValueNotifyingHost (0.5f);
    EXPECT_EQ (filter.getCurrentValueAsText(), "120 Hz");
}
} // namespace
