// The FET compressor's own cases in the module test host: parameters and typed texts, programs,
// the state block, every program through the module, and its editor.
#include "effects/merrowk/FactoryPresets.h"
#include "effects/merrowk/PresetFiles.h"
#include "framework/ui/EditorSettings.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

namespace
{
using namespace qmtest;

std::vector<const ModuleInfo*> fetModules() { return modulesOf ("merrowk"); }

TEST (ModuleHostMerrowk, ParametersIdsNamesRangesDefaultsAndTexts)
{
    const ParameterRow rows[] = {
        { "input", "Input", "-30.0 dB", "-inf", "0.0 dB", 0, "dB" },    { "output", "Output", "-18.0 dB", "-inf", "0.0 dB", 0, "dB" },
        { "attack", "Attack", "4.00", "1.00", "7.00", 0, "" },           { "release", "Release", "4.00", "1.00", "7.00", 0, "" },
        { "ratio", "Ratio", "4:1", "4:1", "All", 5, "" },                 { "revision", "Revision", "Late", "Early", "Late", 2, "" },
        { "compression", "Compression", "On", "Off", "On", 2, "" },      { "hum", "Hum", "Off", "Off", "60 Hz", 3, "" },
        { "meter", "Meter", "GR", "Input", "Output", 3, "" },            { "mix", "Mix", "100.0 %", "0.0 %", "100.0 %", 0, "%" },
        { "trim", "Trim", "0.0 dB", "-18.0 dB", "+18.0 dB", 0, "dB" },    { "power", "Power", "On", "Off", "On", 2, "" },
    };
    const std::vector<std::array<const char*, 3>> typed {
        { "input", "12", "-12.0 dB" },       { "input", "-59.96", "-inf" },    { "output", "-6 dB", "-6.0 dB" },
        { "attack", "500 us", "2.00" },      { "attack", "500\xc2\xb5s", "2.00" }, { "release", "2 s", "2.00" },
        { "ratio", "10", "12:1" },           { "ratio", "nonsense", "12:1" },  { "revision", "A", "Early" },
        { "revision", "0", "Early" },        { "hum", "50", "50 Hz" },         { "meter", "what", "GR" },
        { "compression", "Bypassed.", "Off" }, { "compression", "maybe", "Off" },
    };

    expectParameterTable ("merrowk", 2, rows, 12, typed, [] (juce::AudioPluginInstance& plugin) {
        EXPECT_NEAR (parameter (plugin, "input")->getDefaultValue(), 0.375f, 1e-6f);
        EXPECT_EQ (parameter (plugin, "input")->getText (0.375f, 64), "-30.0 dB");
        EXPECT_EQ (parameter (plugin, "input")->getText (0.5f, 64), "-24.0 dB");
    });
}

// 17 programs; one chosen on a host thread lands at the next 33 ms tick (or with a state save);
// programs never touch hum, meter, power or the bypass.
TEST (ModuleHostMerrowk, ProgramsApplyTheirRowsButNeverHumMeterPowerOrBypass)
{
    forEachModule ("merrowk", 2, [] (const ModuleInfo&, juce::AudioPluginInstance& plugin) {
        expectProgramsFromHostThread (plugin, presetNames (merrowk::factoryPresets), { { "hum", 1.0f, 2.0 }, { "meter", 0.0f, 0.0 }, { "power", 0.0f, 0.0 } },
                                      true, [] (const juce::XmlElement& state, int i) {
                                          const auto& preset = merrowk::factoryPresets[(size_t) i];
                                          expectEntries (state, { { "input", preset.values.input }, { "mix", preset.values.mix }, { "ratio", preset.values.ratio } });
                                      });
    });
}

TEST (ModuleHostMerrowk, StateBlockRoundTripsAndRestoreTable)
{
    for (const auto* info : fetModules())
    {
        SCOPED_TRACE (info->name);
        auto trip = expectStateRoundTrip (*info, { 10, "attack", 0.9f }, "MerrowkState", { "version", "program", "presetName", "userPreset" });
        ASSERT_NE (trip.second, nullptr);
        const auto& block = trip.block;
        auto& b = trip.second;
        EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
        EXPECT_GT (paramEntry (*trip.state, "attack")->getDoubleAttribute ("value"), 6.0);
        const auto* loaded = trip.state->getChildElement (0);
        ASSERT_NE (loaded, nullptr);
        EXPECT_EQ (loaded->getDoubleAttribute ("attack"), 3.0) << "the program's value: the edit shows";
        EXPECT_EQ (loaded->getStringAttribute ("ratio"), "12:1");

        expectRestoreTable (*b, "MerrowkState",
                            { { "program=\"40\" uiScale=\"3\"", "16", "2.0" },
                              { "program=\"-3\" uiScale=\"0.2\"", "0", "0.5" },
                              { "program=\"7\" uiScale=\"-1\"", "7", "" } },
                            "attack");

        // Short, foreign and corrupted blocks change nothing.
        expectDamagedBlocksIgnored (*b, block, "VessarinState");
    }
}

// Every program through the module on an impulse and on -12 dBFS noise: finite, bounded, compressed.
TEST (ModuleHostMerrowk, EveryProgramOnImpulseAndNoise)
{
    // The noise's output RMS dBFS each program measures here (the same in every build), in program
    // order, held to 1 dB.
    const double measured[] {
        -15.70, -15.72, -17.71, -16.53, -15.17, -15.88, -15.51, -18.68,
        -14.71, -15.96, -20.83, -20.80, -15.16, -9.35, -14.53, -12.07,
        -18.67,
    };
    expectEveryProgramOnImpulseAndNoise (
        "merrowk", presetNames (merrowk::factoryPresets), { 0.1, 16.0, -24.0, -6.0, 1.0 },
        [&] (const ProgramReading& r, int i, const ModuleInfo&) { expectNoiseRmsAsMeasured (measured, r, i); });
}

TEST (ModuleHostMerrowk, EditorOpensAtTheDefaultScaleResizesWithinItsLimitsAndRestoresTheScale)
{
    const EditorSizes sizes { 883, 396, { { 300, 134, 480, 215 }, { 4000, 1792, 1920, 860 }, { 1440, 645, 1440, 645 } } };
    expectEditorScaleSavedAndRead ("merrowk", merrowk::presetStore(), sizes);
}
// A host's transport stop (processing off, then on) leaves nothing of the phrase before it:
// filters, detectors and lookahead lines start again from silence, at more than one rate.
TEST (ModuleHostMerrowk, AStopAndRestartPlaysNothingOfTheEarlierInput)
{
    expectStopPlaysNothing ("merrowk", { 44100.0, 96000.0 });
}
} // namespace
