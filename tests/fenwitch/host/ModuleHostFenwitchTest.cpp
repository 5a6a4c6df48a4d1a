// The Fenwitch bus compressor's own cases in the module test host: parameters and typed texts,
// programs, the state block, the sidechain bus as a host sees it, every program through the
// module, and its editor.
#include "effects/fenwitch/FactoryPresets.h"
#include "effects/fenwitch/PresetFiles.h"
#include "framework/ui/EditorSettings.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <thread>

namespace
{
using namespace qmtest;

std::vector<const ModuleInfo*> fenwitchModules() { return modulesOf ("fenwitch"); }

TEST (ModuleHostFenwitch, ParametersIdsNamesRangesDefaultsAndTexts)
{
    const ParameterRow rows[] = {
        { "threshold", "Threshold", "+9.0", "-15.0", "+15.0", 0, "" },
        { "ratio", "Ratio", "4:1", "2:1", "10:1", 3, "" },
        { "attack", "Attack", "1 ms", "0.1 ms", "30 ms", 6, "" },
        { "release", "Release", "1.2 s", "0.1 s", "Auto", 5, "" },
        { "makeup", "Makeup", "+3.0 dB", "-5.0 dB", "+15.0 dB", 0, "dB" },
        { "sc_hpf", "Sidechain HPF", "Off", "Off", "185 Hz", 5, "" },
        { "analog", "Analog", "Off", "Off", "On", 2, "" },
        { "power", "Power", "On", "Off", "On", 2, "" },
        { "autofade", "Autofade", "Off", "Off", "On", 2, "" },
        { "fade_rate", "Fade Rate", "1 s", "1 s", "60 s", 0, "s" },
        { "ext_sc", "External Sidechain", "Off", "Off", "On", 2, "" },
    };
    const std::vector<std::array<const char*, 3>> typed {
        { "ratio", "3", "4:1" },          { "release", "400", "0.3 s" },   { "release", "2", "1.2 s" },
        { "sc_hpf", "0.1k", "90 Hz" },    { "fade_rate", "2 min", "60 s" }, { "analog", "maybe", "Off" },
        { "threshold", "0", "0.0" },      { "makeup", "0", "0.0 dB" },     { "autofade", "fade out", "On" },
    };
    expectParameterTable ("fenwitch", 2, rows, 11, typed, [] (juce::AudioPluginInstance& plugin) { EXPECT_EQ (plugin.getLatencySamples(), 0); });
}

// The "Sidechain" bus: off by default, three channels refused; with a mono key a quiet programme is
// compressed by a loud key only with "ext_sc" on; with the bus off and "ext_sc" on nothing is
// compressed.
TEST (ModuleHostFenwitch, SidechainBusThroughTheHost)
{
    for (const auto* info : fenwitchModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->getBusCount (true), 2);
        EXPECT_EQ (plugin->getBus (true, 1)->getName(), "Sidechain");
        EXPECT_FALSE (plugin->getBus (true, 1)->isEnabled());
        const int n = plugin->getMainBusNumInputChannels();

        auto layoutWith = [n] (juce::AudioChannelSet key)
        {
            juce::AudioProcessor::BusesLayout l;
            l.inputBuses.add (n == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
            l.inputBuses.add (key);
            l.outputBuses.add (n == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
            return l;
        };
        EXPECT_FALSE (plugin->checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::createLCR())));

        struct Case
        {
            juce::AudioChannelSet key;
            bool extSc;
            float main;
            bool compresses;
        };
        const Case cases[] = {
            { juce::AudioChannelSet::mono(), true, 0.01f, true },     { juce::AudioChannelSet::stereo(), true, 0.01f, true },
            { juce::AudioChannelSet::stereo(), false, 0.01f, false },
            { juce::AudioChannelSet::disabled(), true, 1.0f, false },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "key " << c.key.size() << " ext " << c.extSc);
            // A host changes buses only while the plug-in is inactive.
            plugin->releaseResources();
            ASSERT_TRUE (plugin->setBusesLayout (layoutWith (c.key)));
            plugin->prepareToPlay (48000.0, 512);
            parameter (*plugin, "ext_sc")->setValueNotifyingHost (c.extSc ? 1.0f : 0.0f);
            parameter (*plugin, "makeup")->setValueNotifyingHost (0.25f); // 0 dB
            const int total = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
            juce::AudioBuffer<float> buffer (total, 512);
            juce::MidiBuffer midi;
            double in = 0.0, out = 0.0;
            for (int block = 0; block < 60; ++block)
            {
                buffer.clear();
                for (int i = 0; i < 512; ++i)
                {
                    const float t = (float) (block * 512 + i) / 48000.0f;
                    for (int ch = 0; ch < n; ++ch)
                        buffer.setSample (ch, i, c.main * std::sin (6.2831853f * 1000.0f * t));
                    for (int ch = n; ch < total; ++ch)
                        buffer.setSample (ch, i, std::sin (6.2831853f * 150.0f * t));
                }
                const double blockIn = buffer.getRMSLevel (0, 0, 512);
                plugin->processBlock (buffer, midi);
                if (block >= 40)
                {
                    in += blockIn;
                    out += buffer.getRMSLevel (0, 0, 512);
                }
            }
            const double change = 20.0 * std::log10 (out / in);
            if (c.compresses)
            {
                EXPECT_LT (change, -6.0);
            }
            else
            {
                EXPECT_NEAR (change, 0.0, 0.1);
            }
        }
    }
}

