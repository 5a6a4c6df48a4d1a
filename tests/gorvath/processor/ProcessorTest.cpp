/*
 * Drives the processor directly, without a plugin host, through programs, linked cuts, saved
 * state, user presets and audio blocks. A change made on the message thread is linked at once. One
 * made on another thread waits for the timer, a state save or the next audio block, whichever
 * comes first, and the partners' parameters are written later from the message loop. So the tests
 * pump messages before they read the partners, and use a joined thread where they need a change to
 * be still pending.
 */
#include "tests/gorvath/dsp/SignalTestHelpers.h"

#include "effects/gorvath/GorvathAudioProcessor.h"
#include "effects/gorvath/PresetFiles.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <thread>
#include <utility>

namespace
{
// The parameter's own value in its units, as the host sees it. For a cut this can lag behind
// getEffectiveCut, the linked value used by the engine, until the partners have been written.
float plain (GorvathAudioProcessor& p, const juce::String& id)
{
    return p.getParameters().getRawParameterValue (id)->load();
}

// Takes a value in the parameter's units and sends it normalised through the notifying call, so
// listeners run on the calling thread as with a host's change.
void setFromHost (GorvathAudioProcessor& p, const juce::String& id, float value)
{
    auto* param = p.getParameters().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// Saving is more than a read here: it first applies a program or a link still pending, so calling
// this can change the processor.
std::unique_ptr<juce::XmlElement> stateOf (GorvathAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// A missing parameter gives NaN, which fails any comparison with an expected value, where 0 could
// pass for a real cut.
float savedValue (const juce::XmlElement& state, const juce::String& id)
{
    for (const auto* tree : state.getChildWithTagNameIterator ("PARAMETERS"))
        for (const auto* param : tree->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == id)
                return (float) param->getDoubleAttribute ("value");
    return std::nanf ("");
}

// Tries the condition before the first pump and again after the last. The limit counts pump time
// asked for, in steps of 10 ms, not time on the clock.
bool waitFor (const std::function<bool()>& condition, int ms = 1000)
{
    for (int waited = 0; waited < ms && ! condition(); waited += 10)
        qmtest::pumpMessages (10);
    return condition();
}
} // namespace

TEST (GorvathProcessor, NewInstanceHoldsTheDefaultProgram)
{
    GorvathAudioProcessor p (qmfx::ChannelLayout::stereo);
    EXPECT_EQ (p.getName(), "QM Gorvath Hum Remover Stereo");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getCurrentPresetName(), "Default");
    EXPECT_FALSE (p.isUserPresetActive());
    EXPECT_FALSE (p.isEdited());
    // Starting with the default program does not count as a preset change.
    EXPECT_EQ (p.getPresetChangeCount(), 0);
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getNumPrograms(), 16);
    EXPECT_EQ (p.getProgramName (7), "Hum 60 Hz - Heavy");
    // One past the last program gives an empty name.
    EXPECT_EQ (p.getProgramName (16), "");
    EXPECT_EQ (p.getEditorScale().defaultScale, 0.84f);
    EXPECT_EQ (GorvathAudioProcessor (qmfx::ChannelLayout::mono).getName(), "QM Gorvath Hum Remover Mono");
}

TEST (GorvathProcessor, LinkedHostChangeOfOneCutMovesAllEightWithinTwoTicks)
{
    GorvathAudioProcessor p (qmfx::ChannelLayout::stereo);
    p.setCurrentProgram (15); // "Find The Hum": all at -40, "Linked"
    // A move of +10 from -40, with the partners level and no limit near, so all eight end at -30.
    setFromHost (p, "cut3", -30.0f);
    // The engine uses the linked values at once; the host sees the partners after the async update.
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (p.getEffectiveCut (i), -30.0f, 1e-4f);
    EXPECT_TRUE (waitFor ([&] {
        for (int n = 1; n <= 8; ++n)
            if (std::abs (plain (p, gorvath::cutParameterId (n)) + 30.0f) > 1e-3f)
                return false;
        return true;
    }, 66));
}

