// The processor: identity, latency in every state, programs, presets, host state, the typed texts
// through its parameters, and what a listener hears from every factory program.
#include "ClickSignals.h"
#include "effects/rusbane/PresetFiles.h"
#include "effects/rusbane/RusbaneAudioProcessor.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <thread>

namespace
{
using Layout = qmfx::ChannelLayout;
using P = RusbaneAudioProcessor;
constexpr int latency = P::latencySamples;

float plain (P& p, const char* id) { return qmtest::plain (p, id); }
void setPlain (P& p, const char* id, float v) { qmtest::setPlain (p, id, v); }

// Runs channel data through processBlock (or processBlockBypassed) in blocks of `block`.
std::vector<std::vector<float>> runProcessor (P& p, std::vector<std::vector<float>> x, int block, bool bypassed = false)
{
    // The outer vector is the channels and the length is taken from the first one, so x must hold
    // at least one channel and all of them must be equally long.
    const int channels = (int) x.size();
    const int n = (int) x[0].size();
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < n; start += block)
    {
        const int len = std::min (block, n - start);
        // The last block is usually shorter: 6000 samples in blocks of 512 make 11 full ones and
        // one of 368. The final flag keeps the memory allocated above, which already fits the
        // largest block.
        buffer.setSize (channels, len, false, false, true);
        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, x[(size_t) c].data() + start, len);
        if (bypassed)
            p.processBlockBypassed (buffer, midi);
        else
            p.processBlock (buffer, midi);
        // The output overwrites the input at the same position. x was taken by value, so the
        // caller's signal stays intact for comparison, and the result still contains the
        // processor's delay.
        for (int c = 0; c < channels; ++c)
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + len, x[(size_t) c].data() + start);
    }
    return x;
}

