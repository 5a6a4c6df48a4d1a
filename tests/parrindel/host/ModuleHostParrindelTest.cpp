// The limiter's own cases in the module test host: parameters and typed texts, programs (also
// from a host thread), the state block and its restore table, latency per rate measured on an
// impulse, blocks of 1 to 4096 samples at 44.1 to 192 kHz within the ceiling, the bus rule and the
// audio thread's rules through the real wrapper.
#include "effects/parrindel/Presets.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using namespace qmtest;

std::vector<const ModuleInfo*> limiterModules() { return modulesOf ("parrindel"); }

TEST (ModuleHostParrindel, ParametersIdsNamesRangesDefaultsAndTexts)
{
    const ParameterRow rows[] = {
        { "threshold", "Threshold", "0.0 dB", "-30.0 dB", "0.0 dB", 0, "dB" },
        { "ceiling", "Ceiling", "0.0 dB", "-30.0 dB", "0.0 dB", 0, "dB" },
        { "release", "Release", "1.00 ms", "0.01 ms", "1000 ms", 0, "ms" },
        { "auto_release", "Auto Release", "On", "Off", "On", 2, "" },
        { "link", "Link", "Off", "Off", "On", 2, "" },
        { "power", "Power", "On", "Off", "On", 2, "" },
        { "quantize", "Quantize", "24 Bits", "24 Bits", "16 Bits", 5, "" },
        { "dither", "Dither", "Type 1", "None", "Type 2", 3, "" },
        { "noise_shaping", "Noise Shaping", "Normal", "None", "Ultra", 4, "" },
    };
    const std::vector<std::array<const char*, 3>> typed {
        { "threshold", "-45", "-30.0 dB" }, { "threshold", "6", "-6.0 dB" },     { "ceiling", "0.04", "0.0 dB" },
        { "release", "0.5 s", "500 ms" },  { "release", "fast", "500 ms" },     { "auto_release", "Manual", "Off" },
        { "quantize", "4", "16 Bits" },    { "quantize", "19", "20 Bits" },     { "dither", "Type 2", "Type 2" },
        { "dither", "noise", "Type 2" },   { "noise_shaping", "max", "Ultra" }, { "link", "yes", "On" },
    };
    expectParameterTable ("parrindel", 2, rows, 9, typed, [] (juce::AudioPluginInstance& plugin) {
        EXPECT_NEAR (parameter (plugin, "release")->getDefaultValue(), 0.4f, 1e-6f);
    });
}

// 16 programs; one chosen on a host thread lands at the next tick (or with a state save); programs
// set only the four preset values, never link, power, word length, dither, shaping or bypass.
TEST (ModuleHostParrindel, ProgramsSetTheirFourValuesOnly)
{
    for (const auto* info : limiterModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->getNumPrograms(), 16);
        parameter (*plugin, "quantize")->setValueNotifyingHost (1.0f);
        parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
        parameter (*plugin, "link")->setValueNotifyingHost (1.0f);
        plugin->getBypassParameter()->setValueNotifyingHost (1.0f);
        for (int i = 15; i >= 0; --i)
        {
            const auto& preset = parrindel::factoryPresets()[(size_t) i];
            const auto state = chooseProgramFromHostThread (*plugin, i, preset.name);
            ASSERT_NE (state, nullptr);
            EXPECT_EQ (state->getIntAttribute ("program"), i);
            EXPECT_EQ (state->getStringAttribute ("bypass"), "1");
            EXPECT_EQ (paramEntry (*state, "power")->getDoubleAttribute ("value"), 0.0);
            EXPECT_EQ (paramEntry (*state, "link")->getDoubleAttribute ("value"), 1.0);
            EXPECT_EQ (paramEntry (*state, "quantize")->getDoubleAttribute ("value"), 4.0);
            EXPECT_NEAR (paramEntry (*state, "threshold")->getDoubleAttribute ("value"), preset.values.threshold, 1e-4);
            EXPECT_NEAR (paramEntry (*state, "ceiling")->getDoubleAttribute ("value"), preset.values.ceiling, 1e-4);
            EXPECT_NEAR (paramEntry (*state, "release")->getDoubleAttribute ("value"), preset.values.release, 1e-3);
            EXPECT_EQ (paramEntry (*state, "auto_release")->getDoubleAttribute ("value"), preset.values.autoRelease != 0 ? 1.0 : 0.0);
        }
    }
}

