// The Quenlar equalizer's own cases in the module test host, on both bundles: parameters and typed
// texts, programs from a host thread (phase, analog, power and the bypass untouched), the state
// block and its restore rules, every program on an impulse and on noise, blocks of 1 to 4096 at
// 44.1 to 192 kHz, the audio thread's rules and the editor's size.
#include "effects/quenlar/PresetRecord.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
using namespace qmtest;

TEST (ModuleHostQuenlar, ParametersIdsNamesRangesDefaultsAndTexts)
{
    const ParameterRow rows[] = {
        { "filter_in", "Filter In", "Off", "Off", "On", 2, "" },
        { "filter_freq", "Filter Freq", "16 Hz", "16 Hz", "350 Hz", 0, "Hz" },
        { "low_gain", "Low Gain", "0.00 dB", "-17.00 dB", "+17.00 dB", 0, "dB" },
        { "low_freq", "Low Freq", "60 Hz", "30 Hz", "450 Hz", 0, "Hz" },
        { "lowmid_gain", "Low Mid Gain", "0.00 dB", "-20.00 dB", "+20.00 dB", 0, "dB" },
        { "lowmid_freq", "Low Mid Freq", "500 Hz", "200 Hz", "2.50 kHz", 0, "Hz" },
        { "lowmid_q", "Low Mid Q", "2.50", "3.50", "0.10", 0, "" },
        { "lowmid_div3", "Low Mid Div 3", "Off", "Off", "On", 2, "" },
        { "highmid_gain", "High Mid Gain", "0.00 dB", "-20.00 dB", "+20.00 dB", 0, "dB" },
        { "highmid_freq", "High Mid Freq", "3.50 kHz", "600 Hz", "7.00 kHz", 0, "Hz" },
        { "highmid_q", "High Mid Q", "1.50", "3.50", "0.10", 0, "" },
        { "highmid_times3", "High Mid Times 3", "Off", "Off", "On", 2, "" },
        { "high_gain", "High Gain", "0.00 dB", "-17.00 dB", "+17.00 dB", 0, "dB" },
        { "high_freq", "High Freq", "8.00 kHz", "1.50 kHz", "16.00 kHz", 0, "Hz" },
        { "eq_in", "EQ In", "On", "Off", "On", 2, "" },
        { "phase", "Phase", "Normal", "Normal", "Inverted", 2, "" },
        { "output", "Output", "0.0 dB", "-24.0 dB", "+12.0 dB", 0, "dB" },
        { "analog", "Analog", "Off", "Off", "On", 2, "" },
        { "power", "Power", "On", "Off", "On", 2, "" },
    };
    const std::vector<std::array<const char*, 3>> typed {
        { "high_freq", "5", "5.00 kHz" }, { "high_freq", "800", "1.50 kHz" }, { "low_freq", "2k", "450 Hz" },
        { "phase", "invert", "Inverted" }, { "phase", "+", "Normal" },        { "phase", "maybe", "Normal" },
        { "lowmid_q", "1,25", "1.25" },    { "output", "-3", "-3.0 dB" },     { "eq_in", "out", "Off" },
    };
    expectParameterTable ("quenlar", 2, rows, 19, typed, [] (juce::AudioPluginInstance& plugin) {
        EXPECT_EQ (parameter (plugin, "filter_freq")->getText (0.5f, 64), "120 Hz");
        EXPECT_EQ (parameter (plugin, "lowmid_q")->getText (0.2f, 64), "2.50");
        EXPECT_EQ (parameter (plugin, "output")->getText (0.5f, 64), "0.0 dB");
    });
}

// 16 programs; one chosen on a host thread lands at the next tick (or with a state save); programs
// never touch phase, analog, power or the bypass.
TEST (ModuleHostQuenlar, ProgramsApplyTheirRowsButNeverPhaseAnalogPowerOrBypass)
{
    const auto names = presetNames (quenlar::factoryPresets());
    forEachModule ("quenlar", 2, [&names] (const ModuleInfo&, juce::AudioPluginInstance& plugin) {
        expectProgramsFromHostThread (plugin, names, { { "phase", 1.0f, 1.0 }, { "analog", 1.0f, 1.0 }, { "power", 0.0f, 0.0 } }, true,
                                      [] (const juce::XmlElement& state, int i) {
                                          const auto& r = quenlar::factoryPresets()[(size_t) i].record;
                                          expectEntries (state, { { "filter_freq", r.filterFreq }, { "low_gain", r.lowGain }, { "lowmid_freq", r.lowmidFreq },
                                                                  { "lowmid_q", r.lowmidQ }, { "highmid_gain", r.highmidGain }, { "high_freq", r.highFreq },
                                                                  { "output", r.output }, { "filter_in", r.filterIn ? 1.0 : 0.0 },
                                                                  { "highmid_times3", r.highmidTimes3 ? 1.0 : 0.0 } });
                                      });
    });
}