TEST (GorvathProcessor, HostMoveLandingWhileThePartnersArePushedIsLinkedOnTheNextTick)
{
    GorvathAudioProcessor p (qmfx::ChannelLayout::stereo);
    p.setCurrentProgram (15); // "Find The Hum": all at -40, "Linked"

    // The host moves cut 5 to -50 just after the push has written it, as a host thread can.
    struct HostBetween : juce::AudioProcessorParameter::Listener
    {
        juce::RangedAudioParameter* parameter = nullptr;
        bool moved = false;
        void parameterValueChanged (int, float) override
        {
            // The flag is set before the value, because setting it calls this listener again;
            // without the flag it would call itself without end.
            if (std::exchange (moved, true))
                return;
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (-50.0f));
        }
        void parameterGestureChanged (int, bool) override {}
    } host;
    host.parameter = p.getParameters().getParameter ("cut5");
    // Added after the program has loaded, so the first change it sees is the one the link pushes.
    host.parameter->addListener (&host);

    setFromHost (p, "cut3", -30.0f);
    // Asks for both the parameter and the linked value of each cut, so it does not hold halfway
    // through a push.
    const auto together = [&] (float at) {
        for (int n = 1; n <= 8; ++n)
            if (std::abs (plain (p, gorvath::cutParameterId (n)) - at) > 1e-3f || std::abs (p.getEffectiveCut (n - 1) - at) > 1e-3f)
                return false;
        return true;
    };
    // Cut 3 takes all to -30, then the host puts cut 5 at -50. The next tick has to see that as a
    // new move of -20 and bring the others along. If the push took the -50 for its own write, the
    // other seven would stay at -30.
    EXPECT_TRUE (waitFor ([&] { return together (-50.0f); }));
    EXPECT_TRUE (host.moved);
    // The listener is destroyed before the processor, so it has to be taken off first.
    host.parameter->removeListener (&host);
    for (int n = 1; n <= 8; ++n)
        EXPECT_NEAR (plain (p, gorvath::cutParameterId (n)), -50.0f, 1e-3f) << n;
}

TEST (GorvathProcessor, OddEvenAndUnlinkedMoveTheRightCuts)
{
    GorvathAudioProcessor p (qmfx::ChannelLayout::stereo);
    p.setCurrentProgram (8); // "Hum 60 Hz - Odd Harmonics": -45, -12, -42, -12, -38, -10, -34, -10
    setFromHost (p, "cut2", -20.0f);
    qmtest::pumpMessages (80);
    // Cut 2 goes from -12 to -20, a shift of -8 that cuts 4, 6 and 8 share: -12, -10 and -10
    // become -20, -18 and -18. The odd cuts stay.
    const float oddEven[] = { -45, -20, -42, -20, -38, -18, -34, -18 };
    for (int n = 1; n <= 8; ++n)
        EXPECT_NEAR (plain (p, gorvath::cutParameterId (n)), oddEven[n - 1], 1e-3f) << n;

    p.setPlainValue ("link", 0.0f);
    setFromHost (p, "cut5", -60.0f);
    qmtest::pumpMessages (80);
    // Carries on from the values above: with the link off, cut 5 alone changes.
    const float unlinked[] = { -45, -20, -42, -20, -60, -18, -34, -18 };
    for (int n = 1; n <= 8; ++n)
        EXPECT_NEAR (plain (p, gorvath::cutParameterId (n)), unlinked[n - 1], 1e-3f) << n;
}

TEST (GorvathProcessor, LoadingAPresetInLinkedModeTakesEachCutAsItIs)
{
    GorvathAudioProcessor p (qmfx::ChannelLayout::stereo);
    p.setCurrentProgram (15);
    // Both programs are linked. If the load wrote the cuts one after another as ordinary moves,
    // each write would shift the whole group and the stored curve would be lost.
    p.setCurrentProgram (3);
    // Gives the timer a chance to take the loaded values for moves before they are compared.
    qmtest::pumpMessages (80);
    const auto& heavy = gorvath::factoryPresets()[3].settings;
    for (int n = 1; n <= 8; ++n)
    {
        EXPECT_FLOAT_EQ (plain (p, gorvath::cutParameterId (n)), heavy.cuts[(size_t) n - 1]);
        EXPECT_FLOAT_EQ (p.getEffectiveCut (n - 1), heavy.cuts[(size_t) n - 1]);
    }
    EXPECT_FALSE (p.isEdited());
}