TEST (ModuleHostParrindel, StateBlockRoundTripsAndRestoreTable)
{
    for (const auto* info : limiterModules())
    {
        SCOPED_TRACE (info->name);
        auto a = instantiate (*info);
        ASSERT_NE (a, nullptr);
        a->setCurrentProgram (13);
        ASSERT_TRUE (pumpUntil ([&] { return moduleState (*a)->getIntAttribute ("program") == 13; }));
        parameter (*a, "noise_shaping")->setValueNotifyingHost (1.0f);
        parameter (*a, "threshold")->setValueNotifyingHost (0.5f);
        ASSERT_TRUE (pumpUntil ([&] { return paramEntry (*moduleState (*a), "threshold")->getDoubleAttribute ("value") > -16.0; }));

        const auto block = moduleBlock (*a);
        EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getTagName(), "ParrindelState");
        const juce::StringArray order { "version", "program", "presetName", "userPreset" };
        ASSERT_EQ (state->getNumAttributes(), order.size());
        for (int i = 0; i < order.size(); ++i)
            EXPECT_EQ (state->getAttributeName (i), order[i]);
        const auto* loaded = state->getChildElement (0);
        ASSERT_NE (loaded, nullptr);
        EXPECT_EQ (loaded->getTagName(), "Loaded");
        EXPECT_NEAR (loaded->getDoubleAttribute ("threshold"), -9.4, 1e-4) << "the program's value: the edit shows";
        EXPECT_EQ (loaded->getStringAttribute ("autoRelease"), "On");
        EXPECT_EQ (state->getChildElement (1)->getTagName(), "PARAMETERS");

        auto b = instantiate (*info);
        ASSERT_NE (b, nullptr);
        restoreModuleBlock (*b, block);
        ASSERT_TRUE (pumpUntil ([&] { return b->getCurrentProgram() == 13; }));
        EXPECT_EQ (parameter (*b, "threshold")->getCurrentValueAsText(), parameter (*a, "threshold")->getCurrentValueAsText());
        EXPECT_EQ (moduleState (*b)->toString(), state->toString());

        expectRestoreTable (*b, "ParrindelState",
                            { { "program=\"99\" uiScale=\"3\"", "15", "2.0" },
                              { "program=\"-3\" uiScale=\"0.2\"", "0", "0.5" },
                              { "program=\"7\" uiScale=\"-1\" presetName=\"Mine\" userPreset=\"1\"", "7", "" } },
                            "threshold");
        // The last row's name and flag.
        const auto restored = moduleState (*b);
        EXPECT_EQ (restored->getStringAttribute ("presetName"), "Mine");
        EXPECT_EQ (restored->getStringAttribute ("userPreset"), "1");

        expectDamagedBlocksIgnored (*b, block, "TavrikState");
    }
}

// The latency reported at each rate is where an impulse comes out; the tail is L / rate.
TEST (ModuleHostParrindel, ReportedLatencyIsMeasured)
{
    for (const auto* info : limiterModules())
        for (const auto& [rate, latency] : { std::pair { 44100.0, 64 }, { 48000.0, 64 }, { 88200.0, 128 }, { 96000.0, 128 },
                                             { 176400.0, 256 }, { 192000.0, 256 } })
        {
            SCOPED_TRACE (juce::String (info->name) + " " + juce::String (rate));
            auto plugin = instantiate (*info, rate, 512);
            ASSERT_NE (plugin, nullptr);
            parameter (*plugin, "dither")->setValueNotifyingHost (0.0f);
            plugin->prepareToPlay (rate, 512);
            // The module re-announces a changed latency; the host hears of it on its message thread.
            EXPECT_TRUE (pumpUntil ([&] { return plugin->getLatencySamples() == latency; })) << plugin->getLatencySamples();
            EXPECT_NEAR (plugin->getTailLengthSeconds(), latency / rate, 1e-6);
            std::vector<float> impulse (2048, 0.0f);
            impulse[100] = 0.5f;
            const auto out = render (*plugin, impulse, 512);
            size_t at = 0;
            for (size_t i = 0; i < out.size(); ++i)
                if (std::abs (out[i]) > std::abs (out[at]))
                    at = i;
            EXPECT_EQ ((int) at - 100, latency);
            EXPECT_NEAR (out[at], 0.5f * 0.999f, 1e-6f); // Normal shaping holds the ceiling to 0.999
        }
}

