// The delay's processor: parameter texts and laws, settings, tail, host tempo, the one-channel
// path, presets, preset files and the host state; every factory preset measured on an impulse and
// on -12 dBFS noise.
#include "effects/bressik/BressikAudioProcessor.h"
#include "effects/bressik/FactoryPresets.h"
#include "effects/bressik/Parameters.h"
#include "effects/bressik/PresetFiles.h"
#include "framework/PlainValues.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using qmfx::ChannelLayout;

// Drives whole processors through their public interface and checks parameter texts, delay times,
// echoes and stored settings against fixed numbers. Parameters are written in plain units or as
// 0..1 proportions, then read back through the small helpers here; settings that are not
// parameters go through setSetting. Where sound matters, a buffer is filled, processed in place
// and inspected, so it has to be refilled before the next block. Tempo arrives through a fake play
// head and is picked up while a block runs, which is why some expectations follow a block of
// silence. Presets and state are carried from one processor to another to show what survives.
juce::RangedAudioParameter& param (BressikAudioProcessor& p, const char* id)
{
    auto* r = p.getParameters().getParameter (id);
    EXPECT_NE (r, nullptr) << id;
    return *r;
}

float plain (BressikAudioProcessor& p, const char* id) { return qmfx::plainValue (p.getParameters(), id); }

// Stands in for the host transport. With bpm empty it still returns a position, but one without a
// tempo, so both cases can be driven from the same object.
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<double> bpm;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (bpm)
            info.setBpm (*bpm);
        return info;
    }
};

TEST (BressikParameters, TextsAndTypedTexts)
{
    // One processor serves all the rows, so their order matters: "abc" shows 12.5 ms because the
    // row before it left that value, and "maybe" keeps the Inverted set by "180". Moving a row can
    // change what its neighbours should show.
    BressikAudioProcessor p (ChannelLayout::stereo);
    struct Row
    {
        const char* id;
        const char* typed;
        const char* shown;
    };
    // Typed values outside a range land on its end: 5000 becomes 3500 ms, a tempo of 500 becomes
    // 300 BPM. A comma works as a decimal point, and units may be left out.
    const Row rows[] {
        { "time", "0.5 s", "500 ms" },      { "time", "5000", "3500 ms" },        { "time", "12,5 ms", "12.5 ms" },
        { "time", "abc", "12.5 ms" },       { "low_cut", "off", "Off" },          { "high_cut", "2k", "2.00 kHz" },
        { "high_cut", "15000 Hz", "15.0 kHz" }, { "high_cut", "none", "Off" },  { "note", "1/3", "1/8D" },
        { "note", "2/1", "2 Bars" },        { "note", "3/1", "1 Bar" },           { "note", "1/8", "1/8" },
        { "note", "1/8t", "1/8T" },         { "note", "dotted eighth", "1/8D" },  { "note", "quarter triplet", "1/4T" },
        { "analog", "7", "2" },             { "analog", "level 3", "3" },         { "analog", "clean", "Off" },
        { "phase_left", "180", "Inverted" }, { "phase_left", "maybe", "Inverted" }, { "phase_left", "norm", "Normal" },
        { "sync", "bpm", "BPM" },           { "sync", "free", "MS" },             { "sync", "project", "Host" },
        { "lofi", "lo-fi", "On" },          { "lofi", "hi fi", "Off" },           { "tempo", "500", "300 BPM" },
        { "tempo", "97.25", "97.3 BPM" },   { "output", "+3.5", "+3.5 dB" },      { "output", "-12", "-12.0 dB" },
        { "output", "\xe2\x88\x92" "40", "-18.0 dB" }, { "mod_rate", "2k", "2.00 kHz" }, { "mod_rate", "0.72", "0.72 Hz" },
        { "mod_rate", "50", "50.0 Hz" },    { "feedback", "150", "150 %" },      { "power", "bypassed.", "Off" },
        // Trailing punctuation of typed switch words is dropped.
        { "power", "on!", "On" },           { "power", "off!", "Off" },          { "power", "yes?", "On" },
        { "power", "no,", "Off" },          { "ping_pong", "on!", "On" },         { "ping_pong", "off,", "Off" },
        { "lofi", "on!", "On" },            { "lofi", "off?", "Off" },
    };
    for (const auto& r : rows)
    {
        auto& x = param (p, r.id);
        // The typed text becomes a 0..1 proportion, is stored, and is then shown again from the
        // stored value, so parsing, clamping and formatting are checked together. fromUTF8 is
        // needed because one row contains a multi-byte character.
        x.setValueNotifyingHost (x.getValueForText (juce::String::fromUTF8 (r.typed)));
        EXPECT_EQ (x.getCurrentValueAsText(), r.shown) << r.id << " typed " << r.typed;
    }
}

