// The vocal compressor's processor: identity, latency, programs, presets, host state and blocks.
#include "effects/tirravel/PresetFiles.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/StateBlocks.h"
#include "tests/support/SwitchChecks.h"
#include "tests/tirravel/ProcessorTestHelpers.h"

#include <cmath>
#include <random>
#include <thread>

namespace tirravel::test
{
namespace
{
// Gaussian noise with a standard deviation of 0.25. The fixed seed makes each call repeatable, and
// one generator fills the channels in turn, so left and right differ.
juce::AudioBuffer<float> noiseBuffer (int channels, int n, unsigned seed)
{
    juce::AudioBuffer<float> b (channels, n);
    std::mt19937 rng (seed);
    std::normal_distribution<float> g (0.0f, 0.25f);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, g (rng));
    return b;
}

// Runs the buffer through the processor in place: each view points into the storage of `b` and
// copies nothing. The last block may be short; 48000 samples in blocks of 512 end with one of 384.
void processInBlocks (TirravelAudioProcessor& p, juce::AudioBuffer<float>& b, int block)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < b.getNumSamples(); start += block)
    {
        const int n = std::min (block, b.getNumSamples() - start);
        juce::AudioBuffer<float> view (b.getArrayOfWritePointers(), b.getNumChannels(), start, n);
        p.processBlock (view, midi);
    }
}
} // namespace

TEST (TirravelProcessor, IdentityBusesAndTail)
{
    // Both builds go through the same checks; `mono` picks the expected value wherever they
    // differ.
    for (const auto layout : { Layout::stereo, Layout::mono })
    {
        TirravelAudioProcessor p (layout);
        const bool mono = layout == Layout::mono;
        EXPECT_EQ (p.getName(), mono ? "QM Tirravel Vocal Compressor Mono" : "QM Tirravel Vocal Compressor Stereo");
        EXPECT_EQ (p.getChannelMode(), mono ? 1 : 2);
        EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (p.getTotalNumInputChannels(), mono ? 1 : 2);
        EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (p.acceptsMidi());
        EXPECT_FALSE (p.producesMidi());
        EXPECT_TRUE (p.hasEditor());
        EXPECT_EQ (p.getNumPrograms(), 16);
        EXPECT_EQ (p.getEditorScale().defaultScale, 0.96f);
        juce::AudioProcessor::BusesLayout stereo, monoLayout, mixed;
        stereo.inputBuses.add (juce::AudioChannelSet::stereo());
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        monoLayout.inputBuses.add (juce::AudioChannelSet::mono());
        monoLayout.outputBuses.add (juce::AudioChannelSet::mono());
        mixed.inputBuses.add (juce::AudioChannelSet::mono());
        mixed.outputBuses.add (juce::AudioChannelSet::stereo());
        // Each build takes only its own layout, and mono in with stereo out is refused by both.
        EXPECT_EQ (p.checkBusesLayoutSupported (stereo), ! mono);
        EXPECT_EQ (p.checkBusesLayoutSupported (monoLayout), mono);
        EXPECT_FALSE (p.checkBusesLayoutSupported (mixed));
    }
}

// Counts how often the processor tells its host of a new latency. Other change notices arrive
// through the same callback and must not be counted.
struct LatencyListener : juce::AudioProcessorListener
{
    int latencyChanges = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            ++latencyChanges;
    }
};

