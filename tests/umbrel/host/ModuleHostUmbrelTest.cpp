// The Umbrel VCA compressor's own cases in the module test host: parameters and typed texts,
// latency per rate, programs (the mono redirect among them), the state block with the linked
// right values, crafted and damaged states, and its editor.
#include "effects/umbrel/FactoryPresets.h"
#include "effects/umbrel/PresetFiles.h"
#include "framework/ui/EditorSettings.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
using namespace qmtest;

std::vector<const ModuleInfo*> umbrelModules() { return modulesOf ("umbrel"); }

bool isStereo (juce::AudioPluginInstance& plugin) { return plugin.getMainBusNumInputChannels() == 2; }

TEST (ModuleHostUmbrel, ParametersIdsNamesRangesDefaultsAndTexts)
{
    const ParameterRow rows[] = {
        { "threshold", "Threshold", "1.000 V", "0.010 V", "3.000 V", 0, "V" },
        { "compression", "Compression", "4.00:1", "1.00:1", "inf:1", 0, "" },
        { "output", "Output", "0.0 dB", "-20.0 dB", "+20.0 dB", 0, "dB" },
        { "input", "Input", "0.0 dB", "-20.0 dB", "+20.0 dB", 0, "dB" },
        { "mix", "Mix", "100.0 %", "0.0 %", "100.0 %", 0, "%" },
        { "sc_filter", "SC Filter", "Off", "Off", "On", 2, "" },
        { "noise", "Noise", "Off", "Off", "100.0", 0, "" },
        { "meter", "Meter", "GR", "Input", "Output", 3, "" },
        { "vu_headroom", "VU Headroom", "18 dB", "0 dB", "24 dB", 0, "dB" },
        { "power", "Power", "On", "Off", "On", 2, "" },
        { "stereo_mode", "Stereo Mode", "Stereo", "Stereo", "MS", 3, "" },
        { "monitor", "Monitor", "Stereo", "Left", "Right", 4, "" },
        { "r_threshold", "Right Thresh", "1.000 V", "0.010 V", "3.000 V", 0, "V" },
        { "r_compression", "Right Comp", "4.00:1", "1.00:1", "inf:1", 0, "" },
        { "r_output", "Right Out", "0.0 dB", "-20.0 dB", "+20.0 dB", 0, "dB" },
        { "r_input", "Right In", "0.0 dB", "-20.0 dB", "+20.0 dB", 0, "dB" },
        { "r_mix", "Right Blend", "100.0 %", "0.0 %", "100.0 %", 0, "%" },
        { "r_sc_filter", "Right SC", "Off", "Off", "On", 2, "" },
    };
    const std::vector<std::array<const char*, 3>> typed {
        { "threshold", "-30 dB", "0.281 V" }, { "threshold", "0.005", "0.010 V" }, { "compression", "\xe2\x88\x9e", "inf:1" },
        { "compression", "lim", "inf:1" },    { "mix", "dry", "0.0 %" },             { "mix", "abc", "100.0 %" },
        { "output", "0.04", "0.0 dB" },       { "output", "-0.06", "-0.1 dB" },      { "noise", "off", "Off" },
        { "monitor", "sum", "Mono" },         { "stereo_mode", "dual", "Duo" },      { "stereo_mode", "side", "Stereo" },
        { "meter", "gain change", "GR" },     { "sc_filter", "hp", "On" },           { "vu_headroom", "40", "24 dB" },
    };
    expectParameterTable (
        "umbrel", 2, rows, [] (const ModuleInfo&, juce::AudioPluginInstance& plugin) { return isStereo (plugin) ? 18 : 10; }, typed);
}

// The reported latency per rate, and an impulse through the module peaks there.
TEST (ModuleHostUmbrel, LatencyByRate)
{
    for (const auto* info : umbrelModules())
        for (const auto& [rate, latency] : { std::pair { 44100.0, 85 }, { 48000.0, 85 }, { 64000.0, 85 }, { 88200.0, 0 }, { 192000.0, 0 } })
        {
            SCOPED_TRACE (testing::Message() << info->name << " at " << rate);
            auto plugin = instantiate (*info, rate, 512);
            ASSERT_NE (plugin, nullptr);
            plugin->prepareToPlay (rate, 512);
            EXPECT_TRUE (pumpUntil ([&] { return plugin->getLatencySamples() == latency; }));
            std::vector<float> impulse (2048, 0.0f);
            impulse[0] = 0.5f;
            const auto out = render (*plugin, impulse, 512);
            const auto loudest = std::max_element (out.begin(), out.end(), [] (float x, float y) { return std::abs (x) < std::abs (y); });
            EXPECT_EQ (loudest - out.begin(), latency);
        }
}

