// The vocal compressor's own cases in the module test host: parameters and typed texts, programs,
// latency by rate, the state block and its restore table, link, blocks and rates, and its editor.
#include "effects/tirravel/FactoryPresets.h"
#include "effects/tirravel/PresetFiles.h"
#include "framework/ui/EditorSettings.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

namespace
{
using namespace qmtest;

std::vector<const ModuleInfo*> vocalModules() { return modulesOf ("tirravel"); }

// Wraps hand-written XML in JUCE's binary state format, so a test can restore states that no
// module would save itself. The parse result is dereferenced unchecked, so the text must be
// well-formed.
juce::MemoryBlock blockOf (const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
    return block;
}

TEST (ModuleHostTirravel, ParametersAndTypedTexts)
{
    // After the id and name come the default, lowest and highest texts. Gate's lowest position
    // reads "Off" instead of a level, and that is also its default.
    const ParameterRow rows[] = {
        { "gate", "Gate", "Off", "Off", "0.0 dB", 0, "dB" },
        { "comp", "Comp", "0.0 dB", "-36.0 dB", "0.0 dB", 0, "dB" },
        { "gain", "Gain", "0.0 dB", "-36.0 dB", "0.0 dB", 0, "dB" },
        { "power", "Power", "On", "Off", "On", 2, "" },
    };
    // Each row is a parameter, the text typed and the text shown back. A positive number counts as
    // negative ("10" gives -10.0 dB), -50 stops at the -36 dB end, 3.14 shows one decimal, and
    // unreadable text on comp gives 0.0 dB.
    const std::vector<std::array<const char*, 3>> typed {
        { "gate", "off", "Off" },    { "gate", "0ff", "Off" },        { "gate", "-inf", "Off" },   { "gate", "-42", "-42.0 dB" },
        { "comp", "10", "-10.0 dB" }, { "comp", "-50", "-36.0 dB" },  { "comp", "abc", "0.0 dB" }, { "gain", "3.14", "-3.1 dB" },
        { "power", "off", "Off" },   { "power", "yes.", "On" },
    };
    expectParameterTable ("tirravel", 2, rows, 4, typed, [] (juce::AudioPluginInstance& plugin) { EXPECT_EQ (plugin.getTailLengthSeconds(), 0.0); });
}

TEST (ModuleHostTirravel, SixteenProgramsFromAHostThread)
{
    forEachModule ("tirravel", 2, [] (const ModuleInfo&, juce::AudioPluginInstance& plugin) {
        // Power defaults to On, so holding it at 0 here shows whether a program touches it: the
        // callback must still find 0 after each program.
        expectProgramsFromHostThread (plugin, presetNames (tirravel::factoryPresets), { { "power", 0.0f, 0.0 } }, false,
                                      [&plugin] (const juce::XmlElement& state, int i) {
                                          const auto& preset = tirravel::factoryPresets[(size_t) i];
                                          expectEntries (state, { { "comp", preset.settings.comp }, { "gate", preset.settings.gate }, { "gain", preset.settings.gain } });
                                          EXPECT_EQ (parameter (plugin, "power")->getValue(), 0.0f);
                                      });
    });
}

TEST (ModuleHostTirravel, LatencyByRate)
{
    for (const auto* info : vocalModules())
    {
        SCOPED_TRACE (info->name);
        auto plugin = instantiate (*info);
        ASSERT_NE (plugin, nullptr);
        // The latency doubles with each doubling of the rate, which keeps the delay nearly
        // constant in time: 64 samples at 48 kHz and 256 at 192 kHz are both 1.33 ms.
        for (const auto& [rate, latency] : { std::pair { 44100.0, 64 }, std::pair { 48000.0, 64 }, std::pair { 88200.0, 128 },
                                            std::pair { 96000.0, 128 }, std::pair { 176400.0, 256 }, std::pair { 192000.0, 256 } })
        {
            // One instance goes through all the rates, so each pass also checks that preparing
            // again replaces the latency of the rate before.
            plugin->releaseResources();
            plugin->setRateAndBufferSizeDetails (rate, 512);
            plugin->prepareToPlay (rate, 512);
            // The module tells the host; the host hears it on its message thread.
            EXPECT_TRUE (pumpUntil ([&plugin, latency = latency] { return plugin->getLatencySamples() == latency; })) << rate;
            // The measured delay: with comp 0 an impulse leaves after exactly that many samples.
            std::vector<float> impulse (2048, 0.0f);
            // The offset of 100 is taken off again below: at 96 kHz the peak must be at 228. The
            // latest one expected, 356 at 192 kHz, is well inside the 2048 samples.
            impulse[100] = 1.0f;
            const auto out = render (*plugin, impulse, 256);
            size_t peakAt = 0;
            for (size_t i = 0; i < out.size(); ++i)
                if (std::abs (out[i]) > std::abs (out[peakAt]))
                    peakAt = i;
            EXPECT_EQ ((int) peakAt - 100, latency) << rate;
            // The search above compares magnitudes, but this compares the signed value, so an
            // inverted impulse fails here. The expected peak is 0.99, not unity.
            EXPECT_NEAR (out[peakAt], 0.99f, 1e-5f);
        }
    }
}

TEST (ModuleHostTirravel, StateRoundTripAndRestoreTable)
{
    for (const auto* info : vocalModules())
    {
        SCOPED_TRACE (info->name);
        auto a = instantiate (*info);
        ASSERT_NE (a, nullptr);
        a->setCurrentProgram (10);
        // The program change may reach the state later, on the message thread; a block taken
        // before that could still hold the old program.
        ASSERT_TRUE (pumpUntil ([&] { return moduleState (*a)->getIntAttribute ("program") == 10; }));
        const auto block = moduleBlock (*a);
        // These four bytes are the marker JUCE puts in front of XML state, so hosts' saved blocks
        // stay readable by getXmlFromBinary.
        EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
        const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getTagName(), "TirravelState");
        EXPECT_EQ (state->getStringAttribute ("link"), "0");
        EXPECT_EQ (state->getChildElement (0)->getTagName(), "Loaded");
        EXPECT_EQ (state->getChildElement (1)->getTagName(), "PARAMETERS");

        auto b = instantiate (*info);
        ASSERT_NE (b, nullptr);
        restoreModuleBlock (*b, block);
        ASSERT_TRUE (pumpUntil ([&] { return b->getCurrentProgram() == 10; }));
        // Comparing the whole text covers every attribute and child of the state, not just the
        // program number waited for above.
        EXPECT_EQ (moduleState (*b)->toString(), state->toString());

        struct Row
        {
            const char* xml;
            const char* gate;
            const char* comp;
            const char* link;
        };
        // The rows are restored in turn into the same instance. The first sets link to 1 and the
        // others leave it out, so their "0" shows that a missing link resets instead of keeping
        // its last value. Out-of-range values go to the nearest end (gate -95 to Off, comp 6 to
        // 0.0 dB); an infinite gate gives Off, not the 0.0 dB top.
        for (const auto& row :
             { Row { "<TirravelState link=\"1\"><PARAMETERS><PARAM id=\"gate\" value=\"-95\"/><PARAM id=\"comp\" value=\"6\"/></PARAMETERS></TirravelState>",
                     "Off", "0.0 dB", "1" },
               Row { "<TirravelState><PARAMETERS><PARAM id=\"gate\" value=\"-30\"/><PARAM id=\"comp\" value=\"nan\"/></PARAMETERS></TirravelState>",
                     "-30.0 dB", "0.0 dB", "0" },
               Row { "<TirravelState><PARAMETERS><PARAM id=\"gate\" value=\"inf\"/><PARAM id=\"comp\" value=\"-12\"/></PARAMETERS></TirravelState>",
                     "Off", "-12.0 dB", "0" } })
        {
            restoreModuleBlock (*b, blockOf (row.xml));
            ASSERT_TRUE (pumpUntil ([&] { return parameter (*b, "comp")->getCurrentValueAsText() == row.comp; })) << row.xml;
            EXPECT_EQ (parameter (*b, "gate")->getCurrentValueAsText(), row.gate) << row.xml;
            EXPECT_EQ (moduleState (*b)->getStringAttribute ("link"), row.link) << row.xml;
        }

        // Short, foreign and corrupted blocks change nothing.
        const auto before = moduleState (*b)->toString();
        // Eight bytes are just JUCE's marker and length field, with none of the XML text.
        restoreModuleBlock (*b, juce::MemoryBlock (block.getData(), 8));
        // This block is valid JUCE XML with another root tag, so it must be turned down by its
        // tag, not by its header.
        restoreModuleBlock (*b, blockOf ("<MerrowkState/>"));
        EXPECT_EQ (moduleState (*b)->toString(), before);
    }
}