TEST (GorvathProcessor, StateSavedWithPushesPendingHoldsTheLinkedCuts)
{
    GorvathAudioProcessor p (qmfx::ChannelLayout::stereo);
    p.setCurrentProgram (15);
    // A change from a host thread is not linked in the listener: the partners are still pending.
    std::thread host ([&] { setFromHost (p, "cut1", -50.0f); });
    host.join();
    // Still at its old value, which proves that the link is pending when the state is saved.
    EXPECT_FLOAT_EQ (plain (p, "cut2"), -40.0f);
    const auto state = stateOf (p);
    ASSERT_NE (state, nullptr);
    // The save has to link first: cut 1 moved by -10, so all eight are stored at -50. Otherwise a
    // restored session would hold one cut at -50 and seven at -40.
    for (int n = 1; n <= 8; ++n)
        EXPECT_NEAR (savedValue (*state, gorvath::cutParameterId (n)), -50.0f, 1e-4f) << n;

    GorvathAudioProcessor restored (qmfx::ChannelLayout::stereo);
    juce::MemoryBlock block;
    p.getStateInformation (block);
    restored.setStateInformation (block.getData(), (int) block.getSize());
    for (int n = 1; n <= 8; ++n)
        EXPECT_NEAR (plain (restored, gorvath::cutParameterId (n)), -50.0f, 1e-4f);
}

// A host automating a cut from a worker thread meets no lock of ours: the same mutexes as for a
// parameter nobody listens to (JUCE's own listener locks).
TEST (GorvathProcessor, CutAutomationFromAWorkerThreadTakesNoFurtherMutex)
{
    GorvathAudioProcessor p (qmfx::ChannelLayout::stereo);
    // Counts the distinct mutexes met while one parameter is set from a new thread. Thread
    // creation lies outside the guard.
    const auto mutexesFor = [&p] (const char* id, float value)
    {
        int mutexes = -1;
        std::thread worker ([&] {
            qmtest::RealtimeGuard guard;
            setFromHost (p, id, value);
            mutexes = guard.distinctMutexes();
        });
        worker.join();
        return mutexes;
    };
    const auto plainParameter = mutexesFor ("q", 20.0f);
    const auto cut = mutexesFor ("cut2", -20.0f);
    std::printf ("mutexes taken from a worker thread: %d for a cut, %d for the q\n", cut, plainParameter);
    EXPECT_EQ (cut, plainParameter);
    // The value did arrive, so the equal counts do not come from a change that was dropped.
    EXPECT_FLOAT_EQ (plain (p, "cut2"), -20.0f);
}