TEST (RusbaneProcessor, IdentityBusesAndLatencyInEveryState)
{
    for (const auto layout : { Layout::stereo, Layout::mono })
    {
        P p (layout);
        const bool mono = layout == Layout::mono;
        EXPECT_EQ (p.getName(), mono ? "QM Rusbane Click Remover Mono" : "QM Rusbane Click Remover Stereo");
        EXPECT_EQ (p.getLatencySamples(), latency) << "from construction on";
        EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (p.acceptsMidi());
        EXPECT_EQ (p.getNumPrograms(), 16);
        EXPECT_EQ (p.getCurrentPresetName(), "Default");
        EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (p.getMainBusNumInputChannels(), mono ? 1 : 2);
        // Each build must refuse the other one's layout: the mono build is offered stereo, the
        // stereo build mono.
        juce::AudioProcessor::BusesLayout other;
        other.inputBuses.add (mono ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
        other.outputBuses.add (mono ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
        EXPECT_FALSE (p.checkBusesLayoutSupported (other));
        // The three rates also step through the states: 44.1 kHz runs normally, 96 kHz with bypass
        // on and 192 kHz with power off. The latency is a fixed number of samples, so 2048 samples
        // last about 46 ms at 44.1 kHz but under 11 ms at 192 kHz.
        for (const double rate : { 44100.0, 96000.0, 192000.0 })
        {
            p.getBypass().setValueNotifyingHost (rate == 96000.0 ? 1.0f : 0.0f);
            setPlain (p, "power", rate == 192000.0 ? 0.0f : 1.0f);
            p.prepareToPlay (rate, 256);
            EXPECT_EQ (p.getLatencySamples(), latency) << rate;
        }
    }
}

// A stereo block given to the mono build: channel 1 comes out silent. Power off and bypass keep
// the delay: the output is the input 2048 samples late.
TEST (RusbaneProcessor, MonoGivenStereoAndTheDelayedDryPath)
{
    P mono (Layout::mono);
    mono.prepareToPlay (48000.0, 512);
    const auto noise = rusbane::test::uniformNoise (6000, -12.0);
    const auto out = runProcessor (mono, { noise, noise }, 512);
    // Channel 1 was fed the same noise as channel 0, so a build that merely left the second
    // channel alone would fail here. The comparison is with exact zero, not with a small level.
    EXPECT_TRUE (std::all_of (out[1].begin(), out[1].end(), [] (float v) { return v == 0.0f; }));

    for (const bool bypassed : { false, true })
    {
        P p (Layout::stereo);
        // With the highest threshold setting and a strong click in the signal, a detector still at
        // work would alter the output. This is what makes the equality below a real test of the
        // dry path.
        setPlain (p, "threshold", 100.0f);
        // The first round goes through processBlock with power off, the second through
        // processBlockBypassed with power on, so each way of switching off is tested by itself.
        setPlain (p, "power", bypassed ? 1.0f : 0.0f);
        p.prepareToPlay (48000.0, 512);
        auto clicked = noise;
        clicked[3000] = 0.9f;
        const auto y = runProcessor (p, { clicked, clicked }, 512, bypassed);
        // The first 2048 outputs come before any input has passed the delay and are not checked.
        // The click at 3000 is due at 5048, well inside the 6000 samples. Equality is exact, so
        // the dry path may not even rescale a sample.
        for (size_t i = latency; i < y[0].size(); ++i)
            ASSERT_EQ (y[0][i], clicked[i - latency]) << i;
    }
}

// A host stop (reset) forgets the audio in flight: silence after it stays silent.
TEST (RusbaneProcessor, ResetForgetsTheAudioInFlight)
{
    P p (Layout::stereo);
    setPlain (p, "threshold", 50.0f);
    p.prepareToPlay (48000.0, 512);
    const auto noise = rusbane::test::uniformNoise (3000, -12.0);
    runProcessor (p, { noise, noise }, 512);
    // At this point the last 2048 of the 3000 noise samples have not come out yet. There is no new
    // prepareToPlay before the silence, so reset alone has to drop them.
    p.reset();
    // 4096 zeros are twice the latency, enough to push out anything that survived the reset.
    const auto y = runProcessor (p, { std::vector<float> (4096, 0.0f), std::vector<float> (4096, 0.0f) }, 512);
    EXPECT_TRUE (std::all_of (y[0].begin(), y[0].end(), [] (float v) { return v == 0.0f; }));
}

TEST (RusbaneProcessor, ParametersAndTypedTexts)
{
    P p (Layout::stereo);
    // These follow the order of parameterTable, because the loop below reads both with one index.
    // The array is sized by numParameters, so a parameter added to the table without a text here
    // would get a null pointer.
    const char* defaultTexts[rusbane::numParameters] = { "0.0 %", "50 %", "Audio", "On" };
    std::vector<qmtest::RangeRow> rows;
    for (size_t i = 0; i < rusbane::numParameters; ++i)
    {
        const auto& r = rusbane::parameterTable[i];
        rows.push_back ({ r.id, r.name, r.minimum, r.maximum, r.defaultValue, r.label, defaultTexts[i] });
    }
    qmtest::expectParameterRanges (p, rows);
    // "2" for monitor and "maybe" for power name neither choice. They expect the text that the row
    // before them left behind, so those rows must stay in this order.
    qmtest::expectTypedTextsShown (p,
                                   { { "threshold", "Max", "100.0 %" }, { "threshold", "none", "0.0 %" },
                                     { "threshold", "12.34", "12.3 %" }, { "threshold", "-5", "0.0 %" },
                                     { "threshold", "FULL", "100.0 %" }, { "shape", "37.5", "38 %" },
                                     { "shape", "min", "0 %" },           { "shape", "150", "100 %" },
                                     { "monitor", "Delta", "Difference" }, { "monitor", "2", "Difference" },
                                     { "monitor", "Normal", "Audio" },  { "monitor", "Clicks", "Difference" },
                                     { "power", "bypassed", "Off" },    { "power", "maybe", "Off" },
                                     { "power", "Enabled.", "On" } },
                                   { "threshold", "shape", "monitor", "power" });
}

TEST (RusbaneProcessor, Programs)
{
    P p (Layout::stereo);
    struct Listener : juce::AudioProcessorListener
    {
        int programChanges = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        // Hosts are told of several kinds of change through this one callback; only those flagged
        // as a program change count.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override { programChanges += d.programChanged ? 1 : 0; }
    } listener;
    p.addListener (&listener);
    // The factory programs end at 15, so 20 is out of range.
    p.selectFactoryPreset (20);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (listener.programChanges, 1) << "an unknown index changes nothing but still notifies";
    // The listener is declared after the processor and is therefore destroyed first. Without this
    // call the processor would keep a pointer to a dead object, and the program changes below
    // would still reach it.
    p.removeListener (&listener);

    // The threshold gets a small tolerance, while shape and monitor must arrive exactly.
    qmtest::expectProgramsApplyTheirRows (p, rusbane::factoryPresets, { { "power", 0.0f } },
                                          [] (P& q, const rusbane::FactoryPreset& preset)
                                          {
                                              const auto& r = preset.values;
                                              EXPECT_NEAR (plain (q, "threshold"), r.threshold, 1e-4);
                                              EXPECT_EQ (plain (q, "shape"), r.shape);
                                              EXPECT_EQ (plain (q, "monitor"), (float) r.monitor);
                                          });
    // Each check reads a value that tells the two programs apart: only program 15 has monitor 1,
    // and program 9 has threshold 65 where program 15 has 50. A change that never arrived would
    // fail.
    qmtest::expectProgramFromAnotherThread (p, { 15, "Find The Clicks" }, { 9, "Shellac 78 - Heavy" },
                                            [&p] { EXPECT_EQ (plain (p, "monitor"), 1.0f); },
                                            [&p] { EXPECT_EQ (plain (p, "threshold"), 65.0f); });
    // Threshold within 0.05 and shape within 0.5 of the program are no edit (stored raw: the
    // parameters' steps would snap them away).
    qmtest::expectEditedTolerances (p, 6,
                                    { { "threshold", 0.05f, false }, { "threshold", -0.05f, false }, { "threshold", 0.1f, true },
                                      { "shape", 0.5f, false }, { "shape", 1.0f, true }, { "monitor", 1.0f, true } },
                                    true);
}

// The factory table written out once more, by hand, as users see it listed: a row that drifts
// from it fails by name.
TEST (RusbaneProcessor, FactoryTableHoldsThePrintedValues)
{
    struct Printed
    {
        const char* name;
        float threshold, shape;
        int monitor;
    };
    // The position of a row is its program number. The saved state stores that number, so moving a
    // row would make old states name another program; a deliberate change to the factory table has
    // to be made here as well.
    const Printed printed[] = {
        { "Default", 0, 50, 0 },
        { "Switching Noise", 40, 20, 0 },
        { "Edit Pops", 30, 40, 0 },
        { "Glitch Clicks - Light", 30, 10, 0 },
        { "Glitch Clicks - Strong", 55, 15, 0 },
        { "Record - Light", 35, 60, 0 },
        { "Record - Medium", 50, 70, 0 },
        { "Record - Heavy", 65, 80, 0 },
        { "Shellac 78 - Medium", 50, 25, 0 },
        { "Shellac 78 - Heavy", 65, 35, 0 },
        { "Voice - Mouth Clicks", 35, 20, 0 },
        { "Voice - Plosive Pops", 30, 50, 0 },
        { "Guitar - Pick Clicks Keep", 20, 10, 0 },
        { "Drums - Safe", 15, 5, 0 },
        { "Old Tape - Dropouts", 40, 90, 0 },
        { "Find The Clicks", 50, 50, 1 },
    };
    // An assertion rather than an expectation: with tables of different length the loop would read
    // past the end of the shorter one.
    ASSERT_EQ (std::size (printed), rusbane::factoryPresets.size());
    for (size_t i = 0; i < std::size (printed); ++i)
    {
        const auto& row = rusbane::factoryPresets[i];
        // The comparisons below print only numbers, so the trace adds the name of the row to each
        // failure.
        SCOPED_TRACE (printed[i].name);
        EXPECT_STREQ (row.name, printed[i].name);
        EXPECT_EQ (row.values.threshold, printed[i].threshold);
        EXPECT_EQ (row.values.shape, printed[i].shape);
        EXPECT_EQ (row.values.monitor, printed[i].monitor);
    }
}

TEST (RusbaneProcessor, StateRoundTripAndRestores)
{
    P a (Layout::stereo);
    // The program is chosen on another thread, as a host may do, which leaves the change pending.
    // The join makes sure the call has finished before the state is read.
    std::thread host ([&a] { a.setCurrentProgram (9); });
    host.join();
    auto saved = qmtest::stateXml (a);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getTagName(), "RusbaneState");
    EXPECT_EQ (saved->getIntAttribute ("program"), 9) << "a pending program is applied before saving";
    EXPECT_EQ (saved->getStringAttribute ("presetName"), "Shellac 78 - Heavy");
    // No editor scale was set on this processor, and an unset scale is left out of the state
    // instead of being written as 0.
    EXPECT_FALSE (saved->hasAttribute ("uiScale"));
    // The order of the children matters to this test too, since further down child 0 is edited as
    // "Loaded".
    EXPECT_EQ (saved->getChildElement (0)->getTagName(), "Loaded");
    EXPECT_EQ (saved->getChildElement (0)->getStringAttribute ("monitor"), "Audio");
    EXPECT_EQ (saved->getChildElement (1)->getTagName(), "PARAMETERS");

    P b (Layout::stereo);
    // Power starts off here so that the value 1 checked below can only come from the restore. The
    // preset columns are threshold, shape and monitor, so power has to come from the saved
    // parameters, not from program 9.
    setPlain (b, "power", 0.0f);
    qmtest::restoreState (b, *saved);
    EXPECT_EQ (b.getCurrentProgram(), 9);
    EXPECT_EQ (plain (b, "threshold"), 65.0f);
    EXPECT_EQ (plain (b, "power"), 1.0f);
    // "Loaded" and the restored parameters hold the same values at this point, so there is no edit
    // to report.
    EXPECT_FALSE (b.isEdited());

    // Program 99 restores 15; without a preset name the factory name; without uiScale the scale is
    // unset; the edited mark compares with "Loaded", not with the restored parameters.
    saved->setAttribute ("program", 99);
    saved->removeAttribute ("presetName");
    // Now "Loaded" says 10 while the saved parameters still hold 65, which is what sets the edited
    // mark below.
    saved->getChildElement (0)->setAttribute ("threshold", 10.0);
    // A scale other than 0 is put in first; otherwise the 0 expected after the restore could
    // simply be the starting value.
    b.getEditorScale().scale.store (1.5f);
    qmtest::restoreState (b, *saved);
    EXPECT_EQ (b.getCurrentProgram(), 15);
    EXPECT_EQ (b.getCurrentPresetName(), "Find The Clicks");
    EXPECT_EQ (b.getEditorScale().scale.load(), 0.0f);
    EXPECT_TRUE (b.isEdited());

    // A bare parameter tree restores the values alone.
    juce::XmlElement bare ("PARAMETERS");
    auto* entry = bare.createNewChildElement ("PARAM");
    entry->setAttribute ("id", "shape");
    entry->setAttribute ("value", 12.0);
    // Taken just before the restore, to show that a bare tree does not count as a preset change
    // although it alters a parameter.
    const int count = b.getPresetChangeCount();
    qmtest::restoreState (b, bare);
    EXPECT_EQ (plain (b, "shape"), 12.0f);
    EXPECT_EQ (b.getPresetChangeCount(), count);

    // After the XML come the expected program, scale and preset name. Program 99 is held to the
    // last one, 15; a missing program gives 0, whose factory name is then used; and a scale of 0
    // reads the same as none.
    qmtest::expectRestoreRows<P> ({ { "<RusbaneState version=\"1\" program=\"99\"/>", 15, 0.0f, "Find The Clicks" },
                                    { "<RusbaneState version=\"1\" program=\"4\" uiScale=\"1.25\" presetName=\"Mine\"/>", 4, 1.25f, "Mine" },
                                    { "<RusbaneState version=\"1\" uiScale=\"0\"/>", 0, 0.0f, "Default" } });
    qmtest::expectBadStateBlocksIgnored<P> ("shape", 12.0f, "OstrelState");
}

TEST (RusbaneProcessor, UserPresetFiles)
{
    qmtest::clearConfigHome();
    P p (Layout::stereo);
    const auto& store = rusbane::presetStore();

    juce::XmlElement file ("RusbanePreset");
    file.setAttribute ("version", 1);
    // The values are deliberately off the parameters' steps and the monitor text is a short form,
    // as in a file edited by hand. Loading must round 12.345 to 12.3 and 37.5 to 38, and read
    // "diff" as 1.
    file.setAttribute ("threshold", "12.345");
    file.setAttribute ("shape", "37.5");
    file.setAttribute ("monitor", "diff");
    ASSERT_TRUE (store.writeUserPreset ("Odd", file));
    ASSERT_TRUE (p.loadUserPreset ("Odd"));
    EXPECT_NEAR (plain (p, "threshold"), 12.3f, 1e-5);
    EXPECT_EQ (plain (p, "shape"), 38.0f);
    EXPECT_EQ (plain (p, "monitor"), 1.0f);
    EXPECT_TRUE (p.isUserPresetActive());
    EXPECT_EQ (p.getCurrentPresetName(), "Odd");

    file.setAttribute ("threshold", "nan");
    ASSERT_TRUE (store.writeUserPreset ("NotANumber", file));
    ASSERT_TRUE (p.loadUserPreset ("NotANumber"));
    // The threshold was 12.3 before this load. An absent value therefore takes the default of 0
    // and does not keep the current setting.
    EXPECT_EQ (plain (p, "threshold"), 0.0f) << "nan reads as absent";

    const int count = p.getPresetChangeCount();
    // A failed load must leave everything as it was: the change count stays the same and the
    // preset loaded before keeps its name.
    EXPECT_FALSE (p.loadUserPreset ("Missing"));
    EXPECT_EQ (p.getPresetChangeCount(), count);
    EXPECT_EQ (p.getCurrentPresetName(), "NotANumber");

    // The slash cannot be part of a file name, so "AC/DC" is stored as "ACDC". The last argument
    // lists the attributes expected in the file; power is not among them, so a user preset does
    // not carry it.
    const auto written = qmtest::expectUserPresetSaved (p, store, "AC/DC", "ACDC", "RusbanePreset", "version,name,threshold,shape,monitor");
    ASSERT_NE (written, nullptr);
    // Monitor is still 1 from the file loaded above and is written as its display text, not as a
    // number.
    EXPECT_EQ (written->getStringAttribute ("monitor"), "Difference");
    // Made up only of characters like the slash dropped above, this name has nothing left to save
    // under, so saving must report failure.
    EXPECT_FALSE (p.saveUserPreset ("/:*?"));
}

// Every factory program on an impulse and on -12 dBFS uniform noise. The noise never trips the
// detector (its second difference peaks at 2.83 times its RMS, under the lowest factor of 4.1),
// so it comes out exactly, 2048 samples late, level, spectrum and all; "Find The Clicks" is
// silent. A lone impulse in silence is a click: every detecting program removes it, and the
// default one (detection off) passes it untouched.
TEST (RusbaneProcessor, EveryProgramOnImpulseAndNoise)
{
    // uniformNoise takes the peak level, and uniform noise peaks at the square root of 3, or 4.77
    // dB, above its RMS. For a peak of A the second difference reaches at most 4A with an RMS of
    // about 1.41A, which gives the ratio of 2.83 named above.
    const auto noise = rusbane::test::uniformNoise (48000, -12.0 + 4.77); // RMS -12 dBFS
    // The impulse at 3000 is due at 5048, so nearly 7000 samples follow it in which a late
    // remainder of the repair would show.
    std::vector<float> impulse (12000, 0.0f);
    impulse[3000] = 0.5f;
    for (int i = 0; i < 16; ++i)
    {
        P p (Layout::stereo);
        p.setCurrentProgram (i);
        p.prepareToPlay (48000.0, 512);
        const auto& preset = rusbane::factoryPresets[(size_t) i];
        SCOPED_TRACE (preset.name);
        const auto y = runProcessor (p, { noise, noise }, 512);
        const bool difference = preset.values.monitor == 1;
        for (size_t k = latency; k < y[0].size(); ++k)
            ASSERT_EQ (y[0][k], difference ? 0.0f : noise[k - latency]) << k;
        // The engine's own click reading has to agree with the audio: nothing was taken out of the
        // noise, whatever the program.
        EXPECT_EQ (p.getEngine().clickPeak.take(), 0.0f);

        // Preparing again clears the 2048 noise samples still in the delay. Otherwise they would
        // come out ahead of the impulse and break the peak and sum checks below.
        p.prepareToPlay (48000.0, 512);
        const auto r = runProcessor (p, { impulse, impulse }, 512);
        // The comparison is by magnitude, so a negative remainder counts as much as a positive
        // one; the outer abs then drops the sign of the sample found.
        const float outPeak = std::abs (*std::max_element (r[0].begin(), r[0].end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }));
        // The double start value makes the sum run in double. It is a sum and not a mean, so a
        // tiny offset adds up: 1e-9 on each of 12000 samples passes the peak check but gives
        // 1.2e-5 and fails this one.
        const double dc = std::accumulate (r[0].begin(), r[0].end(), 0.0);
        if (preset.values.threshold <= 0.0f)
        {
            EXPECT_EQ (r[0][3000 + latency], 0.5f);
            EXPECT_EQ (outPeak, 0.5f);
        }
        else if (difference)
        {
            // Difference plays input minus output. The repair in silence is zero, so the full 0.5
            // appears at 5048.
            EXPECT_EQ (r[0][3000 + latency], 0.5f) << "the removed click is what Difference plays";
        }
        else
        {
            EXPECT_LT (outPeak, 1e-6f) << "the click is gone";
            EXPECT_LT (std::abs (dc), 1e-6);
        }
    }
}