TEST (BressikParameters, LawsAndLayout)
{
    // The lower half of the time control is 1000 ms per unit above 1 ms: 0.25 gives 251 ms and 0.5
    // gives 501 ms. The upper half has to cover the rest, up to 3500 ms.
    EXPECT_NEAR (bressik::timeToProportion (1.0), 0.0, 1e-12);
    EXPECT_NEAR (bressik::timeToProportion (501.0), 0.5, 1e-12);
    EXPECT_NEAR (bressik::timeToProportion (3500.0), 1.0, 1e-12);
    EXPECT_NEAR (bressik::timeToProportion (251.0), 0.25, 1e-12);
    // The two time functions must undo each other across the whole range, including the bend at
    // 0.5. Repeated adding of 0.01 may step just past 1.0, an end the check of 3500 ms covers by
    // itself.
    for (double p = 0.0; p <= 1.0; p += 0.01)
        EXPECT_NEAR (bressik::timeToProportion (bressik::proportionToTime (p)), p, 1e-9);
    // Cut frequencies run logarithmically from 19 Hz to 20100 Hz. For 1000 Hz the proportion is
    // ln(52.63) / ln(1057.9), about 0.569, so it sits a little above the middle of the control.
    EXPECT_NEAR (bressik::proportionToCut (0.0), 19.0, 1e-9);
    EXPECT_NEAR (bressik::proportionToCut (1.0), 20100.0, 1e-6);
    EXPECT_NEAR (bressik::cutToProportion (1000.0), std::log (1000.0 / 19.0) / std::log (20100.0 / 19.0), 1e-12);
    EXPECT_NEAR (bressik::proportionToFrequency (1.0), 6000.0, 1e-6);
    EXPECT_NEAR (bressik::frequencyToProportion (0.1), 0.0, 1e-12);

    BressikAudioProcessor stereo (ChannelLayout::stereo);
    // The stereo build has 17 parameters. Mono lacks ping_pong and phase_right, which leaves 15; a
    // new parameter changes these counts.
    EXPECT_EQ (stereo.getParameters().processor.getParameters().size(), 17);
    BressikAudioProcessor mono (ChannelLayout::mono);
    EXPECT_EQ (mono.getParameters().getParameter ("ping_pong"), nullptr);
    EXPECT_EQ (mono.getParameters().getParameter ("phase_right"), nullptr);
    EXPECT_NE (mono.getParameters().getParameter ("phase_left"), nullptr);
    EXPECT_EQ (mono.getParameters().processor.getParameters().size(), 15);
}

