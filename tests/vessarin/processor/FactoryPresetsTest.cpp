/*
 * Pins the factory presets to a literal table and checks that applying them to a parameter host
 * gives the same values back. The table is compared with factoryPresets() first; the later tests
 * then use the presets themselves, some by row number. Values travel from a preset through
 * applyPresetValues() into the host's parameters and return through readPresetValues(). Stereo and
 * mono differ in one respect: a mono host reads decorrelation as 0, so comparisons there leave it
 * out or expect 0.
 */
#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/PresetParameters.h"
#include "tests/vessarin/processor/ParameterHost.h"

#include <gtest/gtest.h>

namespace
{
// One expected row. The floats follow the order of presetFloatFields(), since the comparison pairs
// them by index alone; a reordered or added field needs the same change in every row here.
struct ExpectedPreset
{
    const char* name;
    int type;
    float floats[17]; // field order, predelay to decay
    int decorrelation;
};

// Row order matters: row 0 must be the default, and later tests pick rows 3, 6 and 7 by number.
const ExpectedPreset expectedPresets[] = {
    { "Default", 0, { 0.0f, 2.4f, 100.0f, 0.0f, -2.0f, 0.0f, 100.0f, 492.0f, 1.0f, 2008.0f, 0.6f, 156.0f, 0.0f, 5723.1f, -10.7f, 0.0f, 3.5f }, 0 },
    { "Plate - Lead Vocal", 5, { 39.0f, 2.95f, 100.0f, 49.3f, -3.0f, 0.0f, 100.0f, 328.0f, 0.43f, 2411.0f, 0.43f, 203.0f, 0.0f, 2432.7f, -4.3f, 0.0f, 3.5f }, 4 },
    { "Room - Tight Drums", 11, { 0.0f, 0.33f, 10.0f, 30.0f, -40.0f, 0.0f, 100.0f, 29.0f, 0.1f, 4569.0f, 0.76f, 156.0f, 0.0f, 11182.0f, -5.0f, 0.0f, 3.5f }, 0 },
    { "Room - Medium Space", 11, { 0.0f, 0.7f, 50.0f, 30.0f, -23.9f, 0.0f, 100.0f, 29.0f, 1.0f, 4569.0f, 0.76f, 156.0f, 0.0f, 1256.5f, -4.9f, 0.0f, 3.5f }, 1 },
    { "Room - Small Booth", 2, { 19.8f, 0.86f, 8.5f, 0.0f, -3.0f, 0.0f, 100.0f, 433.0f, 1.2f, 4132.0f, 0.9f, 156.0f, 0.0f, 2902.5f, -3.4f, 0.0f, 3.5f }, 1 },
    { "Studio - Live Room", 2, { 0.0f, 1.1f, 74.8f, 100.0f, 0.0f, -3.0f, 100.0f, 32.0f, 0.12f, 5846.0f, 0.53f, 161.0f, 0.5f, 5020.8f, -6.7f, 0.0f, 3.5f }, 6 },
    { "Hall - Large Concert", 1, { 0.0f, 2.22f, 88.4f, 80.5f, 0.0f, 0.0f, 100.0f, 492.0f, 0.77f, 9721.0f, 0.49f, 499.0f, 1.4f, 1761.7f, -24.0f, 0.0f, 2.84f }, 0 },
    { "Hall - Grand Wide", 1, { 0.0f, 2.22f, 88.4f, 80.5f, 0.0f, 0.0f, 100.0f, 492.0f, 0.77f, 9721.0f, 0.49f, 499.0f, 1.4f, 1761.7f, -24.0f, 0.0f, 2.84f }, 4 },
    { "Chamber - Bright Long", 3, { 0.0f, 10.04f, 100.0f, 100.0f, -7.0f, 0.0f, 100.0f, 154.0f, 1.5f, 1527.0f, 0.1f, 114.0f, 4.0f, 1000.0f, -24.0f, 0.0f, 3.0f }, 4 },
    { "Spring - Vintage Tank", 10, { 0.0f, 3.43f, 70.4f, 0.0f, -40.0f, 0.0f, 100.0f, 185.0f, 1.1f, 3806.0f, 0.73f, 182.0f, 0.0f, 2153.8f, -5.1f, 0.0f, 3.5f }, 4 },
    { "Plate - Vocal Medium", 6, { 0.0f, 2.0f, 60.0f, 21.0f, -5.0f, 0.0f, 100.0f, 492.0f, 1.2f, 2008.0f, 0.5f, 156.0f, 0.0f, 5723.1f, -1.6f, 0.0f, 3.5f }, 2 },
    { "Church - Stone Nave", 4, { 0.0f, 4.99f, 100.0f, 100.0f, 0.0f, 0.0f, 100.0f, 499.0f, 1.5f, 2798.0f, 0.2f, 156.0f, 0.0f, 2798.4f, -24.0f, 0.0f, 3.5f }, 0 },
    { "Drums - Nonlinear Slap", 9, { 0.0f, 1.3f, 100.0f, 100.0f, 0.0f, 0.0f, 100.0f, 492.0f, 1.0f, 1307.0f, 0.6f, 92.0f, 0.0f, 2485.1f, -24.0f, 0.0f, 3.5f }, 4 },
    { "FX - Reverse Swell", 7, { -160.0f, 0.61f, 91.8f, 100.0f, 0.0f, 0.0f, 100.0f, 197.0f, 1.0f, 3703.0f, 0.7f, 156.0f, 0.0f, 2366.9f, 0.0f, 0.0f, 3.5f }, 0 },
    { "Drums - Gated Snare", 8, { 79.0f, 0.31f, 98.2f, 89.3f, 0.0f, 0.0f, 100.0f, 237.0f, 1.3f, 1311.0f, 1.0f, 130.0f, 6.0f, 5451.0f, 2.0f, 0.0f, 0.04f }, 3 },
    { "Guitar - Warm Chamber", 3, { 15.0f, 1.3f, 70.0f, 50.0f, -3.0f, 0.0f, 100.0f, 300.0f, 1.0f, 4000.0f, 0.65f, 156.0f, 0.0f, 8000.0f, -4.0f, 0.0f, 3.5f }, 2 },
    { "Piano - Concert Hall", 0, { 20.0f, 2.6f, 100.0f, 40.0f, -2.0f, 0.0f, 100.0f, 300.0f, 1.1f, 3500.0f, 0.55f, 156.0f, 0.0f, 8000.0f, -6.0f, 0.0f, 3.5f }, 3 },
    { "Strings - Cathedral", 4, { 40.0f, 4.5f, 100.0f, 80.0f, -4.0f, 0.0f, 100.0f, 250.0f, 1.2f, 3000.0f, 0.4f, 156.0f, 0.0f, 6000.0f, -8.0f, 0.0f, 3.5f }, 1 },
    { "Ambience - Short Room", 2, { 0.0f, 0.4f, 35.0f, 60.0f, -1.0f, 0.0f, 100.0f, 492.0f, 1.0f, 5000.0f, 0.8f, 156.0f, 0.0f, 9000.0f, -3.0f, 0.0f, 3.5f }, 4 },
    { "Vocal - Dark Hall", 1, { 40.0f, 2.2f, 80.0f, 60.0f, -3.0f, 0.0f, 100.0f, 200.0f, 1.1f, 2500.0f, 0.45f, 150.0f, -4.0f, 4000.0f, -8.0f, 0.0f, 3.5f }, 2 },
};

TEST (FactoryPresets, EveryRowHasItsNameAndValues)
{
    const auto& presets = vessarin::factoryPresets();
    // Stops the test on a mismatch, because the loop indexes expectedPresets with the preset's
    // position.
    ASSERT_EQ (presets.size(), std::size (expectedPresets));

    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& expected = expectedPresets[i];
        const auto& preset = presets[i];
        SCOPED_TRACE (expected.name);
        EXPECT_EQ (preset.name, expected.name);
        EXPECT_EQ (preset.values.type, expected.type);
        // Reads each field through its pointer to member. Equality is exact here, as no parameter
        // conversion lies between the two values.
        for (size_t f = 0; f < vessarin::presetFloatFields().size(); ++f)
            EXPECT_EQ (preset.values.*(vessarin::presetFloatFields()[f].member), expected.floats[f])
                << vessarin::presetFloatFields()[f].key;
        EXPECT_EQ (preset.values.decorrelation, expected.decorrelation);
    }
}

