// The Dremmet noise reducer's own cases in the module test host: parameters and typed texts,
// programs from a host thread ("Reset Profile" among them), a learned profile through the state
// block, crafted and damaged states, latency with power off and bypass, and every program on an
// impulse and on noise.
#include "effects/dremmet/FactoryPresets.h"
#include "effects/dremmet/Parameters.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{
using namespace qmtest;

/** The rows a host should see, made from the parameter table and texts (the texts themselves are
    checked in the parameter tests; here they must arrive through the VST3 wrapper unchanged). */
struct Rows
{
    // Adds one row for each parameter: its id, name, the texts of the default, lowest and highest
    // value, a step count and the unit. The count is 0 for a continuous parameter and the number
    // of choices otherwise, so Optimize has 3, a switch 2 and a band type 4.
    Rows()
    {
        using namespace dremmet;
        add ("threshold", "Threshold", decibelText (0), decibelText (-60), decibelText (60), 0, "dB");
        add ("reduction", "Reduction", decibelText (0), decibelText (0), decibelText (50), 0, "dB");
        add ("attack", "Attack", timeText (0.01f), timeText (0.01f), timeText (1000), 0, "ms");
        add ("release", "Release", timeText (39.97f), timeText (0.01f), timeText (5000), 0, "ms");
        add ("transients", "Transients", transientsText (0.1f), "Off", transientsText (30), 0, "dB");
        add ("knee", "Knee", kneeText (25), kneeText (0), kneeText (100), 0, "%");
        add ("optimize", "Optimize", "Norm", "Punch", "Smooth", 3, "");
        // These switches take their display name from the id with its first letter raised, so
        // learn becomes Learn; an id whose name differs needs its own row.
        for (const char* id : { "learn", "extract", "adaptive" })
            add (id, juce::String (id).substring (0, 1).toUpperCase() + juce::String (id).substring (1), "Off", "Off", "On", 2, "");
        add ("monitor", "Monitor", "Audio", "Audio", "Difference", 2, "");
        // Bands count from 1 in ids and names while the default tables count from 0, hence the b -
        // 1 below: band 1 reads element 0.
        for (int b = 1; b <= numBands; ++b)
        {
            const auto name = "Band " + juce::String (b) + " ";
            add (bandParamId (b, "on"), name + "On", "Off", "Off", "On", 2, "");
            add (bandParamId (b, "type"), name + "Type", bandTypeText (bandDefaultTypes[(size_t) b - 1]), "Low Shelf", "High Shelf", 4, "");
            add (bandParamId (b, "freq"), name + "Freq", frequencyText (bandDefaultFrequencies[(size_t) b - 1]), "30 Hz", "22016 Hz", 0, "Hz");
            add (bandParamId (b, "gain"), name + "Gain", "0.0 dB", "-30.0 dB", "30.0 dB", 0, "dB");
            add (bandParamId (b, "q"), name + "Q", "1.00", "0.26", "6.50", 0, "");
        }
        add ("power", "Power", "On", "Off", "On", 2, "");
    }

    void add (const juce::String& id, const juce::String& name, const juce::String& shown, const juce::String& low,
              const juce::String& high, int steps, const juce::String& label)
    {
        // The rows hold bare char pointers, so each text is stored in the deque first and the
        // pointer taken from the stored string. Adding at the end of a deque leaves the earlier
        // elements in place; a vector would move its strings as it grew and leave rows pointing at
        // dead memory.
        const auto keep = [this] (const juce::String& s) { return texts.emplace_back (s.toStdString()).c_str(); };
        rows.push_back ({ keep (id), keep (name), keep (shown), keep (low), keep (high), steps, keep (label) });
    }

    std::deque<std::string> texts;
    std::vector<ParameterRow> rows;
};

TEST (ModuleHostDremmet, ParametersIdsNamesRangesDefaultsAndTexts)
{
    const Rows table;
    // Each entry is an id, the text typed and the text shown afterwards. Values out of range are
    // clamped: 2 s is 2000 ms and ends at 1000.00 ms, 25 ends at 30 Hz. A reduction typed as -7.3
    // loses its sign and shows 7.5 dB. The last entry expects On, the state the entry before it
    // asked for, though the default is Off.
    const std::vector<std::array<const char*, 3>> typed {
        { "attack", "2 s", "1000.00 ms" },   { "release", "0.5 sec", "500.00 ms" }, { "band2_freq", "1.5k", "1500 Hz" },
        { "band3_freq", "25", "30 Hz" },     { "knee", "hard", "100.0 %" },         { "reduction", "full", "50.0 dB" },
        { "reduction", "-7.3", "7.5 dB" },   { "monitor", "delta", "Difference" },  { "band1_type", "peak", "Bell" },
        { "band1_type", "HS", "High Shelf" }, { "band1_type", "shelf", "High Shelf" }, { "adaptive", "yes.", "On" },
        { "adaptive", "maybe", "On" },
    };
    expectParameterTable ("dremmet", 2, table.rows.data(), (int) table.rows.size(), typed);
}

TEST (ModuleHostDremmet, ProgramsFromAHostThreadNeverTouchLearnExtractMonitorOrPower)
{
    forEachModule ("dremmet", 2,
                   [] (const ModuleInfo&, juce::AudioPluginInstance& plugin)
                   {
                       // Monitor is put on Difference and power on Off, both away from their
                       // defaults, so a program that wrote to either would be noticed.
                       expectProgramsFromHostThread (plugin, presetNames (dremmet::factoryPresets()),
                                                     { { "monitor", 1.0f, 1.0 }, { "power", 0.0f, 0.0 } }, true,
                                                     [] (const juce::XmlElement& state, int program)
                                                     {
                                                         const auto& preset = dremmet::factoryPresets()[(size_t) program];
                                                         // A program that resets the profile keeps the
                                                         // settings of the one before it, so its own settings
                                                         // cannot be expected in the state. The return leaves
                                                         // only this callback.
                                                         if (preset.resetsProfile)
                                                             return;
                                                         expectEntries (state, { { "reduction", preset.settings.reduction },
                                                                                 { "release", preset.settings.release },
                                                                                 { "optimize", preset.settings.optimize },
                                                                                 { "adaptive", preset.settings.adaptive ? 1.0 : 0.0 } });
                                                     });
                   });
}

