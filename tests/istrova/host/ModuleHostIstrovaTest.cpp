// The console compressor's own cases in the module test host: parameters and typed texts,
// programs, the state block, every program through the module, and its editor.
#include "effects/istrova/FactoryPresets.h"
#include "effects/istrova/PresetFiles.h"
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

std::vector<const ModuleInfo*> consoleModules() { return modulesOf ("istrova"); }

TEST (ModuleHostIstrova, ParametersIdsNamesRangesDefaultsAndTexts)
{
    const ParameterRow rows[] = {
        { "input", "Input", "-6.0 dB", "-24.0 dB", "+18.0 dB", 0, "dB" },
        { "output", "Output", "0.0 dB", "-18.0 dB", "+18.0 dB", 0, "dB" },
        { "compress", "Compress", "On", "Off", "On", 2, "" },
        { "ratio", "Ratio", "4:1", "1.5:1", "6:1", 5, "" },
        { "comp_release", "Comp Release", "Auto", "400 ms", "Auto", 4, "" },
        { "de_esser", "De-Esser", "Off", "Off", "On", 2, "" },
        { "limiter", "Limiter", "Off", "Off", "On", 2, "" },
        { "limit_level", "Limit Level", "+12.0 dBu", "+4.0 dBu", "+12.0 dBu", 0, "dBu" },
        { "limit_attack", "Limit Attack", "Fast", "Fast", "Slow", 2, "" },
        { "limit_release", "Limit Release", "Auto", "100 ms", "Auto", 4, "" },
        { "analog", "Analog", "Off", "Off", "100 %", 4, "" },
        { "meter", "Meter", "GR", "Input", "Output", 3, "" },
        { "power", "Power", "On", "Off", "On", 2, "" },
    };
    const std::vector<std::array<const char*, 3>> typed {
        { "limit_level", "-3", "+12.0 dBu" }, { "limit_level", "-14 dbfs", "+10.0 dBu" }, { "ratio", "3.4", "3:1" },
        { "comp_release", "1000", "800 ms" },  { "analog", "60", "50 %" },                  { "input", "-6", "-6.0 dB" },
        { "ratio", "nonsense", "3:1" },        { "limit_attack", "slow", "Slow" },           { "de_esser", "deess", "On" },
    };
    const char* inputRows[] = { "-24.0 dB", "-20.3 dB", "-17.5 dB", "-14.9 dB", "-12.5 dB", "-10.3 dB", "-8.1 dB",
                                "-6.0 dB",  "-4.0 dB",  "-2.0 dB",  "0.0 dB",   "+1.9 dB",  "+3.8 dB",  "+5.7 dB",
                                "+7.5 dB",  "+9.3 dB",  "+11.1 dB", "+12.8 dB", "+14.6 dB", "+16.3 dB", "+18.0 dB" };

    expectParameterTable ("istrova", 2, rows, 13, typed, [&inputRows] (juce::AudioPluginInstance& plugin) {
        EXPECT_NEAR (parameter (plugin, "input")->getDefaultValue(), 0.35f, 1e-6f);
        for (int i = 0; i <= 20; ++i)
            EXPECT_EQ (parameter (plugin, "input")->getText (0.05f * (float) i, 64), inputRows[i]) << i;
    });
}

// 16 programs; one chosen on a host thread lands at the next 33 ms tick (or with a state save);
// programs never touch meter, power or the bypass; -1 is ignored.
TEST (ModuleHostIstrova, ProgramsApplyTheirRowsButNeverMeterPowerOrBypass)
{
    forEachModule ("istrova", 2, [] (const ModuleInfo&, juce::AudioPluginInstance& plugin) {
        expectProgramsFromHostThread (plugin, presetNames (istrova::factoryPresets), { { "meter", 0.0f, 0.0 }, { "power", 0.0f, 0.0 } }, true,
                                      [] (const juce::XmlElement& state, int i) {
                                          const auto& preset = istrova::factoryPresets[(size_t) i];
                                          EXPECT_EQ (state.getStringAttribute ("presetName"), preset.name);
                                          expectEntries (state, { { "input", preset.values.input },
                                                                  { "output", preset.values.output },
                                                                  { "ratio", preset.values.ratio },
                                                                  { "limiter", preset.values.limiter } });
                                      });
    });
}

TEST (ModuleHostIstrova, StateBlockRoundTripsAndRestoreTable)
{
    for (const auto* info : consoleModules())
    {
        SCOPED_TRACE (info->name);
        auto trip = expectStateRoundTrip (*info, { 8, "output", 0.75f }, "IstrovaState", { "version", "program", "presetName", "userPreset" });
        ASSERT_NE (trip.second, nullptr);
        const auto& block = trip.block;
        auto& b = trip.second;
        EXPECT_GT (paramEntry (*trip.state, "output")->getDoubleAttribute ("value"), 8.0);
        const auto* loaded = trip.state->getChildElement (0);
        ASSERT_NE (loaded, nullptr);
        EXPECT_NEAR (loaded->getDoubleAttribute ("output"), 4.2, 1e-4) << "the program's value: the edit shows";
        EXPECT_EQ (loaded->getStringAttribute ("analog"), "100 %");

        expectRestoreTable (*b, "IstrovaState",
                            { { "program=\"40\" uiScale=\"3\"", "15", "2.0" },
                              { "program=\"-3\" uiScale=\"0.2\"", "0", "0.5" },
                              { "program=\"7\" uiScale=\"0\"", "7", "" } },
                            "output");
        expectDamagedBlocksIgnored (*b, block, "MerrowkState");
    }
}

// Every program through the module on an impulse and on -12 dBFS noise: finite, bounded, compressed.
TEST (ModuleHostIstrova, EveryProgramOnImpulseAndNoise)
{
    // The noise's output RMS dBFS each program measures here (the same in every build), in program
    // order, held to 1 dB.
    const double measured[] {
        -16.47, -16.47, -14.46, -16.59, -18.27, -12.26, -11.62, -11.31,
        -14.48, -17.55, -15.47, -14.28, -16.67, -18.09, -15.76, -21.35,
    };
    expectEveryProgramOnImpulseAndNoise (
        "istrova", presetNames (istrova::factoryPresets), { 0.05, 16.0, -26.0, -6.0 },
        [&] (const ProgramReading& r, int i, const ModuleInfo&) { expectNoiseRmsAsMeasured (measured, r, i); });
}

TEST (ModuleHostIstrova, EditorOpensAtTheDefaultScaleResizesWithinItsLimitsAndRestoresTheScale)
{
    const EditorSizes sizes { 883, 396, { { 300, 134, 480, 215 }, { 4000, 1792, 1920, 860 }, { 1440, 645, 1440, 645 } } };
    expectEditorScaleSavedAndRead ("istrova", istrova::presetStore(), sizes);
}
// A host's transport stop (processing off, then on) leaves nothing of the phrase before it:
// filters, detectors and lookahead lines start again from silence, at more than one rate.
TEST (ModuleHostIstrova, AStopAndRestartPlaysNothingOfTheEarlierInput)
{
    expectStopPlaysNothing ("istrova", { 44100.0, 96000.0 });
}
} // namespace
