// The bass channel strip's own cases in the module test host, for the Stereo and the Mono-Stereo
// bundle: parameters and typed texts, programs from a host thread, the state block, every
// program through the module and the latency at every rate.
#include "effects/zendrak/Presets.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace qmtest;

const ParameterRow rows[] = {
    { "input_sens", "Input Sens", "0.0 dB", "-10.0 dB", "+10.0 dB", 0, "dB" },
    { "bass", "Bass", "0.0", "-10.0", "+10.0", 0, "" },
    { "bass_color", "Bass Color", "Deep", "Off", "Body", 4, "" },
    { "treble", "Treble", "0.0", "-10.0", "+10.0", 0, "" },
    { "treble_color", "Treble Color", "Mid", "Off", "Edge", 4, "" },
    { "compress", "Compress", "0.0", "-10.0", "+10.0", 0, "" },
    { "compress_color", "Compress Color", "Smooth", "Off", "Limit", 4, "" },
    { "sub", "Sub", "0.0", "-10.0", "+10.0", 0, "" },
    { "sub_color", "Sub Color", "On", "Off", "On", 2, "" },
    { "distortion", "Distortion", "0.0", "-10.0", "+10.0", 0, "" },
    { "distortion_color", "Distortion Color", "Warm", "Off", "Fuzz", 4, "" },
    { "pitch", "Pitch", "0.0", "-10.0", "+10.0", 0, "" },
    { "pitch_color", "Pitch Color", "Ensemble", "Off", "Spread", 4, "" },
    { "output", "Output", "0.0 dB", "-10.0 dB", "+10.0 dB", 0, "dB" },
    { "power", "Power", "On", "Off", "On", 2, "" },
    { "balance", "Balance", "C", "L 6.0", "R 6.0", 0, "dB" },
};

TEST (ModuleHostZendrak, ParametersAndTypedTexts)
{
    const std::vector<std::array<const char*, 3>> typed {
        { "bass", "-3", "-3.0" },        { "bass", "abc", "0.0" },           { "output", "12 dB", "+10.0 dB" },
        { "balance", "l 2", "L 2.0" },   { "balance", "right 7", "R 6.0" },  { "balance", "centre", "C" },
        { "sub_color", "sub 5", "On" },  { "sub_color", "off", "Off" },      { "sub_color", "5", "On" },
        { "compress_color", "punchy", "Punch" }, { "pitch_color", "spr", "Spread" }, { "pitch_color", "sp", "Spread" },
    };
    const auto stereo = [] (const ModuleInfo& info) { return juce::String (info.layout) == "stereo"; };
    expectParameterTable (
        "zendrak", 2, rows, [&] (const ModuleInfo& info, juce::AudioPluginInstance&) { return stereo (info) ? 16 : 15; }, typed,
        [&] (const ModuleInfo& info, juce::AudioPluginInstance& plugin) {
            EXPECT_EQ (plugin.getTotalNumInputChannels(), stereo (info) ? 2 : 1);
            EXPECT_EQ (plugin.getTotalNumOutputChannels(), 2);
            EXPECT_DOUBLE_EQ (plugin.getTailLengthSeconds(), 0.05);
        });
}

// Programs chosen on a host thread land at the next tick under their names; never power, never the bypass.
TEST (ModuleHostZendrak, ProgramsNeverTouchPowerOrBypass)
{
    forEachModule ("zendrak", 2, [] (const ModuleInfo&, juce::AudioPluginInstance& plugin) {
        expectProgramsFromHostThread (plugin, presetNames (zendrak::factoryPresets), { { "power", 0.0f, 0.0 } }, true,
                                      [] (const juce::XmlElement& state, int i) {
                                          const auto& v = zendrak::factoryPresets[(size_t) i].values;
                                          expectEntries (state, { { "bass", v.bass }, { "treble_color", v.trebleColour }, { "output", v.output } });
                                      });
    });
}

