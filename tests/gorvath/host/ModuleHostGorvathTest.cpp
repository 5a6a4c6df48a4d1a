// The hum remover's own cases in the module test host: identity and layouts, parameters and
// texts, programs, cut linking, the state block and its restore table, block sizes and rates,
// non-finite input and the editor's size limits.
#include "effects/gorvath/GorvathAudioProcessor.h"
#include "effects/gorvath/PresetFiles.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <limits>

namespace
{
using namespace qmtest;

// Pumps in 10 ms steps until done() holds or about 3000 ms of pumping have been asked for. The
// condition is tried before the first pump, so one that already holds costs no wait, and once more
// on return, so one that turns true during the last pump still counts.
bool pumpUntilTrue (const std::function<bool()>& done)
{
    for (int waited = 0; ! done() && waited < 3000; waited += 10)
        qmtest::pumpMessages (10);
    return done();
}

bool isStereo (const ModuleInfo& info) { return juce::String (info.layout) == "stereo"; }

std::vector<const ModuleInfo*> humModules()
{
    return modulesOf ("gorvath");
}

TEST (ModuleHostGorvath, IdentityLayoutsAndLatency)
{
    const auto rows = humModules();
    // The tests in this file all loop over this list and would pass without checking anything if
    // it were empty. The count catches that.
    ASSERT_EQ (rows.size(), 2u);
    for (const auto* info : rows)
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        const auto desc = plugin->getPluginDescription();
        EXPECT_EQ (desc.name, info->name);
        EXPECT_EQ (desc.manufacturerName, "Quillmoor");
        EXPECT_EQ (desc.version, "1.0.0");
        EXPECT_TRUE (desc.category.contains ("Restoration")) << desc.category;
        // A row that is not "stereo" is taken as one channel.
        const auto channels = isStereo (*info) ? 2 : 1;
        EXPECT_EQ (plugin->getTotalNumInputChannels(), channels);
        EXPECT_EQ (plugin->getTotalNumOutputChannels(), channels);
        EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (plugin->getLatencySamples(), 0);
        EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (plugin->acceptsMidi());
        // Offers the layout of the other build on both buses: mono in and out to the stereo
        // module, stereo in and out to the mono one. Each module must refuse it rather than adapt.
        const auto other = isStereo (*info) ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (other);
        layout.outputBuses.add (other);
        EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout));
    }
}

// The host sees the layout of the module's own parameter table: ids, names, order, labels,
// defaults and the texts at several positions, then "bypass" and the program parameter.
TEST (ModuleHostGorvath, ParametersIdsNamesOrderDefaultsAndTexts)
{
    // A processor built inside the test is the reference. It is stereo for both modules, so the
    // mono module is held to the same parameters as well.
    GorvathAudioProcessor local (qmfx::ChannelLayout::stereo);
    const auto& expected = local.getParameters().processor.getParameters();
    for (const auto* info : humModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        const auto& hosted = plugin->getParameters();
        // Asserted, not just expected, because the loop and the two lookups after it index up to
        // expected.size() + 1.
        ASSERT_EQ (hosted.size(), expected.size() + 2); // + "bypass" + program
        for (int i = 0; i < expected.size(); ++i)
        {
            auto* want = dynamic_cast<juce::RangedAudioParameter*> (expected[i]);
            auto* got = hosted[i];
            SCOPED_TRACE (want->getParameterID());
            // The host knows a parameter by its VST3 id, so the module's own text id is converted
            // before the comparison.
            EXPECT_EQ (paramId (got), vst3Id (want->getParameterID()));
            EXPECT_EQ (got->getName (64), want->getName (64));
            EXPECT_EQ (got->getLabel(), want->getLabel());
            EXPECT_NEAR (got->getDefaultValue(), want->getDefaultValue(), 1e-6f);
            // Positions are normalised: both ends of the range and three between. The texts must
            // match to the character, while the default above may differ by a float's rounding.
            for (float v : { 0.0f, 0.25f, 0.5f, 0.8f, 1.0f })
                EXPECT_EQ (got->getText (v, 64), want->getText (v, 64)) << v;
        }
        EXPECT_EQ (paramId (hosted[expected.size()]), vst3Id ("bypass"));
        EXPECT_EQ (paramId (hosted[expected.size() + 1]), programParameterId);
    }
}

TEST (ModuleHostGorvath, SixteenProgramsApplyTheirCuts)
{
    for (const auto* info : humModules())
    {
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->getNumPrograms(), 16);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (plugin->getProgramName (i), gorvath::factoryPresets()[(size_t) i].name);
        // The new values reach the host's parameters through the message loop, so the test waits
        // for one before it reads the others. cut1 suits this since it starts at 0.0 dB and cannot
        // show -60.0 dB too early.
        plugin->setCurrentProgram (7); // "Hum 60 Hz - Heavy"
        ASSERT_TRUE (pumpUntilTrue ([&] { return parameter (*plugin, "cut1")->getCurrentValueAsText() == "-60.0 dB"; }));
        EXPECT_EQ (parameter (*plugin, "cut8")->getCurrentValueAsText(), "-32.0 dB");
        EXPECT_EQ (parameter (*plugin, "freq")->getCurrentValueAsText(), "60.0 Hz");
        EXPECT_EQ (parameter (*plugin, "link")->getCurrentValueAsText(), "Linked");
        EXPECT_EQ (parameter (*plugin, "power")->getCurrentValueAsText(), "On");
    }
}

