// The de-esser's own cases in the module test host, on both bundles: parameters and typed texts,
// programs from a host thread, the state block and its restore rules, every program on an impulse
// and on noise, the same delay on every path at every rate, a transport stop, power and host
// bypass switched on a steady tone, and the editor's size.
#include "effects/yolvet/Presets.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/SwitchLevels.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
using namespace qmtest;

TEST (ModuleHostYolvet, ParametersIdsNamesRangesDefaultsAndTexts)
{
    const ParameterRow rows[] = {
        { "frequency", "Frequency", "5506 Hz", "2000 Hz", "16000 Hz", 0, "Hz" }, { "filter", "Filter", "High Pass", "High Pass", "Band Pass", 2, "" },
        { "mode", "Mode", "Split", "Split", "Wideband", 2, "" },                { "threshold", "Threshold", "-40.0 dB", "-80.0 dB", "0.0 dB", 0, "dB" },
        { "range", "Range", "-16.0 dB", "-48.0 dB", "0.0 dB", 0, "dB" },         { "listen", "Listen", "Off", "Off", "On", 2, "" },
        { "power", "Power", "On", "Off", "On", 2, "" },
    };
    const std::vector<std::array<const char*, 3>> typed {
        { "frequency", "5.5k", "5500 Hz" }, { "frequency", "1", "2000 Hz" },    { "frequency", "abc", "2000 Hz" },
        { "threshold", "12", "-12.0 dB" },  { "range", "60", "-48.0 dB" },     { "filter", "BP", "Band Pass" },
        { "filter", "x", "Band Pass" },     { "mode", "full band", "Wideband" }, { "mode", "band", "Split" },
        { "listen", "sc", "On" },           { "listen", "normal", "Off" },     { "power", "bypass", "Off" },
    };
    expectParameterTable ("yolvet", 2, rows, 7, typed, [] (juce::AudioPluginInstance& plugin) {
        auto* range = parameter (plugin, "range");
        EXPECT_EQ (range->getText ((-0.04f + 48.0f) / 48.0f, 64), "0.0 dB");
        EXPECT_EQ (range->getText ((-0.06f + 48.0f) / 48.0f, 64), "-0.1 dB");
    });
}

// 16 programs; one chosen on a host thread lands at the next tick (or with a state save); programs
// never touch listen, power or the bypass.
TEST (ModuleHostYolvet, ProgramsApplyTheirRowsButNeverListenPowerOrBypass)
{
    juce::StringArray names;
    for (const auto& preset : yolvet::factoryPresets)
        names.add (preset.name);
    forEachModule ("yolvet", 2, [&names] (const ModuleInfo&, juce::AudioPluginInstance& plugin) {
        expectProgramsFromHostThread (plugin, names, { { "listen", 1.0f, 1.0 }, { "power", 0.0f, 0.0 } }, true,
                                      [] (const juce::XmlElement& state, int i) {
                                          const auto& r = yolvet::factoryPresets[(size_t) i].record;
                                          expectEntries (state, { { "frequency", r.frequency }, { "threshold", r.threshold }, { "range", r.range },
                                                                  { "filter", r.filter }, { "mode", r.mode } });
                                          EXPECT_FLOAT_EQ ((float) state.getDoubleAttribute ("q"), r.q);
                                      });
    });
}

TEST (ModuleHostYolvet, StateBlockRoundTripsAndRestoreTable)
{
    for (const auto* info : modulesOf ("yolvet"))
    {
        SCOPED_TRACE (info->name);
        auto trip = expectStateRoundTrip (*info, { 12, "threshold", 0.75f }, "YolvetState",
                                          { "version", "program", "presetName", "userPreset", "q" });
        ASSERT_NE (trip.second, nullptr);
        EXPECT_FLOAT_EQ ((float) trip.state->getDoubleAttribute ("q"), 0.42f);
        const auto* loaded = trip.state->getChildByName ("Loaded");
        ASSERT_NE (loaded, nullptr);
        EXPECT_EQ (loaded->getDoubleAttribute ("threshold"), -39.5) << "the program's value: the edit shows";
        EXPECT_EQ (loaded->getStringAttribute ("filter"), "Band Pass");

        expectRestoreTable (*trip.second, "YolvetState",
                            { { "program=\"40\" uiScale=\"3\"", "15", "2.0" },
                              { "program=\"-3\" uiScale=\"0.2\"", "0", "0.5" },
                              { "program=\"7\" uiScale=\"-1\"", "7", "" } },
                            "threshold");
        expectDamagedBlocksIgnored (*trip.second, trip.block, "SabrenneState");
    }
}

// Every program on an impulse and on -12 dBFS noise: bounded, finite, never louder than what it
// is given, and cutting the noise by at most the deepest wideband program's 22 dB.
TEST (ModuleHostYolvet, EveryProgramOnImpulseAndNoise)
{
    juce::StringArray names;
    for (const auto& preset : yolvet::factoryPresets)
        names.add (preset.name);
    expectEveryProgramOnImpulseAndNoise ("yolvet", names, { 0.05, 1.0, -35.0, -11.9, 1.0 });
}

