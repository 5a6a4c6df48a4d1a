// The delay's own cases in the module test host: parameters and their texts, programs (never
// power or the filter link), the state block and its restore table, the tail, and every program
// on signals, a transport stop, and power, host bypass and lo-fi switched on a steady tone. (A
// one-channel block in the stereo build is covered by the processor's tests.)
#include "effects/bressik/FactoryPresets.h"
#include "effects/bressik/PresetFiles.h"
#include "framework/ui/EditorSettings.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/OnScreen.h"
#include "tests/support/SwitchLevels.h"
#include "tests/support/X11Errors.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

namespace
{
using namespace qmtest;

std::vector<const ModuleInfo*> delayModules() { return modulesOf ("bressik"); }
// The suffix alone tells the two builds apart, and the comparison is case-sensitive: a name
// without "Mono" at its end counts as stereo.
bool isMono (const ModuleInfo& info) { return juce::String (info.name).endsWith ("Mono"); }

TEST (ModuleHostBressik, ParametersIdsNamesRangesDefaultsAndTexts)
{
    // Each row gives id, name, default text, lowest and highest text, number of choices (0 for a
    // continuous range) and unit. The two filters are off at opposite ends: Low Cut at its lowest
    // value, High Cut at its highest.
    const ParameterRow rows[] = {
        { "sync", "Sync", "Host", "Host", "MS", 3, "" },
        { "time", "Time", "375 ms", "1 ms", "3500 ms", 0, "ms" },
        { "note", "Note", "1/8D", "1/64T", "2 Bars", 20, "" },
        { "tempo", "Tempo", "120 BPM", "30 BPM", "300 BPM", 0, "BPM" },
        { "feedback", "Feedback", "60 %", "0 %", "200 %", 0, "%" },
        { "mix", "Mix", "100 %", "0 %", "100 %", 0, "%" },
        { "low_cut", "Low Cut", "Off", "Off", "20.1 kHz", 0, "Hz" },
        { "high_cut", "High Cut", "Off", "19 Hz", "Off", 0, "Hz" },
        { "mod_depth", "Mod Depth", "0 %", "0 %", "100 %", 0, "%" },
        { "mod_rate", "Mod Rate", "0.10 Hz", "0.10 Hz", "6.00 kHz", 0, "Hz" },
        { "analog", "Analog", "2", "Off", "4", 5, "" },
        { "lofi", "LoFi", "Off", "Off", "On", 2, "" },
        { "output", "Output", "0.0 dB", "-18.0 dB", "+18.0 dB", 0, "dB" },
        { "power", "Power", "On", "Off", "On", 2, "" },
        { "phase_left", "Phase Left", "Normal", "Normal", "Inverted", 2, "" },
        { "ping_pong", "Ping Pong", "Off", "Off", "On", 2, "" },
        { "phase_right", "Phase Right", "Normal", "Normal", "Inverted", 2, "" },
    };
    // Parameter, typed text, and the text shown afterwards. Numbers past a continuous range clamp
    // (5000 gives 3500 ms), but text that matches no choice keeps the value: 1/3 leaves the
    // default 1/8D, and 7 leaves analog at 2 instead of moving it to 4. Order matters: "maybe" can
    // only leave phase_left at Inverted, which is not its default, because the "180" row came
    // before it.
    const std::vector<std::array<const char*, 3>> typed {
        { "time", "0.5 s", "500 ms" },   { "time", "5000", "3500 ms" },   { "low_cut", "off", "Off" },
        { "high_cut", "2k", "2.00 kHz" }, { "note", "1/3", "1/8D" },       { "note", "2/1", "2 Bars" },
        { "analog", "7", "2" },          { "analog", "level 3", "3" },    { "phase_left", "180", "Inverted" },
        { "phase_left", "maybe", "Inverted" },
    };

    // The table's 17 rows less ping_pong and phase_right make the mono build's 15.
    expectParameterTable (
        "bressik", 2, rows, [] (const ModuleInfo& info, juce::AudioPluginInstance&) { return isMono (info) ? 15 : 17; }, typed,
        [] (const ModuleInfo& info, juce::AudioPluginInstance& plugin) {
            EXPECT_EQ (parameter (plugin, "ping_pong") == nullptr, isMono (info));
            // The tail is the time the default echoes take to fall by 60 dB: 0.6 to the power
            // 13.523 is 0.001, and 13.523 repeats of 0.375 s last 5.071 s. A new default time or
            // feedback moves this number.
            EXPECT_NEAR (plugin.getTailLengthSeconds(), 5.071, 0.001);
            EXPECT_EQ (plugin.getLatencySamples(), 0);
        });
}

TEST (ModuleHostBressik, ProgramsNeverTouchPowerOrTheFilterLink)
{
    forEachModule ("bressik", 2, [] (const ModuleInfo&, juce::AudioPluginInstance& plugin) {
        // Power is given as 0, the opposite of its default On, so a program that wrote the default
        // back would show up.
        expectProgramsFromHostThread (plugin, presetNames (bressik::factoryPresets), { { "power", 0.0f, 0.0 } }, false,
                                      [] (const juce::XmlElement& state, int i) {
                                          // The index is shared: presetNames was built from this
                                          // same array, so program i and preset i belong together.
                                          const auto& preset = bressik::factoryPresets[(size_t) i];
                                          EXPECT_EQ (state.getIntAttribute ("filterLink"), 0);
                                          // Feedback and time pass through float parameters and
                                          // need a tolerance, wider for time because its range
                                          // reaches 3500 against 200. The analog curve is a whole
                                          // number and must match exactly.
                                          EXPECT_NEAR (paramEntry (state, "feedback")->getDoubleAttribute ("value"), preset.settings.feedback, 1e-3);
                                          EXPECT_NEAR (paramEntry (state, "time")->getDoubleAttribute ("value"), preset.settings.time, 1e-2);
                                          EXPECT_EQ (paramEntry (state, "analog")->getIntAttribute ("value"), preset.settings.analog);
                                      });
    });
}

// One instance is saved and a second is restored from its block. The second then takes the crafted
// blocks one after another, so each row starts from what the row before it left behind.
TEST (ModuleHostBressik, StateBlockRoundTripsAndRestoreTable)
{
    for (const auto* info : delayModules())
    {
        SCOPED_TRACE (info->name);
        auto a = instantiate (*info);
        ASSERT_NE (a, nullptr);
        a->setCurrentProgram (9);
        // The program change is waited for before mix is touched; a program arriving later could
        // overwrite the edited mix.
        ASSERT_TRUE (pumpUntil ([&] { return moduleState (*a)->getIntAttribute ("program") == 9; }));
        // Mix and bypass are moved after the program is chosen, so the block has to carry edits as
        // well as a program number.
        parameter (*a, "mix")->setValueNotifyingHost (0.3f);
        a->getBypassParameter()->setValueNotifyingHost (1.0f);
        ASSERT_TRUE (pumpUntil ([&] { return moduleState (*a)->getStringAttribute ("bypass") == "1"; }));
        const auto block = moduleBlock (*a);
        // copyXmlToBinary puts this marker in front of the XML, and getXmlFromBinary returns null
        // for data that lacks it.
        EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getTagName(), "BressikState");
        // The order of the children is part of the format checked here: Loaded first, PARAMETERS
        // second.
        EXPECT_EQ (state->getChildElement (0)->getTagName(), "Loaded");
        EXPECT_EQ (state->getChildElement (1)->getTagName(), "PARAMETERS");

        auto b = instantiate (*info);
        ASSERT_NE (b, nullptr);
        restoreModuleBlock (*b, block);
        ASSERT_TRUE (pumpUntil ([&] { return b->getCurrentProgram() == 9; }));
        EXPECT_EQ (parameter (*b, "mix")->getCurrentValueAsText(), parameter (*a, "mix")->getCurrentValueAsText());
        EXPECT_GE (b->getBypassParameter()->getValue(), 0.5f);
        // Comparing the whole text catches any attribute or child that the restore drops or
        // alters, beyond the three values checked above.
        EXPECT_EQ (moduleState (*b)->toString(), state->toString());

        struct Row
        {
            const char* xml;
            const char* program;
            const char* timeRight;
        };
        // A lower-case tag is still accepted, and program 40 lands on 15, the last of the 16
        // programs. A missing or nan timeRight becomes the default 375, while 9000 clamps to 3500.
        for (const auto& row : { Row { "<bressikstate program=\"40\"/>", "15", "375" },
                                 Row { "<BressikState program=\"3\" timeRight=\"nan\"/>", "3", "375" },
                                 Row { "<BressikState program=\"3\" timeRight=\"9000\"/>", "3", "3500" } })
        {
            juce::MemoryBlock crafted;
            juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (row.xml), crafted);
            restoreModuleBlock (*b, crafted);
            const auto restored = moduleState (*b);
            EXPECT_EQ (restored->getStringAttribute ("program"), row.program) << row.xml;
            EXPECT_EQ (restored->getStringAttribute ("timeRight"), row.timeRight) << row.xml;
            // The first restore left this instance bypassed. The crafted blocks say nothing of
            // bypass, so a missing attribute proves that the old bypass does not survive a
            // restore.
            EXPECT_FALSE (restored->hasAttribute ("bypass")) << row.xml;
        }
        // Short and foreign blocks change nothing.
        const auto before = moduleState (*b)->toString();
        // The array has five bytes with its terminator, but only four are passed: the marker with
        // no length and no XML behind it.
        const char shortBlock[] = "VC2!";
        b->setStateInformation (shortBlock, 4);
        juce::MemoryBlock foreign;
        // This block is well formed and differs only in its root tag, so it is refused for the tag
        // and not for damage.
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("MerrowkState"), foreign);
        restoreModuleBlock (*b, foreign);
        EXPECT_EQ (moduleState (*b)->toString(), before);
    }
}