TEST (ModuleHostGorvath, LinkedHostChangeOfOneCutMovesAllEight)
{
    qmtest::tolerateX11Errors();
    for (const auto* info : humModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        // With the editor open the host's run loop drives the module's messages, as in a DAW. Opened
        // first: without it the module answers from its own message thread, and the host hands those
        // values back to the controller a frame later, over a change the test has made since.
        auto window = openEditorWindow (*plugin);
        ASSERT_NE (window, nullptr);
        plugin->setCurrentProgram (15); // all eight at -40, "Linked"
        // Linking moves the partners by a difference, so all eight have to be at -40 before cut 3
        // moves. cut8 starts at 0.0 dB, so this cannot hold before the program has arrived.
        ASSERT_TRUE (pumpUntilTrue ([&] { return parameter (*plugin, "cut8")->getCurrentValueAsText() == "-40.0 dB"; }));
        auto* cut3 = parameter (*plugin, "cut3");
        // Cuts run linearly from -60 to 0 dB, so the normalised value is 1 + dB / 60, here about
        // 0.583. From -40 this is a move of +15 dB; the partners start level with cut 3 and no
        // limit is in the way, so all eight should end at -25.
        cut3->setValueNotifyingHost (1.0f - 25.0f / 60.0f); // -25 dB
        // The module's timer follows the link; how soon is a matter for a benchmark, not a test.
        qmtest::pumpUntil ([&] {
            for (int n = 1; n <= 8; ++n)
                if (parameter (*plugin, gorvath::cutParameterId (n))->getCurrentValueAsText() != "-25.0 dB")
                    return false;
            return true;
        });
        for (int n = 1; n <= 8; ++n)
            EXPECT_EQ (parameter (*plugin, gorvath::cutParameterId (n))->getCurrentValueAsText(), "-25.0 dB") << n;
        qmtest::pumpMessages (200); // see the editor test below: JUCE's embedding calls back later
        // The window closes while its plugin still exists, and the pump after it lets pending
        // messages run before the plugin goes at the end of the pass.
        window.reset();
        qmtest::pumpMessages (20);
    }
}

TEST (ModuleHostGorvath, StateRoundTripAndRestoreTable)
{
    for (const auto* info : humModules())
    {
        SCOPED_TRACE (info->name);
        auto a = instantiate (*info);
        ASSERT_NE (a, nullptr);
        a->setCurrentProgram (9);
        // Waits on the module's own saved state rather than on the host's idea of the program,
        // because that state is what is saved below.
        ASSERT_TRUE (pumpUntilTrue ([&] { return moduleState (*a)->getIntAttribute ("program") == 9; }));
        // Set after the program, so the block has to carry the parameter values and not just the
        // program number. The pump gives the change time to reach the module before the block is
        // taken.
        parameter (*a, "q")->setValueNotifyingHost (0.5f);
        qmtest::pumpMessages (40);

        const auto block = moduleBlock (*a);
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (state, nullptr);
        expectStateLayout (*state, "GorvathState", { "version", "program", "presetName", "userPreset" });

        auto b = instantiate (*info);
        ASSERT_NE (b, nullptr);
        restoreModuleBlock (*b, block);
        // A fresh instance starts at program 0, so reading 9 shows that the block has been taken
        // in.
        ASSERT_TRUE (pumpUntilTrue ([&] { return b->getCurrentProgram() == 9; }));
        EXPECT_EQ (parameter (*b, "q")->getCurrentValueAsText(), parameter (*a, "q")->getCurrentValueAsText());
        // Compares the whole XML text, so a lost attribute, a changed value or a different order
        // fails here even where the q agrees.
        EXPECT_EQ (moduleState (*b)->toString(), state->toString());

        // Each row gives the attributes to restore, then the expected program and editor scale.
        // Program numbers are held to 0..15 and scales to 0.5..2.0: 99 becomes 15, and a scale of
        // 5 becomes 2.0. The last row stores no scale and expects none.
        expectRestoreTable (*b, "GorvathState",
                            { { "program=\"99\" uiScale=\"5\"", "15", "2.0" },
                              { "program=\"-3\" uiScale=\"0.1\"", "0", "0.5" },
                              { "program=\"7\"", "7", "" } });

        // Short, bad and foreign blocks change nothing.
        expectDamagedBlocksIgnored (*b, block, "VessarinState");
    }
}

