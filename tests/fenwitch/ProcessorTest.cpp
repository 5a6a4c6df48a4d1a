/*
 * Runs the whole compressor processor as a host would: bus layouts, sidechain routing, factory
 * programs, saved state, user presets, reset and switching. Tests set parameters first, usually
 * prepare the processor, then push blocks through it and look at the output, the engine's
 * published values or the state XML. Expectations common to several effects come from the qmtest
 * templates, which take this processor type and, where needed, a setup function. Most cases build
 * a fresh processor, so that detector state and parameter values do not carry over from one case
 * to the next.
 */
#include "effects/fenwitch/FenwitchAudioProcessor.h"
#include "effects/fenwitch/PresetFiles.h"
#include "tests/support/OctaveBands.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/SwitchChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <thread>

namespace
{
using Layout = qmfx::ChannelLayout;
using P = FenwitchAudioProcessor;
using qmtest::noiseBlock;
using qmtest::runBlocks;

// Both helpers use a parameter's own units, so a stepped parameter is given as its choice index:
// release 3 is "1.2 s".
float plain (P& p, const char* id) { return qmtest::plain (p, id); }
void setPlain (P& p, const char* id, float v) { qmtest::setPlain (p, id, v); }

// Bus order matters: the main input comes first and the sidechain second. A disabled sidechain is
// still added, as a set of no channels, so the layout keeps two input buses.
juce::AudioProcessor::BusesLayout layoutOf (int mainChannels, juce::AudioChannelSet sidechain)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (qmfx::channelSetOf (mainChannels));
    l.inputBuses.add (sidechain);
    l.outputBuses.add (qmfx::channelSetOf (mainChannels));
    return l;
}

// Main programme and key through the processor's buses: returns main channel 0's RMS change, dB.
double compressionWithKey (P& p, int mainChannels, int keyChannels, double mainAmplitude, double keyAmplitude)
{
    // The process buffer holds the channels of the enabled input buses one after another, so the
    // key starts right behind the main channels.
    const int total = mainChannels + keyChannels;
    juce::AudioBuffer<float> buffer (total, 512);
    juce::MidiBuffer midi;
    double in = 0.0, out = 0.0;
    for (int block = 0; block < 60; ++block)
    {
        for (int i = 0; i < 512; ++i)
        {
            // Time runs on across blocks, which keeps both sines free of jumps at block edges. The
            // 48000 has to match the rate the caller prepared the processor with.
            const double t = (block * 512 + i) / 48000.0;
            for (int c = 0; c < mainChannels; ++c)
                buffer.setSample (c, i, (float) (mainAmplitude * std::sin (2 * M_PI * 1000.0 * t)));
            for (int c = 0; c < keyChannels; ++c)
                buffer.setSample (mainChannels + c, i, (float) (keyAmplitude * std::sin (2 * M_PI * 150.0 * t)));
        }
        // Processing overwrites the buffer in place, so the input level has to be read before the
        // call.
        const double blockIn = buffer.getRMSLevel (0, 0, 512);
        p.processBlock (buffer, midi);
        // The first 40 blocks, about 0.43 s, let the gain settle; the last 20 are measured.
        if (block >= 40)
        {
            in += blockIn;
            out += buffer.getRMSLevel (0, 0, 512);
        }
    }
    // Negative means reduction: an output at half the input level gives about -6 dB. The main
    // amplitude must not be zero, or this divides by zero.
    return 20.0 * std::log10 (out / in);
}
} // namespace