TEST (ModuleHostDremmet, ALearnedProfileTravelsInTheStateBlock)
{
    forEachModule ("dremmet", 2,
                   [] (const ModuleInfo& info, juce::AudioPluginInstance& plugin)
                   {
                       plugin.prepareToPlay (48000.0, 512);
                       parameter (plugin, "learn")->setValueNotifyingHost (1.0f);
                       render (plugin, noiseAt (-40.0, 48000, 3), 512);
                       parameter (plugin, "learn")->setValueNotifyingHost (0.0f);
                       // Eight silent blocks run after the switch goes off, so the processor has
                       // handled the change before the state is read.
                       render (plugin, std::vector<float> (4096, 0.0f), 512);
                       const auto block = moduleBlock (plugin);
                       const auto state = moduleState (plugin);
                       ASSERT_NE (state, nullptr);
                       // The element belongs to state, so state has to stay alive until the last
                       // comparison below.
                       const auto* profile = state->getChildByName ("Profile");
                       ASSERT_NE (profile, nullptr);
                       EXPECT_EQ (profile->getStringAttribute ("default"), "0");
                       const int channels = plugin.getMainBusNumInputChannels();
                       ASSERT_EQ (profile->getNumChildElements(), channels);
                       for (int c = 0; c < channels; ++c)
                       {
                           const auto text = profile->getChildElement (c)->getAllSubText();
                           // The text is a byte count, a dot and then 6 bits to a character. 65544
                           // bytes are 524352 bits, which makes 87392 characters after the six of
                           // the prefix.
                           EXPECT_TRUE (text.startsWith ("65544."));
                           EXPECT_EQ (text.length(), 6 + 87392);
                       }
                       EXPECT_EQ (paramEntry (*state, "learn")->getDoubleAttribute ("value", -1.0), 0.0);

                       // The second instance gets no audio and learns nothing, so a matching
                       // profile can only have come from the block.
                       auto restored = instantiate (info);
                       ASSERT_NE (restored, nullptr);
                       restoreModuleBlock (*restored, block);
                       const auto again = moduleState (*restored);
                       ASSERT_NE (again, nullptr);
                       EXPECT_TRUE (again->getChildByName ("Profile")->isEquivalentTo (profile, false));

                       // A program number past the end lands on the last of the sixteen, index 15,
                       // and a uiScale of 3.0 comes back as 2.0.
                       expectRestoreTable (plugin, "DremmetState",
                                           { { R"(program="22")", "15", "" }, { R"(uiScale="3.0")", "0", "2.0" }, { R"(uiScale="-1")", "0", "" } },
                                           "threshold");
                       expectDamagedBlocksIgnored (plugin, block, "KolvaneState");
                   });
}

TEST (ModuleHostDremmet, PowerOffAndBypassGiveTheInputDelayedByTheLatency)
{
    // The latency of 10240 samples is exactly 20 blocks of 512, so the last argument comes to 22.
    // The fade is 480 samples at 48000 Hz, less than one block.
    for (const auto* info : modulesOf ("dremmet"))
    {
        SCOPED_TRACE (info->name);
        // The 10 ms fade ends within the first block after the latency.
        expectPowerAndBypassGiveTheDelayedInput (*info, 48000.0, 512, 10240, 10240 / 512 + 2);
    }
}

TEST (ModuleHostDremmet, ATransportStopPlaysNothingOfTheAudioBeforeIt)
{
    for (const auto* info : modulesOf ("dremmet"))
        for (int program : { 2, 3 }) // Norm and Smooth
        {
            auto plugin = instantiate (*info);
            ASSERT_NE (plugin, nullptr);
            plugin->setCurrentProgram (program);
            pumpMessages (60);
            plugin->prepareToPlay (48000, 512);
            EXPECT_EQ (peakAfterStop (*plugin, noiseAt (-6.0, 12000, 3), 24000, 512), 0.0f) << info->name << " program " << program;
        }
}

TEST (ModuleHostDremmet, EveryProgramOnAnImpulseAndOnNoise)
{
    ProgramSignals signals;
    signals.impulseAt = 10;
    signals.noiseLength = 48000;
    // The latency of 10240 samples is added so that the reading starts 24000 samples into the
    // delayed signal.
    signals.from = 24000 + 10240;
    // The noise's output RMS dBFS each program measures here (the same in every build), in program
    // order, held to 1 dB. "Reset Profile" keeps the settings of the program before it.
    const double measured[] {
        -12.02, -12.33, -12.47, -12.56, -12.89, -13.20, -12.32, -12.30,
        -12.18, -13.99, -13.17, -12.43, -12.47, -12.31, -12.44, -12.44,
    };
    // The index i picks the figure from measured, so adding or moving a factory preset means
    // adding or moving its figure too.
    expectEveryProgramOnImpulseAndNoise ("dremmet", presetNames (dremmet::factoryPresets()), { 0.3, 1.5, -16.0, -11.9, 1.5 },
                                         [&] (const ProgramReading& r, int i, const ModuleInfo&) { expectNoiseRmsAsMeasured (measured, r, i); },
                                         signals);
}
} // namespace