TEST (ModuleHostZendrak, StateBlockRoundTripAndRestoreTable)
{
    for (const auto* info : modulesOf ("zendrak"))
    {
        SCOPED_TRACE (info->name);
        auto trip = expectStateRoundTrip (*info, { 3, "bass", 0.75f }, "ZendrakState", { "version", "program", "presetName", "userPreset" });
        ASSERT_NE (trip.second, nullptr);
        const auto* loaded = trip.state->getChildElement (0);
        ASSERT_NE (loaded, nullptr);
        EXPECT_EQ (loaded->getStringAttribute ("trebleColor"), "Bite");
        EXPECT_EQ (loaded->getStringAttribute ("compressColor"), "Punch");
        expectRestoreTable (*trip.second, "ZendrakState",
                            { { "program=\"42\" uiScale=\"3\"", "15", "2.0" }, { "program=\"-1\" uiScale=\"-1\"", "0", "" } }, "bass");
        expectDamagedBlocksIgnored (*trip.second, trip.block, "MerrowkState");
    }
}

// Every program on an impulse and on -12 dBFS noise through both bundles: finite, level kept
// within a channel strip's range, peaks below the limiter's ceiling and the top output gain.
TEST (ModuleHostZendrak, EveryProgramOnImpulseAndNoise)
{
    expectEveryProgramOnImpulseAndNoise ("zendrak", presetNames (zendrak::factoryPresets), { 0.05, 1.72, -24.0, -3.0, 1.72 });
}

// Blocks of 1 to 4096 samples at every rate, power off: the output is the input delayed by the
// latency the module reports (133, 134 or 267 samples by rate).
TEST (ModuleHostZendrak, MeasuredDelayIsTheReportedLatencyAtEveryRateAndBlock)
{
    const int latencies[] { 133, 134, 267, 267, 133, 133 };
    const double rates[] { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    for (const auto* info : modulesOf ("zendrak"))
        for (int r = 0; r < 6; ++r)
            for (int block : { 1, 37, 4096 })
            {
                if (block == 1 && rates[r] > 48000.0)
                    continue;
                SCOPED_TRACE (juce::String (info->name) + " " + juce::String (rates[r]) + " block " + juce::String (block));
                auto plugin = instantiate (*info, rates[r], 4096);
                ASSERT_NE (plugin, nullptr);
                parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
                plugin->prepareToPlay (rates[r], 4096);
                plugin->reset();
                EXPECT_TRUE (pumpUntil ([&] { return plugin->getLatencySamples() == latencies[r]; }));
                juce::Random random (5);
                std::vector<float> in (8192);
                for (auto& v : in)
                    v = random.nextFloat() - 0.5f;
                const auto out = render (*plugin, in, block);
                const auto latency = (size_t) latencies[r];
                for (size_t i = 0; i < out.size(); ++i)
                    ASSERT_EQ (out[i], i < latency ? 0.0f : in[i - latency]) << i;
            }
}
// A transport stop mid-phrase: the input delay, the chains' filters, detector and voice lines
// forget the phrase, so after the restart silence stays silence (6000 samples of it came back).
TEST (ModuleHostZendrak, AStopAndRestartPlaysNothingOfTheEarlierInput)
{
    for (const auto* info : modulesOf ("zendrak"))
        for (int program : { 0, 7, 10 })
        {
            auto plugin = instantiate (*info);
            ASSERT_NE (plugin, nullptr);
            plugin->setCurrentProgram (program);
            pumpMessages (60);
            plugin->prepareToPlay (48000, 512);
            std::vector<float> phrase (24000);
            for (size_t i = 0; i < phrase.size(); ++i)
                phrase[i] = (float) (0.45 * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * (double) i / 48000.0));
            EXPECT_EQ (peakAfterStop (*plugin, phrase, 24000, 512), 0.0f) << info->name << " program " << program;
        }
}
} // namespace

namespace
{
// The editor through both bundles: 902 x 404 on a fresh config home, the host's resizes within
// 480 x 215 .. 1920 x 860, the scale kept for the next instance.
TEST (ModuleHostZendrak, EditorOpensAtItsScaleAndKeepsIt)
{
    const EditorSizes sizes { 902, 404, { { 300, 134, 480, 215 }, { 4000, 1792, 1920, 860 }, { 1440, 645, 1440, 645 } } };
    expectEditorScaleSavedAndRead ("zendrak", zendrak::presetStore(), sizes);
}
} // namespace
