/*
 * Moves preset values into and out of a host's parameters and checks what happens on the way:
 * rounding of choices, snapping, clamping and change notification. Applying a preset goes through
 * the parameters, so their ranges limit bad values, and reading returns what the parameters then
 * hold. A mono host has no decorrelation parameter, so that field has to be skipped on writing and
 * filled on reading.
 */
#include "effects/vessarin/PresetParameters.h"
#include "framework/PlainValues.h"
#include "tests/vessarin/processor/ParameterHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Counts parameter notifications, so a test can tell a real change from a write that had no
// effect.
struct ChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    int changes = 0;
};

TEST (PresetParameters, ChoiceValuesRoundHalfAwayFromZero)
{
    struct Case
    {
        float raw;
        int rounded;
    };
    // Halves move outward on both sides, 2.5 to 3 and -2.5 to -3. NaN and infinity have no integer
    // form and must give 0.
    const Case cases[] = {
        { 11.5f, 12 }, { -0.4f, 0 }, { 6.6f, 7 }, { 2.5f, 3 }, { -2.5f, -3 }, { 3.0f, 3 },
        { std::nanf (""), 0 }, { std::numeric_limits<float>::infinity(), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (qmfx::roundChoiceValue (c.raw), c.rounded) << c.raw;
}

TEST (PresetParameters, SetPlainValueSnapsClampsAndNotifiesOnlyOnChange)
{
    ParameterHost host;
    ChangeCounter counter;
    host.addListener (&counter);

    EXPECT_EQ (qmfx::setPlainValue (host.parameters, "size", 55.0f), 55.0f);
    EXPECT_EQ (host.plain ("size"), 55.0f);
    EXPECT_EQ (counter.changes, 1);

    EXPECT_EQ (qmfx::setPlainValue (host.parameters, "size", 55.0f), 55.0f); // unchanged: the value held
    EXPECT_EQ (counter.changes, 1);

    // The value answered is the snapped one the parameter holds.
    const float size = qmfx::setPlainValue (host.parameters, "size", 500.0f);
    EXPECT_EQ (host.plain ("size"), 100.0f);
    const float type = qmfx::setPlainValue (host.parameters, "type", 4.4f);
    EXPECT_EQ (host.plain ("type"), 4.0f);
    const float bassFreq = qmfx::setPlainValue (host.parameters, "bass_freq", 1.0f);
    EXPECT_EQ (host.plain ("bass_freq"), 16.0f);
    EXPECT_EQ (size, host.plain ("size"));
    EXPECT_EQ (type, host.plain ("type"));
    EXPECT_EQ (bassFreq, host.plain ("bass_freq"));
    const int afterSets = counter.changes;

    // NaN, an unknown id and "bypass", which is not in the parameter tree, must all leave the
    // parameters alone and notify nobody.
    qmfx::setPlainValue (host.parameters, "size", std::nanf (""));
    EXPECT_EQ (qmfx::setPlainValue (host.parameters, "no_such_id", 1.0f), 1.0f);
    qmfx::setPlainValue (host.parameters, "bypass", 1.0f);
    // The counter is declared after the host and is destroyed first, so it has to be unregistered
    // here.
    host.removeListener (&counter);

    EXPECT_EQ (counter.changes, afterSets);
    EXPECT_EQ (host.plain ("size"), 100.0f);
    EXPECT_FALSE (host.bypass->get());
}

TEST (PresetParameters, ReadingRoundsChoicesAndFillsMonoDecorrelationWithZero)
{
    ParameterHost stereo;
    stereo.setPlain ("decorrelation", 5.0f);
    stereo.setPlain ("type", 10.0f);
    stereo.setPlain ("output", -6.5f);
    const auto values = vessarin::readPresetValues (stereo.parameters);
    EXPECT_EQ (values.decorrelation, 5);
    EXPECT_EQ (values.type, 10);
    EXPECT_EQ (values.output, -6.5f);

    ParameterHost mono (qmfx::ChannelLayout::mono);
    auto preset = values;
    // The preset still carries decorrelation 5, which has no target in the mono host; the other
    // fields must arrive all the same.
    vessarin::applyPresetValues (mono.parameters, preset);
    const auto monoValues = vessarin::readPresetValues (mono.parameters);
    EXPECT_EQ (monoValues.decorrelation, 0);
    EXPECT_EQ (monoValues.type, 10);
}

TEST (PresetParameters, OutOfRangePresetValuesAreClampedByTheParameters)
{
    ParameterHost host;
    vessarin::PresetValues values;
    values.time = 45.5f;
    values.size = -3.0f;
    values.highEqFreq = 50000.0f;
    values.type = 15;
    values.decorrelation = 9;
    vessarin::applyPresetValues (host.parameters, values);

    // Time and frequency are compared with a tolerance of a few ulps, as mapping to the normalised
    // form and back can cost the last digit.
    EXPECT_FLOAT_EQ (host.plain ("time"), 20.0f);
    EXPECT_EQ (host.plain ("size"), 1.0f);
    EXPECT_FLOAT_EQ (host.plain ("high_eq_freq"), 21000.0f);
    EXPECT_EQ (host.plain ("type"), 11.0f);
    EXPECT_EQ (host.plain ("decorrelation"), 6.0f);
}
} // namespace