TEST (TirravelProcessor, LatencyFollowsTheRateAndTheHostIsTold)
{
    TirravelAudioProcessor p (Layout::stereo);
    // A latency is reported before any prepare. It is already the value for 44.1 and 48 kHz, which
    // is why the first two steps expect no notice.
    EXPECT_EQ (p.getLatencySamples(), 64);
    LatencyListener listener;
    p.addListener (&listener);
    const struct
    {
        double rate;
        int latency;
        // A running total, not a count per row: one processor goes through all the steps, so their
        // order matters. 88.2 kHz moves 64 to 128 and makes the total 1, 96 kHz keeps 128 and the
        // total, and the return to 44.1 kHz is the third change.
        int changes;
    } steps[] { { 44100.0, 64, 0 }, { 48000.0, 64, 0 }, { 88200.0, 128, 1 }, { 96000.0, 128, 1 },
                { 176400.0, 256, 2 }, { 192000.0, 256, 2 }, { 44100.0, 64, 3 } };
    for (const auto& s : steps)
    {
        p.prepareToPlay (s.rate, 512);
        EXPECT_EQ (p.getLatencySamples(), s.latency) << s.rate;
        EXPECT_EQ (listener.latencyChanges, s.changes) << s.rate;
    }
    // The listener is declared after the processor and so is destroyed first; it has to be taken
    // off before that.
    p.removeListener (&listener);
}

TEST (TirravelProcessor, ProgramsApplyTheirRowsAndLeavePowerAndBypass)
{
    TirravelAudioProcessor p (Layout::stereo);
    EXPECT_EQ (p.getCurrentPresetName(), "Default");
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_EQ (p.getProgramName (15), "Drum Bus - Dense");
    EXPECT_EQ (p.getProgramName (16), "");
    EXPECT_EQ (p.getProgramName (-1), "");
    EXPECT_FALSE (p.isEdited());

    // Both switches are moved before the program is chosen, so the checks below show that a
    // program leaves them where they were.
    setPlain (p, "power", 0.0f);
    p.getBypass().setValueNotifyingHost (1.0f);
    p.setCurrentProgram (10);
    EXPECT_EQ (p.getCurrentPresetName(), "Podcast - Clean Gate");
    EXPECT_NEAR (plain (p, "gate"), -42.0f, 1e-4);
    EXPECT_FLOAT_EQ (plain (p, "power"), 0.0f);
    EXPECT_TRUE (p.getBypass().get());

    // Indices outside 0..15 are ignored, -1 included.
    const auto count = p.getPresetChangeCount();
    for (const int bad : { 16, -1, 1000, -7 })
        p.setCurrentProgram (bad);
    EXPECT_EQ (p.getCurrentProgram(), 10);
    // The count stands still too, so a refused index does not even pass as a fresh load of the
    // current program.
    EXPECT_EQ (p.getPresetChangeCount(), count);

    // Power is still 0 from above and is expected to stay so, while the lambda compares the three
    // dB values with the preset's own row.
    qmtest::expectProgramsApplyTheirRows (p, factoryPresets, { { "power", 0.0f } }, [] (TirravelAudioProcessor& q, const auto& preset) {
        qmtest::expectPlainValues (q, { { "gate", preset.settings.gate }, { "comp", preset.settings.comp }, { "gain", preset.settings.gain } });
    });
}

// A program chosen on another thread waits for the 33 ms timer, or is applied by a state save on
// the saving thread (never racing the message thread).
TEST (TirravelProcessor, ProgramFromAnotherThread)
{
    TirravelAudioProcessor p (Layout::stereo);
    // The join makes the call finish first. The index can then be read at once, but the name and
    // the parameters follow only when the message loop runs, hence the pumping below.
    std::thread ([&p] { p.setCurrentProgram (3); }).join();
    EXPECT_EQ (p.getCurrentProgram(), 3);
    EXPECT_TRUE (qmtest::pumpUntil ([&p] { return p.getCurrentPresetName() == "Lead Vocal - Intimate"; }));
    EXPECT_NEAR (plain (p, "comp"), -22.0f, 1e-4);

    std::thread ([&p] { p.setCurrentProgram (13); }).join();
    std::unique_ptr<juce::XmlElement> state;
    // The message loop has not run since program 13 was chosen, so the timer cannot have applied
    // it. The saved name and values can only be right if the save applies the program itself.
    std::thread ([&p, &state] { state = stateXml (p); }).join();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getIntAttribute ("program"), 13);
    EXPECT_EQ (state->getStringAttribute ("presetName"), "Snare - Thick");
    // The save moves the live parameter as well, not just the text it writes.
    EXPECT_NEAR (plain (p, "comp"), -31.6f, 1e-4);
}

