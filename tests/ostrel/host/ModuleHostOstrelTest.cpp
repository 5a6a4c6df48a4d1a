// The crackle remover's own cases in the module test host: parameters and typed text, latency
// per rate, the dry path at the defaults, the state block, real-time processing of heavy crackle
// and its editor.
#include "effects/ostrel/PresetFiles.h"
#include "framework/ui/EditorSettings.h"
#include "tests/host/ModuleHost.h"
#include "tests/ostrel/CrackleSignals.h"
#include "tests/support/X11Errors.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace qmtest;

// The tests below loop over this list, so an empty one would let most of them pass without a
// single check.
std::vector<const ModuleInfo*> crackleModules()
{
    return modulesOf ("ostrel");
}


TEST (ModuleHostOstrel, ParametersIdsNamesOrderDefaultsTextsAndTypedText)
{
    const auto modules = crackleModules();
    // Fixes the number of modules at two, which also proves that the loops in the other tests have
    // something to run on.
    ASSERT_EQ (modules.size(), 2u);
    for (const auto* info : modules)
    {
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        const char* ids[] = { "threshold", "reduction", "monitor", "power" };
        const char* names[] = { "Threshold", "Reduction", "Monitor", "Power" };
        const char* defaults[] = { "0.0", "0.0", "Audio", "On" };
        // Parameters are fetched by index here, so their order is tested along with ids, names and
        // defaults. Elsewhere they are looked up by id.
        for (int i = 0; i < 4; ++i)
        {
            auto* p = plugin->getParameters()[i];
            EXPECT_EQ (paramId (p), vst3Id (ids[i]));
            EXPECT_EQ (p->getName (64), names[i]);
            EXPECT_EQ (p->getCurrentValueAsText(), defaults[i]) << ids[i];
        }
        auto* threshold = parameter (*plugin, "threshold");
        // Hosts pass values from 0 to 1 and the text shows them on a scale of 100 with one
        // decimal: 0.1234 is 12.34, shown as 12.3.
        EXPECT_EQ (threshold->getText (0.1234f, 64), "12.3");
        EXPECT_EQ (threshold->getText (1.0f, 64), "100.0");
        // Typed text may be a word or carry a percent sign, and a number beyond the range is held
        // to it: 150 ends at 1.0, not 1.5.
        EXPECT_NEAR (threshold->getValueForText ("max"), 1.0f, 1e-6f);
        EXPECT_NEAR (threshold->getValueForText ("50%"), 0.5f, 1e-6f);
        EXPECT_NEAR (threshold->getValueForText ("150"), 1.0f, 1e-6f);
        auto* monitor = parameter (*plugin, "monitor");
        EXPECT_EQ (monitor->getText (1.0f, 64), "Difference");
        // Typed words need not match the displayed text: "listen" selects Difference and
        // "bypassed" switches the power off.
        EXPECT_NEAR (monitor->getValueForText ("listen"), 1.0f, 1e-6f);
        auto* power = parameter (*plugin, "power");
        EXPECT_NEAR (power->getValueForText ("bypassed"), 0.0f, 1e-6f);
        EXPECT_EQ (plugin->getNumPrograms(), 16);
        // Other tests select programs by index, 14 among them, so a change in the order of the
        // presets would alter what those tests exercise.
        EXPECT_EQ (plugin->getProgramName (2), "Record - Medium");
        EXPECT_EQ (plugin->getProgramName (14), "Maximum - Smooth");
    }
}

TEST (ModuleHostOstrel, LatencyPerRateIsKeptWhenOffOrBypassed)
{
    const struct
    {
        double rate;
        int latency;
    } rows[] = { { 44100, 3984 }, { 48000, 4173 }, { 88200, 7782 }, { 96000, 8157 }, { 176400, 15375 }, { 192000, 16125 } };
    for (const auto* info : crackleModules())
        for (const auto& row : rows)
        {
            auto plugin = instantiate (*info, row.rate, 512);
            ASSERT_NE (plugin, nullptr);
            plugin->prepareToPlay (row.rate, 512);
            // The host learns a changed latency through the controller's restart request.
            pumpUntil ([&] { return plugin->getLatencySamples() == row.latency; });
            EXPECT_EQ (plugin->getLatencySamples(), row.latency) << info->name << " " << row.rate;
            // Power goes off and, where the module has a bypass parameter, bypass goes on as well.
            // Neither may change the latency, or the host would have to realign its tracks in the
            // middle of playback.
            parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
            if (auto* bypass = plugin->getBypassParameter())
                bypass->setValueNotifyingHost (1.0f);
            // A changed latency arrives through messages, so the queue has to run before the
            // second check. Without this a wrong change could still be on its way and go
            // unnoticed.
            qmtest::pumpMessages (20);
            EXPECT_EQ (plugin->getLatencySamples(), row.latency);
        }
}