TEST (BressikProcessor, SettingsTailAndHostTempo)
{
    BressikAudioProcessor p (ChannelLayout::stereo);
    // Note settings are cut down to a whole number, not rounded: 19.6 gives 19.
    p.setSetting ("noteRight", 19.6f);
    EXPECT_EQ (p.getNoteRight(), 19);
    // The right time keeps to the same 1 to 3500 ms range as the time parameter, even though it is
    // a setting and not a parameter.
    p.setSetting ("timeRight", 0.2f);
    EXPECT_EQ (p.getTimeRight(), 1.0f);
    p.setSetting ("timeRight", 5000.0f);
    EXPECT_EQ (p.getTimeRight(), 3500.0f);
    const int count = p.getPresetChangeCount();
    p.setSetting ("nonsense", 1.0f);
    // An unknown setting name still raises the change count by one, so the count alone does not
    // prove that a value changed.
    EXPECT_EQ (p.getPresetChangeCount(), count + 1);

    // Tail at the defaults: 375 ms at 60 %.
    EXPECT_NEAR (p.getTailLengthSeconds(), 0.375 * 60.0 / (-20.0 * std::log10 (0.6)), 1e-6);
    EXPECT_NEAR (p.getTailLengthSeconds(), 5.071, 0.001);

    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Clears the buffer first because the previous block left its output there. The new values are
    // read after a block has run.
    const auto runBlock = [&]
    {
        buffer.clear();
        p.processBlock (buffer, midi);
    };
    // At 98 % a pass loses only about 0.175 dB, and the formula would give some 128 s; the
    // reported tail stops at 30 s.
    p.setPlainValue ("feedback", 98.0f);
    runBlock();
    EXPECT_EQ (p.getTailLengthSeconds(), 30.0);
    // Without feedback there is a single echo, so the tail is the delay itself. The decay formula
    // cannot serve here, as the logarithm of zero has no finite value.
    p.setPlainValue ("feedback", 0.0f);
    runBlock();
    EXPECT_NEAR (p.getTailLengthSeconds(), 0.375, 1e-9);

    FakePlayHead head;
    p.setPlayHead (&head);
    runBlock();
    // Zero stands for no host tempo received so far.
    EXPECT_EQ (p.getHostBpm(), 0.0) << "a play head without a tempo changes nothing";
    head.bpm = 140.0;
    runBlock();
    EXPECT_EQ (p.getHostBpm(), 140.0);
    // With feedback still at zero the tail shows the delay directly: three quarters of a beat at
    // 140 BPM, about 0.3214 s. The tolerance is one sample, which leaves room for a delay of whole
    // samples.
    EXPECT_NEAR (p.getTailLengthSeconds(), 60.0 / 140.0 * 0.75 * 48000.0 / 48000.0, 1.0 / 48000.0);
    // The processor holds a plain pointer to the play head, so it is detached before the local
    // object goes away.
    p.setPlayHead (nullptr);
}

// Host-synced echo through the processor at the host's tempo, from a fake play head.
TEST (BressikProcessor, HostSyncedEchoAtTheHostTempo)
{
    BressikAudioProcessor p (ChannelLayout::stereo);
    // With the analog stage and the feedback off, the left output holds a single clean echo whose
    // position and height can be predicted.
    p.setPlainValue ("analog", 0.0f);
    p.setPlainValue ("feedback", 0.0f);
    FakePlayHead head;
    head.bpm = 140.0;
    p.setPlayHead (&head);
    p.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> b (2, 512);
    b.clear();
    // This silent block lets the processor read 140 BPM from the play head. Without it, the second
    // preparation would have no host tempo to aim at, and the delay could still be moving when the
    // impulse arrives.
    p.processBlock (b, midi);
    p.prepareToPlay (48000.0, 512); // a second preparation jumps to the target
    std::vector<float> out;
    // Forty blocks give 20480 samples, enough to reach the echo in the 31st block.
    for (int block = 0; block < 40; ++block)
    {
        b.clear();
        if (block == 0)
            b.setSample (0, 0, 0.25f);
        p.processBlock (b, midi);
        for (int i = 0; i < 512; ++i)
            out.push_back (b.getSample (0, i));
    }
    // Three quarters of a beat at 140 BPM is 15428.57 samples, and the echo lands on index 15428.
    // The impulse of 0.25 returns at 0.2, a factor of 0.8.
    EXPECT_NEAR (out[15428], 0.2, 1e-6);
    p.setPlayHead (nullptr);
}