TEST (RusbaneProcessor, DenseCrackleNeitherAllocatesNorLocks)
{
    P p (Layout::stereo);
    setPlain (p, "threshold", 100.0f);
    setPlain (p, "shape", 0.0f);
    p.prepareToPlay (48000.0, 512);
    auto x = rusbane::test::toneOverNoise (48000, 48000.0, 1000.0, -20.0, -70.0);
    std::vector<rusbane::test::Click> clicks;
    // The starts run from 4000 to 42400, nine in all, each with 16 clicks spaced 6 samples apart,
    // which makes 144 clicks in bursts about 90 samples wide.
    for (int k = 4000; k < 44000; k += 4800)
        for (int b = 0; b < 16; ++b)
            clicks.push_back ({ k + 6 * b, 1 });
    x = rusbane::test::withClicks (x, clicks, 0.3);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Only full blocks are run: 93 of them cover 47616 samples and the last 384 are left out. The
    // final click, at 42490, leaves the delay at 44538, so every burst is still processed.
    for (int start = 0; start + 512 <= (int) x.size(); start += 512)
    {
        buffer.copyFrom (0, 0, x.data() + start, 512);
        buffer.copyFrom (1, 0, x.data() + start, 512);
        // Created after the copies and anew for each block, so that the count covers processBlock
        // and not the test's own preparation.
        qmtest::RealtimeGuard guard;
        p.processBlock (buffer, midi);
        ASSERT_EQ (guard.hits(), 0);
    }
    // Proves that the repair really ran. Without it, zero hits could just mean that no click was
    // found and the costly path was never taken.
    EXPECT_GT (p.getEngine().clickPeak.take(), 0.1f);
}
} // namespace
