// The crackle remover's processor: identity, programs and the preset host, user presets, host
// state and its restore table, the delay of the dry path, bypass and power, peaks and the
// real-time rules of processBlock.
#include "effects/ostrel/OstrelAudioProcessor.h"
#include "effects/ostrel/Parameters.h"
#include "effects/ostrel/PresetFiles.h"
#include "tests/ostrel/CrackleSignals.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using Processor = OstrelAudioProcessor;

// Reads a parameter in its own units, such as 0 to 100, instead of the normalised 0..1. The id
// must exist, as the pointer is used unchecked.
float plain (Processor& p, const char* id)
{
    auto* param = p.getParameters().getParameter (id);
    return param->convertFrom0to1 (param->getValue());
}

// Saving is more than a read: a program change still waiting from another thread is applied first,
// so this call can change the parameters.
juce::MemoryBlock stateOf (Processor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The result is null if the block does not hold JUCE's binary form of XML.
std::unique_ptr<juce::XmlElement> xmlOf (Processor& p)
{
    const auto block = stateOf (p);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// Packs the XML the way a host would hand it back, so a test can restore attributes that the
// processor itself would not write.
void restore (Processor& p, const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    p.setStateInformation (block.getData(), (int) block.getSize());
}

TEST (OstrelProcessor, NewInstance)
{
    Processor p (qmfx::ChannelLayout::stereo);
    EXPECT_EQ (p.getName(), "QM Ostrel Crackle Remover Stereo");
    EXPECT_EQ (Processor (qmfx::ChannelLayout::mono).getName(), "QM Ostrel Crackle Remover Mono");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getCurrentPresetName(), "Default");
    EXPECT_FALSE (p.isUserPresetActive());
    EXPECT_FALSE (p.isEdited());
    // The latency is already reported before prepareToPlay, for a host that asks early.
    EXPECT_EQ (p.getLatencySamples(), 4173);
    EXPECT_EQ (p.getPresetChangeCount(), 0);
    EXPECT_EQ (p.getNumPrograms(), 16);
    EXPECT_EQ (p.getProgramName (15), "Find The Crackle");
    // One past the last program gives an empty name.
    EXPECT_EQ (p.getProgramName (16), "");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
}

TEST (OstrelProcessor, ProgramsApplyTheirPresetsAndIgnoreBadIndexes)
{
    Processor p (qmfx::ChannelLayout::stereo);
    for (int i = 0; i < 16; ++i)
    {
        p.setCurrentProgram (i);
        const auto& s = ostrel::factoryPresets[(size_t) i].settings;
        EXPECT_FLOAT_EQ (plain (p, "threshold"), s.threshold) << i;
        EXPECT_FLOAT_EQ (plain (p, "reduction"), s.reduction) << i;
        EXPECT_FLOAT_EQ (plain (p, "monitor"), (float) s.monitor) << i;
        EXPECT_EQ (p.getCurrentPresetName(), ostrel::factoryPresets[(size_t) i].name);
        EXPECT_FALSE (p.isEdited());
    }
    // The change count is what shows that 16 was ignored: clamping it would also end at program
    // 15. An index of -1 would move to 0 if it were clamped.
    const int count = p.getPresetChangeCount();
    p.setCurrentProgram (16);
    p.selectFactoryPreset (-1);
    EXPECT_EQ (p.getCurrentProgram(), 15);
    EXPECT_EQ (p.getPresetChangeCount(), count);
}

TEST (OstrelProcessor, ProgramFromAnotherThreadWaitsForTheTimerOrAStateSave)
{
    Processor p (qmfx::ChannelLayout::stereo);
    // The index is visible at once, but the parameters keep their old values until the message
    // thread applies the program. Joining first means the checks do not race with the thread.
    std::thread ([&] { p.setCurrentProgram (3); }).join();
    EXPECT_EQ (p.getCurrentProgram(), 3);
    EXPECT_FLOAT_EQ (plain (p, "threshold"), 0.0f);
    // The save cannot wait for the timer, or the state would pair program 3 with the values of
    // program 0.
    const auto xml = xmlOf (p);
    EXPECT_FLOAT_EQ (plain (p, "threshold"), 80.0f);
    EXPECT_EQ (p.getCurrentPresetName(), "Record - Heavy");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Record - Heavy");

    std::thread ([&] { p.setCurrentProgram (1); }).join();
    // The timer only runs while messages are pumped. The loop gives it about a second, then lets
    // the expectation fail instead of hanging.
    for (int i = 0; i < 100 && plain (p, "threshold") != 50.0f; ++i)
        qmtest::pumpMessages (10);
    EXPECT_FLOAT_EQ (plain (p, "threshold"), 50.0f);
}

TEST (OstrelProcessor, EditedFollowsThePresetValuesNotPower)
{
    Processor p (qmfx::ChannelLayout::stereo);
    p.setCurrentProgram (1);
    // The two values lie on either side of the tolerance: 0.004 away from the preset's 50 still
    // counts as unedited, 0.006 does not.
    p.setPlainValue ("threshold", 50.004f);
    EXPECT_FALSE (p.isEdited());
    p.setPlainValue ("threshold", 50.006f);
    EXPECT_TRUE (p.isEdited());
    // The threshold goes back first, so that power is the only difference left when the flag is
    // read.
    p.setPlainValue ("threshold", 50.0f);
    p.setPlainValue ("power", 0.0f);
    EXPECT_FALSE (p.isEdited());
}

TEST (OstrelProcessor, UserPresetsSaveLoadAndClear)
{
    // Presets are real files in the test's config folder. It is emptied at both ends so that no
    // other test meets them.
    qmtest::clearConfigHome();
    Processor p (qmfx::ChannelLayout::stereo);
    p.setPlainValue ("threshold", 33.0f);
    p.setPlainValue ("reduction", 44.0f);
    p.setPlainValue ("monitor", 1.0f);
    // The name is trimmed and loses the colon before it is used for both the file and the display.
    // A name with nothing left, such as "///" below, is refused.
    ASSERT_TRUE (p.saveUserPreset ("  My: Crackle  "));
    EXPECT_EQ (p.getCurrentPresetName(), "My Crackle");
    EXPECT_TRUE (p.isUserPresetActive());
    const auto file = ostrel::presetStore().fileForName ("My Crackle");
    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    EXPECT_EQ (xml->getTagName(), "OstrelPreset");
    // Values are stored as the texts the user sees, one decimal or the choice's name, so the file
    // depends on the text readers to load.
    EXPECT_EQ (xml->getStringAttribute ("threshold"), "33.0");
    EXPECT_EQ (xml->getStringAttribute ("monitor"), "Difference");

    // Moves the values away first, so the load has something to bring back.
    p.setCurrentProgram (0);
    ASSERT_TRUE (p.loadUserPreset ("My Crackle"));
    EXPECT_FLOAT_EQ (plain (p, "threshold"), 33.0f);
    EXPECT_FLOAT_EQ (plain (p, "monitor"), 1.0f);
    EXPECT_FALSE (p.isEdited());
    // A failed load or save must leave the active preset as it was, with no change counted.
    const int count = p.getPresetChangeCount();
    EXPECT_FALSE (p.loadUserPreset ("missing"));
    EXPECT_FALSE (p.saveUserPreset ("///"));
    EXPECT_EQ (p.getPresetChangeCount(), count);
    EXPECT_EQ (p.getCurrentPresetName(), "My Crackle");
    p.clearUserPreset();
    EXPECT_EQ (p.getCurrentPresetName(), "Untitled");
    EXPECT_FALSE (p.isUserPresetActive());

    // Foreign and out-of-range files.
    juce::XmlElement foreign ("OtherPreset");
    ostrel::presetStore().writeUserPreset ("foreign", foreign);
    // The root tag decides: a file with another tag is refused even though it is valid XML.
    EXPECT_FALSE (p.loadUserPreset ("foreign"));
    juce::XmlElement wild ("OstrelPreset");
    // Values out of range are clamped, 250 to 100 and -3 to 0, and choice names are read without
    // regard to case.
    wild.setAttribute ("threshold", "250");
    wild.setAttribute ("reduction", "-3");
    wild.setAttribute ("monitor", "LISTEN");
    ostrel::presetStore().writeUserPreset ("wild", wild);
    ASSERT_TRUE (p.loadUserPreset ("wild"));
    EXPECT_FLOAT_EQ (plain (p, "threshold"), 100.0f);
    EXPECT_FLOAT_EQ (plain (p, "reduction"), 0.0f);
    EXPECT_FLOAT_EQ (plain (p, "monitor"), 1.0f);
    // Missing attributes load as defaults. The preset before left threshold at 100 and monitor at
    // 1, so the zeros below cannot be left-overs.
    juce::XmlElement bare ("OstrelPreset");
    ostrel::presetStore().writeUserPreset ("bare", bare);
    ASSERT_TRUE (p.loadUserPreset ("bare"));
    EXPECT_FLOAT_EQ (plain (p, "threshold"), 0.0f);
    EXPECT_FLOAT_EQ (plain (p, "monitor"), 0.0f);
    qmtest::clearConfigHome();
}

TEST (OstrelProcessor, StateRoundTrip)
{
    Processor a (qmfx::ChannelLayout::stereo);
    a.setCurrentProgram (5);
    // An edit on top of program 5, whose reduction is 60. The state has to carry both numbers, or
    // the restored copy could not tell that it is edited.
    a.setPlainValue ("reduction", 71.5f);
    a.setPlainValue ("power", 0.0f);
    a.getEditorScale().scale.store (1.25f);
    // Bypass is separate from power and travels as an attribute of the root.
    a.getBypassParameter()->setValueNotifyingHost (1.0f);
    const auto block = stateOf (a);

    Processor b (qmfx::ChannelLayout::stereo);
    b.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (b.getCurrentProgram(), 5);
    EXPECT_EQ (b.getCurrentPresetName(), "Shellac 78 - Medium");
    EXPECT_FLOAT_EQ (plain (b, "threshold"), 75.0f);
    EXPECT_FLOAT_EQ (plain (b, "reduction"), 71.5f);
    EXPECT_FLOAT_EQ (plain (b, "power"), 0.0f);
    EXPECT_FLOAT_EQ (b.getEditorScale().scale.load(), 1.25f);
    EXPECT_GE (b.getBypassParameter()->getValue(), 0.5f);
    EXPECT_TRUE (b.isEdited());
    // A whole restore counts as one preset change, however many values it sets.
    EXPECT_EQ (b.getPresetChangeCount(), 1);

    const auto xml = xmlOf (a);
    EXPECT_EQ (xml->getTagName(), "OstrelState");
    EXPECT_EQ (xml->getStringAttribute ("version"), "1");
    EXPECT_EQ (xml->getStringAttribute ("bypass"), "1");
    ASSERT_NE (xml->getChildByName ("Loaded"), nullptr);
    // Loaded keeps the preset's own value, 60, while the parameter itself stands at 71.5.
    EXPECT_NEAR (xml->getChildByName ("Loaded")->getDoubleAttribute ("reduction"), 60.0, 1e-5);
    EXPECT_NE (xml->getChildByName ("PARAMETERS"), nullptr);
}

TEST (OstrelProcessor, RestoreTable)
{
    const struct
    {
        const char* program;
        const char* uiScale;
        bool withName;
        int expectedProgram;
        float expectedScale;
        // A saved program is clamped, -3 to 0 and 27 to 15, unlike one set by the host, which is
        // ignored when out of range. Text is read up to the first non-digit, so "7abc" gives 7 and
        // "x" gives 0. A positive scale is held to 0.5..2; zero or less becomes 0. Without a saved
        // name, the factory name of the program is used.
        const char* expectedName;
    } rows[] = { { "-3", "3", false, 0, 2.0f, "Default" },       { "27", "0.2", false, 15, 0.5f, "Find The Crackle" },
                 { "4", "0", true, 4, 0.0f, "Mine" },            { "x", "-1", false, 0, 0.0f, "Default" },
                 { "7abc", "1.5", false, 7, 1.5f, "Old Tape - Crackle" } };
    for (const auto& r : rows)
    {
        Processor p (qmfx::ChannelLayout::stereo);
        juce::XmlElement xml ("OstrelState");
        xml.setAttribute ("program", r.program);
        xml.setAttribute ("uiScale", r.uiScale);
        if (r.withName)
            xml.setAttribute ("presetName", "Mine");
        restore (p, xml);
        EXPECT_EQ (p.getCurrentProgram(), r.expectedProgram) << r.program;
        EXPECT_FLOAT_EQ (p.getEditorScale().scale.load(), r.expectedScale) << r.uiScale;
        EXPECT_EQ (p.getCurrentPresetName(), r.expectedName);
        EXPECT_FALSE (p.isEdited()) << "no Loaded child: the restored values are the reference";
    }

    // Bad, short and foreign blocks change nothing.
    Processor p (qmfx::ChannelLayout::stereo);
    // A program other than the default, so that a fall back to defaults would show up in the
    // comparison.
    p.setCurrentProgram (2);
    const auto before = stateOf (p);
    const char junk[] = "not a state block at all";
    p.setStateInformation (junk, sizeof (junk));
    p.setStateInformation (junk, 4);
    p.setStateInformation (nullptr, 0);
    restore (p, juce::XmlElement ("VessarinState"));
    EXPECT_EQ (stateOf (p), before);
    // The single change is the setCurrentProgram above; none of the refused blocks added one.
    EXPECT_EQ (p.getPresetChangeCount(), 1);
}

struct Render
{
    std::vector<float> left, right;
};

// Works on copies, so the caller's input stays whole for comparison. The right channel must be at
// least as long as the left, whose length drives the loop.
Render render (Processor& p, const std::vector<float>& l, const std::vector<float>& r, int block)
{
    Render out { l, r };
    juce::MidiBuffer midi;
    for (size_t done = 0; done < l.size(); done += (size_t) block)
    {
        const int len = (int) std::min<size_t> ((size_t) block, l.size() - done);
        float* ptrs[2] = { out.left.data() + done, out.right.data() + done };
        juce::AudioBuffer<float> buffer (ptrs, 2, len);
        p.processBlock (buffer, midi);
    }
    return out;
}

TEST (OstrelProcessor, DefaultsBypassAndPowerOffAreAPureDelay)
{
    const auto x = ostrel::test::tonesOverNoise (20000, 48000, -12, -60);
    const auto y = ostrel::test::noiseAt (20000, -12);
    for (int mode = 0; mode < 3; ++mode)
    {
        Processor p (qmfx::ChannelLayout::stereo);
        p.prepareToPlay (48000, 512);
        // Modes 1 and 2 load a preset that repairs, so any processing that leaks past bypass or
        // power shows as a difference. Mode 0 stays on the defaults.
        if (mode > 0)
            p.setCurrentProgram (14);
        if (mode == 1)
            p.getBypassParameter()->setValueNotifyingHost (1.0f);
        if (mode == 2)
            p.setPlainValue ("power", 0.0f);
        p.reset();
        // Blocks of 300 do not match the prepared 512, and the last one has 200 samples, so the
        // delay is also tested with uneven blocks.
        const auto out = render (p, x, y, 300);
        EXPECT_EQ (p.getLatencySamples(), 4173);
        for (size_t i = 0; i < x.size(); ++i)
        {
            // The comparison is exact, with no tolerance: 4173 zeros, then x[0] at index 4173.
            // Left and right carry different material, so swapped channels would fail.
            ASSERT_EQ (out.left[i], i < 4173 ? 0.0f : x[i - 4173]) << mode << " " << i;
            ASSERT_EQ (out.right[i], i < 4173 ? 0.0f : y[i - 4173]) << mode << " " << i;
        }
        EXPECT_GT (p.takeOutputPeak (0), 0.1f);
        // Taking a peak also clears it, so a second read with no audio in between gives 0.
        EXPECT_EQ (p.takeOutputPeak (0), 0.0f);
    }
}

// A host stop (reset) mid-phrase, repairing or not: what follows sounds exactly as on a freshly
// prepared processor, so nothing played before the stop comes out after it, and the reset
// allocates nothing.
TEST (OstrelProcessor, ResetForgetsEverythingPlayedBeforeIt)
{
    const int n = 30000;
    auto crackled = ostrel::test::tonesOverNoise (n, 48000, -12, -60);
    const auto c = ostrel::test::clicks (n, ostrel::test::regularClicks (2000, n - 2000, 300, 4), 0.3);
    for (size_t i = 0; i < crackled.size(); ++i)
        crackled[i] += c[i];
    const auto other = ostrel::test::noiseAt (n, -20, 3);
    // Program 0 covers the plain delay and 14 the repair, which keep different history.
    for (int program : { 0, 14 })
    {
        Processor used (qmfx::ChannelLayout::stereo), fresh (qmfx::ChannelLayout::stereo);
        for (auto* p : { &used, &fresh })
        {
            p->setCurrentProgram (program);
            p->prepareToPlay (48000, 512);
        }
        // The channels are swapped between this run and the next, so anything left from before the
        // reset differs from what follows and cannot go unnoticed.
        render (used, other, crackled, 512);
        {
            // The guard lives only in this block, so allocations made by the renders are not
            // counted.
            qmtest::RealtimeGuard guard;
            used.reset();
            EXPECT_EQ (guard.hits(), 0);
        }
        const auto after = render (used, crackled, other, 512);
        const auto expected = render (fresh, crackled, other, 512);
        ASSERT_EQ (after.left, expected.left) << program;
        ASSERT_EQ (after.right, expected.right) << program;
    }
}

TEST (OstrelProcessor, LatencyPerRateAndOversizedBlocks)
{
    const struct
    {
        double fs;
        // The latency is not in proportion to the rate: 96000 Hz gives 8157, not twice 4173. It
        // has to be worked out again for each rate in prepareToPlay.
        int latency;
    } rows[] = { { 44100, 3984 }, { 48000, 4173 }, { 88200, 7782 }, { 96000, 8157 }, { 176400, 15375 }, { 192000, 16125 } };
    for (const auto& r : rows)
    {
        Processor p (qmfx::ChannelLayout::mono);
        p.prepareToPlay (r.fs, 128);
        EXPECT_EQ (p.getLatencySamples(), r.latency);
        // A host exceeding its announced block size is served in pieces.
        const auto x = ostrel::test::noiseAt (r.latency + 3000, -12);
        // At 44100 Hz this is one call with 6984 samples after 128 were announced. With default
        // settings the result must still be the input, exactly delayed.
        std::vector<float> io = x;
        float* ptr[1] = { io.data() };
        juce::AudioBuffer<float> buffer (ptr, 1, (int) io.size());
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        for (size_t i = (size_t) r.latency; i < io.size(); ++i)
            ASSERT_EQ (io[i], x[i - (size_t) r.latency]);
    }
}

TEST (OstrelProcessor, ProcessBlockIsRealtimeSafeOnHeavyCrackle)
{
    Processor p (qmfx::ChannelLayout::stereo);
    p.prepareToPlay (48000, 512);
    p.setCurrentProgram (14);
    auto x = ostrel::test::tonesOverNoise (48000, 48000, -12, -60);
    const auto c = ostrel::test::clicks (48000, ostrel::test::regularClicks (100, 48000, 24, 8), 0.3);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += c[i];
    auto y = x;
    juce::MidiBuffer midi;
    int hits = 0;
    // Only full blocks are run: 93 of them, or 47616 samples, which is why the display count below
    // can be expected to pass 40000.
    for (size_t done = 0; done + 512 <= x.size(); done += 512)
    {
        float* ptrs[2] = { x.data() + done, y.data() + done };
        juce::AudioBuffer<float> buffer (ptrs, 2, 512);
        // Made after the buffer, so that only processBlock is watched. The hits are added up and
        // tested after the loop, away from the guarded calls.
        qmtest::RealtimeGuard guard;
        p.processBlock (buffer, midi);
        hits += guard.hits();
    }
    EXPECT_EQ (hits, 0);
    // Shows that the repair was really at work; without it, zero hits would say little about the
    // heavy path.
    EXPECT_GT (p.takeRemovedPeak(), 0.01f);
    EXPECT_GT (p.displayReady(), 40000);
}

TEST (OstrelProcessor, DisplayQueueFillsAndDrops)
{
    Processor p (qmfx::ChannelLayout::mono);
    p.prepareToPlay (48000, 4096);
    std::vector<float> x (4096, 0.25f);
    juce::MidiBuffer midi;
    // 20 blocks bring 81920 samples to a queue that holds 65535. What does not fit is dropped and
    // the oldest samples stay, so reading starts with the very first output.
    for (int i = 0; i < 20; ++i)
    {
        // x is not refilled, so each output is the next input. With a delay of 4173 the input
        // becomes 4096 samples of 0.25 and then 4173 zeros, repeated every 8269.
        float* ptr[1] = { x.data() };
        juce::AudioBuffer<float> buffer (ptr, 1, 4096);
        p.processBlock (buffer, midi);
    }
    EXPECT_EQ (p.displayReady(), 65535);
    std::vector<float> a (65536), r (65536);
    EXPECT_EQ (p.readDisplay (a.data(), r.data(), 65536), 65535);
    EXPECT_EQ (a[0], 0.0f); // the warm-up of the delay line
    // Index 65534 shows input sample 61361, which is 3478 into the eighth repeat and so still
    // within its 4096 samples of 0.25. Another block size or latency moves this point.
    EXPECT_EQ (a[65534], 0.25f);
}
} // namespace