// Edited beyond 0.05 dB only.
TEST (TirravelProcessor, EditedTolerance)
{
    TirravelAudioProcessor p (Layout::stereo);
    p.setCurrentProgram (2);
    for (const char* id : { "gate", "comp", "gain" })
    {
        p.setCurrentProgram (2);
        // The value moves up by one step, so comp in the chosen program must lie below 0 dB: at
        // the top of its range the step would be clamped away and no edit would show.
        const float base = plain (p, id);
        // The parameters step by 0.1 dB; the record compares within 0.05.
        setPlain (p, id, base == -80.0f ? -79.9f : base + 0.1f);
        EXPECT_TRUE (p.isEdited()) << id;
        setPlain (p, id, base);
        // Going back to the loaded value clears the mark: it follows from comparing values, not
        // from remembering that something moved.
        EXPECT_FALSE (p.isEdited()) << id;
    }
    // The comparison is tried directly here, because the parameters' 0.1 dB steps cannot land on
    // its limit. A difference of 0.05 still matches, 0.06 does not.
    PresetSettings a, b;
    b.comp = a.comp - 0.05f;
    EXPECT_TRUE (a.matches (b));
    b.comp = a.comp - 0.06f;
    EXPECT_FALSE (a.matches (b));
}

TEST (TirravelProcessor, StateRoundTrip)
{
    TirravelAudioProcessor p (Layout::stereo);
    p.setCurrentProgram (8);
    // Moved after the program was loaded, so the loaded record (-9.2) and the live gain (-4)
    // differ. Both must survive the save for the edited mark to return.
    setPlain (p, "gain", -4.0f);
    setPlain (p, "power", 0.0f);
    p.link.store (true);
    p.getEditorScale().scale.store (1.25f);
    const auto saved = stateXml (p);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getTagName(), "TirravelState");
    EXPECT_EQ (saved->getIntAttribute ("version"), 1);
    EXPECT_EQ (saved->getIntAttribute ("program"), 8);
    EXPECT_EQ (saved->getStringAttribute ("presetName"), "Rap Vocal - Steady");
    EXPECT_EQ (saved->getStringAttribute ("userPreset"), "0");
    EXPECT_EQ (saved->getStringAttribute ("link"), "1");
    EXPECT_FLOAT_EQ ((float) saved->getDoubleAttribute ("uiScale"), 1.25f);
    // Bypass is left out of the saved state, unlike power, which comes back below.
    EXPECT_FALSE (saved->hasAttribute ("bypass"));
    ASSERT_EQ (saved->getNumChildElements(), 2);
    // The first child holds the values as the preset gave them, so its gain is -9.2 although the
    // parameter stands at -4.
    const auto* loaded = saved->getChildElement (0);
    EXPECT_EQ (loaded->getTagName(), "Loaded");
    EXPECT_FLOAT_EQ ((float) loaded->getDoubleAttribute ("gate"), -50.0f);
    EXPECT_FLOAT_EQ ((float) loaded->getDoubleAttribute ("comp"), -18.1f);
    EXPECT_FLOAT_EQ ((float) loaded->getDoubleAttribute ("gain"), -9.2f);
    EXPECT_EQ (saved->getChildElement (1)->getTagName(), "PARAMETERS");
    // Numbers are the shortest texts of their floats, in the record and in the parameter tree.
    EXPECT_EQ (loaded->getStringAttribute ("comp"), juce::String ("-18.1"));
    for (const auto* param : saved->getChildElement (1)->getChildIterator())
    {
        if (param->getStringAttribute ("id") == "comp")
        {
            // The float nearest to -18.1 widens to about -18.10000038 as a double; the text has to
            // be the short form that reads back as the same float.
            EXPECT_EQ (param->getStringAttribute ("value"), juce::String ("-18.1"));
        }
    }

    // A new processor, so whatever matches below came from the XML and not from the one that saved
    // it.
    TirravelAudioProcessor q (Layout::stereo);
    restoreXml (q, *saved);
    EXPECT_EQ (q.getCurrentProgram(), 8);
    EXPECT_EQ (q.getCurrentPresetName(), "Rap Vocal - Steady");
    EXPECT_NEAR (plain (q, "gain"), -4.0f, 1e-4);
    EXPECT_NEAR (plain (q, "gate"), -50.0f, 1e-4);
    EXPECT_FLOAT_EQ (plain (q, "power"), 0.0f);
    EXPECT_TRUE (q.link.load());
    EXPECT_FLOAT_EQ (q.getEditorScale().scale.load(), 1.25f);
    // Nobody touched this processor: the mark comes from comparing the restored gain of -4 with
    // the restored record's -9.2.
    EXPECT_TRUE (q.isEdited());
}