TEST (ModuleHostQuenlar, StateBlockRoundTripsAndRestoreTable)
{
    for (const auto* info : modulesOf ("quenlar"))
    {
        SCOPED_TRACE (info->name);
        auto trip = expectStateRoundTrip (*info, { 11, "low_gain", 0.75f }, "QuenlarState", { "version", "program", "presetName", "userPreset" });
        ASSERT_NE (trip.second, nullptr);
        const auto* loaded = trip.state->getChildByName ("Loaded");
        ASSERT_NE (loaded, nullptr);
        EXPECT_EQ (loaded->getDoubleAttribute ("lowGain"), 4.0) << "the program's value: the edit shows";
        EXPECT_EQ (loaded->getStringAttribute ("lowMidDiv3"), "On");
        EXPECT_EQ (parameter (*trip.second, "low_gain")->getCurrentValueAsText(), "+8.50 dB");

        expectRestoreTable (*trip.second, "QuenlarState",
                            { { "program=\"40\" uiScale=\"3\"", "15", "2.0" },
                              { "program=\"-3\" uiScale=\"0.2\"", "0", "0.5" },
                              { "program=\"7\" uiScale=\"-1\"", "7", "" } },
                            "output");
        expectDamagedBlocksIgnored (*trip.second, trip.block, "UmbrelState");
    }
}

// Every program on an impulse and on -12 dBFS noise: the impulse passes near its height (the
// programs move the broadband level by a few dB), the noise stays within -13.7 .. -10.4 dBFS and
// below full scale.
TEST (ModuleHostQuenlar, EveryProgramOnImpulseAndNoise)
{
    expectEveryProgramOnImpulseAndNoise ("quenlar", presetNames (quenlar::factoryPresets()), { 0.3, 2.0, -13.7, -10.4, 1.0 });
}

// Blocks from 1 to 4096 samples at 44.1 to 192 kHz: finite, and the first module's output does not
// depend on the split; the audio thread adds no allocation or lock after its first block.
TEST (ModuleHostQuenlar, BlockSizesRatesAndTheAudioThread)
{
    for (const auto* info : modulesOf ("quenlar"))
        for (const double rate : { 44100.0, 96000.0, 192000.0 })
        {
            SCOPED_TRACE (juce::String (info->name) + " " + juce::String (rate));
            std::vector<float> reference;
            for (const int block : { 4096, 1, 37, 512 })
            {
                auto plugin = instantiate (*info, rate, block);
                ASSERT_NE (plugin, nullptr);
                plugin->setCurrentProgram (9);
                ASSERT_TRUE (pumpUntil ([&] { return moduleState (*plugin)->getIntAttribute ("program") == 9; }));
                plugin->prepareToPlay (rate, block);
                const auto out = render (*plugin, noiseAt (-12.0, 8192, 4), block);
                for (const float v : out)
                    ASSERT_TRUE (std::isfinite (v));
                if (reference.empty())
                    reference = out;
                else
                    EXPECT_EQ (out, reference) << "blocks of " << block;
            }
        }

    for (const auto* info : modulesOf ("quenlar"))
    {
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        parameter (*plugin, "analog")->setValueNotifyingHost (1.0f);
        auto* gain = parameter (*plugin, "lowmid_gain");
        expectBlocksAddNoAllocations (*plugin, 16, [gain] (int block) { gain->setValueNotifyingHost ((float) (block % 4) / 3.0f); });
    }
}

// The editor opens at 0.89 of 1080 x 430 on a fresh config home, resizes within half and twice
// the design and keeps its scale.
TEST (ModuleHostQuenlar, EditorOpensAtTheDefaultScaleAndKeepsItsScale)
{
    const EditorSizes sizes { 961, 383, { { 300, 120, 540, 215 }, { 4000, 1600, 2160, 860 }, { 1620, 645, 1620, 645 } } };
    expectEditorScaleSavedAndRead ("quenlar", quenlar::presetStore(), sizes);
}
} // namespace
