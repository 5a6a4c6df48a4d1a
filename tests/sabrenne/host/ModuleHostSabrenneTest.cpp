// The flanger's own cases in the module test host, over its three bundles (stereo, mono-in/
// stereo-out, mono): parameters and typed texts, the synced rate text, the rate-depth link and
// programs as a host drives them, the state block, the host's tempo and the bypassed path, a
// transport stop, and power and host bypass on a steady tone.
#include "effects/sabrenne/FactoryPresets.h"
#include "effects/sabrenne/PresetFiles.h"
#include "framework/ui/EditorSettings.h"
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

std::vector<const ModuleInfo*> sabrenneModules() { return modulesOf ("sabrenne"); }

double stateValue (juce::AudioPluginInstance& plugin, const char* id)
{
    const auto state = moduleState (plugin);
    const auto* entry = state != nullptr ? paramEntry (*state, id) : nullptr;
    return entry != nullptr ? entry->getDoubleAttribute ("value") : std::nan ("");
}

TEST (ModuleHostSabrenne, ParametersIdsNamesDefaultsAndTexts)
{
    const ParameterRow rows[] = {
        { "mix", "Mix", "50%", "0%", "100%", 0, "%" },
        { "wet_invert", "Wet Invert", "Off", "Off", "On", 2, "" },
        { "feedback", "Feedback", "50%", "0%", "100%", 0, "%" },
        { "loop_invert", "Loop Invert", "Off", "Off", "On", 2, "" },
        { "filter_on", "Filter On", "Off", "Off", "On", 2, "" },
        { "filter_type", "Filter Type", "High Pass", "High Pass", "Low Pass", 2, "" },
        { "filter_freq", "Filter Freq", "1.0 kHz", "100 Hz", "20.0 kHz", 0, "kHz" },
        { "delay", "Delay", "2.2 ms", "0.1 ms", "50.0 ms", 0, "ms" },
        { "tape", "Tape", "Off", "Off", "On", 2, "" },
        { "rate", "Rate", "0.20 Hz", "0.00 Hz", "20.0 Hz", 0, "Hz" },
        { "sync", "Sync", "Manual", "Manual", "Auto", 2, "" },
        { "depth", "Depth", "100%", "0%", "100%", 0, "%" },
        { "link", "Link", "Off", "Off", "On", 2, "" },
        { "waveform", "Waveform", "Sine", "Sine", "Triangle", 2, "" },
        { "hold", "Hold", "Off", "Off", "On", 2, "" },
        { "gain", "Gain", "0.0 dB", "-12.0 dB", "+12.0 dB", 0, "dB" },
        { "power", "Power", "On", "Off", "On", 2, "" },
        { "stereo", "Stereo", "0\xc2\xb0", "0\xc2\xb0", "180\xc2\xb0", 0, nullptr },
    };
    const std::vector<std::array<const char*, 3>> typed {
        { "rate", "3/16", "0.19 Hz" },     { "rate", "abc", "0.19 Hz" },       { "filter_freq", "500", "500 Hz" },
        { "filter_freq", "1.5 khz", "1.5 kHz" }, { "delay", "0.02 s", "20.0 ms" }, { "mix", "0.75", "75%" },
        { "gain", "-0.04", "0.0 dB" },     { "stereo", "90", "90\xc2\xb0" },   { "filter_type", "lowcut", "High Pass" },
        { "sync", "tempo", "Auto" },       { "hold", "freeze", "On" },         { "wet_invert", "inv", "On" },
    };
    const auto modules = sabrenneModules();
    ASSERT_EQ (modules.size(), 3u);
    for (const auto* info : modules)
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (plugin->getName(), info->name);
        EXPECT_EQ (plugin->getLatencySamples(), 0);
        EXPECT_EQ (plugin->getTailLengthSeconds(), 0.5);
        const bool mono = plugin->getMainBusNumOutputChannels() == 1;
        expectParameterRows (*plugin, rows, mono ? 17 : 18);
        expectTypedTexts (*plugin, typed);

        // While synced the rate reads per beat, at the minimum "0.00 /beat".
        parameter (*plugin, "sync")->setValueNotifyingHost (1.0f);
        parameter (*plugin, "rate")->setValueNotifyingHost (0.0f);
        EXPECT_EQ (parameter (*plugin, "rate")->getCurrentValueAsText(), "0.00 /beat");
    }
}