// The mono module follows a stereo key that plays on its second channel alone.
TEST (ModuleHostFenwitch, MonoModuleFollowsTheKeysSecondChannel)
{
    for (const auto* info : fenwitchModules())
    {
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        if (plugin->getMainBusNumInputChannels() != 1)
            continue;
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (juce::AudioChannelSet::mono());
        l.inputBuses.add (juce::AudioChannelSet::stereo());
        l.outputBuses.add (juce::AudioChannelSet::mono());
        plugin->releaseResources();
        ASSERT_TRUE (plugin->setBusesLayout (l));
        plugin->prepareToPlay (48000.0, 512);
        parameter (*plugin, "ext_sc")->setValueNotifyingHost (1.0f);
        juce::AudioBuffer<float> buffer (3, 512);
        juce::MidiBuffer midi;
        double in = 0.0, out = 0.0;
        for (int block = 0; block < 60; ++block)
        {
            buffer.clear();
            for (int i = 0; i < 512; ++i)
            {
                const float t = (float) (block * 512 + i) / 48000.0f;
                buffer.setSample (0, i, 0.01f * std::sin (6.2831853f * 1000.0f * t));
                buffer.setSample (2, i, std::sin (6.2831853f * 150.0f * t));
            }
            const double blockIn = buffer.getRMSLevel (0, 0, 512);
            plugin->processBlock (buffer, midi);
            if (block >= 40)
            {
                in += blockIn;
                out += buffer.getRMSLevel (0, 0, 512);
            }
        }
        EXPECT_LT (20.0 * std::log10 (out / in), -6.0);
    }
}

TEST (ModuleHostFenwitch, ProgramsApplyTheirRowsButNeverTheSwitchesOrFadeRate)
{
    for (const auto* info : fenwitchModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->getNumPrograms(), 16);
        parameter (*plugin, "analog")->setValueNotifyingHost (1.0f);
        parameter (*plugin, "ext_sc")->setValueNotifyingHost (1.0f);
        parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
        parameter (*plugin, "fade_rate")->setValueNotifyingHost (1.0f);
        for (int i = 15; i >= 0; --i)
        {
            const auto& preset = fenwitch::factoryPresets[(size_t) i];
            EXPECT_EQ (plugin->getProgramName (i), preset.name);
            parameter (*plugin, "autofade")->setValueNotifyingHost (1.0f);
            std::thread host ([&plugin, i] { plugin->setCurrentProgram (i); });
            host.join();
            ASSERT_TRUE (pumpUntil ([&] { return moduleState (*plugin)->getStringAttribute ("presetName") == preset.name; }));
            const auto state = moduleState (*plugin);
            EXPECT_EQ (state->getIntAttribute ("program"), i);
            EXPECT_EQ (paramEntry (*state, "analog")->getDoubleAttribute ("value"), 1.0);
            EXPECT_EQ (paramEntry (*state, "ext_sc")->getDoubleAttribute ("value"), 1.0);
            EXPECT_EQ (paramEntry (*state, "power")->getDoubleAttribute ("value"), 0.0);
            EXPECT_EQ (paramEntry (*state, "fade_rate")->getDoubleAttribute ("value"), 60.0);
            EXPECT_NEAR (paramEntry (*state, "threshold")->getDoubleAttribute ("value"), preset.values.threshold, 1e-4);
            EXPECT_EQ (paramEntry (*state, "release")->getIntAttribute ("value"), preset.values.release);
        }
    }
}

