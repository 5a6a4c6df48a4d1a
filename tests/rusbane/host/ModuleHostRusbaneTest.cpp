// The click remover's own cases in the module test host: parameters and typed texts, programs,
// the state block, the mono module given stereo, blocks and rates, every program through the
// module, and its editor.
#include "effects/rusbane/PresetFiles.h"
#include "effects/rusbane/PresetRecord.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
using namespace qmtest;

std::vector<const ModuleInfo*> rusbaneModules() { return modulesOf ("rusbane"); }

TEST (ModuleHostRusbane, ParametersTextsAndLatency)
{
    const ParameterRow rows[] = {
        { "threshold", "Threshold", "0.0 %", "0.0 %", "100.0 %", 0, "%" },
        { "shape", "Shape", "50 %", "0 %", "100 %", 0, "%" },
        { "monitor", "Monitor", "Audio", "Audio", "Difference", 2, "" },
        { "power", "Power", "On", "Off", "On", 2, "" },
    };
    const std::vector<std::array<const char*, 3>> typed {
        { "threshold", "Max", "100.0 %" },  { "threshold", "FULL", "100.0 %" }, { "threshold", "none", "0.0 %" },
        { "threshold", "12.34", "12.3 %" }, { "threshold", "-5", "0.0 %" },     { "shape", "37.5", "38 %" },
        { "monitor", "Delta", "Difference" }, { "monitor", "Normal", "Audio" }, { "monitor", "Clicks", "Difference" },
        { "monitor", "2", "Difference" },   { "power", "bypassed", "Off" },     { "power", "Enabled.", "On" },
    };
    // 2048 samples at every rate, also switched off or bypassed; no tail. The host learns a
    // latency through the controller's restart request.
    expectParameterTable ("rusbane", 2, rows, 4, typed,
                          [] (juce::AudioPluginInstance& plugin)
                          {
                              EXPECT_EQ (plugin.getTailLengthSeconds(), 0.0);
                              for (const double rate : { 44100.0, 96000.0, 192000.0 })
                              {
                                  plugin.releaseResources();
                                  plugin.prepareToPlay (rate, 512);
                                  EXPECT_TRUE (pumpUntil ([&] { return plugin.getLatencySamples() == 2048; })) << rate;
                                  parameter (plugin, "power")->setValueNotifyingHost (rate == 96000.0 ? 0.0f : 1.0f);
                                  plugin.getBypassParameter()->setValueNotifyingHost (rate == 192000.0 ? 1.0f : 0.0f);
                                  pumpMessages (20);
                                  EXPECT_EQ (plugin.getLatencySamples(), 2048) << rate;
                              }
                          });
}

TEST (ModuleHostRusbane, ProgramsFromAHostThreadApplyTheirRowsButNeverPower)
{
    forEachModule ("rusbane", 2,
                   [] (const ModuleInfo&, juce::AudioPluginInstance& plugin)
                   {
                       expectProgramsFromHostThread (plugin, presetNames (rusbane::factoryPresets), { { "power", 0.0f, 0.0 } }, true,
                                                     [] (const juce::XmlElement& state, int i)
                                                     {
                                                         const auto& r = rusbane::factoryPresets[(size_t) i].values;
                                                         EXPECT_NEAR (paramEntry (state, "threshold")->getDoubleAttribute ("value"), r.threshold, 1e-4);
                                                         EXPECT_NEAR (paramEntry (state, "shape")->getDoubleAttribute ("value"), r.shape, 1e-4);
                                                         EXPECT_EQ (paramEntry (state, "monitor")->getDoubleAttribute ("value"), (double) r.monitor);
                                                     });
                   });
}

TEST (ModuleHostRusbane, StateBlockRoundTripsRestoresAndIgnoresDamage)
{
    for (const auto* info : rusbaneModules())
    {
        SCOPED_TRACE (info->name);
        auto trip = expectStateRoundTrip (*info, { 7, "shape", 0.33f }, "RusbaneState", { "version", "program", "presetName", "userPreset" });
        ASSERT_NE (trip.state, nullptr);
        EXPECT_EQ (trip.state->getChildElement (0)->getDoubleAttribute ("shape"), 80.0) << "the loaded record";
        EXPECT_EQ (parameter (*trip.second, "shape")->getCurrentValueAsText(), "33 %");
        expectRestoreTable (*trip.second, "RusbaneState",
                            { { "program=\"99\" uiScale=\"3\"", "15", "2.0" },
                              { "program=\"-3\" uiScale=\"0.2\"", "0", "0.5" },
                              { "program=\"7\" uiScale=\"-1\"", "7", "" } },
                            "threshold");
        expectDamagedBlocksIgnored (*trip.second, trip.block, "OstrelState");
    }
}