TEST (ModuleHostSabrenne, LinkFollowsAHostsAutomation)
{
    qmtest::tolerateX11Errors();
    for (const auto* info : sabrenneModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        // The editor puts the module's messages on the host's run loop, as in a DAW: without it the
        // module's own message thread follows the link, and the host hands those values back to the
        // controller a frame later, over a change the test has made since.
        auto window = openEditorWindow (*plugin);
        ASSERT_NE (window, nullptr);
        auto* rate = parameter (*plugin, "rate");
        auto* depth = parameter (*plugin, "depth");
        // The module's timer arms the link from the values it finds (the product is 20 until then):
        // with the rate at 0.3 the armed product is 30.
        rate->setValueNotifyingHost (rate->getValueForText ("0.3"));
        ASSERT_TRUE (pumpUntil ([&] { return std::abs (stateValue (*plugin, "rate") - 0.3) < 1e-6; }));
        parameter (*plugin, "link")->setValueNotifyingHost (1.0f);
        ASSERT_TRUE (pumpUntil ([&] { return std::abs (moduleState (*plugin)->getDoubleAttribute ("linkProduct") - 30.0) < 1e-4; }));
        rate->setValueNotifyingHost (rate->getValueForText ("0.6"));
        ASSERT_TRUE (pumpUntil ([&] { return stateValue (*plugin, "depth") == 50.0; }));
        depth->setValueNotifyingHost (depth->getValueForText ("25"));
        ASSERT_TRUE (pumpUntil ([&] { return std::abs (stateValue (*plugin, "rate") - 1.2) < 1e-6; }));
        qmtest::pumpMessages (200); // JUCE's embedding calls back after the window closes
        window.reset();
        qmtest::pumpMessages (20);
    }
}

TEST (ModuleHostSabrenne, ProgramsFromAHostThreadAndTheStateBlock)
{
    for (const auto* info : sabrenneModules())
    {
        SCOPED_TRACE (info->name);
        auto a = instantiate (*info);
        ASSERT_NE (a, nullptr);
        ASSERT_EQ (a->getNumPrograms(), 18);
        for (const int index : { 12, 5, 17 })
        {
            const auto state = chooseProgramFromHostThread (*a, index, sabrenne::factoryPresets[(size_t) index].name);
            ASSERT_NE (state, nullptr);
            EXPECT_EQ (state->getIntAttribute ("program"), index);
            EXPECT_NEAR (paramEntry (*state, "delay")->getDoubleAttribute ("value"), sabrenne::factoryPresets[(size_t) index].settings.delay, 1e-4);
        }

        parameter (*a, "link")->setValueNotifyingHost (1.0f);
        parameter (*a, "mix")->setValueNotifyingHost (0.3f);
        ASSERT_TRUE (pumpUntil ([&] { return stateValue (*a, "mix") == 30.0; }));
        const auto block = moduleBlock (*a);
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (state, nullptr);
        expectStateLayout (*state, "SabrenneState", { "version", "program", "presetName", "userPreset", "linkProduct" });
        EXPECT_EQ (state->getChildElement (0)->getStringAttribute ("mix"), "50.0");
        EXPECT_EQ (state->getChildElement (0)->getStringAttribute ("delay"), "0.300000011920929");

        auto b = instantiate (*info);
        ASSERT_NE (b, nullptr);
        restoreModuleBlock (*b, block);
        ASSERT_TRUE (pumpUntil ([&] { return b->getCurrentProgram() == 17; }));
        EXPECT_EQ (stateValue (*b, "mix"), 30.0);
        EXPECT_EQ (moduleState (*b)->getDoubleAttribute ("linkProduct"), state->getDoubleAttribute ("linkProduct"));
        EXPECT_EQ (parameter (*b, "link")->getValue(), 1.0f);

        expectRestoreTable (*b, "SabrenneState",
                            { { "program=\"40\" uiScale=\"3\"", "17", "2.0" },
                              { "program=\"1\" uiScale=\"0.1\"", "1", "0.5" },
                              { "program=\"7\"", "7", "" } },
                            "mix");
        expectDamagedBlocksIgnored (*b, block, "FenwitchState");

        // A switch stored at 0.7 is restored on.
        const auto crafted = juce::parseXML ("<SabrenneState version=\"1\"><PARAMETERS><PARAM id=\"hold\" value=\"0.7\"/></PARAMETERS></SabrenneState>");
        juce::MemoryBlock craftedBlock;
        juce::AudioProcessor::copyXmlToBinary (*crafted, craftedBlock);
        restoreModuleBlock (*b, craftedBlock);
        EXPECT_EQ (stateValue (*b, "hold"), 1.0);
    }
}

struct HostTempo : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setIsPlaying (true);
        return info;
    }
};

/** The module's output for a noise run with the given rate, synced or not. */
std::vector<float> sweepRun (const ModuleInfo& info, bool synced, const char* rateText)
{
    auto plugin = instantiate (info);
    HostTempo tempo;
    plugin->setPlayHead (&tempo);
    plugin->prepareToPlay (48000.0, 512);
    parameter (*plugin, "sync")->setValueNotifyingHost (synced ? 1.0f : 0.0f);
    auto* rate = parameter (*plugin, "rate");
    rate->setValueNotifyingHost (rate->getValueForText (rateText));
    parameter (*plugin, "mix")->setValueNotifyingHost (1.0f);
    const auto noise = noiseAt (-12.0, 512, 5);

    const int channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, 512);
    juce::MidiBuffer midi;
    std::vector<float> out;
    out.reserve (512 * 100);
    for (int blockIndex = 0; blockIndex < 100; ++blockIndex)
    {
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, noise.data(), 512);
        plugin->processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
    }
    plugin->releaseResources();
    plugin->setPlayHead (nullptr);
    return out;
}

