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
#include <thread>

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

    const auto modules = consoleModules();
    ASSERT_EQ (modules.size(), 2u);
    for (const auto* info : modules)
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        expectParameterRows (*plugin, rows, 13);
        EXPECT_NEAR (parameter (*plugin, "input")->getDefaultValue(), 0.35f, 1e-6f);
        for (int i = 0; i <= 20; ++i)
            EXPECT_EQ (parameter (*plugin, "input")->getText (0.05f * (float) i, 64), inputRows[i]) << i;
        expectTypedTexts (*plugin, typed);
    }
}

// 16 programs; one chosen on a host thread lands at the next 33 ms tick (or with a state save);
// programs never touch meter, power or the bypass; -1 is ignored.
TEST (ModuleHostIstrova, ProgramsApplyTheirRowsButNeverMeterPowerOrBypass)
{
    for (const auto* info : consoleModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->getNumPrograms(), 16);
        parameter (*plugin, "meter")->setValueNotifyingHost (0.0f);
        parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
        plugin->getBypassParameter()->setValueNotifyingHost (1.0f);

        for (int i = 15; i >= 0; --i)
        {
            const auto& preset = istrova::factoryPresets[(size_t) i];
            EXPECT_EQ (plugin->getProgramName (i), preset.name);
            std::thread host ([&plugin, i] { plugin->setCurrentProgram (i); });
            host.join();
            ASSERT_TRUE (pumpUntil ([&] { return moduleState (*plugin)->getIntAttribute ("program") == i; }));
            const auto state = moduleState (*plugin);
            EXPECT_EQ (state->getStringAttribute ("presetName"), preset.name);
            EXPECT_EQ (state->getStringAttribute ("bypass"), "1");
            EXPECT_EQ (paramEntry (*state, "power")->getDoubleAttribute ("value"), 0.0);
            EXPECT_EQ (paramEntry (*state, "meter")->getDoubleAttribute ("value"), 0.0);
            EXPECT_NEAR (paramEntry (*state, "input")->getDoubleAttribute ("value"), preset.values.input, 1e-4);
            EXPECT_NEAR (paramEntry (*state, "output")->getDoubleAttribute ("value"), preset.values.output, 1e-4);
            EXPECT_EQ (paramEntry (*state, "ratio")->getIntAttribute ("value"), preset.values.ratio);
            EXPECT_EQ (paramEntry (*state, "limiter")->getIntAttribute ("value"), preset.values.limiter);
        }
        plugin->setCurrentProgram (-1);
        qmtest::pumpMessages (80);
        EXPECT_EQ (moduleState (*plugin)->getIntAttribute ("program"), 0);
    }
}

TEST (ModuleHostIstrova, StateBlockRoundTripsAndRestoreTable)
{
    for (const auto* info : consoleModules())
    {
        SCOPED_TRACE (info->name);
        auto a = instantiate (*info);
        ASSERT_NE (a, nullptr);
        a->setCurrentProgram (8);
        ASSERT_TRUE (pumpUntil ([&] { return moduleState (*a)->getIntAttribute ("program") == 8; }));
        parameter (*a, "output")->setValueNotifyingHost (0.75f);
        ASSERT_TRUE (pumpUntil ([&] { return paramEntry (*moduleState (*a), "output")->getDoubleAttribute ("value") > 8.0; }));

        const auto block = moduleBlock (*a);
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getTagName(), "IstrovaState");
        const juce::StringArray order { "version", "program", "presetName", "userPreset" };
        ASSERT_EQ (state->getNumAttributes(), order.size());
        for (int i = 0; i < order.size(); ++i)
            EXPECT_EQ (state->getAttributeName (i), order[i]);
        const auto* loaded = state->getChildElement (0);
        ASSERT_NE (loaded, nullptr);
        EXPECT_EQ (loaded->getTagName(), "Loaded");
        EXPECT_NEAR (loaded->getDoubleAttribute ("output"), 4.2, 1e-4) << "the program's value: the edit shows";
        EXPECT_EQ (loaded->getStringAttribute ("analog"), "100 %");
        EXPECT_EQ (state->getChildElement (1)->getTagName(), "PARAMETERS");

        auto b = instantiate (*info);
        ASSERT_NE (b, nullptr);
        restoreModuleBlock (*b, block);
        ASSERT_TRUE (pumpUntil ([&] { return b->getCurrentProgram() == 8; }));
        EXPECT_EQ (parameter (*b, "output")->getCurrentValueAsText(), parameter (*a, "output")->getCurrentValueAsText());
        EXPECT_EQ (moduleState (*b)->toString(), state->toString());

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
    // The noise's output RMS dBFS each program measures here, per build, in program order, held to
    // 1 dB.
    const struct
    {
        const char* layout;
        double rmsDb[16];
    } measured[] {
        { "Stereo",
          {
              -16.47, -16.47, -14.46, -16.59, -18.27, -12.26, -11.62, -11.31,
              -14.48, -17.55, -15.47, -14.28, -16.67, -18.09, -15.76, -21.35,
          } },
        { "Mono",
          {
              -16.47, -16.47, -14.46, -16.59, -18.27, -12.26, -11.62, -11.31,
              -14.48, -17.55, -15.47, -14.28, -16.67, -18.09, -15.76, -21.35,
          } },
    };
    for (const auto* info : consoleModules())
    {
        const auto* expected = rowForLayout (measured, *info);
        ASSERT_NE (expected, nullptr);
        auto plugin = instantiate (*info, 48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        std::vector<float> impulse (24000, 0.0f);
        impulse[10] = 1.0f;
        const auto noise = noiseAt (-12.0, 48000, 7);
        for (int i = 0; i < 16; ++i)
        {
            SCOPED_TRACE (istrova::factoryPresets[(size_t) i].name);
            const auto r = readProgram (*plugin, i, impulse, noise, 24000, 512);
            EXPECT_GT (r.impulsePeak, 0.05);
            EXPECT_LT (r.impulsePeak, 16.0);
            EXPECT_NEAR (r.noiseRmsDb, expected->rmsDb[i], 1.0);
        }
    }
}

TEST (ModuleHostIstrova, EditorOpensAtTheDefaultScaleResizesWithinItsLimitsAndRestoresTheScale)
{
    qmtest::tolerateX11Errors();
    const auto& store = istrova::presetStore();
    for (const auto* info : consoleModules())
    {
        SCOPED_TRACE (info->name);
        qmtest::clearConfigHome();
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        {
            auto window = openEditorWindow (*plugin);
            ASSERT_NE (window, nullptr);
            EXPECT_EQ (window->getWidth(), 883);
            EXPECT_EQ (window->getHeight(), 396);
            expectResizes (*window, { { 300, 134, 480, 215 }, { 4000, 1792, 1920, 860 }, { 1440, 645, 1440, 645 } });
            ASSERT_TRUE (pumpUntil ([&] { return std::abs (qmfx::ui::readEditorScale (store) - 1.5f) < 1.0e-4f; }));
        }
        qmtest::pumpMessages (20);
        ASSERT_TRUE (editorOpensAt (*plugin, 1440, 645));
        EXPECT_NEAR (moduleState (*plugin)->getDoubleAttribute ("uiScale"), 1.5, 1.0e-4);
        qmtest::pumpMessages (20);
    }
}
} // namespace
