// The multiband compressor's own cases in the module test host: parameters and texts, programs,
// the state block with its restore table, latency per rate, power and host bypass against the
// delayed input, odd blocks and rates. (A one-channel buffer into the stereo build is a processor
// test: JUCE's VST3 hosting always hands the module its full bus layout.)
#include "effects/tavrik/Parameters.h"
#include "effects/tavrik/Presets.h"
#include "framework/ui/EditorSettings.h"
#include "tests/support/OnScreen.h"
#include "tests/support/X11Errors.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace qmtest;

// Checks the compressor as a host sees it: parameter texts, programs, saved state, rendered audio
// and the editor window. The cases walk the list returned here and create a new instance per
// module, or hand the module's info to a shared helper that does the work. What a host sets does
// not have to reach the module at once, so several cases pump messages until the module's own
// state, program or latency shows the change, and only then go on. Audio is compared sample for
// sample, state as XML text.
std::vector<const ModuleInfo*> tavrikModules()
{
    return modulesOf ("tavrik");
}

TEST (ModuleHostTavrik, ParametersIdsNamesDefaultsAndTexts)
{
    struct Row
    {
        const char* id;
        const char* name;
        const char* defaultText;
        const char* lowText;
        const char* highText;
    };
    // The low and high texts are read at the normalised values 0 and 1, so they pin both ends of a
    // range and the direction it runs in: the knee reads "Soft" at 0 and "Hard" at 1. The default
    // text comes from the default value and can equal either end, as with "In" for a band's
    // switch.
    const Row rows[] = {
        { "release_mode", "Release Mode", "Auto", "Auto", "Manual" },
        { "behavior", "Behavior", "Electro", "Electro", "Opto" },
        { "knee", "Knee", "0.50", "Soft", "Hard" },
        { "output_gain", "Output Gain", "0.0 dB", "-18.0 dB", "18.0 dB" },
        { "low_crossover", "Low Crossover", "92 Hz", "40 Hz", "250 Hz" },
        { "mid_crossover", "Mid Crossover", "4.0 kHz", "100 Hz", "6.0 kHz" },
        { "high_crossover", "High Crossover", "11.1 kHz", "1.0 kHz", "16.0 kHz" },
        { "crossover_q", "Crossover Q", "0.60", "0.10", "0.75" },
        { "band1_gain", "Band 1 Gain", "0.0 dB", "-18.0 dB", "18.0 dB" },
        { "band1_range", "Band 1 Range", "-8.0 dB", "-24.0 dB", "18.0 dB" },
        { "band1_attack", "Band 1 Attack", "34.99 ms", "0.50 ms", "500.00 ms" },
        { "band1_release", "Band 1 Release", "40.27 ms", "5.00 ms", "5000.00 ms" },
        { "band1_solo", "Band 1 Solo", "Off", "Off", "On" },
        { "band1_in", "Band 1 In", "In", "Out", "In" },
        { "band1_threshold", "Band 1 Threshold", "-27.0 dB", "-80.0 dB", "0.0 dB" },
        { "band2_attack", "Band 2 Attack", "16.03 ms", "0.50 ms", "500.00 ms" },
        { "band2_threshold", "Band 2 Threshold", "-19.2 dB", "-80.0 dB", "0.0 dB" },
        { "band3_release", "Band 3 Release", "9.98 ms", "5.00 ms", "5000.00 ms" },
        { "band4_attack", "Band 4 Attack", "2.00 ms", "0.50 ms", "500.00 ms" },
        { "band4_threshold", "Band 4 Threshold", "-35.3 dB", "-80.0 dB", "0.0 dB" },
        { "power", "Power", "On", "Off", "On" },
    };
    // Each row is typed text and what the parameter shows afterwards. Units are converted ("1.2
    // sec" is 1200 ms), "k" multiplies by a thousand, and values out of range stop at the nearest
    // end: 9 s becomes 500 ms and -5 becomes 40 Hz. The order of the rows matters: "abc" can't be
    // read and leaves the 500 ms set by the row before it, not the default of 34.99 ms.
    const std::array<std::array<const char*, 3>, 8> typed { {
        { "band1_release", "1.2 sec", "1200.00 ms" }, { "band1_attack", "9 s", "500.00 ms" },
        { "band1_attack", "abc", "500.00 ms" }, { "mid_crossover", "2.5k", "2.5 kHz" },
        { "low_crossover", "-5", "40 Hz" }, { "release_mode", "Manual.", "Manual" }, { "behavior", "opto", "Opto" },
        { "band2_in", "bypassed", "Out" },
    } };

    const auto modules = tavrikModules();
    ASSERT_EQ (modules.size(), 2u);
    for (const auto* info : modules)
    {
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);

        // The host's list must hold the module's own parameters in their declared order, then the
        // bypass, then the program parameter. Comparing joined strings catches a changed order as
        // well as a missing or extra id.
        juce::StringArray expected, ids;
        for (const auto& id : tavrik::parameterIds())
            expected.add (vst3Id (id));
        expected.add (vst3Id ("bypass"));
        expected.add (programParameterId);
        for (auto* p : plugin->getParameters())
            ids.add (paramId (p));
        EXPECT_EQ (ids.joinIntoString (","), expected.joinIntoString (",")) << info->name;
        // With the order above, index 37 means 37 parameters come before the bypass: eight global
        // ones, seven for each of four bands, and power. Adding a parameter moves this index.
        EXPECT_EQ (plugin->getParameters()[37]->getName (64), "Bypass");

        for (const auto& row : rows)
        {
            auto* p = parameter (*plugin, row.id);
            ASSERT_NE (p, nullptr) << row.id;
            EXPECT_EQ (p->getName (64), row.name);
            EXPECT_EQ (p->getText (p->getDefaultValue(), 64), row.defaultText) << row.id;
            EXPECT_EQ (p->getText (0.0f, 64), row.lowText) << row.id;
            EXPECT_EQ (p->getText (1.0f, 64), row.highText) << row.id;
        }
        for (const auto& [id, text, shown] : typed)
        {
            auto* p = parameter (*plugin, id);
            p->setValueNotifyingHost (p->getValueForText (text));
            EXPECT_EQ (p->getCurrentValueAsText(), shown) << id << " '" << text << "'";
        }
    }
}