// Gives the expected latency for 44100, 48000, 96000 and 192000, with 46050 as the midpoint
// between the first two. The ranges are coarse: 88200 would get 8157 where the table above has
// 7782, so a further rate in the loop below may need its own branch.
struct CrackleEngineLatency
{
    explicit CrackleEngineLatency (double rate) : samples (rate < 60000 ? (rate < 46050 ? 3984 : 4173) : rate < 120000 ? 8157 : 16125) {}
    int samples;
};

// At the defaults, with power off or bypassed the module is a pure delay of its latency, at every
// rate and block size.
TEST (ModuleHostOstrel, DefaultsAreAPureDelayAtEveryRateAndBlockSize)
{
    for (const auto* info : crackleModules())
        for (double rate : { 44100.0, 96000.0, 192000.0 })
            for (int block : { 1, 37, 512, 4096 })
            {
                auto plugin = instantiate (*info, rate, block);
                ASSERT_NE (plugin, nullptr);
                plugin->prepareToPlay (rate, block);
                CrackleEngineLatency expected (rate);
                // The new latency reaches the host by message, so it is awaited first. Read too
                // early, it could be an old value, and the input length and the comparison below
                // both depend on it.
                pumpUntil ([&] { return plugin->getLatencySamples() == expected.samples; });
                const int latency = plugin->getLatencySamples();
                ASSERT_EQ (latency, expected.samples);
                // The extra 3000 samples are what comes out after the delay; an input no longer
                // than the latency would yield only silence to compare.
                const auto input = ostrel::test::tonesOverNoise (latency + 3000, rate, -12, -60);
                const auto out = render (*plugin, input, block);
                // The comparison is exact, so even a gain of nearly one would fail. At 44100 the
                // outputs 0 to 3983 are zero and output 3984 equals input 0. ASSERT stops at the
                // first mismatch instead of reporting thousands.
                for (size_t i = 0; i < out.size(); ++i)
                    ASSERT_EQ (out[i], i < (size_t) latency ? 0.0f : input[i - (size_t) latency])
                        << info->name << " " << rate << " " << block << " at " << i;
            }
}

TEST (ModuleHostOstrel, StateBlockRoundTripsAndBadBlocksAreIgnored)
{
    for (const auto* info : crackleModules())
    {
        auto a = instantiate (*info);
        ASSERT_NE (a, nullptr);
        a->setCurrentProgram (6);
        // Lets the program change finish before the reduction is edited; a late program load could
        // otherwise overwrite the 0.3.
        qmtest::pumpMessages (60);
        parameter (*a, "reduction")->setValueNotifyingHost (0.3f);
        const auto block = moduleBlock (*a);
        const auto state = moduleState (*a);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getTagName(), "OstrelState");
        // Editing a parameter does not detach the state from its program: number and preset name
        // stay, and the changed reduction is stored beside them in plain units, 30.0 for the host
        // value 0.3.
        EXPECT_EQ (state->getStringAttribute ("program"), "6");
        EXPECT_EQ (state->getStringAttribute ("presetName"), "Shellac 78 - Heavy");
        ASSERT_NE (state->getChildByName ("Loaded"), nullptr);
        EXPECT_NEAR (paramEntry (*state, "reduction")->getDoubleAttribute ("value"), 30.0, 1e-3);

        auto b = instantiate (*info);
        restoreModuleBlock (*b, block);
        qmtest::pumpMessages (30);
        EXPECT_EQ (parameter (*b, "reduction")->getCurrentValueAsText(), "30.0");
        // The threshold was never set by hand, so 90.0 in the second instance shows that the
        // program's own values travel in the block too.
        EXPECT_EQ (parameter (*b, "threshold")->getCurrentValueAsText(), "90.0");

        for (const juce::String junk : { "", "xx", "not a state block, just text" })
        {
            juce::MemoryBlock bad (junk.toRawUTF8(), junk.getNumBytesAsUTF8());
            restoreModuleBlock (*b, bad);
        }
        // This block is well-formed JUCE state with another root tag, so it can only be refused by
        // its tag name, unlike the junk above.
        juce::MemoryBlock foreign;
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("VessarinState"), foreign);
        restoreModuleBlock (*b, foreign);
        // Gives a wrongly accepted block time to show its effect; the values restored earlier must
        // still be there.
        qmtest::pumpMessages (30);
        EXPECT_EQ (parameter (*b, "reduction")->getCurrentValueAsText(), "30.0");
        EXPECT_EQ (moduleState (*b)->getStringAttribute ("presetName"), "Shellac 78 - Heavy");
    }
}