TEST (TirravelProcessor, RestoreTable)
{
    // What each row pins down: a parameter missing from the tree goes to its default (gate -80,
    // gain 0), but with no tree at all the current values stay. Values outside the range are
    // clamped (-95 gives -80, 6 gives 0), and nan or inf gives the default. A missing link reads
    // as off, and "yes" as on.
    const struct
    {
        const char* what;
        const char* xml;
        float gate, comp, gain;
        bool link;
    } cases[] {
        { "no link", "<TirravelState program=\"1\"><PARAMETERS><PARAM id=\"comp\" value=\"-5.9\"/></PARAMETERS></TirravelState>",
          -80.0f, -5.9f, 0.0f, false },
        { "link yes, no tree", "<TirravelState link=\"yes\"/>", -30.0f, -20.0f, -3.0f, true },
        { "gate -95", "<TirravelState><PARAMETERS><PARAM id=\"gate\" value=\"-95\"/></PARAMETERS></TirravelState>", -80.0f,
          0.0f, 0.0f, false },
        { "comp 6", "<TirravelState><PARAMETERS><PARAM id=\"comp\" value=\"6\"/></PARAMETERS></TirravelState>", -80.0f, 0.0f,
          0.0f, false },
        { "nan and inf", "<TirravelState><PARAMETERS><PARAM id=\"comp\" value=\"nan\"/><PARAM id=\"gate\" value=\"inf\"/>"
                         "<PARAM id=\"gain\" value=\"-inf\"/></PARAMETERS></TirravelState>",
          -80.0f, 0.0f, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        TirravelAudioProcessor p (Layout::stereo);
        // Link starts opposite to the expected value, so the restore has to write it even when the
        // attribute is missing.
        p.link.store (! c.link);
        // These three differ from the defaults, which tells "set to default" from "left alone";
        // the row without a tree expects exactly them.
        setPlain (p, "comp", -20.0f);
        setPlain (p, "gate", -30.0f);
        setPlain (p, "gain", -3.0f);
        qmtest::restore (p, qmtest::wrap (c.xml));
        EXPECT_NEAR (plain (p, "gate"), c.gate, 1e-4) << c.what;
        EXPECT_NEAR (plain (p, "comp"), c.comp, 1e-4) << c.what;
        EXPECT_NEAR (plain (p, "gain"), c.gain, 1e-4) << c.what;
        EXPECT_EQ (p.link.load(), c.link) << c.what;
        EXPECT_TRUE (std::isfinite (plain (p, "comp")));
    }

    // Foreign, short and empty blocks change nothing.
    TirravelAudioProcessor p (Layout::stereo);
    setPlain (p, "comp", -20.0f);
    p.link.store (true);
    const auto count = p.getPresetChangeCount();
    // Well-formed XML with a different root tag: the tag alone must be enough to refuse it.
    qmtest::restore (p, qmtest::wrap ("<MerrowkState><PARAMETERS><PARAM id=\"comp\" value=\"0\"/></PARAMETERS></MerrowkState>"));
    p.setStateInformation ("VC2!", 4);
    p.setStateInformation (nullptr, 0);
    // JUCE's marker for XML state, a little-endian length of 5, then five characters of an
    // unfinished tag. The header is right, so the refusal has to come from parsing the text.
    const char garbage[] = "VC2!\x05\x00\x00\x00<Tirr";
    p.setStateInformation (garbage, (int) sizeof (garbage));
    EXPECT_NEAR (plain (p, "comp"), -20.0f, 1e-4);
    EXPECT_TRUE (p.link.load());
    EXPECT_EQ (p.getPresetChangeCount(), count);
}

// Toggling link changes nothing in the audio: the engine always links.
TEST (TirravelProcessor, LinkChangesNoAudio)
{
    // Each run builds its own processor and draws the same noise from seed 3, so the link flag is
    // the only difference between the two renders.
    auto render = [] (bool linked)
    {
        TirravelAudioProcessor p (Layout::stereo);
        p.link.store (linked);
        p.setCurrentProgram (4);
        p.prepareToPlay (48000.0, 512);
        auto b = noiseBuffer (2, 48000, 3);
        processInBlocks (p, b, 512);
        return b;
    };
    const auto a = render (false);
    const auto b = render (true);
    // Compared bit for bit, with no tolerance, since the flag must not reach the arithmetic at
    // all.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i));
}

TEST (TirravelProcessor, UserPresets)
{
    // Presets are real files, so the folder is emptied before and after; leftovers could change
    // what is found or leak into other tests.
    qmtest::clearConfigHome();
    TirravelAudioProcessor p (Layout::stereo);
    setPlain (p, "comp", -12.5f);
    setPlain (p, "gate", -60.0f);
    // The characters ":" and "*" are dropped from the name, which becomes "My Voice". The
    // attribute list shows what a preset file carries: power and link are not in it.
    ASSERT_NE (qmtest::expectUserPresetSaved (p, presetStore(), "My: Voice*", "My Voice", "TirravelPreset", "version,name,gate,comp,gain"), nullptr);
    EXPECT_TRUE (presetStore().fileForName ("My Voice").getFullPathName().contains ("/Quillmoor/Tirravel/Presets/"));

    // Moves the parameters away first, so the values checked below must come from the file.
    p.setCurrentProgram (0);
    ASSERT_TRUE (p.loadUserPreset ("My Voice"));
    EXPECT_NEAR (plain (p, "comp"), -12.5f, 1e-4);
    EXPECT_NEAR (plain (p, "gate"), -60.0f, 1e-4);
    EXPECT_TRUE (p.isUserPresetActive());
    EXPECT_FALSE (p.loadUserPreset ("Nothing Here"));

    // Clamped and defaulted fields of hand-written files.
    const struct
    {
        const char* attributes;
        // Missing and non-finite fields take the defaults and numbers outside the range are
        // clamped (-40 gives -36), as in a state restore. Text is read as far as it is a number:
        // "-3 dB" gives -3, and "abc" gives 0, which for the gate is not its default of -80.
        float gate, comp, gain;
    } files[] { { "gate=\"-95\" comp=\"6\" gain=\"-40\"", -80.0f, 0.0f, -36.0f },
                { "comp=\"-10\"", -80.0f, -10.0f, 0.0f },
                { "gate=\"nan\" comp=\"inf\" gain=\"-inf\"", -80.0f, 0.0f, 0.0f },
                { "gate=\"abc\" comp=\"-3 dB\"", 0.0f, -3.0f, 0.0f } };
    for (const auto& f : files)
    {
        ASSERT_TRUE (presetStore().fileForName ("Hand").replaceWithText (juce::String ("<TirravelPreset ") + f.attributes + "/>"));
        // Gain starts at -1, a value no row expects, so a load that skipped the field would be
        // noticed.
        setPlain (p, "gain", -1.0f);
        ASSERT_TRUE (p.loadUserPreset ("Hand")) << f.attributes;
        EXPECT_NEAR (plain (p, "gate"), f.gate, 1e-4) << f.attributes;
        EXPECT_NEAR (plain (p, "comp"), f.comp, 1e-4) << f.attributes;
        EXPECT_NEAR (plain (p, "gain"), f.gain, 1e-4) << f.attributes;
    }
    // A foreign file is refused and changes nothing.
    ASSERT_TRUE (presetStore().fileForName ("Foreign").replaceWithText ("<MerrowkPreset comp=\"-20\"/>"));
    // Differs from the -20 in the foreign file, so a partial load would show.
    setPlain (p, "comp", -7.0f);
    EXPECT_FALSE (p.loadUserPreset ("Foreign"));
    EXPECT_NEAR (plain (p, "comp"), -7.0f, 1e-4);

    p.clearUserPreset();
    EXPECT_EQ (p.getCurrentPresetName(), "Untitled");
    EXPECT_FALSE (p.isUserPresetActive());
    qmtest::clearConfigHome();
}

// The stereo build handed one channel processes it with a silent partner, also before any prepare.
TEST (TirravelProcessor, StereoBuildFedMonoEqualsStereoWithSilentRight)
{
    // Two processors with the same program, because each keeps its own delay line and detector;
    // running both inputs through one would carry state from the first into the second.
    TirravelAudioProcessor a (Layout::stereo), b (Layout::stereo);
    a.setCurrentProgram (2);
    b.setCurrentProgram (2);
    auto mono = noiseBuffer (1, 3000, 9);
    juce::AudioBuffer<float> stereo (2, 3000);
    stereo.clear();
    // Copied before any processing, since `processBlock` overwrites the mono buffer with its
    // output. The right channel stays at the zeros from `clear`.
    stereo.copyFrom (0, 0, mono, 0, 0, 3000);
    juce::MidiBuffer midi;
    a.processBlock (mono, midi); // no prepareToPlay: 3000 samples in chunks of the first scratch
    b.processBlock (stereo, midi);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ (mono.getSample (0, i), stereo.getSample (0, i)) << i;
}

TEST (TirravelProcessor, BypassFadesToDelayedDryAndResetJumps)
{
    TirravelAudioProcessor p (Layout::stereo);
    p.setCurrentProgram (14);
    p.prepareToPlay (48000.0, 480);
    // Switched after the prepare, so the change has to fade in during the blocks that follow.
    p.getBypass().setValueNotifyingHost (1.0f);
    auto b = noiseBuffer (2, 4800, 4);
    const auto in = b;
    processInBlocks (p, b, 480);
    // By sample 544, about 11 ms in, the fade must be over. From there the output equals the input
    // of 64 samples earlier, bit for bit: bypass keeps the latency, so the host's delay
    // compensation still holds.
    for (int i = 480 + 64; i < 4800; ++i)
        ASSERT_EQ (b.getSample (1, i), in.getSample (1, i - 64)) << i;

    // Power back on with reset: processed at once, no fade.
    p.getBypass().setValueNotifyingHost (0.0f);
    p.reset();
    // Read before another block is processed: the reset itself has to finish the ramp.
    EXPECT_EQ (p.getEngine().getPowerRamp(), 1.0);
}

// A transport stop empties the lookahead's delay line with the detector: nothing of the phrase
// before it comes out after it, at every rate's lookahead.
TEST (TirravelProcessor, ResetLeavesNothingOfTheAudioBefore)
{
    // These rates cover each lookahead length: 64 samples at the first two, then 128 and 256.
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        // The first run keeps the default settings; the second puts comp, gate and gain to work,
        // so the detector has something to forget as well.
        qmtest::expectResetLeavesNothingOfThePhrase<TirravelAudioProcessor> ({}, rate);
        qmtest::expectResetLeavesNothingOfThePhrase<TirravelAudioProcessor> (
            [] (TirravelAudioProcessor& p) {
                setPlain (p, "comp", -24.0f);
                setPlain (p, "gate", -30.0f);
                setPlain (p, "gain", -6.0f);
            },
            rate);
    }
}

