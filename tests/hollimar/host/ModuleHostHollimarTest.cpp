// The Hollimar compressor's own cases in the module test host: parameters and typed texts,
// programs, the state block, every program through the module, and its editor.
#include "effects/hollimar/FactoryPresets.h"
#include "effects/hollimar/PresetFiles.h"
#include "framework/ui/EditorSettings.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/OctaveBands.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <cstring>

namespace
{
using namespace qmtest;

std::vector<const ModuleInfo*> hollimarModules() { return modulesOf ("hollimar"); }

TEST (ModuleHostHollimar, ParametersIdsNamesRangesDefaultsAndTexts)
{
    const ParameterRow rows[] = {
        { "peak", "Peak Reduction", "0.00", "0.00", "10.00", 0, "" }, { "gain", "Gain", "4.08", "0.00", "10.00", 0, "" },
        { "mode", "Mode", "Compress", "Compress", "Limit", 2, "" },   { "emphasis", "Emphasis", "0.0 %", "0.0 %", "100.0 %", 0, "%" },
        { "hum", "Hum", "Off", "Off", "60 Hz", 3, "" },                { "meter", "Meter", "GR", "Input", "Output", 3, "" },
        { "mix", "Mix", "100.0 %", "0.0 %", "100.0 %", 0, "%" },       { "trim", "Trim", "0.0 dB", "-18.0 dB", "+18.0 dB", 0, "dB" },
        { "power", "Power", "On", "Off", "On", 2, "" },
    };
    const std::vector<std::array<const char*, 3>> typed {
        { "peak", "12", "10.00" },      { "gain", "abc", "4.08" },     { "gain", "5.556", "5.56" },
        { "mode", "L", "Limit" },       { "emphasis", "flat", "0.0 %" }, { "meter", "gain reduction", "GR" },
        { "hum", "none", "Off" },       { "trim", "+20", "+18.0 dB" },
    };
    expectParameterTable ("hollimar", 2, rows, 9, typed, [] (juce::AudioPluginInstance& plugin) { EXPECT_EQ (plugin.getLatencySamples(), 0); });
}

TEST (ModuleHostHollimar, ProgramsApplyTheirRowsButNeverHumMeterPowerOrBypass)
{
    forEachModule ("hollimar", 2, [] (const ModuleInfo&, juce::AudioPluginInstance& plugin) {
        EXPECT_EQ (moduleState (plugin)->getStringAttribute ("presetName"), "Bright Beam");
        expectProgramsFromHostThread (plugin, presetNames (hollimar::factoryPresets), { { "hum", 1.0f, 2.0 }, { "meter", 0.0f, 0.0 }, { "power", 0.0f, 0.0 } },
                                      true, [] (const juce::XmlElement& state, int i) {
                                          const auto& preset = hollimar::factoryPresets[(size_t) i];
                                          expectEntries (state, { { "peak", preset.values.peak }, { "gain", preset.values.gain }, { "mode", preset.values.mode } });
                                      });
    });
}

TEST (ModuleHostHollimar, StateBlockRoundTrips)
{
    for (const auto* info : hollimarModules())
    {
        SCOPED_TRACE (info->name);
        const auto trip = expectStateRoundTrip (*info, { 10, "emphasis", 0.9f }, "HollimarState", {});
        ASSERT_NE (trip.state, nullptr);
        EXPECT_GT (paramEntry (*trip.state, "emphasis")->getDoubleAttribute ("value"), 80.0);
        EXPECT_EQ (trip.state->getChildElement (0)->getDoubleAttribute ("emphasis"), 0.0) << "the program's value: the edit shows";
    }
}

// Every program on an impulse and on -12 dBFS white noise, as a listener would check a compressor:
// the impulse comes through once, without ringing or DC; the noise is compressed to a sensible
// level without clipping, without DC, and with its octave balance kept (the detector's emphasis
// only changes how much it compresses, never the colour).
TEST (ModuleHostHollimar, EveryProgramOnImpulseAndNoise)
{
    // The noise's output RMS dBFS each program measures here, in program order, held to 1 dB.
    const double measuredRmsDb[] {
        -8.71, -11.17, -15.76, -17.47, -16.47, -14.36, -13.53, -8.71,
        -16.41, -26.11, -21.83, -19.81, -18.57, -21.71, -19.21, -26.11,
        -14.98,
    };
    for (const auto* info : hollimarModules())
    {
        auto plugin = instantiate (*info, 48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        std::vector<float> impulse (24000, 0.0f);
        impulse[10] = 1.0f;
        juce::Random random (7);
        std::vector<float> noise (96000);
        for (auto& v : noise)
            v = 0.435f * (2.0f * random.nextFloat() - 1.0f); // -12 dBFS RMS
        const auto inputBands = octaveEnergies (noise, 48000, 48000.0);
        std::printf ("%-30s %8s %8s %9s %9s %22s\n", "program", "imp.peak", "rms dB", "peak", "dc", "octave spread (dB)");
        for (int i = 0; i < 17; ++i)
        {
            const auto& preset = hollimar::factoryPresets[(size_t) i];
            SCOPED_TRACE (preset.name);
            // A host's program change reaches the processor with the next block and lands at the
            // next tick of its timer.
            plugin->setCurrentProgram (i);
            render (*plugin, std::vector<float> (512, 0.0f), 512);
            ASSERT_TRUE (pumpUntil ([&] { return moduleState (*plugin)->getStringAttribute ("presetName") == preset.name; }));
            plugin->reset();
            const auto response = render (*plugin, impulse, 512);
            double impulsePeak = 0.0, tail = 0.0, sum = 0.0;
            for (size_t k = 0; k < response.size(); ++k)
            {
                impulsePeak = std::max (impulsePeak, (double) std::abs (response[k]));
                sum += response[k];
                if (k > 4800)
                    tail = std::max (tail, (double) std::abs (response[k]));
            }
            const double makeUp = std::pow (10.0, (preset.values.gain - 4.08) * 5.0 / 20.0);
            EXPECT_GT (impulsePeak, 0.3 * std::min (1.0, makeUp));
            EXPECT_LT (impulsePeak, 1.5 * std::max (1.0, makeUp));
            EXPECT_LT (tail, 1e-3 * impulsePeak) << "no ringing after 100 ms";
            EXPECT_LT (std::abs (sum), 0.2 * std::max (1.0, makeUp)) << "little DC in the response";

            plugin->reset();
            const auto out = render (*plugin, noise, 512);
            const auto rmsDb = 10.0 * std::log10 (energy (out, 48000, 96000) / 48000.0);
            double peak = 0.0, dc = 0.0;
            for (size_t k = 48000; k < out.size(); ++k)
            {
                peak = std::max (peak, (double) std::abs (out[k]));
                dc += out[k];
            }
            dc /= 48000.0;
            const auto bands = octaveEnergies (out, 48000, 48000.0);
            double low = 1e9, high = -1e9;
            for (size_t b = 0; b < bands.size(); ++b)
            {
                const auto change = 10.0 * std::log10 (bands[b] / inputBands[b]);
                low = std::min (low, change);
                high = std::max (high, change);
            }
            std::printf ("%-30s %8.3f %8.2f %9.3f %9.2e %10.2f .. %6.2f\n", preset.name, impulsePeak, rmsDb, peak, dc, low, high);
            EXPECT_NEAR (rmsDb, measuredRmsDb[i], 1.0);
            EXPECT_LT (peak, 1.0) << "no clipping";
            EXPECT_LT (std::abs (dc), 1e-3);
            EXPECT_LT (high - low, 3.0) << "octave balance kept";
        }
    }
}
TEST (ModuleHostHollimar, EditorOpensAtTheDefaultScaleResizesWithinItsLimitsAndRestoresTheScale)
{
    // The editor opens at 845 × 378; the host's window keeps the 960:430 aspect of the
    // constrainer from the height, which can land one pixel narrower.
    const EditorSizes sizes { 845, 378, { { 300, 134, 480, 215 }, { 4000, 1792, 1920, 860 }, { 1440, 645, 1440, 645 } }, 1.5f, 1 };
    expectEditorScaleSavedAndRead ("hollimar", hollimar::presetStore(), sizes);
}
// A host's transport stop (processing off, then on) leaves nothing of the phrase before it:
// filters, detectors and lookahead lines start again from silence, at more than one rate.
TEST (ModuleHostHollimar, AStopAndRestartPlaysNothingOfTheEarlierInput)
{
    expectStopPlaysNothing ("hollimar", { 44100.0, 96000.0 });
}
} // namespace