TEST (ModuleHostBressik, EveryProgramOnImpulseAndNoise)
{
    // The noise's output RMS dBFS each program measures here, per build, in program order, held to
    // 1 dB.
    const struct
    {
        const char* layout;
        // One figure per program, so adding, removing or reordering programs means changing both
        // rows. The builds differ only at indices 1, 2 and 9 (for example -22.49 against -23.98);
        // a change elsewhere in just one row deserves a second look.
        double rmsDb[16];
    } measured[] {
        { "Stereo",
          {
              -16.63, -22.49, -13.63, -20.37, -23.15, -12.70, -25.66, -23.58,
              -25.13, -20.18, -12.63, -12.41, -12.94, -13.66, -13.70, -18.73,
          } },
        { "Mono",
          {
              -16.63, -23.98, -15.54, -20.37, -23.15, -12.70, -25.66, -23.58,
              -25.13, -21.56, -12.63, -12.41, -12.94, -13.66, -13.70, -18.73,
          } },
    };
    expectEveryProgramOnImpulseAndNoise (
        "bressik", presetNames (bressik::factoryPresets), { 0.01, 0.6, -30.0, -6.0, 1.0 },
        [&] (const ProgramReading& r, int i, const ModuleInfo& info) { expectNoiseRmsAsMeasured (measured, r, i, info); },
        { 48000, 0, 0.5f, 96000, 5, 48000 });
}