// A stereo build handed one channel before any preparation sounds exactly like the stereo build fed
// the same left channel and a silent right, echoes, feedback and ping-pong included (the analog
// noise, different in every instance, off).
TEST (BressikProcessor, OneChannelStereoBlockBeforePreparationAndMonoBufferClears)
{
    BressikAudioProcessor a (ChannelLayout::stereo), b (ChannelLayout::stereo);
    for (auto* p : { &a, &b })
    {
        p->setPlainValue ("feedback", 60.0f);
        p->setPlainValue ("ping_pong", 1.0f);
        p->setPlainValue ("analog", 0.0f);
    }
    // Two seconds go through as one block, with no prepareToPlay before it, so the processor must
    // cope with a block size it was never told about.
    const int n = 96000;
    std::mt19937 rng (3);
    std::normal_distribution<float> noise (0.0f, 0.1f);
    juce::AudioBuffer<float> one (1, n), two (2, n);
    // A new audio buffer is not zeroed, and the comparison depends on the right channel being
    // silent.
    two.clear();
    // Noise fills the first 480 samples and silence the rest, so whatever is heard later comes
    // from the delay.
    for (int i = 0; i < n; ++i)
        one.setSample (0, i, i < 480 ? noise (rng) : 0.0f);
    two.copyFrom (0, 0, one, 0, 0, n);
    juce::MidiBuffer midi;
    a.processBlock (one, midi);
    b.processBlock (two, midi);
    // Guards the comparison below: two outputs without echoes would match as well and prove
    // nothing about feedback or ping-pong.
    EXPECT_GT (one.getMagnitude (0, 24000, n - 24000), 1e-3f) << "the echoes are there";
    // Equality is exact, as both processors must take the same arithmetic path on the left.
    for (int i = 0; i < n; ++i)
        ASSERT_EQ (one.getSample (0, i), two.getSample (0, i)) << i;

    BressikAudioProcessor mono (ChannelLayout::mono);
    juce::AudioBuffer<float> pair (2, 64);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            pair.setSample (c, i, 0.3f);
    // A mono build handed two channels must silence the second one; otherwise the 0.3 placed there
    // would pass straight through to the output.
    mono.processBlock (pair, midi);
    EXPECT_EQ (pair.getMagnitude (1, 0, 64), 0.0f);
}

TEST (BressikProcessor, BypassFadesLikePowerOffAndProcessingIsRealtimeSafe)
{
    BressikAudioProcessor p (ChannelLayout::stereo);
    p.prepareToPlay (48000.0, 480);
    // Bypass is switched on after preparation, so the processor has to fade from running to
    // bypassed instead of starting out bypassed.
    p.getBypass().setValueNotifyingHost (1.0f);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> b (2, 480);
    for (int block = 0; block < 3; ++block)
    {
        // The phase counts on over the blocks, which keeps the sine free of jumps at their
        // borders.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 480; ++i)
                b.setSample (c, i, 0.1f * std::sin (0.05f * (float) (i + block * 480)));
        // The input is copied before the guard starts, because copying a buffer allocates and
        // processBlock overwrites the original.
        juce::AudioBuffer<float> in (b);
        {
            qmtest::RealtimeGuard guard;
            p.processBlock (b, midi);
        }
        // The fade may take up the first block, 10 ms at 48 kHz. From the second block on the
        // output must equal the input bit for bit.
        if (block >= 1)
        {
            for (int i = 0; i < 480; ++i)
                ASSERT_EQ (b.getSample (0, i), in.getSample (0, i));
        }
    }
}

TEST (BressikProcessor, AHostResetLeavesNoEchoAndJumpsToTheTargetDelay)
{
    for (const auto layout : { ChannelLayout::stereo, ChannelLayout::mono })
    {
        BressikAudioProcessor p (layout);
        p.prepareToPlay (48000.0, 512);
        // The count comes from the processor so that the same loops fit both layouts.
        const int channels = p.getTotalNumOutputChannels();
        juce::AudioBuffer<float> b (channels, 512);
        juce::MidiBuffer midi;
        juce::Random random (4);
        // Sixty blocks are 0.64 s of noise, longer than the default delay of 375 ms, so echoes are
        // already circulating when the reset comes.
        for (int block = 0; block < 60; ++block)
        {
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 512; ++i)
                    b.setSample (c, i, random.nextFloat() - 0.5f);
            p.processBlock (b, midi);
        }
        {
            // A transport stop comes on the host's audio path: the reset neither allocates nor locks.
            qmtest::RealtimeGuard guard;
            p.reset();
            EXPECT_EQ (guard.hits(), 0);
        }
        const auto& engine = p.getEngine();
        // Compared exactly: after the reset the delay has arrived at its target and is not still
        // gliding towards it.
        EXPECT_EQ (engine.getCurrentDelay (0), (double) engine.targetDelay (engine.appliedSettings(), false));
        // Three seconds of silence: the 60 % feedback would ring on for all of them.
        float loudest = 0.0f;
        for (int block = 0; block < 280; ++block)
        {
            // Processing is in place, so without this the output of one block would be fed in as
            // the next input.
            b.clear();
            p.processBlock (b, midi);
            for (int c = 0; c < channels; ++c)
                loudest = std::max (loudest, b.getMagnitude (c, 0, 512));
        }
        // Exact zero is required; even a faint remainder in the delay line or the filters would
        // show here.
        EXPECT_EQ (loudest, 0.0f);
    }
}