// Power off and the host's bypass fade to the input 85 samples late within 10 ms; after that it
// is the input bit for bit.
TEST (ModuleHostUmbrel, PowerOffAndBypassGiveTheDelayedInput)
{
    // The 10 ms crossfade is over within the first block of 480.
    for (const auto* info : umbrelModules())
    {
        SCOPED_TRACE (info->name);
        expectPowerAndBypassGiveTheDelayedInput (*info, 48000.0, 480, 85, 1);
    }
}

// A host's transport stop mid-phrase: the silence after it is silence (no latency line, detector
// or filter plays the old phrase again), at small and large host blocks.
TEST (ModuleHostUmbrel, TransportStopLeavesNoOldAudio)
{
    const auto phrase = noiseAt (-6.0, 24000, 17);
    for (const auto* info : umbrelModules())
        for (int block : { 32, 512 })
        {
            SCOPED_TRACE (testing::Message() << info->name << ", " << block);
            auto plugin = instantiate (*info, 48000.0, block);
            ASSERT_NE (plugin, nullptr);
            EXPECT_EQ (peakAfterStop (*plugin, phrase, 9600, block), 0.0f);
        }
}

// Programs from a host thread land at the next tick; program 15 is mid/side in stereo and program
// 7's values in mono.
TEST (ModuleHostUmbrel, ProgramsFromAHostThread)
{
    for (const auto* info : umbrelModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->getNumPrograms(), 16);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (plugin->getProgramName (i), umbrel::factoryPresets[(size_t) i].name);
        const auto stereo = isStereo (*plugin);
        const auto state = chooseProgramFromHostThread (*plugin, 15, "Mid-Side - Wide Glue");
        ASSERT_NE (state, nullptr);
        const auto& expected = umbrel::factoryPresetValuesFor (15, ! stereo);
        EXPECT_NEAR (paramEntry (*state, "threshold")->getDoubleAttribute ("value"), expected.left.threshold, 1e-5);
        EXPECT_NEAR (paramEntry (*state, "output")->getDoubleAttribute ("value"), expected.left.output, 1e-5);
        if (stereo)
        {
            EXPECT_EQ (paramEntry (*state, "stereo_mode")->getIntAttribute ("value"), 2);
            EXPECT_NEAR (paramEntry (*state, "r_threshold")->getDoubleAttribute ("value"), 3.0, 1e-5);
        }
        const auto again = chooseProgramFromHostThread (*plugin, 4, "Snare - Ring Control");
        ASSERT_NE (again, nullptr);
        EXPECT_NEAR (paramEntry (*again, "output")->getDoubleAttribute ("value"), 19.1, 1e-5);
    }
}

// Every program through both modules on an impulse and -12 dBFS noise: the impulse passes at
// about the output gain (the gains glide 5 ms from the previous program's), the noise comes out
// within 1 dB of the level measured for that program (the same noise in both channels, so the
// stereo build sounds as the mono one but for the mid/side program; the in-process test holds
// the programs to their static curve).
TEST (ModuleHostUmbrel, EveryProgramOnImpulseAndNoise)
{
    const struct
    {
        const char* layout;
        double rmsDb[16];
    } measured[] {
        { "Stereo",
          { -17.95, -11.89, -18.16, -10.88, -20.34, -20.78, -18.55, -18.26, -12.18, -20.03, -15.65, -16.97, -22.48, -21.51, -16.70, -18.65 } },
        { "Mono",
          { -17.95, -11.89, -18.16, -10.88, -20.34, -20.78, -18.55, -18.26, -12.18, -20.03, -15.65, -16.97, -22.48, -21.51, -16.70, -18.26 } },
    };
    expectEveryProgramOnImpulseAndNoise ("umbrel", presetNames (umbrel::factoryPresets), { 0.3, 12.0, -26.0, -5.0, 4.0 },
                                         [&] (const ProgramReading& r, int i, const ModuleInfo& info) { expectNoiseRmsAsMeasured (measured, r, i, info); });
}