// The editor opens at 0.92 of 1160 x 430 with a fresh config home, resizes within half and twice
// the design, and takes its scale from the instance, the state and the user's Editor.xml; fifty
// opens and closes leave no thread behind.
TEST (ModuleHostBressik, ATransportStopLeavesNoOldEchoes)
{
    for (const auto* info : delayModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        // The limit below is exactly zero, not a low level: after 0.6 per echo, five echoes on,
        // nearly two seconds later, the phrase would still stand at 0.078 of its level.
        plugin->prepareToPlay (48000.0, 512);
        // The default 375 ms at 60 % feedback: echoes for seconds after the phrase.
        EXPECT_EQ (peakAfterStop (*plugin, noiseAt (-12.0, 48000, 3), 96000, 512), 0.0f);
    }
}

TEST (ModuleHostBressik, PowerBypassAndLofiSwitchWithoutClicksOrBursts)
{
    for (const auto* info : delayModules())
        for (const int block : { 32, 512 })
            for (const char* what : { "power", "bypass", "lofi", "phase_left", "phase_right", "ping_pong" })
            {
                SCOPED_TRACE (juce::String (info->name) + ", blocks of " + juce::String (block) + ", " + what);
                auto plugin = instantiate (*info, 48000.0, block);
                ASSERT_NE (plugin, nullptr);
                plugin->prepareToPlay (48000.0, block);
                // One echo and no hiss: the settled level is that echo from 375 ms after a change.
                parameter (*plugin, "feedback")->setValueNotifyingHost (0.0f);
                // Curve 0 adds no hiss, which would otherwise sit under the readings.
                parameter (*plugin, "analog")->setValueNotifyingHost (0.0f);
                // At half mix both the dry signal and the echo are heard, so a jump in either one
                // reaches the output.
                parameter (*plugin, "mix")->setValueNotifyingHost (0.5f);
                // Bypass is fetched through the plugin's own accessor; the other switches are
                // looked up by id.
                auto* switched = juce::String (what) == "bypass" ? plugin->getBypassParameter() : parameter (*plugin, what);
                if (switched == nullptr)
                    continue; // the mono build has no right phase and no ping-pong
                // The helper's "on" means the effect in its normal state. For power that is the
                // value 1; for the others it is 0, so on == onIsOne turns the value round: bypass
                // with on = true gives true == false, hence 0.
                const bool onIsOne = juce::String (what) == "power";
                for (int channel = 0; channel < plugin->getTotalNumOutputChannels(); ++channel)
                {
                    // The same instance serves one pass per output channel, so the switch is put
                    // back to its normal state before each.
                    switched->setValueNotifyingHost (onIsOne ? 1.0f : 0.0f);
                    const auto readings = switchOffAndOn (
                        *plugin, 48000.0, block, [&] (bool on) { switched->setValueNotifyingHost (on == onIsOne ? 1.0f : 0.0f); }, 1.0,
                        channel);
                    for (const auto& r : readings)
                    {
                        EXPECT_LT (r.aboveDb, -50.0) << "channel " << channel;
                        EXPECT_LT (r.overDb, 1.5) << "channel " << channel;
                    }
                }
            }
}