TEST (BressikPresets, FactoryRowsEditedTestAndMonoIgnoresStereoFields)
{
    BressikAudioProcessor p (ChannelLayout::stereo);
    EXPECT_EQ (p.getNumPrograms(), 16);
    EXPECT_EQ (p.getCurrentPresetName(), "Default");
    for (int i = 0; i < 16; ++i)
    {
        p.selectFactoryPreset (i);
        const auto& row = bressik::factoryPresets[(size_t) i];
        EXPECT_EQ (p.getCurrentPresetName(), row.name);
        // Selecting a preset must leave the processor unedited, so values that went through the
        // parameters have to compare equal to the table row despite rounding.
        EXPECT_FALSE (p.isEdited()) << row.name;
        EXPECT_NEAR (plain (p, "feedback"), row.settings.feedback, 1e-3);
        EXPECT_NEAR (plain (p, "time"), row.settings.time, 1e-2);
        EXPECT_EQ (plain (p, "ping_pong"), (float) row.settings.pingPong);
    }
    p.selectFactoryPreset (0);
    // Power and the filter link are left out of the edited comparison, so changing them keeps the
    // preset unmarked, while a feedback change marks it.
    p.setPlainValue ("power", 0.0f);
    p.setSetting ("filterLink", 1.0f);
    EXPECT_FALSE (p.isEdited());
    p.setPlainValue ("feedback", 60.1f);
    EXPECT_TRUE (p.isEdited());

    BressikAudioProcessor mono (ChannelLayout::mono);
    // In mono the right-hand settings can still be stored but do not count as edits. The mix does.
    mono.setSetting ("dual", 1.0f);
    mono.setSetting ("timeRight", 100.0f);
    EXPECT_FALSE (mono.isEdited());
    mono.setPlainValue ("mix", 50.0f);
    EXPECT_TRUE (mono.isEdited());
}

TEST (BressikPresets, UserPresetFilesStereoIntoMonoAndFallbacks)
{
    // Presets are files found by name, so leftovers from an earlier run could otherwise answer for
    // "My Echo" or "Missing".
    qmtest::clearConfigHome();
    BressikAudioProcessor stereo (ChannelLayout::stereo);
    stereo.setPlainValue ("ping_pong", 1.0f);
    stereo.setPlainValue ("feedback", 77.0f);
    stereo.setSetting ("dual", 1.0f);
    stereo.setSetting ("timeRight", 222.0f);
    stereo.setSetting ("bounceFrom", 1.0f);
    ASSERT_TRUE (stereo.saveUserPreset ("My Echo"));
    // A name made only of slashes is refused, and the failed save leaves the earlier user preset
    // active.
    EXPECT_FALSE (stereo.saveUserPreset ("///"));
    EXPECT_TRUE (stereo.isUserPresetActive());

    const auto file = bressik::presetStore().fileForName ("My Echo");
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "BressikPreset");
    // The side is written as a word, not as 0 or 1. The attribute order is pinned as well,
    // starting with version, name and sync.
    EXPECT_EQ (xml->getStringAttribute ("bounceFrom"), "Right");
    EXPECT_EQ (xml->getAttributeName (0), "version");
    EXPECT_EQ (xml->getAttributeName (1), "name");
    EXPECT_EQ (xml->getAttributeName (2), "sync");

    BressikAudioProcessor mono (ChannelLayout::mono);
    ASSERT_TRUE (mono.loadUserPreset ("My Echo"));
    EXPECT_NEAR (plain (mono, "feedback"), 77.0f, 1e-3);
    // Mono has no use for these fields but keeps them when loading, so they are not lost on the
    // way through a mono instance.
    EXPECT_TRUE (mono.getDual());
    EXPECT_EQ (mono.getTimeRight(), 222.0f);
    EXPECT_TRUE (mono.getBounceFrom());
    EXPECT_FALSE (mono.loadUserPreset ("Missing"));

    // Absent timeRight follows the (clamped) time; "nan" and "inf" fall back like missing values.
    bressik::PresetSettings r;
    // An absent noteRight takes the value of note, here 13, just as timeRight takes the time after
    // 9000 has been clamped to 3500. An unknown sync word gives 0.
    const auto e = juce::parseXML ("<BressikPreset time=\"9000\" note=\"13\" feedback=\"nan\" mix=\"inf\" lowCut=\"-inf\" sync=\"x\"/>");
    bressik::presetFromXml (*e, r);
    EXPECT_EQ (r.time, 3500.0f);
    EXPECT_EQ (r.timeRight, 3500.0f);
    EXPECT_EQ (r.noteRight, 13);
    EXPECT_EQ (r.feedback, 60.0f);
    EXPECT_EQ (r.mix, 100.0f);
    EXPECT_EQ (r.lowCut, 19.0f);
    EXPECT_EQ (r.sync, 0);
}