// The state block: its layout, the linked right values saved as the audio plays them (before the
// timer moved the right parameters), crafted states and damaged blocks.
TEST (ModuleHostUmbrel, StateBlockRoundTripsRestoresAndIgnoresDamage)
{
    for (const auto* info : umbrelModules())
    {
        SCOPED_TRACE (info->name);
        auto a = instantiate (*info);
        ASSERT_NE (a, nullptr);
        const bool stereo = isStereo (*a);
        auto* threshold = parameter (*a, "threshold");
        threshold->setValueNotifyingHost (0.6f); // 0.3 V
        const auto block = moduleBlock (*a);
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (state, nullptr);
        expectStateLayout (*state, "UmbrelState", { "version", "program", "presetName", "userPreset", "collapsed" });
        EXPECT_EQ (state->getChildElement (0)->getTagName(), "Loaded");
        EXPECT_EQ (state->getChildElement (0)->getStringAttribute ("scFilter"), "Off");
        if (stereo)
        {
            EXPECT_NEAR (paramEntry (*state, "r_threshold")->getDoubleAttribute ("value"), 0.3, 1e-4) << "the linked value";
        }

        auto b = instantiate (*info);
        ASSERT_NE (b, nullptr);
        restoreModuleBlock (*b, block);
        EXPECT_EQ (parameter (*b, "threshold")->getCurrentValueAsText(), "0.300 V");
        if (stereo)
        {
            EXPECT_EQ (parameter (*b, "r_threshold")->getCurrentValueAsText(), "0.300 V");
        }

        expectRestoreTable (*b, "UmbrelState",
                            { { "program=\"40\"", "15", "" }, { "program=\"2\" uiScale=\"5\"", "2", "2.0" }, { "program=\"-1\" uiScale=\"0.1\"", "0", "0.5" } },
                            "output");
        juce::XmlElement collapsedState ("UmbrelState");
        collapsedState.setAttribute ("collapsed", "1");
        juce::MemoryBlock collapsedBlock;
        juce::AudioProcessor::copyXmlToBinary (collapsedState, collapsedBlock);
        restoreModuleBlock (*b, collapsedBlock);
        EXPECT_EQ (moduleState (*b)->getStringAttribute ("collapsed"), "1");
        EXPECT_EQ (moduleState (*b)->getStringAttribute ("presetName"), "Default");
        expectDamagedBlocksIgnored (*b, block, "FenwitchState");
    }
}
// The editor opens at 0.87 of 960 x 560 (stereo) or 960 x 430 (mono) on a fresh config home,
// resizes within half and twice the design at its aspect, saves the scale for new instances, and
// a collapse restored from the host state shrinks the window at the same scale.
TEST (ModuleHostUmbrel, EditorSizesScaleAndCollapse)
{
    qmtest::tolerateX11Errors();
    for (const auto* info : umbrelModules())
    {
        SCOPED_TRACE (info->name);
        const bool stereo = juce::String (info->layout) == "stereo";
        const int h = stereo ? 560 : 430;
        const EditorSizes sizes { 835, stereo ? 487 : 374,
                                  { { 300, h / 4, 480, h / 2 }, { 4000, h * 4, 1920, h * 2 }, { 1440, h * 3 / 2, 1440, h * 3 / 2 } } };
        auto plugin = expectEditorScaleSaved (*info, umbrel::presetStore(), sizes);
        ASSERT_NE (plugin, nullptr);
        expectNewInstanceReadsTheScale (*info, sizes);

        juce::XmlElement collapsedState ("UmbrelState");
        collapsedState.setAttribute ("collapsed", "1");
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (collapsedState, block);
        restoreModuleBlock (*plugin, block);
        // The collapsed view at the saved scale (315 x 1.5, halves to even); the host's window keeps
        // the 960:315 aspect from the height, which can land one pixel narrower.
        const auto window = openEditorWindow (*plugin);
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getHeight(), 472);
        EXPECT_NEAR (window->getWidth(), 1440, 1);
        qmtest::pumpMessages (20);
    }
}
} // namespace