TEST (ModuleHostTavrik, ProgramsFromAHostThreadAreAppliedOnTheNextTick)
{
    for (const auto* info : tavrikModules())
    {
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->getNumPrograms(), 16);
        // Power is turned off first so that the loop can show that choosing a program leaves it
        // alone: its saved value has to stay 0 through all sixteen programs.
        parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
        const auto& presets = tavrik::factoryPresets();
        // Counting down makes program 0 a real change from program 1, so it can't pass just
        // because a new instance may already be there.
        for (int i = 15; i >= 0; --i)
        {
            const auto state = chooseProgramFromHostThread (*plugin, i, presets[(size_t) i].name);
            ASSERT_NE (state, nullptr);
            EXPECT_EQ (plugin->getCurrentProgram(), i);
            EXPECT_EQ (paramEntry (*state, "power")->getDoubleAttribute ("value"), 0.0);
            // The preset's band array counts from 0 while the ids count from 1, so band[1] belongs
            // to "band2".
            EXPECT_NEAR (paramEntry (*state, "band2_threshold")->getDoubleAttribute ("value"),
                         presets[(size_t) i].preset.band[1].threshold, 1e-3);
            EXPECT_NEAR (paramEntry (*state, "mid_crossover")->getDoubleAttribute ("value"),
                         presets[(size_t) i].preset.midCrossover, 0.5);
        }
    }
}