// Heavy crackle (a click every 24 samples) through "Maximum - Smooth" as a host plays it: the
// output stays finite and most of the crackle is taken out. (The audio thread's rules are checked
// on the processor itself and, for every module, on the wrapper path.)
TEST (ModuleHostOstrel, HeavyCrackleThroughTheHostIsRepaired)
{
    for (const auto* info : crackleModules())
    {
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        plugin->setCurrentProgram (14);
        pumpMessages (60);
        plugin->prepareToPlay (48000, 512);
        // The latency expected at 48000. It shifts the output against the input below, so a wrong
        // value would compare unrelated samples and count the music itself as error.
        const int latency = 4173;
        const int n = 48000;
        const auto clean = ostrel::test::tonesOverNoise (n, 48000, -12, -60);
        // The clicks are built apart from the clean signal, so their energy can be measured alone
        // and the output compared with the music without them.
        const auto c = ostrel::test::clicks (n, ostrel::test::regularClicks (6000, n - latency - 600, 24, 1), 0.3);
        std::vector<float> input (clean);
        for (size_t i = 0; i < input.size(); ++i)
            input[i] += c[i];
        const auto out = render (*plugin, input, 512);
        double clickEnergy = 0.0, left = 0.0;
        // The window skips the first 2000 samples of the crackle and stops at 42827, short of the
        // 43227 given as its end. The largest output index is then 46999, inside the 48000
        // rendered.
        for (int i = 8000; i < n - latency - 1000; ++i)
        {
            clickEnergy += (double) c[(size_t) i] * c[(size_t) i];
            // The difference from the clean signal holds both leftover clicks and any harm done to
            // the music, so muting the sound would not pass as a repair.
            const double e = out[(size_t) (i + latency)] - clean[(size_t) i];
            left += e * e;
        }
        // More than 6 dB means the remaining error has about a quarter of the click energy or
        // less. The tiny addend prevents a division by zero when the repair is perfect.
        EXPECT_GT (10.0 * std::log10 (clickEnergy / (left + 1e-30)), 6.0) << info->name;
    }
}

// A transport stop mid-phrase: the dry delay and the repair stages forget the phrase, so after
// the restart silence stays silence, whether the repair was running or not.
TEST (ModuleHostOstrel, AStopAndRestartPlaysNothingOfTheEarlierInput)
{
    for (const auto* info : crackleModules())
        for (int program : { 0, 14 })
        {
            auto plugin = instantiate (*info);
            ASSERT_NE (plugin, nullptr);
            plugin->setCurrentProgram (program);
            pumpMessages (60);
            plugin->prepareToPlay (48000, 512);
            // Half a second is far longer than the latency of 4173 samples, so the delay is full
            // of signal when the stop comes.
            const auto phrase = ostrel::test::tonesOverNoise (24000, 48000, -12, -60);
            // The peak must be exactly zero, so a single leftover sample from the phrase is enough
            // to fail.
            EXPECT_EQ (peakAfterStop (*plugin, phrase, 24000, 512), 0.0f) << info->name << " program " << program;
        }
}

TEST (ModuleHostOstrel, EditorOpensAtItsDefaultScaleResizesWithinLimitsAndKeepsTheScale)
{
    tolerateX11Errors();
    for (const auto* info : crackleModules())
    {
        SCOPED_TRACE (info->name);
        // Each row is a requested size and the size it must end at: 300 x 150 is raised to the
        // minimum, 5000 x 2715 is cut to the maximum and 1740 x 945 passes unchanged. That last
        // row must stay last, since it leaves the scale of 1.5 that the condition looks for in the
        // stored settings.
        const auto plugin = resizeFreshEditor (*info, 916, 498, { { 300, 150, 580, 315 }, { 5000, 2715, 2320, 1260 }, { 1740, 945, 1740, 945 } },
                                               [] { return std::abs (qmfx::ui::readEditorScale (ostrel::presetStore()) - 1.5f) < 1.0e-4f; });
        ASSERT_NE (plugin, nullptr);
        // The instance keeps its scale for the next editor.
        ASSERT_TRUE (editorOpensAt (*plugin, 1740, 945));
    }
}
} // namespace