TEST (BressikState, RoundTripAndRestoreTable)
{
    BressikAudioProcessor a (ChannelLayout::stereo);
    a.selectFactoryPreset (6);
    // Moves the sound away from program 6, so the restored copy must report both the program and
    // the edit.
    a.setPlainValue ("mix", 40.0f);
    a.setSetting ("dual", 1.0f);
    a.setSetting ("filterLink", 1.0f);
    a.setSetting ("noteRight", 3.0f);
    a.getBypass().setValueNotifyingHost (1.0f);
    juce::MemoryBlock block;
    a.getStateInformation (block);
    const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (state, nullptr);
    // The order of the ten attributes is part of the check. None of them holds the mix, yet it is
    // restored below, so parameter values travel elsewhere in the state.
    const juce::StringArray order { "version", "program", "presetName", "userPreset", "bypass", "dual", "bounceFrom", "filterLink",
                                    "timeRight", "noteRight" };
    ASSERT_EQ (state->getNumAttributes(), order.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (state->getAttributeName (i), order[i]);

    BressikAudioProcessor b (ChannelLayout::stereo);
    b.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (b.getCurrentFactoryIndex(), 6);
    EXPECT_NEAR (plain (b, "mix"), 40.0f, 1e-4);
    EXPECT_TRUE (b.getDual());
    EXPECT_TRUE (b.getFilterLink());
    EXPECT_EQ (b.getNoteRight(), 3);
    EXPECT_TRUE (b.getBypass().get());
    EXPECT_TRUE (b.isEdited());

    struct Row
    {
        const char* xml;
        bool accepted;
        float timeRight;
        bool edited;
    };
    // The tag is matched without regard to case. A missing or "nan" timeRight gives 375 ms, 0.2 is
    // raised to 1 ms, and a foreign tag is refused whole. The refused row's timeRight is a filler
    // that the check does not use.
    const Row rows[] {
        { "<bressikstate program=\"2\"/>", true, 375.0f, false },
        { "<BressikState timeRight=\"nan\" dual=\"1\"/>", true, 375.0f, false },
        { "<BressikState timeRight=\"0.2\"/>", true, 1.0f, false },
        { "<OtherState program=\"3\"/>", false, 0.0f, true },
    };
    for (const auto& r : rows)
    {
        BressikAudioProcessor c (ChannelLayout::stereo);
        // 900 ms differs from the expected results of the accepted rows, so it shows whether a
        // state replaced the old value or was ignored. In the refused row it stays, and the
        // processor counts as edited.
        c.setSetting ("timeRight", 900.0f);
        juce::MemoryBlock crafted;
        // Wraps the text in JUCE's binary form, the same form getStateInformation produces, so the
        // rows pass through the normal decoding.
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (r.xml), crafted);
        c.setStateInformation (crafted.getData(), (int) crafted.getSize());
        EXPECT_EQ (c.getTimeRight(), r.accepted ? r.timeRight : 900.0f) << r.xml;
        EXPECT_EQ (c.isEdited(), r.edited) << r.xml;
    }
    BressikAudioProcessor d (ChannelLayout::stereo);
    // A state cut off inside its first tag. The first call passes just the four leading
    // characters, the second the whole array with its closing zero; neither may disturb the
    // current preset.
    const char junk[] = "VC2!\x05\x00\x00\x00<Bre";
    d.setStateInformation (junk, 4);
    d.setStateInformation (junk, (int) sizeof (junk));
    EXPECT_EQ (d.getCurrentPresetName(), "Default");
}