TEST (ModuleHostTavrik, StateBlockRoundTripsAndRestoreTable)
{
    for (const auto* info : tavrikModules())
    {
        auto a = instantiate (*info);
        ASSERT_NE (a, nullptr);
        a->setCurrentProgram (9);
        // The program has to be in the module's state before the gain is moved. If it arrived
        // later, it could overwrite the edit, and the block below would no longer hold a program
        // with one changed value.
        ASSERT_TRUE (qmtest::pumpUntil ([&] { return moduleState (*a)->getIntAttribute ("program") == 9; }));
        parameter (*a, "band3_gain")->setValueNotifyingHost (0.75f);
        ASSERT_TRUE (qmtest::pumpUntil ([&] { return paramEntry (*moduleState (*a), "band3_gain")->getDoubleAttribute ("value") > 8.0; }));

        const auto block = moduleBlock (*a);
        // JUCE puts eight bytes before the XML text, four of magic number and four of length, so a
        // block that carries any state is longer than that.
        ASSERT_GT (block.getSize(), 8u);
        EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getTagName(), "TavrikState");
        const juce::StringArray order { "version", "program", "presetName", "userPreset" };
        // The exact count also shows that no uiScale attribute is written while no editor has set
        // a scale.
        ASSERT_EQ (state->getNumAttributes(), order.size());
        for (int i = 0; i < order.size(); ++i)
            EXPECT_EQ (state->getAttributeName (i), order[i]);
        EXPECT_EQ (state->getChildElement (0)->getTagName(), "Loaded");
        EXPECT_EQ (state->getChildElement (0)->getNumChildElements(), 4);
        EXPECT_EQ (state->getChildElement (1)->getTagName(), "PARAMETERS");

        auto b = instantiate (*info);
        ASSERT_NE (b, nullptr);
        restoreModuleBlock (*b, block);
        ASSERT_TRUE (qmtest::pumpUntil ([&] { return b->getCurrentProgram() == 9; }));
        EXPECT_EQ (parameter (*b, "band3_gain")->getCurrentValueAsText(), parameter (*a, "band3_gain")->getCurrentValueAsText());
        // Comparing the whole text covers what the single checks above leave out, such as the
        // "Loaded" element and the other parameters.
        EXPECT_EQ (moduleState (*b)->toString(), state->toString());

        struct Row
        {
            const char* attributes;
            const char* program;
            const char* scale; // "" when left out
        };
        // Programs are limited to 0..15 and scales to 0.5..2.0, so 99 becomes 15 and 0.2 becomes
        // 0.5. A scale of 0 counts as none. The rows run on one instance, so the last row also
        // proves that restoring a state without a usable scale removes the 0.5 left by the row
        // before.
        for (const auto& row : { Row { "program=\"99\" uiScale=\"3\"", "15", "2.0" },
                                 Row { "program=\"-3\" uiScale=\"0.2\"", "0", "0.5" },
                                 Row { "program=\"7\" uiScale=\"0\"", "7", "" } })
        {
            const auto element = juce::parseXML (juce::String ("<TavrikState version=\"1\" ") + row.attributes + "/>");
            juce::MemoryBlock crafted;
            juce::AudioProcessor::copyXmlToBinary (*element, crafted);
            restoreModuleBlock (*b, crafted);
            const auto restored = moduleState (*b);
            ASSERT_NE (restored, nullptr);
            EXPECT_EQ (restored->getStringAttribute ("program"), row.program) << row.attributes;
            EXPECT_EQ (restored->getStringAttribute ("uiScale"), row.scale) << row.attributes;
        }

        // Too short, another magic number or another product's state: nothing changes.
        const auto before = moduleState (*b)->toString();
        // Eight bytes are the header alone, with no text behind it. The instance is at program 7
        // by now while the block holds program 9, so a block accepted by mistake would show in the
        // comparison.
        restoreModuleBlock (*b, juce::MemoryBlock (block.getData(), 8));
        auto badMagic = block;
        static_cast<char*> (badMagic.getData())[1] = 'X';
        restoreModuleBlock (*b, badMagic);
        juce::MemoryBlock foreign;
        // This block is well formed and passes JUCE's own header check; just the tag name tells
        // the module that it belongs to another product.
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("VessarinState"), foreign);
        restoreModuleBlock (*b, foreign);
        EXPECT_EQ (moduleState (*b)->toString(), before);
    }
}

TEST (ModuleHostTavrik, LatencyIsReportedAndMeasuredAtEveryRate)
{
    for (const auto* info : tavrikModules())
    {
        // The latency in samples doubles with each doubling of the rate, which keeps its time
        // nearly the same: 64 samples at 48 kHz and 256 at 192 kHz are both 1.33 ms.
        for (const auto& [rate, latency] : { std::pair { 44100.0, 64 }, std::pair { 48000.0, 64 }, std::pair { 88200.0, 128 },
                                             std::pair { 96000.0, 128 }, std::pair { 176400.0, 256 }, std::pair { 192000.0, 256 } })
        {
            auto plugin = instantiate (*info, rate, 512);
            ASSERT_NE (plugin, nullptr);
            plugin->prepareToPlay (rate, 512);
            // The module reports a changed latency through the host's component handler.
            EXPECT_TRUE (qmtest::pumpUntil ([&] { return plugin->getLatencySamples() == latency; })) << rate;
            std::vector<float> impulse (4096, 0.0f);
            impulse[0] = 0.5f;
            const auto out = render (*plugin, impulse, 512);
            // The impulse sits at sample 0, so the index of the first output sample that isn't
            // exactly zero is the measured delay. A silent output gives 4096, the length of the
            // signal, and fails the check.
            const auto onset = std::find_if (out.begin(), out.end(), [] (float v) { return v != 0.0f; }) - out.begin();
            EXPECT_EQ (onset, latency) << rate;
        }
    }
}