TEST (ModuleHostSabrenne, TheHostsTempoDrivesSyncedRates)
{
    for (const auto* info : sabrenneModules())
    {
        SCOPED_TRACE (info->name);
        // 0.25 cycles per beat at 120 BPM is 0.5 Hz.
        const auto synced = sweepRun (*info, true, "0.25");
        const auto free = sweepRun (*info, false, "0.5");
        const auto other = sweepRun (*info, false, "0.25");
        double differs = 0.0, same = 0.0;
        for (size_t i = 0; i < synced.size(); ++i)
        {
            same = std::max (same, (double) std::abs (synced[i] - free[i]));
            differs = std::max (differs, (double) std::abs (synced[i] - other[i]));
        }
        EXPECT_LT (same, 1e-6);
        EXPECT_GT (differs, 1e-3);
    }
}

TEST (ModuleHostSabrenne, ATransportStopLeavesNoOldAudio)
{
    for (const auto* info : sabrenneModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        // Long delay, full feedback: the loop rings far past the stop unless the lines are cleared.
        parameter (*plugin, "delay")->setValueNotifyingHost (1.0f);
        parameter (*plugin, "feedback")->setValueNotifyingHost (1.0f);
        EXPECT_EQ (peakAfterStop (*plugin, noiseAt (-12.0, 24000, 3), 24000, 512), 0.0f);
    }
}

TEST (ModuleHostSabrenne, SwitchesWithoutClicksOrBursts)
{
    // Power and host bypass, and the switches that change the signal path: each turned and turned
    // back half a second later (`on` is the value the run starts with).
    struct Row
    {
        const char* id; // nullptr: the host's bypass
        float on, off;
    };
    const Row rows[] = { { "power", 1.0f, 0.0f },       { nullptr, 0.0f, 1.0f },       { "tape", 0.0f, 1.0f },
                         { "filter_on", 0.0f, 1.0f },   { "filter_type", 0.0f, 1.0f }, { "waveform", 0.0f, 1.0f },
                         { "wet_invert", 0.0f, 1.0f },  { "loop_invert", 0.0f, 1.0f } };
    for (const auto* info : sabrenneModules())
        for (const int block : { 32, 512 })
            for (const auto& row : rows)
            {
                SCOPED_TRACE (juce::String (info->name) + ", blocks of " + juce::String (block) + ", " + (row.id != nullptr ? row.id : "host bypass"));
                auto plugin = instantiate (*info, 48000.0, block);
                ASSERT_NE (plugin, nullptr);
                plugin->prepareToPlay (48000.0, block);
                // The sweep held still, so the settled level is one level (the sweep itself moves a
                // 100 Hz tone by 17 dB over its cycle at the defaults).
                parameter (*plugin, "hold")->setValueNotifyingHost (1.0f);
                if (juce::String (row.id) == "filter_type")
                    parameter (*plugin, "filter_on")->setValueNotifyingHost (1.0f);
                auto* switched = row.id != nullptr ? parameter (*plugin, row.id) : plugin->getBypassParameter();
                ASSERT_NE (switched, nullptr);
                for (int channel = 0; channel < plugin->getTotalNumOutputChannels(); ++channel)
                {
                    switched->setValueNotifyingHost (row.on);
                    const auto readings = switchOffAndOn (
                        *plugin, 48000.0, block, [&] (bool on) { switched->setValueNotifyingHost (on ? row.on : row.off); }, 0.5, channel);
                    for (const auto& r : readings)
                    {
                        EXPECT_LT (r.aboveDb, -50.0) << "channel " << channel;
                        EXPECT_LT (r.overDb, 1.5) << "channel " << channel;
                    }
                }
            }
}

TEST (ModuleHostSabrenne, EditorOpensAtTheDefaultScaleResizesWithinItsLimitsAndRestoresTheScale)
{
    // 0.92 of 1080 x 460 on a fresh config home; the host keeps the aspect from the height, maybe a
    // pixel narrower; limits 540 x 230 to 2160 x 920.
    const EditorSizes sizes { 994, 423, { { 300, 128, 540, 230 }, { 4000, 1704, 2160, 920 }, { 1620, 690, 1620, 690 } }, 1.5f, 1, 1080, 460 };
    for (const auto* info : sabrenneModules())
    {
        SCOPED_TRACE (info->name);
        const auto plugin = expectEditorScaleSaved (*info, sabrenne::presetStore(), sizes);
        ASSERT_NE (plugin, nullptr);
        expectNewInstanceReadsTheScale (*info, sizes);
    }
    qmtest::clearConfigHome();
}
} // namespace