// The mono module handed a stereo buffer leaves channel 1 silent; blocks of 1 to 4096 at 44.1 to
// 192 kHz give the same, finite output.
TEST (ModuleHostRusbane, MonoGivenStereoAndBlocksAtEveryRate)
{
    for (const auto* info : rusbaneModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        parameter (*plugin, "threshold")->setValueNotifyingHost (0.6f);
        if (plugin->getMainBusNumInputChannels() == 1)
        {
            plugin->prepareToPlay (48000.0, 512);
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            juce::Random random (3);
            fillWithNoise (buffer, random);
            plugin->processBlock (buffer, midi);
            EXPECT_EQ (buffer.getMagnitude (1, 0, 512), 0.0f);
        }
        for (const double rate : { 44100.0, 96000.0, 192000.0 })
        {
            plugin->releaseResources();
            plugin->prepareToPlay (rate, 4096);
            const auto x = noiseAt (-20.0, 20000, 4);
            std::vector<float> reference;
            for (const int block : { 4096, 1, 333 })
            {
                plugin->reset();
                plugin->releaseResources();
                plugin->prepareToPlay (rate, 4096);
                const auto y = render (*plugin, x, block);
                for (float v : y)
                    ASSERT_TRUE (std::isfinite (v));
                if (reference.empty())
                    reference = y;
                else
                    EXPECT_EQ (y, reference) << rate << " in blocks of " << block;
            }
        }
    }
}

// Every program through the module: -12 dBFS noise never trips the detector, so it comes out
// as it went in (or as silence through "Find The Clicks"); a lone impulse is a click and is gone
// unless detection is off.
TEST (ModuleHostRusbane, EveryProgramOnImpulseAndNoise)
{
    for (const auto* info : rusbaneModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info, 48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        std::vector<float> impulse (12000, 0.0f);
        impulse[3000] = 0.5f;
        const auto noise = noiseAt (-12.0, 48000, 5);
        for (int i = 0; i < 16; ++i)
        {
            const auto& preset = rusbane::factoryPresets[(size_t) i];
            SCOPED_TRACE (preset.name);
            const auto r = readProgram (*plugin, i, impulse, noise, 4096, 512);
            if (preset.values.monitor == 1)
            {
                EXPECT_EQ (r.noisePeak, 0.0);
                EXPECT_NEAR (r.impulsePeak, 0.5, 1e-6) << "the removed click is what Difference plays";
            }
            else
            {
                EXPECT_NEAR (r.noiseRmsDb, -12.0, 0.2);
                EXPECT_NEAR (r.impulsePeak, preset.values.threshold > 0.0f ? 0.0 : 0.5, 1e-6);
            }
        }
    }
}

// Every program through the module on a tone over -50 dBFS noise carrying one-sample clicks of
// graded size (0.5 down to 0.002 in 1 dB steps, one every 15 ms): each program's threshold leaves
// its own share of the smaller clicks, so the RMS of what differs from the clean input (of what
// "Find The Clicks" plays, for it) is held per program to its own measured level, within 1 dB, in
// each build.
TEST (ModuleHostRusbane, EveryProgramLeavesItsOwnShareOfGradedClicks)
{
    const struct
    {
        const char* layout;
        double rmsDb[16];
    } measured[] = {
        { "Stereo", { -44.12, -66.88, -64.08, -64.08, -70.39, -65.88, -68.28, -71.46, -68.28, -71.46, -65.88, -64.08, -60.93, -59.24, -66.88, -44.12 } },
        { "Mono", { -44.12, -66.88, -64.08, -64.08, -70.39, -65.88, -68.28, -71.46, -68.28, -71.46, -65.88, -64.08, -60.93, -59.24, -66.88, -44.12 } },
    };
    constexpr int latency = 2048;
    const int n = 96000;
    auto tone = noiseAt (-50.0, (size_t) n, 7);
    std::vector<float> clicked;
    for (int i = 0; i < n; ++i)
        tone[(size_t) i] += (float) (0.1 * std::sin (2.0 * M_PI * 1000.0 * i / 48000.0));
    clicked = tone;
    int k = 0;
    for (int p = 4800; p < n - 4800; p += 720, ++k)
        clicked[(size_t) p] += (float) ((k % 2 == 0 ? 1.0 : -1.0) * 0.5 * std::pow (10.0, -(k % 48) / 20.0));
    std::vector<float> impulse (12000, 0.0f);
    for (const auto* info : rusbaneModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info, 48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        for (int i = 0; i < 16; ++i)
        {
            const auto& preset = rusbane::factoryPresets[(size_t) i];
            SCOPED_TRACE (preset.name);
            readProgram (*plugin, i, impulse, impulse, 0, 512); // sets the program and waits for it
            ASSERT_TRUE (stopAndRestartProcessing (*plugin));
            const auto y = render (*plugin, clicked, 512);
            double sum = 0.0;
            for (size_t j = latency; j < (size_t) n; ++j)
            {
                const double reference = preset.values.monitor == 1 ? 0.0 : (double) tone[j - latency];
                sum += std::pow ((double) y[j] - reference, 2.0);
            }
            const double rmsDb = 10.0 * std::log10 (sum / (n - latency) + 1e-30);
            ProgramReading r;
            r.noiseRmsDb = rmsDb;
            expectNoiseRmsAsMeasured (measured, r, i, *info);
        }
    }
}