TEST (FenwitchProcessor, IdentityLatencyTailBusesAndPrograms)
{
    for (const auto layout : { Layout::stereo, Layout::mono })
    {
        P p (layout);
        const bool mono = layout == Layout::mono;
        EXPECT_EQ (p.getName(), mono ? "QM Fenwitch Bus Compressor Mono" : "QM Fenwitch Bus Compressor Stereo");
        EXPECT_EQ (p.getLatencySamples(), 0);
        EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (p.acceptsMidi());
        EXPECT_EQ (p.getNumPrograms(), 16);
        EXPECT_EQ (p.getCurrentPresetName(), "Default");
        EXPECT_FALSE (p.isEdited());
        ASSERT_EQ (p.getBusCount (true), 2);
        EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (p.getBus (true, 1)->getName(), "Sidechain");
        EXPECT_FALSE (p.getBus (true, 1)->isEnabled());
        EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
        const int n = mono ? 1 : 2;
        EXPECT_TRUE (p.checkBusesLayoutSupported (layoutOf (n, juce::AudioChannelSet::disabled())));
        EXPECT_TRUE (p.checkBusesLayoutSupported (layoutOf (n, juce::AudioChannelSet::mono())));
        EXPECT_TRUE (p.checkBusesLayoutSupported (layoutOf (n, juce::AudioChannelSet::stereo())));
        EXPECT_FALSE (p.checkBusesLayoutSupported (layoutOf (n, juce::AudioChannelSet::createLCR())));
        // 3 - n is the other width: the mono build must refuse a stereo main bus and the stereo
        // build a mono one.
        EXPECT_FALSE (p.checkBusesLayoutSupported (layoutOf (3 - n, juce::AudioChannelSet::disabled())));
        for (const auto rate : { 44100.0, 96000.0, 192000.0 })
        {
            // Preparing again at another rate must not bring in latency, so it is read after each
            // call.
            p.prepareToPlay (rate, 256);
            EXPECT_EQ (p.getLatencySamples(), 0);
        }
    }
}

// The external key drives the reduction: a -40 dBFS programme with a loud key compresses only
// with "ext_sc" on and the bus enabled; with the bus off "ext_sc" mutes the detector.
TEST (FenwitchProcessor, SidechainRouting)
{
    struct Case
    {
        Layout layout;
        juce::AudioChannelSet key;
        bool extSc;
        double mainAmplitude;
        bool compresses;
    };
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo(), off = juce::AudioChannelSet::disabled();
    // The rows without a key bus use a full-scale programme. The same level compresses when it
    // arrives as a key, so an unchanged output there shows that the detector does not fall back to
    // the main input.
    const Case cases[] = {
        { Layout::stereo, mono, true, 0.01, true },    { Layout::stereo, stereo, true, 0.01, true },
        { Layout::stereo, stereo, false, 0.01, false }, { Layout::mono, stereo, true, 0.01, true },
        { Layout::mono, mono, true, 0.01, true },      { Layout::stereo, off, true, 1.0, false },
        { Layout::mono, off, true, 1.0, false },
    };
    for (const auto& c : cases)
    {
        P p (c.layout);
        const int n = c.layout == Layout::mono ? 1 : 2;
        // The layout has to be in place before prepareToPlay, as JUCE expects bus changes only
        // while the processor is not prepared for playing.
        ASSERT_TRUE (p.setBusesLayout (layoutOf (n, c.key)));
        setPlain (p, "ext_sc", c.extSc ? 1.0f : 0.0f);
        // The default makeup of +3 dB would otherwise be added to the measured change and hide
        // part of the reduction.
        setPlain (p, "makeup", 0.0f);
        p.prepareToPlay (48000.0, 512);
        const double change = compressionWithKey (p, n, c.key.size(), c.mainAmplitude, 1.0);
        SCOPED_TRACE (testing::Message() << n << " main, key " << c.key.size() << ", ext " << c.extSc);
        if (c.compresses)
        {
            EXPECT_LT (change, -6.0);
        }
        else
        {
            EXPECT_NEAR (change, 0.0, 0.1);
        }
    }
}

// The mono build follows a stereo key that plays only on its second channel.
TEST (FenwitchProcessor, MonoBuildFollowsTheKeysSecondChannel)
{
    P p (Layout::mono);
    ASSERT_TRUE (p.setBusesLayout (layoutOf (1, juce::AudioChannelSet::stereo())));
    setPlain (p, "ext_sc", 1.0f);
    p.prepareToPlay (48000.0, 512);
    // Channel 0 is the programme, 1 and 2 are the key. Clearing each block keeps channel 1 silent,
    // so only the key's second channel is loud.
    juce::AudioBuffer<float> buffer (3, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 40; ++block)
    {
        buffer.clear();
        for (int i = 0; i < 512; ++i)
        {
            buffer.setSample (0, i, 0.01f * std::sin (0.1f * (float) i));
            buffer.setSample (2, i, std::sin (0.02f * (float) (block * 512 + i)));
        }
        p.processBlock (buffer, midi);
    }
    // Reduction is published as a positive number of decibels. The programme peaks at 0.01, about
    // -40 dBFS, so the reduction has to come from the key.
    EXPECT_GT (p.getEngine().gainReductionDb.load(), 6.0f);
}

