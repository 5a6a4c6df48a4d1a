// The compressor's own cases in the module test host, on both bundles: parameters and typed
// texts, programs from a host thread (never touching hum, meter or power), the state block and
// its restore rules, every program on an impulse and on noise, power and bypass, and block sizes.
#include "effects/werrin/Presets.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
using namespace qmtest;

TEST (ModuleHostWerrin, ParametersIdsNamesRangesDefaultsAndTexts)
{
    const ParameterRow rows[] = {
        { "peak", "Peak Reduction", "0.0", "0.0", "100.0", 0, "" }, { "gain", "Gain", "0.0 dB", "-12.0 dB", "+24.0 dB", 0, "dB" },
        { "mode", "Mode", "Compress", "Compress", "Limit", 2, "" }, { "emphasis", "Emphasis", "0 %", "0 %", "100 %", 0, "%" },
        { "hum", "Hum", "Off", "Off", "60 Hz", 3, "" },             { "meter", "Meter", "GR", "Input", "Output", 3, "" },
        { "power", "Power", "On", "Off", "On", 2, "" },
    };
    const std::vector<std::array<const char*, 3>> typed {
        { "gain", "-0.04", "0.0 dB" }, { "gain", "\xe2\x88\x92" "3", "-3.0 dB" }, { "emphasis", "flat", "0 %" }, { "emphasis", "101", "100 %" },
        { "mode", "Limiter", "Limit" }, { "mode", "2", "Compress" },            { "hum", "60Hz", "60 Hz" },     { "hum", "150", "50 Hz" },
        { "meter", "output", "Output" }, { "meter", "gain reduction", "GR" },   { "power", "bypassed", "Off" },  { "power", "yes", "On" },
    };
    expectParameterTable ("werrin", 2, rows, 7, typed);
}

// 17 programs; one chosen on a host thread lands within a tick (or with a state save); programs
// never touch hum, meter, power or the bypass.
TEST (ModuleHostWerrin, ProgramsApplyTheirRowsButNeverHumMeterOrPower)
{
    forEachModule ("werrin", 2, [] (const ModuleInfo&, juce::AudioPluginInstance& plugin) {
        EXPECT_EQ (plugin.getNumPrograms(), 17);
        expectProgramsFromHostThread (plugin, presetNames (werrin::factoryPresets),
                                      { { "hum", 1.0f, 2.0 }, { "meter", 1.0f, 2.0 }, { "power", 0.0f, 0.0 } }, true,
                                      [] (const juce::XmlElement& state, int i) {
                                          const auto& v = werrin::factoryPresets[(size_t) i].values;
                                          expectEntries (state, { { "peak", v.peak }, { "gain", v.gain }, { "mode", v.mode }, { "emphasis", v.emphasis } });
                                          EXPECT_NEAR (state.getDoubleAttribute ("lvGain"), v.gain, 1e-4);
                                      });
    });
}

TEST (ModuleHostWerrin, StateBlockRoundTripsAndRestoreTable)
{
    for (const auto* info : modulesOf ("werrin"))
    {
        SCOPED_TRACE (info->name);
        auto trip = expectStateRoundTrip (*info, { 12, "peak", 0.6f, {}, false }, "WerrinState",
                                          { "version", "program", "presetName", "userPreset", "lvPeak", "lvGain", "lvMode", "lvEmphasis" });
        ASSERT_NE (trip.second, nullptr);
        EXPECT_EQ (trip.state->getChildByName ("Loaded"), nullptr);
        EXPECT_EQ (trip.state->getStringAttribute ("lvPeak"), "44.5") << "the program's value: the edit shows";
        expectRestoreTable (*trip.second, "WerrinState",
                            { { "program=\"40\" uiScale=\"3\"", "16", "2.0" }, { "program=\"-3\" uiScale=\"0.2\"", "0", "0.5" },
                              { "program=\"7\" uiScale=\"-1\"", "7", "" } });
        expectDamagedBlocksIgnored (*trip.second, trip.block, "YolvetState");
    }
}

// Every program on an impulse and on -12 dBFS noise: bounded, finite, leveled within the range
// the programs span in the product's own render test, and each at its own measured level (a
// program whose row went wrong lands outside its 1 dB). The reading starts at the noise's onset,
// which passes at the makeup gain for the attack's few milliseconds.
TEST (ModuleHostWerrin, EveryProgramOnImpulseAndNoise)
{
    const double measured[] {
        -12.52, -12.30, -13.07, -13.43, -15.26, -13.61, -12.65, -13.50,
        -14.16, -12.61, -13.13, -12.90, -13.38, -13.87, -13.14, -14.21,
        -12.90,
    };
    expectEveryProgramOnImpulseAndNoise ("werrin", presetNames (werrin::factoryPresets), { 0.05, 6.0, -16.8, -12.0, 0.6 },
                                         [&] (const ProgramReading& r, int i, const ModuleInfo&) {
                                             expectNoiseRmsAsMeasured (measured, r, i);
                                         });
}

// Power off and the host's bypass: after the 10 ms fade, the input exactly, at every rate.
TEST (ModuleHostWerrin, PowerAndBypassGiveTheInput)
{
    for (const auto* info : modulesOf ("werrin"))
        for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        {
            SCOPED_TRACE (juce::String (info->name) + " " + juce::String (rate));
            expectPowerAndBypassGiveTheDelayedInput (*info, rate, 512, 0, (int) std::ceil (0.01 * rate / 512.0));
        }
}

TEST (ModuleHostWerrin, EditorOpensAtTheDefaultScaleAndKeepsItsScale)
{
    const EditorSizes sizes { 768, 344, { { 300, 135, 480, 215 }, { 4000, 1800, 1920, 860 }, { 1440, 645, 1440, 645 } } };
    expectEditorScaleSavedAndRead ("werrin", werrin::presetStore(), sizes);
}
// A host's transport stop (processing off, then on) leaves nothing of the phrase before it:
// filters, detectors and lookahead lines start again from silence, at more than one rate.
TEST (ModuleHostWerrin, AStopAndRestartPlaysNothingOfTheEarlierInput)
{
    expectStopPlaysNothing ("werrin", { 44100.0, 96000.0 });
}
} // namespace