TEST (GorvathProcessor, ProgramsAndStateRestoreTable)
{
    struct Case
    {
        const char* attributes;
        int program;
        const char* name;
        float scale;
        bool bypass;
    };
    // Program numbers and scales are held to their ranges, but a scale of 0 stays 0 and is not
    // raised to 0.5; it is also the result when none is stored. A stored preset name takes
    // precedence over the name of the program.
    const Case cases[] = {
        { "program=\"99\"", 15, "Find The Hum", 0.0f, false },
        { "program=\"-3\"", 0, "Default", 0.0f, false },
        { "program=\"4\" presetName=\"Mine\" userPreset=\"1\"", 4, "Mine", 0.0f, false },
        { "uiScale=\"5\"", 0, "Default", 2.0f, false },
        { "uiScale=\"0.1\"", 0, "Default", 0.5f, false },
        { "uiScale=\"0\"", 0, "Default", 0.0f, false },
        { "bypass=\"1\"", 0, "Default", 0.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        GorvathAudioProcessor p (qmfx::ChannelLayout::stereo);
        // The state holds attributes only and no parameter values, so missing parts must not stop
        // the rest from being restored.
        const auto xml = juce::parseXML (juce::String ("<GorvathState version=\"1\" ") + c.attributes + "/>");
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        const auto before = p.getPresetChangeCount();
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (p.getCurrentProgram(), c.program);
        EXPECT_EQ (p.getCurrentPresetName(), c.name);
        EXPECT_EQ (p.getEditorScale().scale.load(), c.scale);
        EXPECT_EQ (p.getBypassParameter()->getValue() >= 0.5f, c.bypass);
        // One restore counts as one change, even when it brings a program, a name and a scale.
        EXPECT_EQ (p.getPresetChangeCount(), before + 1);
        EXPECT_FALSE (p.isEdited()); // no "Loaded": the restored values are the reference
    }

    // Short, garbled and foreign blocks change nothing, not even the change count.
    GorvathAudioProcessor p (qmfx::ChannelLayout::stereo);
    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OstrelState"), foreign);
    const char junk[] = "VC2!\xff\xff\xff\x7fgarbage";
    // The blocks share one processor, so a change made by an earlier one would also show in the
    // count for those after it.
    for (auto [data, size] : { std::pair<const void*, int> { "ab", 2 }, { junk, (int) sizeof (junk) },
                               { foreign.getData(), (int) foreign.getSize() }, { nullptr, 0 } })
    {
        p.setStateInformation (data, size);
        EXPECT_EQ (p.getPresetChangeCount(), 0);
        EXPECT_EQ (p.getCurrentPresetName(), "Default");
    }
    // A program chosen out of range is ignored, unlike a stored one, which is moved to the
    // nearest: 99 became 15 above.
    p.setCurrentProgram (16);
    p.setCurrentProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    p.selectFactoryPreset (16);
    EXPECT_EQ (p.getPresetChangeCount(), 0);
}

TEST (GorvathProcessor, UserPresetsSaveLoadAndClear)
{
    // Presets are files on disk, so the test starts without those that other tests have written.
    qmtest::clearConfigHome();
    GorvathAudioProcessor p (qmfx::ChannelLayout::stereo);
    p.setCurrentProgram (9);
    p.setPlainValue ("q", 17.5f);
    EXPECT_TRUE (p.isEdited());
    // The name is trimmed and loses the colon, and the cleaned form is used both for display and
    // for the file. Saving also makes the current values the reference, so the preset is no longer
    // edited.
    EXPECT_TRUE (p.saveUserPreset ("  Amp: buzz  "));
    EXPECT_EQ (p.getCurrentPresetName(), "Amp buzz");
    EXPECT_TRUE (p.isUserPresetActive());
    EXPECT_FALSE (p.isEdited());
    EXPECT_TRUE (gorvath::presetStore().fileForName ("Amp buzz").existsAsFile());

    p.setCurrentProgram (0);
    EXPECT_FALSE (p.isUserPresetActive());
    EXPECT_TRUE (p.loadUserPreset ("Amp buzz"));
    EXPECT_FLOAT_EQ (plain (p, "q"), 17.5f);
    // Comes from program 9 and was not touched after it: the file holds the full settings, not
    // just the changed value.
    EXPECT_FLOAT_EQ (plain (p, "hp_freq"), 40.0f);
    EXPECT_FALSE (p.loadUserPreset ("missing"));
    EXPECT_FALSE (p.saveUserPreset ("***"));
    // The failed load and the refused save leave the active preset as it was.
    EXPECT_EQ (p.getCurrentPresetName(), "Amp buzz");
    const auto count = p.getPresetChangeCount();
    p.clearUserPreset();
    EXPECT_EQ (p.getCurrentPresetName(), "Untitled");
    EXPECT_EQ (p.getPresetChangeCount(), count + 1);
}

TEST (GorvathProcessor, ProgramChosenOffTheMessageThreadIsAppliedByTheTimerOrTheStateSave)
{
    GorvathAudioProcessor p (qmfx::ChannelLayout::stereo);
    std::thread host ([&] { p.setCurrentProgram (7); });
    host.join();
    // The number answers at once, as a host expects, while the parameters wait for the message
    // thread.
    EXPECT_EQ (p.getCurrentProgram(), 7);
    EXPECT_FLOAT_EQ (plain (p, "cut1"), 0.0f); // not yet
    // The save applies the pending program first; otherwise the state would name program 7 and
    // hold the cuts of program 0.
    const auto state = stateOf (p);
    EXPECT_EQ (state->getStringAttribute ("presetName"), "Hum 60 Hz - Heavy");
    EXPECT_FLOAT_EQ (savedValue (*state, "cut1"), -60.0f);

    std::thread again ([&] { p.setCurrentProgram (1); });
    again.join();
    // No state is saved this time, so it is the timer, run by the pumped messages, that has to
    // apply the program.
    EXPECT_TRUE (waitFor ([&] { return p.getCurrentPresetName() == "Hum 50 Hz - Light"; }, 200));
}

TEST (GorvathProcessor, ProcessBlockNeitherAllocatesNorLocksWhileLinking)
{
    GorvathAudioProcessor p (qmfx::ChannelLayout::stereo);
    p.setCurrentProgram (3);
    // Prepared before the guard starts, as allocating is allowed here. The buffer, the noise and
    // the host's thread are kept out of the guarded part for the same reason.
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    std::thread host ([&] { setFromHost (p, "cut2", -20.0f); }); // leaves the link to the block
    host.join();
    const auto noise = gorvathtest::noise (512, 1);
    {
        // Covers the processing alone. The pending link is worked out in the first of these
        // blocks, so linking is held to the same rule as filtering.
        qmtest::RealtimeGuard guard;
        for (int block = 0; block < 20; ++block)
        {
            // Processing overwrites the buffer, so each block gets the noise afresh.
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, noise.data(), 512);
            p.processBlock (buffer, midi);
        }
        EXPECT_EQ (guard.hits(), 0);
    }
    // The block linked: +36 dB asked, held to +32 by harmonic 8 (at -32) reaching 0.
    EXPECT_NEAR (p.getEffectiveCut (0), -28.0f, 1e-4f);
    // No messages have been pumped since the change, so the timer cannot have done the linking.
    EXPECT_NEAR (p.getEffectiveCut (7), 0.0f, 1e-4f);
}