TEST (ModuleHostFenwitch, StateBlockRoundTripsRestoresAndIgnoresDamage)
{
    for (const auto* info : fenwitchModules())
    {
        SCOPED_TRACE (info->name);
        const auto fadeOn = [] (juce::AudioPluginInstance& a) { parameter (a, "autofade")->setValueNotifyingHost (1.0f); };
        auto trip = expectStateRoundTrip (*info, { 10, "threshold", 0.6f, fadeOn }, "FenwitchState", { "version", "program", "presetName", "userPreset" });
        ASSERT_NE (trip.second, nullptr);
        const auto& block = trip.block;
        const auto& state = trip.state;
        auto& b = trip.second;
        EXPECT_GT (paramEntry (*state, "threshold")->getDoubleAttribute ("value"), 2.0);
        EXPECT_EQ (state->getChildElement (0)->getStringAttribute ("ratio"), "10:1");
        EXPECT_EQ (paramEntry (*state, "autofade")->getDoubleAttribute ("value"), 0.0) << "stored off";
        EXPECT_EQ (parameter (*b, "autofade")->getValue(), 0.0f);

        expectRestoreTable (*b, "FenwitchState",
                            { { "program=\"99\" uiScale=\"3\"", "15", "2.0" },
                              { "program=\"-3\" uiScale=\"0.2\"", "0", "0.5" },
                              { "program=\"7\" uiScale=\"-1\"", "7", "" } },
                            "threshold");
        expectDamagedBlocksIgnored (*b, block, "HollimarState");
    }
}

// Every program through the module on an impulse and on -12 dBFS noise: the impulse passes, the
// noise is compressed below clipping.
TEST (ModuleHostFenwitch, EveryProgramOnImpulseAndNoise)
{
    // The noise's output RMS dBFS each program measures here (the same in every build), in program
    // order, held to 1 dB.
    const double measured[] {
        -13.31, -13.65, -15.60, -16.45, -18.08, -14.03, -16.92, -21.87,
        -23.99, -26.41, -28.71, -18.92, -14.09, -15.59, -14.27, -20.40,
    };
    // The makeup glides over 20 ms from the previous program's, so the impulse right after the
    // change lies between the two gains (the in-process test checks it exactly).
    expectEveryProgramOnImpulseAndNoise (
        "fenwitch", presetNames (fenwitch::factoryPresets), { 0.5, 5.7, -30.0, 1.0e30, 1.0 },
        [&] (const ProgramReading& r, int i, const ModuleInfo&) {
            expectNoiseRmsAsMeasured (measured, r, i);
            EXPECT_LT (r.noiseRmsDb, -12.0 + fenwitch::factoryPresets[(size_t) i].values.makeup + 0.05) << "it compresses";
        },
        { 24000, 10, 1.0f, 96000, 5, 48000 });
}

// The editor opens at 0.88 of 1040 x 430 on a fresh config home, resizes within half and twice the
// design, and takes its scale from the instance and the user's editor settings.
TEST (ModuleHostFenwitch, EditorOpensAtTheDefaultScaleResizesWithinItsLimitsAndRestoresTheScale)
{
    // The host's window keeps the 1040:430 aspect from the height, which can land one pixel
    // narrower.
    const EditorSizes sizes { 915, 378, { { 300, 124, 520, 215 }, { 4000, 1654, 2080, 860 }, { 1560, 645, 1560, 645 } }, 1.5f, 1 };
    expectEditorScaleSavedAndRead ("fenwitch", fenwitch::presetStore(), sizes);
}
// A host's transport stop (processing off, then on) leaves nothing of the phrase before it:
// filters, detectors and lookahead lines start again from silence, at more than one rate.
TEST (ModuleHostFenwitch, AStopAndRestartPlaysNothingOfTheEarlierInput)
{
    expectStopPlaysNothing ("fenwitch", { 44100.0, 96000.0 });
}
} // namespace