TEST (TirravelProcessor, PowerAndBypassSwitchCleanlyOnATone)
{
    // Comp is set well down so that processed and dry sound differ clearly; with little
    // difference, a switch could hardly click.
    qmtest::expectPowerAndBypassSwitchCleanly<TirravelAudioProcessor> ([] (TirravelAudioProcessor& p) { setPlain (p, "comp", -24.0f); });
}

TEST (TirravelProcessor, BlockSizesAndRatesStayFiniteAndBounded)
{
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        TirravelAudioProcessor p (Layout::stereo);
        p.setCurrentProgram (13);
        p.prepareToPlay (rate, 4096);
        auto b = noiseBuffer (2, 20000, 6);
        // The first five blocks cover 87 samples, so both bad values fall into the block of 511.
        // The three blocks after it show that neither stays behind in the filters, the hold or the
        // delay.
        b.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
        b.setSample (1, 200, std::numeric_limits<float>::infinity());
        juce::MidiBuffer midi;
        int start = 0;
        // Sizes from a single sample up to the prepared maximum of 4096, in uneven order, so block
        // edges fall at odd places in the lookahead window.
        for (const int block : { 1, 2, 3, 17, 64, 511, 4096, 1000, 4 })
        {
            const int n = std::min (block, b.getNumSamples() - start);
            juce::AudioBuffer<float> view (b.getArrayOfWritePointers(), 2, start, n);
            p.processBlock (view, midi);
            start += n;
        }
        // The lookahead holds every peak under 0.99 of the output gain (within 0.05 dB: the window
        // lets a peak go one sample before it leaves the delay, where the hold still covers it).
        const float limit = 0.99f * (float) std::pow (10.0, (-13.4 + 0.05) / 20.0);
        // The -13.4 in the limit is the output gain of program 13 and has to change with it; the
        // limit comes to about 0.213. Only the first 5698 samples, the sum of the block sizes, are
        // checked, because the rest of the buffer is still raw noise.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < start; ++i)
            {
                ASSERT_TRUE (std::isfinite (b.getSample (c, i)));
                ASSERT_LE (std::abs (b.getSample (c, i)), limit) << rate << " " << i;
            }
    }
}