// Link is editor state: the same parameters with link on or off sound the same.
TEST (ModuleHostTirravel, LinkChangesNoAudio)
{
    for (const auto* info : vocalModules())
    {
        SCOPED_TRACE (info->name);
        std::vector<float> noise (24000);
        // The fixed seed makes the noise repeatable, and both renders share this one buffer, so
        // link is the sole difference between them.
        juce::Random random (5);
        for (auto& v : noise)
            v = 0.435f * (2.0f * random.nextFloat() - 1.0f);
        std::vector<std::vector<float>> outs;
        for (const char* link : { "0", "1" })
        {
            auto plugin = instantiate (*info);
            ASSERT_NE (plugin, nullptr);
            restoreModuleBlock (*plugin, blockOf (juce::String ("<TirravelState link=\"") + link
                                                  + "\"><PARAMETERS><PARAM id=\"comp\" value=\"-20\"/></PARAMETERS></TirravelState>"));
            // The outputs are compared exactly, so both runs must start without any leftover
            // signal history.
            plugin->reset();
            // 333 does not divide 24000: 72 full blocks leave 24 samples over.
            outs.push_back (render (*plugin, noise, 333));
        }
        EXPECT_EQ (outs[0], outs[1]);
    }
}

// Blocks of 1 to 4096 samples at 44.1 to 192 kHz, with NaN and infinity in: finite and bounded.
TEST (ModuleHostTirravel, BlocksAndRates)
{
    for (const auto* info : vocalModules())
    {
        SCOPED_TRACE (info->name);
        for (const double rate : { 44100.0, 96000.0, 192000.0 })
        {
            auto plugin = instantiate (*info, rate, 4096);
            ASSERT_NE (plugin, nullptr);
            plugin->setCurrentProgram (14);
            // The program must have arrived before the prepare below, which takes its starting
            // settings from it.
            ASSERT_TRUE (pumpUntil ([&] { return moduleState (*plugin)->getIntAttribute ("program") == 14; }));
            plugin->prepareToPlay (rate, 4096); // starts at the program's settings, no 20 ms glide
            const int channels = plugin->getTotalNumInputChannels();
            juce::AudioBuffer<float> buffer (channels, 4096);
            juce::MidiBuffer midi;
            juce::Random random (3);
            // The lengths jump between tiny and the full prepared size on one running instance, so
            // a NaN kept in its state by one block would show in the next ones.
            for (const int n : { 1, 2, 3, 64, 511, 4096, 17, 1024 })
            {
                // The view shares the buffer's memory and only shortens its length to n.
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, n);
                fillWithNoise (view, random);
                // This comes after the noise fill, which would overwrite it. With n = 1 the NaN is
                // all that the first channel gets.
                view.setSample (0, 0, std::numeric_limits<float>::quiet_NaN());
                plugin->processBlock (view, midi);
                EXPECT_TRUE (allFinite (view)) << n;
                for (int c = 0; c < channels; ++c)
                    EXPECT_LE (view.getMagnitude (c, 0, n), 0.2f) << n; // Room Mic - Crush: -18.7 dB out
            }
        }
    }
}

