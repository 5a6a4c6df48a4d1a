// The breath remover's own cases in the module test host: parameters and their texts, programs,
// the state block, its one second of latency as a pure delay over rates and block sizes, power
// and bypass, a transport stop, and its editor.
#include "effects/elkmoor/Presets.h"
#include "framework/ui/EditorSettings.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace qmtest;

// Takes the first row listed for "elkmoor" and gives null when there is none, so each test asserts
// the pointer before instantiating from it.
const ModuleInfo* breathModule()
{
    const auto rows = modulesOf ("elkmoor");
    return rows.empty() ? nullptr : rows.front();
}

// Uniform noise between about -0.25 and 0.25. The seed fixes the samples, so a failing comparison
// can be repeated with the same input.
std::vector<float> loudNoise (size_t n, int seed)
{
    juce::Random random (seed);
    std::vector<float> x (n);
    for (auto& v : x)
        v = 0.5f * (random.nextFloat() - 0.5f);
    return x;
}

} // namespace

TEST (ModuleHostElkmoor, ParametersIdsNamesRangesDefaultsAndTexts)
{
    const auto* info = breathModule();
    ASSERT_NE (info, nullptr);
    auto plugin = instantiate (*info);
    ASSERT_NE (plugin, nullptr);
    const struct
    {
        // The default text is what a new instance shows. The normalised value is only turned into
        // text, not set, so the rows do not affect one another: for "breath" 0.45 must read "45.0"
        // while the parameter itself stays at 50.0.
        const char* id;
        const char* name;
        const char* defaultText;
        float normalised;
        const char* text;
    } rows[] = {
        { "energy", "Energy Threshold", "-30.0 dB", 1.0f, "0.0 dB" },
        { "breath", "Breath Threshold", "50.0", 0.45f, "45.0" },
        { "reduction", "Reduction", "-Inf", 0.75f, "-20.0 dB" },
        { "fadeOut", "Fade Out", "5.0 ms", 1.0f, "200.0 ms" },
        { "fadeIn", "Fade In", "5.0 ms", 0.0f, "0.1 ms" },
        { "monitor", "Monitor", "Voice", 1.0f, "Breath" },
        { "roomTone", "Room Tone", "Off", 1.0f, "On" },
        { "power", "Power", "On", 0.0f, "Off" },
    };
    std::vector<juce::String> order;
    for (auto* p : plugin->getParameters())
        order.push_back (paramId (p));
    size_t position = 0;
    for (const auto& row : rows)
    {
        auto* p = parameter (*plugin, row.id);
        ASSERT_NE (p, nullptr) << row.id;
        EXPECT_EQ (p->getName (64), row.name);
        EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText) << row.id;
        EXPECT_EQ (p->getText (row.normalised, 64), row.text) << row.id;
        const auto at = std::find (order.begin(), order.end(), vst3Id (row.id));
        ASSERT_NE (at, order.end());
        // Each row's place in the host's list must not come before the previous row's place. Other
        // parameters may stand between the rows without failing this, but two rows that swap
        // places do fail.
        EXPECT_GE ((size_t) (at - order.begin()), position) << row.id << " out of order";
        position = (size_t) (at - order.begin());
    }
    EXPECT_EQ (plugin->getNumPrograms(), 9);
    EXPECT_EQ (plugin->getProgramName (3), "Lead Vocal - Natural");
}