TEST (FenwitchProcessor, StereoBuildFedMonoAndExtraChannels)
{
    qmtest::expectStereoBuildFedMonoEqualsStereoWithSilentRight<P>();
}

TEST (FenwitchProcessor, BypassFadesToDryAndResetJumps)
{
    qmtest::expectBypassFadesToDryAndResetJumps<P>();
}

TEST (FenwitchProcessor, BlockSizesAndRatesAgree)
{
    qmtest::expectBlockSizesAndRatesAgree<P> ({ 44100.0, 48000.0, 96000.0, 192000.0 });
}

TEST (FenwitchProcessor, AudioThreadNeitherAllocatesNorLocksWithTheSidechain)
{
    P p (Layout::stereo);
    ASSERT_TRUE (p.setBusesLayout (layoutOf (2, juce::AudioChannelSet::stereo())));
    setPlain (p, "ext_sc", 1.0f);
    setPlain (p, "analog", 1.0f);
    setPlain (p, "sc_hpf", 3.0f);
    setPlain (p, "release", 4.0f);
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;
    // Fetched before the guard starts. Storing into this atomic flips the switch without going
    // through the host notification path, so the guarded loop measures processing and not
    // parameter listeners.
    auto* autofade = p.getParameters().getRawParameterValue ("autofade");
    qmtest::RealtimeGuard guard;
    for (int block = 0; block < 16; ++block)
    {
        // Alternates 0 and 1, so the fade changes direction from block to block while the other
        // sidechain options are on.
        autofade->store ((float) (block % 2));
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, 0.3f * std::sin (0.01f * (float) (i * (c + 1))));
        p.processBlock (buffer, midi);
    }
    EXPECT_EQ (guard.hits(), 0);
}

// Every factory program on an impulse and on -12 dBFS noise: a bus compressor passes the impulse
// once at about its makeup, keeps DC out, holds the noise at a sensible level below clipping and
// leaves its octave balance alone (the detector's filters shape what it hears, not the sound).
TEST (FenwitchProcessor, EveryProgramOnImpulseAndNoise)
{
    // The fixed seed makes the same noise on each run, which the measured levels below rely on.
    juce::Random random (11);
    std::vector<float> noise (96000);
    // Uniform noise has an RMS of its peak over the square root of three: 0.435 / 1.732 = 0.251,
    // which is -12 dBFS.
    for (auto& v : noise)
        v = 0.435f * (2.0f * random.nextFloat() - 1.0f); // -12 dBFS RMS
    std::vector<float> impulse (24000, 0.0f);
    impulse[10] = 1.0f;
    const auto inputBands = qmtest::octaveEnergies (noise, 48000, 48000.0);
    // The noise's output RMS dBFS each program measures here, in program order, each held to 1 dB.
    const double measuredRmsDb[] {
        -13.27, -13.62, -15.56, -16.43, -18.06, -14.00, -16.89, -21.85,
        -23.95, -26.39, -28.68, -18.90, -14.05, -15.56, -14.23, -20.38,
    };
    // The table is indexed by program number, so adding or removing a factory preset needs a
    // matching entry here.
    ASSERT_EQ (std::size (measuredRmsDb), (size_t) fenwitch::numFactoryPresets);
    std::printf ("%-28s %8s %8s %8s %9s %18s\n", "program", "imp.peak", "rms dB", "peak", "dc", "octaves (dB)");
    for (int i = 0; i < fenwitch::numFactoryPresets; ++i)
    {
        const auto& preset = fenwitch::factoryPresets[(size_t) i];
        SCOPED_TRACE (preset.name);
        P p (Layout::stereo);
        p.setCurrentProgram (i);
        EXPECT_EQ (p.getCurrentPresetName(), preset.name);
        p.prepareToPlay (48000.0, 512);
        const auto response = runBlocks (p, impulse, 1, 512)[0];
        // Decibels to linear gain: a makeup of 15 dB expects an impulse peak of about 5.62.
        const double makeup = std::pow (10.0, preset.values.makeup / 20.0);
        double impulsePeak = 0.0, sum = 0.0, tail = 0.0;
        for (size_t k = 0; k < response.size(); ++k)
        {
            impulsePeak = std::max (impulsePeak, (double) std::abs (response[k]));
            sum += response[k];
            // The impulse sits at sample 10, so from sample 21 on the output has to be practically
            // silent.
            if (k > 20)
                tail = std::max (tail, (double) std::abs (response[k]));
        }
        EXPECT_NEAR (impulsePeak, makeup, 0.01 * makeup) << "a single sample passes at the makeup gain";
        EXPECT_LT (tail, 1e-6) << "nothing after the impulse";

        // A second processor, so that the noise run starts with a detector that has not heard the
        // impulse.
        P q (Layout::stereo);
        q.setCurrentProgram (i);
        q.prepareToPlay (48000.0, 512);
        const auto out = runBlocks (q, noise, 1, 512)[0];
        double e = 0.0;
        // Skips the first second so that the gain can settle. That leaves 48000 of the 96000
        // samples, which is the divisor used for the mean square and for DC.
        for (size_t k = 48000; k < out.size(); ++k)
            e += (double) out[k] * out[k];
        const double rmsDb = 10.0 * std::log10 (e / 48000.0);
        double peak = 0.0, dc = 0.0;
        for (size_t k = 48000; k < out.size(); ++k)
        {
            peak = std::max (peak, (double) std::abs (out[k]));
            dc += out[k];
        }
        dc /= 48000.0;
        const auto bands = qmtest::octaveEnergies (out, 48000, 48000.0);
        // The start values lie beyond both ends, so the first band replaces them.
        double low = 1e9, high = -1e9;
        for (size_t b = 0; b < bands.size(); ++b)
        {
            const double change = 10.0 * std::log10 (bands[b] / inputBands[b]);
            low = std::min (low, change);
            high = std::max (high, change);
        }
        std::printf ("%-28s %8.3f %8.2f %8.3f %9.1e %8.2f .. %6.2f\n", preset.name, impulsePeak, rmsDb, peak, dc, low, high);
        EXPECT_NEAR (rmsDb, measuredRmsDb[i], 1.0);
        EXPECT_LT (peak, 1.0) << "no clipping";
        EXPECT_LT (std::abs (dc), 1e-3);
        // Only the spread between bands counts: gain common to all octaves, from makeup or
        // reduction, cancels in the difference.
        EXPECT_LT (high - low, 1.0) << "octave balance kept";
        // It compresses: the output level moves less than the makeup says.
        EXPECT_LT (rmsDb, -12.0 + preset.values.makeup + 0.05);
    }
}