// Every factory preset through the processor (analog colour as set: the hiss is far below the
// checks): an impulse and 4 s of -12 dBFS noise at 48 kHz.
TEST (BressikPresets, EveryFactoryPresetOnImpulseAndNoise)
{
    // What each program measures on the noise, in program order, each held to 1 dB: output RMS
    // dBFS and the high/low balance.
    const struct
    {
        double rmsDb, balanceDb;
    } measured[] {
        { -16.63, 10.55 }, { -25.02, 0.84 }, { -16.11, 12.07 }, { -20.27, 4.44 },
        { -23.06, 5.95 }, { -12.66, 10.98 }, { -25.30, -2.97 }, { -23.50, 0.10 },
        { -25.08, 0.49 }, { -22.68, 2.94 }, { -12.58, 11.01 }, { -12.37, 11.10 },
        { -12.91, 10.86 }, { -13.64, 11.06 }, { -13.66, 11.02 }, { -18.77, 6.52 },
    };
    // The table is indexed by program number, so a new factory preset needs its own measured row
    // before the loop may run.
    ASSERT_EQ (std::size (measured), (size_t) bressik::numFactoryPresets);
    for (int i = 0; i < bressik::numFactoryPresets; ++i)
    {
        const auto& row = bressik::factoryPresets[(size_t) i];
        SCOPED_TRACE (row.name);
        BressikAudioProcessor p (ChannelLayout::stereo);
        p.selectFactoryPreset (i);
        p.prepareToPlay (48000.0, 512);
        // Prepared twice for the same reason as in the host-synced test: the second call starts
        // the delay at its target.
        p.prepareToPlay (48000.0, 512);
        juce::MidiBuffer midi;

        // 192000 samples are exactly 375 blocks of 512, so no partial block is left over.
        const int seconds = 4, n = 48000 * seconds;
        // Impulse: output bounded, decaying, no DC build-up.
        std::vector<float> impulseOut;
        double impulsePeak = 0.0;
        for (int offset = 0; offset < n; offset += 512)
        {
            juce::AudioBuffer<float> b (2, 512);
            b.clear();
            if (offset == 0)
            {
                b.setSample (0, 0, 0.5f);
                b.setSample (1, 0, 0.5f);
            }
            p.processBlock (b, midi);
            for (int s = 0; s < 512; ++s)
            {
                impulseOut.push_back (b.getSample (0, s));
                impulsePeak = std::max (impulsePeak, (double) std::abs (b.getSample (0, s)));
            }
        }
        // The impulse may pass at its own height of 0.5, but no echo may add up to more than that.
        EXPECT_LT (impulsePeak, 0.5 + 1e-3);
        double lastSecond = 0.0;
        for (int s = n - 48000; s < n; ++s)
            lastSecond = std::max (lastSecond, (double) std::abs (impulseOut[(size_t) s]));
        // Feedback below 100 % decays: the last second is well below the impulse.
        EXPECT_LT (lastSecond, 0.25);

        // Noise at -12 dBFS RMS (uniform).
        p.reset();
        std::mt19937 rng (11);
        // Uniform noise between -a and a has an RMS of a divided by the square root of 3. For -12
        // dBFS, 0.2512 times 1.732 gives a of about 0.435.
        const float a = (float) (std::pow (10.0, -12.0 / 20.0) * std::sqrt (3.0));
        std::uniform_real_distribution<float> u (-a, a);
        double sum = 0.0, sumSq = 0.0, peak = 0.0;
        double low = 0.0, high = 0.0; // one-pole split at about 500 Hz and 4 kHz
        double lp = 0.0, lpPrev = 0.0, hp = 0.0;
        std::vector<float> last;
        for (int offset = 0; offset < n; offset += 512)
        {
            juce::AudioBuffer<float> b (2, 512);
            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < 512; ++s)
                    b.setSample (c, s, u (rng));
            p.processBlock (b, midi);
            for (int s = 0; s < 512; ++s)
            {
                const double x = b.getSample (0, s);
                // Checked for each sample because std::max keeps the old peak when handed a NaN,
                // and the first second never reaches the sums at all.
                ASSERT_TRUE (std::isfinite (x));
                // Leaves out the first second, in which the echoes are still building up, so the
                // figures describe the settled sound.
                if (offset >= 48000)
                {
                    sum += x;
                    sumSq += x * x;
                    peak = std::max (peak, std::abs (x));
                    lp += 0.0633 * (x - lp);
                    low += lp * lp;
                    // The high-pass needs the previous input sample, which is what lpPrev holds
                    // despite its name; it may be overwritten only after this step.
                    hp = 0.59 * (hp + x - lpPrev);
                    lpPrev = x;
                    high += hp * hp;
                }
            }
        }
        const double count = n - 48000;
        const double rmsDb = 10.0 * std::log10 (sumSq / count);
        const double dc = sum / count;
        // Both sums cover the same samples, so their ratio needs no division by the count.
        // Positive values mean more energy in the high band.
        const double balanceDb = 10.0 * std::log10 (high / low);
        std::printf ("  %-30s impulse peak %.3f, last second %.4f; noise RMS %6.2f dBFS, peak %.3f, DC %+.5f, high/low %+6.2f dB\n",
                     row.name, impulsePeak, lastSecond, rmsDb, peak, dc, balanceDb);
        EXPECT_NEAR (rmsDb, measured[i].rmsDb, 1.0);
        EXPECT_NEAR (balanceDb, measured[i].balanceDb, 1.0);
        EXPECT_LT (peak, 1.0) << "no clipping on -12 dBFS noise";
        EXPECT_LT (std::abs (dc), 0.005);
    }
}