TEST (ModuleHostElkmoor, StateRoundTripAndRestoreTable)
{
    const auto* info = breathModule();
    ASSERT_NE (info, nullptr);
    auto plugin = instantiate (*info);
    ASSERT_NE (plugin, nullptr);
    plugin->setCurrentProgram (6);
    // Waiting here also puts the two edits in order: "breath" is moved only once the state shows
    // program 6, so the edit is made on top of the loaded program.
    ASSERT_TRUE (pumpUntil ([&] { return moduleState (*plugin)->getIntAttribute ("program") == 6; }));
    parameter (*plugin, "breath")->setValueNotifyingHost (0.6f);
    // The normalised 0.6 stands for 60.0. Asking for more than 59.0 leaves room for float rounding
    // and still tells the new value from the old one.
    ASSERT_TRUE (pumpUntil ([&] { return paramEntry (*moduleState (*plugin), "breath")->getDoubleAttribute ("value") > 59.0; }));
    const auto saved = moduleBlock (*plugin);
    const auto state = moduleState (*plugin);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "ElkmoorState");
    EXPECT_EQ (state->getIntAttribute ("program"), 6);
    ASSERT_NE (state->getChildByName ("Loaded"), nullptr);
    EXPECT_DOUBLE_EQ (state->getChildByName ("Loaded")->getDoubleAttribute ("reduction"), -15.0);

    auto fresh = instantiate (*info);
    restoreModuleBlock (*fresh, saved);
    ASSERT_TRUE (pumpUntil ([&] { return fresh->getCurrentProgram() == 6; }));
    EXPECT_EQ (parameter (*fresh, "breath")->getCurrentValueAsText(), "60.0");
    // Comparing the whole text of both states also covers the entries that are not checked one by
    // one above.
    EXPECT_EQ (moduleState (*fresh)->toString(), state->toString());

    expectDamagedBlocksIgnored (*fresh, saved, "GorvathState");

    const struct
    {
        const char* attributes;
        int program;
        // Out-of-range values are brought to the nearest limit: program 99 becomes 8, the last of
        // the nine, and -3 becomes 0, while a scale of 5 becomes 2.0 and 0.1 becomes 0.5. A
        // uiScale of 0.0 in this table stands for an attribute that is absent, because 0.0 is the
        // fallback given when it is read below.
        double uiScale;
    } table[] = { { "program=\"99\"", 8, 0.0 }, { "program=\"-3\"", 0, 0.0 }, { "uiScale=\"5\"", 0, 2.0 },
                  { "uiScale=\"0.1\"", 0, 0.5 } };
    for (const auto& row : table)
    {
        // A new instance for each row, so that a value restored by one row cannot satisfy the
        // next.
        auto target = instantiate (*info);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (juce::String ("<ElkmoorState version=\"1\" ") + row.attributes + "/>"),
                                               block);
        restoreModuleBlock (*target, block);
        const auto restored = moduleState (*target);
        EXPECT_EQ (restored->getIntAttribute ("program"), row.program) << row.attributes;
        EXPECT_DOUBLE_EQ (restored->getDoubleAttribute ("uiScale", 0.0), row.uiScale) << row.attributes;
    }
}

TEST (ModuleHostElkmoor, MonoOnlyOneSecondOfLatencyAndAPureDelayOverRatesAndBlocks)
{
    const auto* info = breathModule();
    ASSERT_NE (info, nullptr);
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const int latency = (int) std::lround (rate);
        // Loud noise is no breath: at the defaults it comes out exactly one second late.
        for (int block : { 1, 37, 512, 4096 })
        {
            // Single-sample blocks would take one process call per sample, which is 100000 calls
            // at 96 kHz and 196000 at 192 kHz, so they run at the two lower rates only.
            if (block == 1 && rate > 48000.0)
                continue;
            // The largest block is declared as 4096 whatever size is rendered, so the smaller
            // sizes also test blocks shorter than the prepared maximum.
            auto plugin = instantiate (*info, rate, 4096);
            ASSERT_NE (plugin, nullptr);
            auto stereo = plugin->getBusesLayout();
            stereo.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
            stereo.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
            EXPECT_FALSE (plugin->checkBusesLayoutSupported (stereo));
            plugin->prepareToPlay (rate, 4096);
            EXPECT_TRUE (pumpUntil ([&] { return plugin->getLatencySamples() == latency; })) << rate;
            // The 4000 samples beyond the latency are the part that can be compared with the
            // input. The block size serves as the seed, so each size gets its own noise.
            const auto in = loudNoise ((size_t) latency + 4000, block);
            const auto out = render (*plugin, in, block);
            for (size_t i = 0; i < (size_t) latency; ++i)
                ASSERT_EQ (out[i], 0.0f) << rate << " " << block;
            // The comparison is exact, so even a tiny gain change or a delay wrong by one sample
            // fails.
            for (size_t i = (size_t) latency; i < out.size(); ++i)
                ASSERT_EQ (out[i], in[i - (size_t) latency]) << rate << " " << block << " " << i;
        }
    }
}