// Presets never touch analog, power, ext_sc or the fade rate, and stop a running fade.
TEST (FenwitchProcessor, PresetsLeaveSwitchesAndStopTheFade)
{
    P p (Layout::stereo);
    setPlain (p, "analog", 1.0f);
    setPlain (p, "ext_sc", 1.0f);
    setPlain (p, "fade_rate", 20.0f);
    setPlain (p, "autofade", 1.0f);
    p.selectFactoryPreset (8);
    EXPECT_EQ (plain (p, "autofade"), 0.0f);
    // No block has been processed, so the request raised by the preset is still waiting for the
    // engine.
    EXPECT_TRUE (p.getEngine().fadeResetRequest.load());
    EXPECT_EQ (plain (p, "analog"), 1.0f);
    EXPECT_EQ (plain (p, "ext_sc"), 1.0f);
    EXPECT_EQ (plain (p, "fade_rate"), 20.0f);
    EXPECT_FLOAT_EQ (plain (p, "threshold"), -10.9f);
    EXPECT_EQ (plain (p, "ratio"), 2.0f);
    EXPECT_EQ (plain (p, "makeup"), 15.0f);
    p.selectFactoryPreset (0);
    EXPECT_FLOAT_EQ (plain (p, "threshold"), 9.0f);
    // Indices again: attack 2 is "1 ms" and release 3 is "1.2 s", the texts of the default
    // program.
    EXPECT_EQ (plain (p, "attack"), 2.0f);
    EXPECT_EQ (plain (p, "release"), 3.0f);
    EXPECT_FALSE (p.isEdited());
    // The edited mark has a tolerance: 0.05 dB away from the loaded 9.0 still counts as unchanged,
    // 0.1 dB does not.
    setPlain (p, "threshold", 9.05f);
    EXPECT_FALSE (p.isEdited());
    setPlain (p, "threshold", 9.1f);
    EXPECT_TRUE (p.isEdited());
}