TEST (ModuleHostTirravel, EditorOpensAt96PercentAndResizesWithinItsLimits)
{
    qmtest::tolerateX11Errors();
    const auto& store = tirravel::presetStore();
    for (const auto* info : vocalModules())
    {
        SCOPED_TRACE (info->name);
        // The design size implied here is 700 x 460: 0.96 of it rounds to 672 x 442, and the
        // limits are half and twice it. The first two requests are beyond those limits and get
        // clamped. The 1050 x 690 request comes last because its scale, 1.5, is the one awaited in
        // the store.
        const auto plugin = resizeFreshEditor (*info, 672, 442, { { 200, 131, 350, 230 }, { 3000, 1971, 1400, 920 }, { 1050, 690, 1050, 690 } },
                                               [&store] { return std::abs (qmfx::ui::readEditorScale (store) - 1.5f) < 1.0e-4f; });
        ASSERT_NE (plugin, nullptr);
        // Opening the editor again must use the stored 1.5 instead of the initial 0.96.
        ASSERT_TRUE (editorOpensAt (*plugin, 1050, 690));
    }
}
// A host's transport stop (processing off, then on) leaves nothing of the phrase before it:
// filters, detectors and lookahead lines start again from silence, at more than one rate.
TEST (ModuleHostTirravel, AStopAndRestartPlaysNothingOfTheEarlierInput)
{
    // By the latency table above, the delay is 64 samples at 44.1 kHz and 128 at 96 kHz, so the
    // stop is checked with both lengths.
    expectStopPlaysNothing ("tirravel", { 44100.0, 96000.0 });
}
} // namespace