TEST (ModuleHostElkmoor, PowerOffOrHostBypassGiveTheDelayedInputAfterTenMs)
{
    const auto* info = breathModule();
    ASSERT_NE (info, nullptr);
    for (bool viaBypass : { false, true })
    {
        auto plugin = instantiate (*info, 48000.0, 480);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 480);
        // The two switches work in opposite senses: 1 turns the host's bypass on, while 0 turns
        // the module's power off.
        if (viaBypass)
            plugin->getBypassParameter()->setValueNotifyingHost (1.0f);
        else
            parameter (*plugin, "power")->setValueNotifyingHost (0.0f);
        juce::Random random (11);
        std::vector<float> in (72000);
        for (auto& v : in)
            v = 0.01f * (random.nextFloat() - 0.5f); // quiet noise: the engine may lower it, power off must not
        const auto out = render (*plugin, in, 480);
        // The 480 samples skipped after the latency are 10 ms at 48 kHz, the time allowed for the
        // change to take effect. From there to the end, 23520 samples must equal the input one
        // second earlier.
        for (size_t i = 48000 + 480; i < out.size(); ++i)
            ASSERT_EQ (out[i], in[i - 48000]) << (viaBypass ? "bypass " : "power ") << i;
        // The latency stays at one second when the module is off, so the host's delay compensation
        // still lines this track up with the others.
        EXPECT_EQ (plugin->getLatencySamples(), 48000);
    }
}

// A transport stop mid-phrase: none of the second of audio waiting in the delay, nor a decision
// taken on it, comes out after the restart, at any rate.
TEST (ModuleHostElkmoor, AStopAndRestartPlaysNothingOfTheEarlierInput)
{
    const auto* info = breathModule();
    ASSERT_NE (info, nullptr);
    for (double rate : { 44100.0, 96000.0 })
    {
        auto plugin = instantiate (*info, rate, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (rate, 512);
        const auto second = (size_t) rate;
        // One and a half seconds go in against one second of delay, so at the stop half a second
        // has come out and a full second is still waiting. The peak must be exactly zero: a faint
        // remainder fails too.
        EXPECT_EQ (peakAfterStop (*plugin, loudNoise (second * 3 / 2, 5), second * 2, 512), 0.0f) << rate;
    }
}

TEST (ModuleHostElkmoor, EditorOpensAtItsDefaultScaleAndResizesWithinItsLimits)
{
    qmtest::tolerateX11Errors();
    const auto* info = breathModule();
    ASSERT_NE (info, nullptr);
    // Each row holds the size asked for and the size expected. The limits are 960 x 550 times the
    // scale limits: 0.5 gives 480 x 275 and 2 gives 1920 x 1100. The 1440 x 825 row must stay
    // last, because its scale of 1.5 is what the store and the checks below expect.
    const auto plugin = resizeFreshEditor (*info, 854, 489, { { 300, 150, 480, 275 }, { 5000, 2865, 1920, 1100 }, { 1440, 825, 1440, 825 } },
                                           [] { return std::abs (qmfx::ui::readEditorScale (elkmoor::presetStore()) - 1.5f) < 1.0e-4f; });
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (editorOpensAt (*plugin, 1440, 825));
    EXPECT_NEAR (moduleState (*plugin)->getDoubleAttribute ("uiScale"), 1.5, 1.0e-4);
}