TEST (ModuleHostBressik, EditorOpensAtTheDefaultScaleResizesWithinItsLimitsAndRestoresTheScale)
{
    // This comes before the first window, because Xlib's default error handler ends the process.
    qmtest::tolerateX11Errors();
    const auto& store = bressik::presetStore();
    for (const auto* info : delayModules())
    {
        SCOPED_TRACE (info->name);
        // The sizes are multiples of 1160 x 430: 1067 x 396 is 0.92, 580 x 215 is 0.5, 2320 x 860
        // is 2 and 1740 x 645 is 1.5. The 1.5 request must stay last, since the stored scale and
        // the sizes expected below depend on it.
        const auto plugin = resizeFreshEditor (*info, 1067, 396, { { 300, 111, 580, 215 }, { 4000, 1483, 2320, 860 }, { 1740, 645, 1740, 645 } },
                                               [&store] { return std::abs (qmfx::ui::readEditorScale (store) - 1.5f) < 1.0e-4f; });
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (editorOpensAt (*plugin, 1740, 645));
        EXPECT_NEAR (moduleState (*plugin)->getDoubleAttribute ("uiScale"), 1.5, 1.0e-4);
        auto fresh = instantiate (*info);
        ASSERT_NE (fresh, nullptr);
        ASSERT_TRUE (editorOpensAt (*fresh, 1740, 645)) << "a new instance reads the user's file";

        // The state's scale wins over the file.
        juce::MemoryBlock crafted;
        // Half scale differs from the 1.5 in the user's file, so the size of 580 x 215 can only
        // come from the state.
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<BressikState uiScale=\"0.5\"/>"), crafted);
        restoreModuleBlock (*fresh, crafted);
        ASSERT_TRUE (editorOpensAt (*fresh, 580, 215));

        // The count is taken after editors have already been opened, so threads that start once
        // with the first editor belong to the baseline.
        const int threads = qmtest::threadCount();
        for (int i = 0; i < 50; ++i)
        {
            auto window = openEditorWindow (*plugin);
            ASSERT_NE (window, nullptr);
            // The window goes first and the queue is drained after it, so messages posted during
            // the close are handled before the next open.
            window.reset();
            qmtest::drainMessages();
        }
        EXPECT_TRUE (qmtest::threadsSettleAt (threads));
        qmtest::pumpMessages (20);
    }
}
} // namespace