TEST (FenwitchProcessor, ProgramFromAnotherThreadWaitsForTheTimerOrAStateSave)
{
    P p (Layout::stereo);
    std::thread host ([&p] { p.setCurrentProgram (7); });
    // Joining first makes the order certain: the request is complete before anything is checked.
    host.join();
    EXPECT_EQ (p.getCurrentProgram(), 7);
    // The program number changes at once but the values do not: the threshold is still the default
    // 9.0.
    EXPECT_FLOAT_EQ (plain (p, "threshold"), 9.0f);
    // Saving applies the waiting program first, so the state carries program 7's values and name
    // and not a mixture of old and new.
    const auto state = qmtest::stateXml (p);
    EXPECT_FLOAT_EQ (plain (p, "threshold"), -11.5f);
    EXPECT_EQ (state->getStringAttribute ("presetName"), "Drum Bus - Smack");
}

TEST (FenwitchProcessor, StateLayoutStoresTheFadeOff)
{
    P p (Layout::stereo);
    setPlain (p, "autofade", 1.0f);
    // The host's bypass is stored as an attribute on the root element, unlike the parameters,
    // which sit in the "PARAMETERS" child.
    p.getBypass().setValueNotifyingHost (1.0f);
    const auto state = qmtest::stateXml (p);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "FenwitchState");
    EXPECT_EQ (state->getStringAttribute ("version"), "1");
    EXPECT_EQ (state->getStringAttribute ("program"), "0");
    EXPECT_EQ (state->getStringAttribute ("presetName"), "Default");
    EXPECT_EQ (state->getStringAttribute ("userPreset"), "0");
    EXPECT_FALSE (state->hasAttribute ("uiScale"));
    EXPECT_EQ (state->getStringAttribute ("bypass"), "1");
    const auto* loaded = state->getChildByName ("Loaded");
    ASSERT_NE (loaded, nullptr);
    // The loaded record holds display texts, not choice indices.
    EXPECT_EQ (loaded->getStringAttribute ("ratio"), "4:1");
    EXPECT_EQ (loaded->getStringAttribute ("attack"), "1 ms");
    EXPECT_EQ (loaded->getStringAttribute ("release"), "1.2 s");
    EXPECT_EQ (loaded->getStringAttribute ("sidechainHpf"), "Off");
    const auto* tree = state->getChildByName ("PARAMETERS");
    ASSERT_NE (tree, nullptr);
    // Without this flag the loop would pass silently if the fade had no entry in the tree.
    bool found = false;
    for (auto* child : tree->getChildIterator())
        if (child->getStringAttribute ("id") == "autofade")
        {
            found = true;
            // The fallback of -1 makes a missing value fail instead of reading as the expected 0.
            EXPECT_EQ (child->getDoubleAttribute ("value", -1.0), 0.0);
        }
    EXPECT_TRUE (found);
    EXPECT_EQ (plain (p, "autofade"), 1.0f) << "saving does not stop a running fade";
}