TEST (GorvathProcessor, MonoBuildProcessesChannelZeroAndClearsTheRest)
{
    GorvathAudioProcessor p (qmfx::ChannelLayout::mono);
    p.prepareToPlay (44100.0, 64);
    // Two channels on purpose: a mono build may be handed a wider buffer than it uses.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 3, 0.5f);
    buffer.setSample (1, 3, 0.5f);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 3), 0.5f); // default: no cut, no high-pass
    // Cleared, not passed through, so the second channel's sample must be gone.
    EXPECT_EQ (buffer.getMagnitude (1, 0, 64), 0.0f);
}

TEST (GorvathProcessor, BusLayoutsAreTheBuildsOnly)
{
    GorvathAudioProcessor stereo (qmfx::ChannelLayout::stereo), mono (qmfx::ChannelLayout::mono);
    auto layout = [] (juce::AudioChannelSet in, juce::AudioChannelSet out) {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    const auto s = juce::AudioChannelSet::stereo(), m = juce::AudioChannelSet::mono();
    EXPECT_TRUE (stereo.checkBusesLayoutSupported (layout (s, s)));
    // Mono into stereo is refused although the output side fits: both buses must have the build's
    // width.
    EXPECT_FALSE (stereo.checkBusesLayoutSupported (layout (m, s)));
    EXPECT_FALSE (stereo.checkBusesLayoutSupported (layout (m, m)));
    EXPECT_TRUE (mono.checkBusesLayoutSupported (layout (m, m)));
    EXPECT_FALSE (mono.checkBusesLayoutSupported (layout (s, s)));
}