// Ties four sources of the default together: the first row, a default-constructed PresetValues,
// defaultPresetValues() and the initial parameters of a new host. Changing one means changing all
// of them.
TEST (FactoryPresets, FirstRowIsTheDefaultRecordAndTheParameterDefaults)
{
    const auto& first = vessarin::factoryPresets().front().values;
    EXPECT_TRUE (vessarin::presetsEqual (vessarin::PresetValues(), first, true));
    EXPECT_TRUE (vessarin::presetsEqual (vessarin::defaultPresetValues(), first, true));

    ParameterHost host;
    const auto fromParameters = vessarin::readPresetValues (host.parameters);
    EXPECT_EQ (fromParameters.type, first.type);
    // EXPECT_FLOAT_EQ allows a difference of up to 4 ULPs in values read back from parameters,
    // unlike the exact comparison of the rows.
    for (const auto& field : vessarin::presetFloatFields())
        EXPECT_FLOAT_EQ (fromParameters.*(field.member), first.*(field.member)) << field.key;
    EXPECT_EQ (fromParameters.decorrelation, first.decorrelation);
}

// The last argument of presetsEqual() decides whether decorrelation counts. Rows 6 and 7 hold 0
// and 4 there and agree elsewhere, so the result flips with it.
TEST (FactoryPresets, HallRowsDifferOnlyInDecorrelation)
{
    const auto& presets = vessarin::factoryPresets();
    EXPECT_TRUE (vessarin::presetsEqual (presets[6].values, presets[7].values, false));
    EXPECT_FALSE (vessarin::presetsEqual (presets[6].values, presets[7].values, true));
}