// Processed with no cut, bypassed, powered off and host-bypassed: the input delayed by the
// reported latency, at every rate.
TEST (ModuleHostYolvet, EveryPathCarriesTheReportedLatency)
{
    for (const auto* info : modulesOf ("yolvet"))
        for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
            for (int path = 0; path < 4; ++path)
            {
                SCOPED_TRACE (juce::String (info->name) + " " + juce::String (rate) + " path " + juce::String (path));
                auto plugin = instantiate (*info, rate, 512);
                ASSERT_NE (plugin, nullptr);
                // The module tells the host of a new latency through a restart request, handled on
                // the message thread.
                plugin->prepareToPlay (rate, 512);
                const int expected = rate < 60000.0 ? 64 : (rate < 120000.0 ? 128 : 256);
                EXPECT_TRUE (qmtest::pumpUntil ([&] { return plugin->getLatencySamples() == expected; }));
                const int latency = plugin->getLatencySamples();
                parameter (*plugin, "mode")->setValueNotifyingHost (1.0f);
                parameter (*plugin, "range")->setValueNotifyingHost (1.0f); // 0 dB: no cut
                if (path == 1)
                    plugin->getBypassParameter()->setValueNotifyingHost (1.0f);
                if (path == 2)
                    parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
                plugin->reset();
                const int channels = plugin->getTotalNumOutputChannels();
                juce::AudioBuffer<float> buffer (channels, 512);
                juce::MidiBuffer midi;
                juce::Random random (5);
                std::vector<std::vector<float>> in ((size_t) channels), out ((size_t) channels);
                for (int block = 0; block < 8; ++block)
                {
                    for (int ch = 0; ch < channels; ++ch)
                        for (int i = 0; i < 512; ++i)
                        {
                            const float v = random.nextFloat() - 0.5f;
                            buffer.setSample (ch, i, v);
                            in[(size_t) ch].push_back (v);
                        }
                    if (path == 3)
                        plugin->processBlockBypassed (buffer, midi);
                    else
                        plugin->processBlock (buffer, midi);
                    for (int ch = 0; ch < channels; ++ch)
                        for (int i = 0; i < 512; ++i)
                            out[(size_t) ch].push_back (buffer.getSample (ch, i));
                }
                const size_t settled = path == 3 ? (size_t) (0.01 * rate) + 1 : (size_t) latency;
                for (int ch = 0; ch < channels; ++ch)
                    for (size_t i = settled; i < out[(size_t) ch].size(); ++i)
                        ASSERT_EQ (out[(size_t) ch][i], in[(size_t) ch][i - (size_t) latency]) << ch << " at " << i;
            }
}

TEST (ModuleHostYolvet, ATransportStopLeavesNothingInTheLookahead)
{
    for (const auto* info : modulesOf ("yolvet"))
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        EXPECT_EQ (peakAfterStop (*plugin, noiseAt (-12.0, 24000, 3), 4800, 512), 0.0f);
    }
}

TEST (ModuleHostYolvet, SwitchesWithoutClicksOrBursts)
{
    // Power, host bypass, and the switches that change the signal path (filter type, mode,
    // listen): each turned and turned back half a second later (`on` is the value the run starts
    // with).
    struct Row
    {
        const char* id; // nullptr: the host's bypass
        float on, off;
    };
    const Row rows[] = { { "power", 1.0f, 0.0f }, { nullptr, 0.0f, 1.0f }, { "filter", 0.0f, 1.0f }, { "mode", 0.0f, 1.0f }, { "listen", 0.0f, 1.0f } };
    for (const auto* info : modulesOf ("yolvet"))
        for (const int block : { 32, 512 })
            for (const auto& row : rows)
            {
                SCOPED_TRACE (juce::String (info->name) + ", blocks of " + juce::String (block) + ", " + (row.id != nullptr ? row.id : "host bypass"));
                auto plugin = instantiate (*info, 48000.0, block);
                ASSERT_NE (plugin, nullptr);
                plugin->prepareToPlay (48000.0, block);
                auto* switched = row.id != nullptr ? parameter (*plugin, row.id) : plugin->getBypassParameter();
                ASSERT_NE (switched, nullptr);
                switched->setValueNotifyingHost (row.on);
                const auto readings = switchOffAndOn (*plugin, 48000.0, block, [&] (bool on) { switched->setValueNotifyingHost (on ? row.on : row.off); });
                for (const auto& r : readings)
                {
                    EXPECT_LT (r.aboveDb, -50.0);
                    EXPECT_LT (r.overDb, 1.5);
                }
            }
}

TEST (ModuleHostYolvet, EditorOpensAtTheDefaultScaleAndKeepsItsScale)
{
    const EditorSizes sizes { 948, 427, { { 300, 135, 600, 270 }, { 4000, 1800, 2400, 1080 }, { 1800, 810, 1800, 810 } } };
    expectEditorScaleSavedAndRead ("yolvet", yolvet::presetStore(), sizes);
}
} // namespace