// Blocks of 1 to 4096 samples at 44.1 to 192 kHz, 10 dB over the threshold: finite, within the
// ceiling; the audio thread neither allocates nor locks any more than with the limiter idle.
TEST (ModuleHostParrindel, BlocksWithinTheCeilingAndRealtimeClean)
{
    for (const auto* info : limiterModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info, 48000.0, 4096);
        ASSERT_NE (plugin, nullptr);
        parameter (*plugin, "threshold")->setValueNotifyingHost (2.0f / 3.0f); // -10 dB
        parameter (*plugin, "ceiling")->setValueNotifyingHost (0.9f);          // -3 dB
        ASSERT_TRUE (pumpUntil ([&] { return paramEntry (*moduleState (*plugin), "ceiling")->getDoubleAttribute ("value") < -2.9; }));
        const double ceiling = std::pow (10.0, -3.0 / 20.0);
        for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        {
            plugin->prepareToPlay (rate, 4096);
            const int channels = plugin->getTotalNumOutputChannels();
            juce::MidiBuffer midi;
            juce::Random random (11);
            int idleHits = -1;
            int t = 0;
            for (const int n : { 4096, 1, 2, 3, 64, 511, 512, 4096, 1000, 17 })
            {
                juce::AudioBuffer<float> buffer (channels, n);
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < n; ++i)
                        buffer.setSample (ch, i, 0.9f * (float) std::sin (0.05 * (t + i)) * (0.5f + random.nextFloat()));
                t += n;
                int hits = 0;
                {
                    qmtest::RealtimeGuard guard;
                    plugin->processBlock (buffer, midi);
                    hits = guard.hits();
                }
                if (idleHits < 0)
                    idleHits = hits;
                EXPECT_LE (hits, idleHits) << n;
                ASSERT_TRUE (allFinite (buffer));
                if (t > (int) (rate * 0.1)) // after the ceiling's glide from its construction value
                {
                    for (int ch = 0; ch < channels; ++ch)
                        ASSERT_LE (std::abs (buffer.getSample (ch, n - 1)), ceiling + 1e-6) << rate << " " << n;
                }
            }
        }
    }
}

// Each build keeps only its own layout: a stereo module refuses mono and stays stereo, a mono module
// refuses stereo; asking back for its own layout succeeds.
TEST (ModuleHostParrindel, EachBuildKeepsItsLayout)
{
    using Set = juce::AudioChannelSet;
    for (const auto* info : limiterModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        const bool stereo = juce::String (info->layout) == "stereo";
        const auto own = stereo ? Set::stereo() : Set::mono();
        const auto other = stereo ? Set::mono() : Set::stereo();
        juce::AudioProcessor::BusesLayout wrong, right;
        wrong.inputBuses.add (other);
        wrong.outputBuses.add (other);
        right.inputBuses.add (own);
        right.outputBuses.add (own);
        EXPECT_FALSE (plugin->setBusesLayout (wrong));
        EXPECT_EQ (plugin->getTotalNumOutputChannels(), stereo ? 2 : 1);
        EXPECT_TRUE (plugin->setBusesLayout (right));
        EXPECT_EQ (plugin->getTotalNumOutputChannels(), stereo ? 2 : 1);
    }
}

TEST (ModuleHostParrindel, EditorOpensAtTheDefaultScale)
{
    for (const auto* info : limiterModules())
    {
        SCOPED_TRACE (info->name);
        qmtest::clearConfigHome();
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        EXPECT_TRUE (editorOpensAt (*plugin, 854, 454));
        qmtest::pumpMessages (20);
    }
}
// A host's transport stop (processing off, then on) leaves nothing of the phrase before it:
// filters, detectors and lookahead lines start again from silence, at more than one rate.
TEST (ModuleHostParrindel, AStopAndRestartPlaysNothingOfTheEarlierInput)
{
    // Without dither, silence after the stop is exact silence.
    expectStopPlaysNothing ("parrindel", { 44100.0, 96000.0 },
                            [] (juce::AudioPluginInstance& plugin) { parameter (plugin, "dither")->setValueNotifyingHost (0.0f); });
}
} // namespace