// The test parameter is the channel layout, so the test below runs once for stereo and once for
// mono.
class FactoryPresetApply : public ::testing::TestWithParam<qmfx::ChannelLayout>
{
};

TEST_P (FactoryPresetApply, EveryRowLandsInTheParametersAndLeavesPowerAlone)
{
    const auto layout = GetParam();
    const bool stereo = layout == qmfx::ChannelLayout::stereo;
    ParameterHost host (layout);
    // Power starts at 0 here and is set to 1 at the end, so a preset that wrote either fixed value
    // would be caught.
    host.setPlain ("power", 0.0f);

    for (const auto& preset : vessarin::factoryPresets())
    {
        SCOPED_TRACE (preset.name);
        // All rows go into the same host one after another, so each must also replace whatever the
        // previous row left behind.
        vessarin::applyPresetValues (host.parameters, preset.values);
        const auto now = vessarin::readPresetValues (host.parameters);
        EXPECT_TRUE (vessarin::presetsEqual (now, preset.values, stereo));
        EXPECT_EQ (now.type, preset.values.type);
        // A mono host reports 0 whatever the row asks for, which is why the comparison above
        // passes stereo as its last argument.
        EXPECT_EQ (now.decorrelation, stereo ? preset.values.decorrelation : 0);
        EXPECT_EQ (host.plain ("power"), 0.0f);
        EXPECT_FALSE (host.bypass->get());
    }

    host.setPlain ("power", 1.0f);
    vessarin::applyPresetValues (host.parameters, vessarin::factoryPresets()[3].values);
    EXPECT_EQ (host.plain ("power"), 1.0f);
}

// The lambda supplies the last part of the test name, "stereo" or "mono". GoogleTest needs these
// to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P (Builds,
                          FactoryPresetApply,
                          ::testing::Values (qmfx::ChannelLayout::stereo, qmfx::ChannelLayout::mono),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param == qmfx::ChannelLayout::stereo ? "stereo" : "mono"); });

// Counts parameter change notifications. The other callback is pure virtual in the listener, so it
// needs a body even though it does nothing.
struct ChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    int changes = 0;
};

// Rows 6 and 7 differ only in decorrelation, which stays 0 in mono, so going from one to the other
// must not notify the host of a single change.
TEST (FactoryPresets, MonoHallWideAfterLargeConcertMovesNothing)
{
    ParameterHost host (qmfx::ChannelLayout::mono);
    const auto& presets = vessarin::factoryPresets();
    vessarin::applyPresetValues (host.parameters, presets[6].values);
    const auto before = vessarin::readPresetValues (host.parameters);

    // Attached only after row 6 is in place, so the changes made by that first preset are not
    // counted.
    ChangeCounter counter;
    host.addListener (&counter);
    vessarin::applyPresetValues (host.parameters, presets[7].values);
    // Removed while both objects are alive; the counter is destroyed before the host, which would
    // otherwise keep a pointer to it.
    host.removeListener (&counter);

    EXPECT_EQ (counter.changes, 0);
    // Decorrelation can be included here because both readings come from the same mono host.
    EXPECT_TRUE (vessarin::presetsEqual (vessarin::readPresetValues (host.parameters), before, true));
}
} // namespace
