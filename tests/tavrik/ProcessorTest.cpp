/*
 * Drives the whole processor the way a host does: prepare, process, switch programs, save and
 * restore. Checks that need long audio runs or a second thread are handed to the shared qmtest
 * templates, which receive a setup function or callbacks from here, while the rest build a
 * processor on the spot and read it back by parameter id. Preset records and their XML are tested
 * both directly and through the processor. The user preset test works on real files, so it empties
 * the configuration directory before it starts.
 */
#include "effects/tavrik/TavrikAudioProcessor.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/SwitchChecks.h"
#include "tests/tavrik/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <thread>

namespace tavrik::test
{
namespace
{
// Packs the XML into JUCE's binary state format, so a test can alter a saved state as XML and
// still hand over the kind of block a host would.
juce::MemoryBlock stateBlock (const juce::XmlElement& root)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

// Goes through setStateInformation, the host's own entry point. The block is held in a local
// because the call receives only a raw pointer and a size.
void restore (TavrikAudioProcessor& p, const juce::XmlElement& root)
{
    const auto block = stateBlock (root);
    p.setStateInformation (block.getData(), (int) block.getSize());
}
} // namespace

TEST (TavrikProcessor, IdentityLatencyAndLayouts)
{
    // Latency is read before any prepareToPlay, so the constructor must already report a usable
    // value.
    TavrikAudioProcessor stereo (qmfx::ChannelLayout::stereo), mono (qmfx::ChannelLayout::mono);
    EXPECT_EQ (stereo.getName(), "QM Tavrik Multiband Compressor Stereo");
    EXPECT_EQ (mono.getName(), "QM Tavrik Multiband Compressor Mono");
    EXPECT_EQ (stereo.getLatencySamples(), 64);
    EXPECT_EQ (stereo.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (stereo.getNumPrograms(), 16);
    EXPECT_EQ (stereo.getCurrentPresetName(), "Default");
    EXPECT_FALSE (stereo.isEdited());

    struct Rate
    {
        double rate;
        int latency;
    };
    // The latency is 64 samples at 44.1 and 48 kHz and grows with the rate, so that the time stays
    // about 1.33 ms: 192 / 144000 equals 64 / 48000. The last row drops back to 48 kHz to show
    // that a smaller latency is reported again after a larger one.
    for (const Rate& r : { Rate { 44100, 64 }, Rate { 96000, 128 }, Rate { 144000, 192 }, Rate { 192000, 256 }, Rate { 48000, 64 } })
    {
        stereo.prepareToPlay (r.rate, 512);
        EXPECT_EQ (stereo.getLatencySamples(), r.latency) << r.rate;
    }

    using Set = juce::AudioChannelSet;
    // A disabled input adds no bus at all, so the processor is asked about a layout whose input
    // list is empty.
    const auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        if (! in.isDisabled())
            l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    EXPECT_TRUE (stereo.isBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (stereo.isBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (stereo.isBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (stereo.isBusesLayoutSupported (layout (Set::disabled(), Set::stereo())));
    EXPECT_TRUE (mono.isBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (mono.isBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (mono.isBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
}

TEST (TavrikProcessor, OneChannelBufferInTheStereoBuild)
{
    // Before any prepare, and after a prepare with a block size of 0: no endless loop, channel 0
    // processed as if the second were silent.
    for (int preparedBlock : { -1, 0 })
    {
        // A new processor for each case, because the -1 case stands for one that has never been
        // prepared.
        TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
        if (preparedBlock >= 0)
            p.prepareToPlay (48000, preparedBlock);
        juce::AudioBuffer<float> one (1, 300);
        one.clear();
        one.setSample (0, 0, 1.0f);
        juce::MidiBuffer midi;
        p.processBlock (one, midi);
        EXPECT_EQ (one.getSample (0, 0), 0.0f); // 64 samples late
        EXPECT_NE (one.getSample (0, 64), 0.0f);
    }

    // The same as a stereo buffer whose second channel is silent.
    TavrikAudioProcessor a (qmfx::ChannelLayout::stereo), b (qmfx::ChannelLayout::stereo);
    // Prepared for 64 samples but given 1000 in one call, so the comparison also covers buffers
    // longer than the announced block.
    a.prepareToPlay (48000, 64);
    b.prepareToPlay (48000, 64);
    juce::Random random (4);
    juce::AudioBuffer<float> one (1, 1000), two (2, 1000);
    two.clear();
    for (int i = 0; i < 1000; ++i)
        one.setSample (0, i, random.nextFloat() - 0.5f);
    two.copyFrom (0, 0, one, 0, 0, 1000);
    juce::MidiBuffer midi;
    a.processBlock (one, midi);
    b.processBlock (two, midi);
    // Exact equality, with no tolerance: a missing channel has to lead to the very same arithmetic
    // as a silent one.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (one.getSample (0, i), two.getSample (0, i)) << i;
}

TEST (TavrikProcessor, ExtraChannelsAreClearedAndProcessingIsRealtimeSafe)
{
    TavrikAudioProcessor p (qmfx::ChannelLayout::mono);
    p.prepareToPlay (96000, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::Random random (3);
    // Both channels start as noise, so the silence expected in channel 1 at the end can only come
    // from the processor clearing it.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (c, i, random.nextFloat() - 0.5f);
    juce::MidiBuffer midi;
    {
        // The guard lives only around the two process calls and its own check, leaving
        // construction, preparation and buffer setup outside what it counts.
        qmtest::RealtimeGuard guard;
        p.processBlock (buffer, midi);
        p.processBlockBypassed (buffer, midi);
        EXPECT_EQ (guard.hits(), 0);
    }
    EXPECT_EQ (buffer.getMagnitude (1, 0, 256), 0.0f);
}

// Setup shared by the tests below. A negative range turns the gain down, here by up to 12 dB, and
// a threshold of -30 dB lets ordinary test signals reach it in all four bands. Without gain
// reduction in progress, a switch or a reset would have little to disturb.
void compressEveryBand (TavrikAudioProcessor& p)
{
    for (int b = 1; b <= 4; ++b)
    {
        p.setPlainValue (bandParameterId (b, "threshold"), -30.0f);
        p.setPlainValue (bandParameterId (b, "range"), -12.0f);
    }
}

// A transport stop clears the crossovers, the peak windows, the envelopes and every delay line:
// nothing of the phrase before it comes out after it, at every rate's lookahead.
TEST (TavrikProcessor, ResetLeavesNothingOfTheAudioBefore)
{
    // These rates cover lookaheads of 64, 64, 128 and 256 samples, so delay lines of each length
    // have to be emptied.
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        // Run once with the settings as constructed and once with every band compressing, because
        // leftover envelope state shows only when there is gain reduction to carry over.
        qmtest::expectResetLeavesNothingOfThePhrase<TavrikAudioProcessor> ({}, rate);
        qmtest::expectResetLeavesNothingOfThePhrase<TavrikAudioProcessor> (compressEveryBand, rate);
    }
}

TEST (TavrikProcessor, PowerBypassAndBandSwitchesAreCleanOnATone)
{
    qmtest::expectPowerAndBypassSwitchCleanly<TavrikAudioProcessor> (compressEveryBand);
    // The two numbers are the values before and after the switch: band 1 goes out, band 1 is
    // soloed, Electro becomes Opto, and Auto becomes Manual.
    qmtest::expectSteppedSwitchIsClean<TavrikAudioProcessor> ("band1_in", 1.0f, 0.0f, compressEveryBand);
    qmtest::expectSteppedSwitchIsClean<TavrikAudioProcessor> ("band1_solo", 0.0f, 1.0f, compressEveryBand);
    qmtest::expectSteppedSwitchIsClean<TavrikAudioProcessor> ("behavior", 0.0f, 1.0f, compressEveryBand);
    qmtest::expectSteppedSwitchIsClean<TavrikAudioProcessor> ("release_mode", 0.0f, 1.0f, compressEveryBand);
}

// Power off or the host's bypass: once faded, no band shows a gain change although the bands run on.
TEST (TavrikProcessor, ABypassedProcessorShowsNoGainChange)
{
    for (const bool viaPower : { true, false })
    {
        TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
        compressEveryBand (p);
        p.prepareToPlay (48000.0, 512);
        const auto loud = qmtest::sine (24000, 0.0, 100.0);
        qmtest::runOnEveryChannel (p, loud, 512);
        // Shows that the meter really moves on this signal; otherwise the zeros expected further
        // down would prove nothing.
        EXPECT_LT (p.getEngine().bandGainDb[0].load(), -1.0f);
        if (viaPower)
            p.setPlainValue ("power", 0.0f);
        else
            p.getBypass().setValueNotifyingHost (1.0f);
        // A second full run gives the fade time to finish, as the meters are expected at exactly
        // zero only after it.
        qmtest::runOnEveryChannel (p, loud, 512);
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ (p.getEngine().bandGainDb[(size_t) b].load(), 0.0f) << (viaPower ? "power " : "bypass ") << b;
    }
}

TEST (TavrikProcessor, ProgramsFromOtherThreadsWaitForTheTimer)
{
    // A waiting program is applied by the timer, or by a state save.
    TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
    // The callbacks check, in order, program 3 in force, program 7 in force, and the time while a
    // program still waits. In that last state band 1 must keep its -27 dB threshold rather than
    // show program 3's -48 dB.
    qmtest::expectProgramFromAnotherThread (
        p, { 3, "Mix Bus - Quiet Detail Lift" }, { 7, "Kick And Bass - Control" },
        [&p] {
            EXPECT_NEAR (plain (p, "band1_threshold"), -48.0f, 1e-4f);
            EXPECT_FALSE (p.isEdited());
        },
        [&p] { EXPECT_NEAR (plain (p, "low_crossover"), 70.0f, 1e-3f); },
        [&p] { EXPECT_EQ (plain (p, "band1_threshold"), -27.0f) << "not applied yet"; });

    p.setCurrentProgram (3);
    // An index past the 16 programs is ignored here and program 3 stays. Restoring a state treats
    // the same number differently and takes the last program.
    p.setCurrentProgram (99);
    EXPECT_EQ (p.getCurrentProgram(), 3);
    p.setCurrentProgram (4);
    EXPECT_EQ (p.getCurrentPresetName(), "Master - Slow Optical");
    EXPECT_EQ (plain (p, "behavior"), 1.0f);
    EXPECT_EQ (plain (p, "release_mode"), 1.0f);
}

TEST (TavrikPresets, EditedTolerances)
{
    struct Row
    {
        const char* id;
        float delta;
        bool edited;
    };
    // An edit counts only if it survives the parameter's snapping: 0.4 Hz on a crossover rounds
    // back to the same whole hertz, while 2 Hz does not. A single 0.01 step of attack or knee is
    // enough. Writing the same release value again is no edit, and neither is a change of power.
    for (const Row& r : { Row { "mid_crossover", 0.4f, false }, Row { "mid_crossover", 2.0f, true },
                          Row { "band2_attack", 0.01f, true }, Row { "band2_release", 0.0f, false },
                          Row { "band3_gain", 0.1f, true }, Row { "power", -1.0f, false }, Row { "knee", 0.01f, true } })
    {
        // Each row gets its own processor, so an earlier row's edit cannot make a later one look
        // edited.
        TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
        p.setPlainValue (r.id, plain (p, r.id) + r.delta);
        EXPECT_EQ (p.isEdited(), r.edited) << r.id << " " << r.delta;
    }
    // Crossover edits below the half hertz tolerance, on the record itself (the parameter snaps
    // to whole hertz).
    auto a = defaultPreset(), b = a;
    // The first step leaves the records 0.4 Hz apart, within tolerance; the second makes it 0.6
    // Hz, which is beyond the half hertz.
    b.lowCrossover += 0.4f;
    EXPECT_TRUE (presetsEqual (a, b));
    b.lowCrossover += 0.2f;
    EXPECT_FALSE (presetsEqual (a, b));

    TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
    // The host's bypass, like power, must not mark the preset as edited.
    p.getBypass().setValueNotifyingHost (1.0f);
    EXPECT_FALSE (p.isEdited());
}

TEST (TavrikPresets, FileReading)
{
    // The result of parseXML is dereferenced without a check, so each text passed in has to be
    // well-formed XML.
    const auto parse = [] (const char* text) { return presetFromXml (*juce::parseXML (juce::String (text))); };
    // Values from a file obey the same rules as typed ones: frequencies round to whole hertz (39.6
    // to 40, 4000.4 to 4000), Q stops at 0.75, and the modes are read as words.
    auto p = parse (R"(<TavrikPreset low="39.6" mid="4000.4" q="0.9" releaseMode="fixed" behavior="opto"/>)");
    EXPECT_EQ (p.lowCrossover, 40.0f);
    EXPECT_EQ (p.midCrossover, 4000.0f);
    EXPECT_EQ (p.crossoverQ, 0.75f);
    EXPECT_EQ (p.releaseMode, 1);
    EXPECT_EQ (p.behavior, 1);
    EXPECT_EQ (parse (R"(<TavrikPreset releaseMode="adaptive"/>)").releaseMode, 0);
    EXPECT_EQ (parse (R"(<TavrikPreset releaseMode="xyz"/>)").releaseMode, 0);

    // Bands 0 and 5 are ignored; of two index-2 bands the later wins, and what it lacks takes the
    // default preset's value, not the earlier element's.
    p = parse (R"(<TavrikPreset>
                    <Band index="0" gain="5"/><Band index="5" gain="5"/>
                    <Band index="2" gain="3" range="-12" solo="1"/>
                    <Band index="2" gain="4"/>
                    <Band index="3" attack="900" release="1" threshold="-100" in="0"/>
                  </TavrikPreset>)");
    // The file counts bands from 1 and the record from 0, so index 2 is checked in band[1]. Its
    // range of -8 is the default, not the -12 of the earlier element. Band 3 shows the limits:
    // attack 900 is held to 500, release 1 is raised to 5, and threshold -100 is raised to -80.
    const auto d = defaultPreset();
    EXPECT_EQ (p.band[0].gain, d.band[0].gain);
    EXPECT_EQ (p.band[3].gain, d.band[3].gain);
    EXPECT_EQ (p.band[1].gain, 4.0f);
    EXPECT_EQ (p.band[1].range, -8.0f);
    EXPECT_EQ (p.band[1].solo, 0);
    EXPECT_EQ (p.band[2].attack, 500.0f);
    EXPECT_EQ (p.band[2].release, 5.0f);
    EXPECT_EQ (p.band[2].threshold, -80.0f);
    EXPECT_EQ (p.band[2].in, 0);

    // Written and read back: the same record.
    const auto& factory = factoryPresets()[8].preset;
    juce::XmlElement e ("TavrikPreset");
    // The attributes are text with limited decimals, such as "120.0", so the record read back is
    // compared through presetsEqual and its tolerances rather than bit by bit.
    writePresetContent (e, factory);
    EXPECT_TRUE (presetsEqual (presetFromXml (e), factory));
    EXPECT_EQ (e.getStringAttribute ("low"), "120.0");
    EXPECT_EQ (e.getChildByName ("Band")->getStringAttribute ("index"), "1");
}

TEST (TavrikPresets, UserPresetsUnderTheConfigHome)
{
    qmtest::clearConfigHome();
    TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
    p.setPlainValue ("band2_gain", 4.5f);
    // Kept to show that a refused save leaves the change count alone, so that nothing watching it
    // would react.
    const int count = p.getPresetChangeCount();
    // Nothing usable remains of this name once the characters unfit for a file name are removed,
    // so the save must fail. "My: Master" below loses only its colon and is stored as "My Master".
    EXPECT_FALSE (p.saveUserPreset ("///***"));
    EXPECT_EQ (p.getPresetChangeCount(), count);
    EXPECT_EQ (p.getCurrentPresetName(), "Default");

    ASSERT_TRUE (p.saveUserPreset ("My: Master"));
    EXPECT_EQ (p.getCurrentPresetName(), "My Master");
    EXPECT_TRUE (p.isUserPresetActive());
    EXPECT_FALSE (p.isEdited());
    const auto file = presetStore().fileForName ("My Master");
    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    EXPECT_EQ (xml->getTagName(), "TavrikPreset");
    EXPECT_EQ (xml->getStringAttribute ("name"), "My Master");
    EXPECT_EQ (xml->getStringAttribute ("version"), "1");

    // A mono processor loads what the stereo one saved, since presets do not depend on the channel
    // layout.
    TavrikAudioProcessor q (qmfx::ChannelLayout::mono);
    ASSERT_TRUE (q.loadUserPreset ("My Master"));
    EXPECT_NEAR (plain (q, "band2_gain"), 4.5f, 1e-4f);
    EXPECT_FALSE (q.loadUserPreset ("missing"));
    // Still well-formed XML, but with another root tag, so the refusal has to come from checking
    // the tag and not from a parse error.
    file.replaceWithText ("<NotAPreset/>");
    EXPECT_FALSE (q.loadUserPreset ("My Master"));
    q.clearUserPreset();
    EXPECT_EQ (q.getCurrentPresetName(), "Untitled");
}

TEST (TavrikState, RoundTripAndRestoreTable)
{
    // The helper selects program 11, changes the two listed parameters, and returns the saved XML,
    // which the crafted variants below start from.
    const auto state = qmtest::expectStateRoundTrip<TavrikAudioProcessor> (11, "Drums - Punch", { { "band4_in", 0.0f }, { "power", 0.0f } },
                                                                           "TavrikState");
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("program"), "11");
    EXPECT_EQ (state->getStringAttribute ("presetName"), "Drums - Punch");

    // Program 99 restores 15 without applying it; uiScale 3 gives 2; no "Loaded" means not edited.
    auto crafted = std::make_unique<juce::XmlElement> (*state);
    crafted->setAttribute ("program", 99);
    crafted->setAttribute ("uiScale", 3.0);
    crafted->removeChildElement (crafted->getChildByName ("Loaded"), true);
    TavrikAudioProcessor r (qmfx::ChannelLayout::stereo);
    restore (r, *crafted);
    // 15 is the last of the 16 programs. Only the number is taken over: the -24 dB threshold
    // checked next comes from the saved parameters.
    EXPECT_EQ (r.getCurrentProgram(), 15);
    EXPECT_NEAR (plain (r, "band1_threshold"), -24.0f, 1e-4f); // from the saved parameters
    EXPECT_EQ (r.getEditorScale().scale.load(), 2.0f);
    EXPECT_FALSE (r.isEdited());

    // Scales of zero or less are stored as 0. The first pass also shows that a restore replaces
    // the 2 left by the previous one.
    for (double scale : { 0.0, -1.0 })
    {
        crafted->setAttribute ("uiScale", scale);
        restore (r, *crafted);
        EXPECT_EQ (r.getEditorScale().scale.load(), 0.0f);
    }

    // Bad and foreign blocks change nothing.
    const int count = r.getPresetChangeCount();
    // The block opens with the marker of JUCE's binary XML format and a length of 5, which covers
    // "<bad" and its terminating zero. It therefore passes as a state block until its text fails
    // to parse.
    const char garbage[] = "VC2!\x05\x00\x00\x00<bad";
    r.setStateInformation (garbage, sizeof garbage);
    // A proper block with a foreign root tag, so only the tag check can turn it away.
    restore (r, juce::XmlElement ("VessarinState"));
    r.setStateInformation (nullptr, 0);
    EXPECT_EQ (r.getPresetChangeCount(), count);
    EXPECT_EQ (r.getCurrentProgram(), 15);
}
TEST (TavrikState, SavingAppliesAPendingProgram)
{
    TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
    // The thread is joined at once and no messages are dispatched before the save, so the timer
    // has no chance to apply the program and the save has to do it.
    std::thread ([&p] { p.setCurrentProgram (7); }).join();
    const auto state = qmtest::stateXml (p);
    EXPECT_EQ (state->getStringAttribute ("presetName"), "Kick And Bass - Control");
    // The live parameter has to change too, not just the name written into the XML.
    EXPECT_NEAR (plain (p, "low_crossover"), 70.0f, 1e-3f);
}
} // namespace tavrik::test