TEST (FenwitchProcessor, StateRestoreTable)
{
    P source (Layout::stereo);
    // The threshold is moved off program 4's own value, so the rows can tell restored values from
    // factory ones and the state counts as edited.
    source.selectFactoryPreset (4);
    setPlain (source, "threshold", 2.0f);
    setPlain (source, "analog", 1.0f);
    setPlain (source, "power", 0.0f);
    const auto saved = qmtest::stateXml (source);

    struct Row
    {
        const char* attribute;
        const char* value;
        int program;
        float scale;
    };
    // Out-of-range numbers clamp: program 99 becomes 15, the last of 16, and -3 becomes 0; scale 3
    // becomes 2 and 0.2 becomes 0.5. An unreadable scale gives 0, the same as a state with no
    // scale at all.
    const Row rows[] = { { "program", "99", 15, 0.0f }, { "program", "-3", 0, 0.0f }, { "uiScale", "3", 4, 2.0f },
                         { "uiScale", "0.2", 4, 0.5f }, { "uiScale", "nan", 4, 0.0f } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << r.attribute << "=" << r.value);
        P p (Layout::stereo);
        // Fade and bypass are switched on first, so that the checks below prove the restore turned
        // them off.
        setPlain (p, "autofade", 1.0f);
        p.getBypass().setValueNotifyingHost (1.0f);
        // A deep copy, so one row's changed attribute does not reach the next.
        juce::XmlElement state (*saved);
        state.setAttribute (r.attribute, r.value);
        qmtest::restoreState (p, state);
        EXPECT_EQ (p.getCurrentProgram(), r.program);
        EXPECT_FLOAT_EQ (p.getEditorScale().scale.load(), r.scale);
        EXPECT_FLOAT_EQ (plain (p, "threshold"), 2.0f) << "the factory values are not re-applied";
        EXPECT_EQ (plain (p, "analog"), 1.0f);
        EXPECT_EQ (plain (p, "power"), 0.0f);
        EXPECT_EQ (plain (p, "autofade"), 0.0f);
        EXPECT_TRUE (p.isEdited()) << "the Loaded record is the program's";
        EXPECT_FALSE (p.getBypass().get()) << "a state without \"bypass\" turns a running bypass off";
    }

    // A state saved while bypassed turns the bypass on.
    {
        P p (Layout::stereo);
        juce::XmlElement state (*saved);
        state.setAttribute ("bypass", "1");
        qmtest::restoreState (p, state);
        EXPECT_TRUE (p.getBypass().get());
    }

    // No "Loaded": the restored values count as loaded.
    {
        P p (Layout::stereo);
        juce::XmlElement state (*saved);
        // The second argument also deletes the removed element; otherwise the caller would have to
        // free it.
        state.removeChildElement (state.getChildByName ("Loaded"), true);
        qmtest::restoreState (p, state);
        EXPECT_FALSE (p.isEdited());
    }
    // "nan" in the parameters is absent: the default.
    {
        P p (Layout::stereo);
        juce::XmlElement state (*saved);
        for (auto* child : state.getChildByName ("PARAMETERS")->getChildIterator())
            if (child->getStringAttribute ("id") == "makeup")
                child->setAttribute ("value", "nan");
        qmtest::restoreState (p, state);
        EXPECT_FLOAT_EQ (plain (p, "makeup"), 3.0f);
    }
    // Bad, short and foreign blocks change nothing.
    {
        P p (Layout::stereo);
        setPlain (p, "threshold", -4.0f);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*saved, block);
        // JUCE puts an eight-byte header before the XML text, so six bytes cut the block off
        // inside the header.
        p.setStateInformation (block.getData(), 6);
        juce::XmlElement foreign (*saved);
        // Everything but the root tag is valid here, so the tag alone must be enough to refuse the
        // state.
        foreign.setTagName ("HollimarState");
        qmtest::restoreState (p, foreign);
        const char junk[] = "not a state block at all";
        p.setStateInformation (junk, (int) sizeof (junk));
        p.setStateInformation (nullptr, 0);
        // -4 is neither the default 9 nor the saved 2, so both a reset and a partial restore would
        // show.
        EXPECT_FLOAT_EQ (plain (p, "threshold"), -4.0f);
        EXPECT_EQ (p.getCurrentPresetName(), "Default");
    }
}

TEST (FenwitchProcessor, UserPresetFiles)
{
    qmtest::clearConfigHome();
    P p (Layout::stereo);
    p.selectFactoryPreset (12);
    setPlain (p, "threshold", -3.3f);
    setPlain (p, "fade_rate", 7.0f);
    // The colon is dropped from the name, and the preset is later loaded as "My Bus". The
    // attribute list has no fade rate or analog switch, which is why a load leaves those two
    // alone.
    const auto xml = qmtest::expectUserPresetSaved (p, fenwitch::presetStore(), "My: Bus", "My Bus", "FenwitchPreset",
                                                    "version,name,threshold,ratio,attack,release,makeup,sidechainHpf");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("release"), "Auto");
    EXPECT_EQ (xml->getStringAttribute ("sidechainHpf"), "90 Hz");

    // Moves the threshold away from the saved -3.3, so the load has something to bring back.
    setPlain (p, "threshold", 5.0f);
    setPlain (p, "analog", 1.0f);
    ASSERT_TRUE (p.loadUserPreset ("My Bus"));
    EXPECT_FLOAT_EQ (plain (p, "threshold"), -3.3f);
    EXPECT_EQ (plain (p, "analog"), 1.0f);
    EXPECT_EQ (plain (p, "fade_rate"), 7.0f);
    EXPECT_FALSE (p.isEdited());

    // A hand-edited file: "3:1" reads "4:1", 20 clamps to 15, "nan" is the default.
    juce::XmlElement edited ("FenwitchPreset");
    // Release and filter are left out, and the attack is unreadable, so it falls back to its
    // default, choice 2.
    edited.setAttribute ("version", 1);
    edited.setAttribute ("ratio", "3:1");
    edited.setAttribute ("threshold", "20");
    edited.setAttribute ("makeup", "nan");
    edited.setAttribute ("attack", "gibberish");
    ASSERT_TRUE (fenwitch::presetStore().writeUserPreset ("Edited", edited));
    ASSERT_TRUE (p.loadUserPreset ("Edited"));
    EXPECT_EQ (plain (p, "ratio"), 1.0f);
    EXPECT_FLOAT_EQ (plain (p, "threshold"), 15.0f);
    EXPECT_FLOAT_EQ (plain (p, "makeup"), 3.0f);
    EXPECT_EQ (plain (p, "attack"), 2.0f);

    // The count must move only when a preset really changes: a missing file and a name made up of
    // nothing but slashes both fail and leave it as it was.
    const int count = p.getPresetChangeCount();
    EXPECT_FALSE (p.loadUserPreset ("Missing"));
    EXPECT_FALSE (p.saveUserPreset ("///"));
    EXPECT_EQ (p.getPresetChangeCount(), count);
    qmtest::clearConfigHome();
}