// Hum plus noise through "Hum 50 Hz - Heavy": every block size gives the same samples at every
// rate, and the 50 Hz hum is cut by more than 50 dB.
TEST (ModuleHostGorvath, BlockSizesAndRatesGiveTheSameOutput)
{
    for (const auto* info : humModules())
    {
        for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        {
            SCOPED_TRACE (juce::String (info->name) + " " + juce::String (rate));
            // One and a half seconds: the first second lets the filters settle, and the last half
            // second is measured.
            const auto n = (size_t) (1.5 * rate);
            std::vector<float> input (n);
            // The seed is fixed and set again for each rate, so both modules get the same noise.
            // It stays within 0.025 either side of zero, well below the hum's 0.3.
            juce::Random random (7);
            for (size_t i = 0; i < n; ++i)
                input[i] = 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 50.0 * (double) i / rate)
                           + 0.05f * (random.nextFloat() - 0.5f);
            std::vector<float> reference;
            // 512 has to come first. The first size makes the reference, which must cover the
            // whole input; size 1 renders just a quarter second, too short for the level
            // measurement and for the comparisons that follow.
            for (int block : { 512, 1, 37, 4096 })
            {
                // Each size gets its own instance, so no filter memory carries over from the size
                // before.
                auto plugin = instantiate (*info, rate, block);
                ASSERT_NE (plugin, nullptr);
                plugin->setCurrentProgram (3);
                ASSERT_TRUE (pumpUntilTrue ([&] { return parameter (*plugin, "cut1")->getCurrentValueAsText() == "-60.0 dB"; }));
                // Prepared after the cuts have arrived, so the renders start from the same
                // settings whatever the block size.
                plugin->prepareToPlay (rate, block);
                // The cast applies before the division: at 44100 a block size of 1 renders 11025
                // samples. That keeps the number of one-sample calls down.
                const auto out = render (*plugin, block == 1 ? std::vector<float> (input.begin(), input.begin() + (long) rate / 4) : input, block);
                if (reference.empty())
                {
                    reference = out;
                    // The hum: measured over the last half second against the input's amplitude.
                    double acc = 0.0;
                    // Half a second holds 25 whole periods of 50 Hz. At 44100 it runs from sample
                    // 44100 to 66150.
                    const auto from = n - (size_t) (rate / 2);
                    for (size_t i = from; i < n; ++i)
                        acc += out[i] * std::sin (2.0 * juce::MathConstants<double>::pi * 50.0 * (double) i / rate);
                    // The sum of a sine of amplitude A times a unit sine in phase is about A * N /
                    // 2 over N samples, so dividing by N / 2 gives A back. Divided by the input's
                    // 0.3, a result under -50 dB means less than about 0.00095 of the hum is left.
                    EXPECT_LT (20.0 * std::log10 (std::abs (acc) / ((double) (n - from) / 2.0) / 0.3), -50.0);
                }
                else
                {
                    // Compared sample for sample without tolerance. The range is that of out, so
                    // the short render is held against the start of the reference.
                    EXPECT_TRUE (std::equal (out.begin(), out.end(), reference.begin())) << "block " << block;
                }
                plugin->releaseResources();
            }
        }
    }
}

TEST (ModuleHostGorvath, NonFiniteInputIsSilencedAndLeavesLaterBlocksClean)
{
    for (const auto* info : humModules())
    {
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        plugin->setCurrentProgram (5);
        ASSERT_TRUE (pumpUntilTrue ([&] { return parameter (*plugin, "cut1")->getCurrentValueAsText() == "-40.0 dB"; }));
        plugin->prepareToPlay (48000.0, 256);
        std::vector<float> input (4096, 0.0f);
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = 0.2f * (float) std::sin (0.01 * (double) i);
        // Samples 300 and 301 fall in the second block of 256, so there is audio before them,
        // after them in the same block, and in the blocks that follow.
        auto poisoned = input;
        poisoned[300] = std::numeric_limits<float>::quiet_NaN();
        poisoned[301] = std::numeric_limits<float>::infinity();
        // The expected result: bad samples count as 0 one by one, and the rest of their block is
        // processed as usual.
        auto zeroed = input;
        zeroed[300] = zeroed[301] = 0.0f;
        const auto a = render (*plugin, poisoned, 256);
        // Clears what the first render left in the filters, so that both renders start alike.
        plugin->reset();
        plugin->prepareToPlay (48000.0, 256);
        const auto b = render (*plugin, zeroed, 256);
        // NaN equals nothing, itself included, so a single one left in the first output fails the
        // comparison. A filter that had taken one in would go on giving them to the end.
        EXPECT_TRUE (std::equal (a.begin(), a.end(), b.begin()));
    }
}

TEST (ModuleHostGorvath, EditorOpensAtTheDefaultScaleAndResizesWithinItsLimits)
{
    qmtest::tolerateX11Errors();
    for (const auto* info : humModules())
    {
        SCOPED_TRACE (info->name);
        // Each row asks for a width and height and gives the size expected. 1160 x 630 is scale 1:
        // the default 974 x 529 is 0.84 of it, the smallest size is half of it and the largest
        // twice it.
        EXPECT_NE (resizeFreshEditor (*info, 974, 529, { { 300, 150, 580, 315 }, { 5000, 2700, 2320, 1260 }, { 1160, 630, 1160, 630 } }),
                   nullptr);
    }
}

} // namespace