// The first three blocks are left out of the comparison: 768 samples, or 16 ms at 48 kHz.
TEST (ModuleHostTavrik, PowerOffAndHostBypassNullAgainstTheDelayedInput)
{
    // 64 samples late, bit for bit, from the fourth block of 256.
    for (const auto* info : tavrikModules())
        expectPowerAndBypassGiveTheDelayedInput (*info, 48000.0, 256, 64, 3);
}

TEST (ModuleHostTavrik, BlocksOneTo4096AtEveryRateGiveTheSameOutput)
{
    for (const auto* info : tavrikModules())
    {
        for (double rate : { 44100.0, 96000.0, 192000.0 })
        {
            juce::Random random (17);
            // A tenth of a second is 4410, 9600 or 19200 samples, always more than the largest
            // block, so the run with 4096 also crosses a block boundary.
            std::vector<float> input ((size_t) (0.1 * rate));
            for (auto& v : input)
                v = random.nextFloat() - 0.5f;
            std::vector<float> first;
            for (int block : { 4096, 1, 37, 512, 1000 })
            {
                // A new instance for each block size keeps filter and detector history from
                // leaking into the next run. Each is prepared for 4096, so the size of the
                // rendered blocks is the one thing that differs.
                auto plugin = instantiate (*info, rate, 4096);
                ASSERT_NE (plugin, nullptr);
                plugin->prepareToPlay (rate, 4096);
                const auto out = render (*plugin, input, block);
                // This comes before the comparison because the first output becomes the reference,
                // and a NaN in it would never equal itself in later runs.
                ASSERT_TRUE (std::all_of (out.begin(), out.end(), [] (float v) { return std::isfinite (v); }));
                if (first.empty())
                    first = out;
                else
                    EXPECT_EQ (out, first) << rate << " block " << block;
            }
        }
    }
}

// Both builds open at 900 x 492 with a fresh config home, are resized only within 600 x 328 ..
// 2400 x 1312 at the design's aspect ratio, and keep their scale in the instance, the host state
// and Editor.xml.
TEST (ModuleHostTavrik, EditorOpensAtThreeQuartersResizesWithinItsLimitsAndKeepsTheScale)
{
    qmtest::tolerateX11Errors();
    const auto& store = tavrik::presetStore();
    for (const auto* info : tavrikModules())
    {
        SCOPED_TRACE (info->name);
        // The design size is 1200 x 656 at scale 1, so it opens at 0.75 of that. The three rows
        // are a requested size and the size expected from it: too small is raised to scale 0.5,
        // too large is cut to scale 2, and 1800 x 984 stays as scale 1.5.
        const EditorSizes sizes { 900, 492, { { 300, 164, 600, 328 }, { 5000, 2734, 2400, 1312 }, { 1800, 984, 1800, 984 } }, 1.5f, 0, 1200, 656 };
        const auto plugin = expectEditorScaleSaved (*info, store, sizes);
        ASSERT_NE (plugin, nullptr);
        // Scale 0.6 gives 1200 * 0.6 = 720 and 656 * 0.6 = 393.6, rounded to 394.
        expectStateScaleBeatsTheFile (*info, *plugin, store, sizes, 0.6f, 720, 394);
    }
}

TEST (ModuleHostTavrik, EditorOpenedAndClosedFiftyTimesLeavesNoThread)
{
    qmtest::tolerateX11Errors();
    qmtest::clearConfigHome();
    for (const auto* info : tavrikModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        // The first window may start threads that stay for the life of the process. Opening and
        // closing one before counting puts them in the baseline, so they don't look like leaks.
        openEditorWindow (*plugin).reset();
        int closedCount = qmtest::threadCount();
        for (int i = 0; i < 30; ++i)
        {
            qmtest::pumpMessages (10);
            // The lowest count over 30 rounds is kept, because a thread still ending after the
            // first close would raise the baseline and could hide a later leak.
            closedCount = std::min (closedCount, qmtest::threadCount());
        }
        for (int i = 0; i < 50; ++i)
        {
            auto window = openEditorWindow (*plugin);
            ASSERT_NE (window, nullptr);
            window.reset();
            // A thread may take a moment to end, so the count is given time to come back to the
            // baseline after each close.
            EXPECT_TRUE (qmtest::threadsSettleAt (closedCount, 300)) << "after close " << i;
        }
        qmtest::drainMessages();
    }
}
// A host's transport stop (processing off, then on) leaves nothing of the phrase before it:
// filters, detectors and lookahead lines start again from silence, at more than one rate.
TEST (ModuleHostTavrik, AStopAndRestartPlaysNothingOfTheEarlierInput)
{
    expectStopPlaysNothing ("tavrik", { 44100.0, 96000.0 });
}
} // namespace