TEST (FenwitchProcessor, ResetAlignsThePowerCrossfade)
{
    P p (Layout::stereo);
    p.prepareToPlay (48000.0, 256);
    setPlain (p, "power", 0.0f);
    // Power goes off after preparing, so a crossfade would be due; reset jumps to its end, and the
    // mix reads exactly 0.
    p.reset();
    EXPECT_EQ (p.getEngine().getPowerMix(), 0.0);
    const auto x = noiseBlock (2048, 1);
    // Exact equality is meant: with power off the samples pass unaltered from the first one on.
    EXPECT_EQ (runBlocks (p, x, 1, 256)[0], x);
}

namespace
{
// Setup shared by the tests below. The low threshold keeps the compressor reducing, and the makeup
// means that any moment without reduction stands out as a jump in level.
void squeeze (P& p)
{
    setPlain (p, "threshold", -12.0f);
    setPlain (p, "makeup", 6.0f);
}
} // namespace

// A transport stop clears the detector, the reduction and its release stages and the filters:
// nothing of the phrase before it comes out after it.
TEST (FenwitchProcessor, ResetLeavesNothingOfTheAudioBefore)
{
    qmtest::expectResetLeavesNothingOfThePhrase<P>();
    // The second run adds heavy reduction, the 10:1 ratio, another release and an active detector
    // filter, so there is more state for the reset to clear than at the defaults.
    qmtest::expectResetLeavesNothingOfThePhrase<P> ([] (P& p) {
        squeeze (p);
        setPlain (p, "ratio", 2.0f);
        setPlain (p, "release", 4.0f);
        setPlain (p, "sc_hpf", 3.0f);
    });
}

// Power and the host's bypass, off and on again mid-tone: the detector ran on while off, so the
// makeup never plays unreduced on the way back.
TEST (FenwitchProcessor, PowerAndBypassSwitchCleanlyOnATone)
{
    qmtest::expectPowerAndBypassSwitchCleanly<P> (squeeze);
    // Repeated with attack choice 5, beyond the 10 ms of choice 4, where reduction takes longer to
    // build up again if the detector had to start afresh.
    qmtest::expectPowerAndBypassSwitchCleanly<P> ([] (P& p) {
        squeeze (p);
        setPlain (p, "attack", 5.0f);
    });
}

TEST (FenwitchProcessor, SteppedSwitchesAreCleanOnATone)
{
    // The numbers are the values switched between, several choices apart for most parameters. The
    // squeeze setup matters: a ratio or time change on a tone below the threshold would have
    // nothing to act on.
    qmtest::expectSteppedSwitchIsClean<P> ("ratio", 0.0f, 2.0f, squeeze);
    qmtest::expectSteppedSwitchIsClean<P> ("attack", 0.0f, 5.0f, squeeze);
    qmtest::expectSteppedSwitchIsClean<P> ("release", 0.0f, 4.0f, squeeze);
    qmtest::expectSteppedSwitchIsClean<P> ("sc_hpf", 0.0f, 4.0f, squeeze);
    qmtest::expectSteppedSwitchIsClean<P> ("analog", 0.0f, 1.0f, squeeze);
}
