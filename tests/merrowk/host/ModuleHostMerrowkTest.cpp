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

    const auto modules = fetModules();
    ASSERT_EQ (modules.size(), 2u);
    for (const auto* info : modules)
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        expectParameterRows (*plugin, rows, 12);
        EXPECT_NEAR (parameter (*plugin, "input")->getDefaultValue(), 0.375f, 1e-6f);
        EXPECT_EQ (parameter (*plugin, "input")->getText (0.375f, 64), "-30.0 dB");
        EXPECT_EQ (parameter (*plugin, "input")->getText (0.5f, 64), "-24.0 dB");

        expectTypedTexts (*plugin, typed);
    }
}

// 17 programs; one chosen on a host thread lands at the next 33 ms tick (or with a state save);
// programs never touch hum, meter, power or the bypass.
TEST (ModuleHostMerrowk, ProgramsApplyTheirRowsButNeverHumMeterPowerOrBypass)
{
    for (const auto* info : fetModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->getNumPrograms(), 17);
        parameter (*plugin, "hum")->setValueNotifyingHost (1.0f);
        parameter (*plugin, "meter")->setValueNotifyingHost (0.0f);
        parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
        plugin->getBypassParameter()->setValueNotifyingHost (1.0f);

        for (int i = 16; i >= 0; --i)
        {
            const auto& preset = merrowk::factoryPresets[(size_t) i];
            const auto state = chooseProgramFromHostThread (*plugin, i, preset.name);
            ASSERT_NE (state, nullptr);
            EXPECT_EQ (state->getIntAttribute ("program"), i);
            EXPECT_EQ (state->getStringAttribute ("bypass"), "1");
            EXPECT_EQ (paramEntry (*state, "power")->getDoubleAttribute ("value"), 0.0);
            EXPECT_EQ (paramEntry (*state, "hum")->getDoubleAttribute ("value"), 2.0);
            EXPECT_EQ (paramEntry (*state, "meter")->getDoubleAttribute ("value"), 0.0);
            EXPECT_NEAR (paramEntry (*state, "input")->getDoubleAttribute ("value"), preset.values.input, 1e-4);
            EXPECT_NEAR (paramEntry (*state, "mix")->getDoubleAttribute ("value"), preset.values.mix, 1e-4);
            EXPECT_EQ (paramEntry (*state, "ratio")->getIntAttribute ("value"), preset.values.ratio);
        }
    }
}

TEST (ModuleHostMerrowk, StateBlockRoundTripsAndRestoreTable)
{
    for (const auto* info : fetModules())
    {
        SCOPED_TRACE (info->name);
        auto a = instantiate (*info);
        ASSERT_NE (a, nullptr);
        a->setCurrentProgram (10);
        ASSERT_TRUE (pumpUntil ([&] { return moduleState (*a)->getIntAttribute ("program") == 10; }));
        parameter (*a, "attack")->setValueNotifyingHost (0.9f);
        ASSERT_TRUE (pumpUntil ([&] { return paramEntry (*moduleState (*a), "attack")->getDoubleAttribute ("value") > 6.0; }));

        const auto block = moduleBlock (*a);
        EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (state, nullptr);
        expectStateLayout (*state, "MerrowkState", { "version", "program", "presetName", "userPreset" });
        const auto* loaded = state->getChildElement (0);
        ASSERT_NE (loaded, nullptr);
        EXPECT_EQ (loaded->getDoubleAttribute ("attack"), 3.0) << "the program's value: the edit shows";
        EXPECT_EQ (loaded->getStringAttribute ("ratio"), "12:1");

        auto b = instantiate (*info);
        ASSERT_NE (b, nullptr);
        restoreModuleBlock (*b, block);
        ASSERT_TRUE (pumpUntil ([&] { return b->getCurrentProgram() == 10; }));
        EXPECT_EQ (parameter (*b, "attack")->getCurrentValueAsText(), parameter (*a, "attack")->getCurrentValueAsText());
        EXPECT_EQ (moduleState (*b)->toString(), state->toString());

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
    // The noise's output RMS dBFS each program measures here, per build, in program order, held to
    // 1 dB.
    const struct
    {
        const char* layout;
        double rmsDb[17];
    } measured[] {
        { "Stereo",
          {
              -15.70, -15.72, -17.71, -16.53, -15.17, -15.88, -15.51, -18.68,
              -14.71, -15.96, -20.83, -20.80, -15.16, -9.35, -14.53, -12.07,
              -18.67,
          } },
        { "Mono",
          {
              -15.70, -15.72, -17.71, -16.53, -15.17, -15.88, -15.51, -18.68,
              -14.71, -15.96, -20.83, -20.80, -15.16, -9.35, -14.53, -12.07,
              -18.67,
          } },
    };
    for (const auto* info : fetModules())
    {
        const auto* expected = rowForLayout (measured, *info);
        ASSERT_NE (expected, nullptr);
        auto plugin = instantiate (*info, 48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        std::vector<float> impulse (24000, 0.0f);
        impulse[10] = 1.0f;
        const auto noise = noiseAt (-12.0, 48000, 7);
        for (int i = 0; i < 17; ++i)
        {
            SCOPED_TRACE (merrowk::factoryPresets[(size_t) i].name);
            const auto r = readProgram (*plugin, i, impulse, noise, 24000, 512);
            EXPECT_GT (r.impulsePeak, 0.1);
            EXPECT_LT (r.impulsePeak, 16.0);
            EXPECT_LT (r.noisePeak, 1.0) << "no clipping";
            EXPECT_NEAR (r.noiseRmsDb, expected->rmsDb[i], 1.0);
        }
    }
}

TEST (ModuleHostMerrowk, EditorOpensAtTheDefaultScaleResizesWithinItsLimitsAndRestoresTheScale)
{
    qmtest::tolerateX11Errors();
    const auto& store = merrowk::presetStore();
    for (const auto* info : fetModules())
    {
        SCOPED_TRACE (info->name);
        const auto plugin = resizeFreshEditor (*info, 883, 396, { { 300, 134, 480, 215 }, { 4000, 1792, 1920, 860 }, { 1440, 645, 1440, 645 } },
                                               [&store] { return std::abs (qmfx::ui::readEditorScale (store) - 1.5f) < 1.0e-4f; });
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (editorOpensAt (*plugin, 1440, 645));
        EXPECT_NEAR (moduleState (*plugin)->getDoubleAttribute ("uiScale"), 1.5, 1.0e-4);
        auto fresh = instantiate (*info);
        ASSERT_NE (fresh, nullptr);
        ASSERT_TRUE (editorOpensAt (*fresh, 1440, 645)) << "a new instance reads the user's file";
        qmtest::pumpMessages (20);
    }
}
} // namespace