// A transport stop returns the engine to its just-prepared state at every rate: nothing of a
// clicked phrase cut off mid-way comes out after it, and what follows sounds exactly as through a
// freshly prepared instance (no detector window, event or queued repair survives). Power and the
// host's bypass give the delayed input, bit for bit once faded.
TEST (ModuleHostRusbane, TransportStopForgetsEverythingAndPowerAndBypassGiveTheDelayedInput)
{
    for (const auto* info : rusbaneModules())
        for (const double rate : { 44100.0, 96000.0, 192000.0 })
        {
            SCOPED_TRACE (juce::String (info->name) + " " + juce::String (rate));
            const auto setUp = [rate] (juce::AudioPluginInstance& plugin)
            {
                plugin.prepareToPlay (rate, 512);
                parameter (plugin, "threshold")->setValueNotifyingHost (0.5f); // "Record - Medium"
                parameter (plugin, "shape")->setValueNotifyingHost (0.7f);
                pumpMessages (5);
            };
            auto phrase = noiseAt (-30.0, (size_t) rate, 3);
            for (size_t i = 1000; i < phrase.size(); i += 977)
                phrase[i] += 0.4f;
            auto after = noiseAt (-30.0, (size_t) rate / 2, 4);
            for (size_t i = 300; i < after.size(); i += 1500)
                after[i] -= 0.3f; // repaired against whatever noise window the detector holds

            auto plugin = instantiate (*info, rate, 512);
            auto fresh = instantiate (*info, rate, 512);
            ASSERT_NE (plugin, nullptr);
            ASSERT_NE (fresh, nullptr);
            setUp (*plugin);
            setUp (*fresh);
            EXPECT_EQ (peakAfterStop (*plugin, phrase, 4096, 512), 0.0f);
            render (*plugin, { phrase.begin(), phrase.begin() + (long) phrase.size() / 2 }, 512);
            ASSERT_TRUE (stopAndRestartProcessing (*plugin));
            EXPECT_EQ (render (*plugin, after, 512), render (*fresh, after, 512));
        }
    for (const auto* info : rusbaneModules())
        for (const double rate : { 48000.0, 192000.0 })
            expectPowerAndBypassGiveTheDelayedInput (*info, rate, 256, 2048, 16 + (int) (rate / 48000.0) * 4);
}

// The editor opens at 0.89 of 880 x 530 on a fresh config home, resizes within half and twice the
// design and keeps the scale the user chose; a new instance opens at it.
TEST (ModuleHostRusbane, EditorOpensAtTheDefaultScaleResizesWithinItsLimitsAndRestoresTheScale)
{
    qmtest::tolerateX11Errors();
    const EditorSizes sizes { 783, 472, { { 300, 181, 440, 265 }, { 4000, 2409, 1760, 1060 }, { 1320, 795, 1320, 795 } }, 1.5f, 1 };
    for (const auto* info : rusbaneModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = expectEditorScaleSaved (*info, rusbane::presetStore(), sizes);
        ASSERT_NE (plugin, nullptr);
        expectNewInstanceReadsTheScale (*info, sizes);
    }
}
} // namespace