TEST (TirravelProcessor, ProcessBlockIsRealtimeSafe)
{
    TirravelAudioProcessor p (Layout::stereo);
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> stereo (2, 512), mono (1, 512);
    juce::MidiBuffer midi;
    // Fetched before the guard starts, as the lookup goes by name. Storing through the pointer
    // then changes the value without the host notification that a normal set would send.
    auto* comp = p.getParameters().getRawParameterValue ("comp");
    // Counts from here on, so the buffers and the processor have to be built and prepared above
    // it.
    qmtest::RealtimeGuard guard;
    for (int block = 0; block < 16; ++block)
    {
        // Comp goes from 0 down to -30 dB over the 16 blocks, so each block also meets a changed
        // setting.
        comp->store (-2.0f * (float) block);
        for (int i = 0; i < 512; ++i)
        {
            stereo.setSample (0, i, 0.3f * std::sin (0.1f * (float) i));
            mono.setSample (0, i, 0.3f * std::sin (0.1f * (float) i));
        }
        // Every second block hands the stereo build a single channel, so the path with the silent
        // partner is guarded too. Both buffers are refilled each time because processing
        // overwrites them.
        p.processBlock (block % 2 == 0 ? stereo : mono, midi);
        // Raised after each block, so that the next one has a pending request to deal with under
        // the guard.
        p.getEngine().resetHeldGainReduction.store (1);
    }
    EXPECT_EQ (guard.hits(), 0);
}
} // namespace tirravel::test