// A host changes the program while -12 dBFS noise plays: from every factory program to every
// other, the echoes of the old settings pass into the new ones without clipping.
TEST (BressikPresets, ProgramChangesOnRunningNoiseNeverClip)
{
    const int n = bressik::numFactoryPresets;
    const float a = (float) (std::pow (10.0, -12.0 / 20.0) * std::sqrt (3.0));
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> b (2, 512);
    double worst = 0.0;
    for (int from = 0; from < n; ++from)
    {
        // One processor serves all the targets of a starting program without a reset, so echoes of
        // the previous pair are still in the delay when the next one begins.
        BressikAudioProcessor p (ChannelLayout::stereo);
        p.prepareToPlay (48000.0, 512);
        std::mt19937 rng (23);
        std::uniform_real_distribution<float> u (-a, a);
        for (int to = 0; to < n; ++to)
        {
            if (to == from)
                continue;
            p.setCurrentProgram (from);
            // Starts afresh for each pair, so a failure names the change that caused it; worst
            // only feeds the printed line.
            double peak = 0.0;
            // Three quarters of a second of the old program, then a second and a half of the new.
            for (int block = 0; block < 211; ++block)
            {
                // The change falls between two blocks, after 70 blocks or about 0.75 s. The
                // remaining 141 blocks last about 1.5 s.
                if (block == 70)
                    p.setCurrentProgram (to);
                for (int c = 0; c < 2; ++c)
                    for (int s = 0; s < 512; ++s)
                        b.setSample (c, s, u (rng));
                p.processBlock (b, midi);
                // Measuring starts with the first block under the new program; the return to the
                // old one at the start of a pair is not judged.
                if (block >= 70)
                    peak = std::max ({ peak, (double) b.getMagnitude (0, 0, 512), (double) b.getMagnitude (1, 0, 512) });
            }
            worst = std::max (worst, peak);
            EXPECT_LT (peak, 1.0) << bressik::factoryPresets[(size_t) from].name << " to " << bressik::factoryPresets[(size_t) to].name;
        }
    }
    std::printf ("  loudest peak after a program change: %.3f\n", worst);
}
} // namespace
