/*
 * Drives the whole reverb processor, in a stereo and a mono build, through its host interface:
 * programs, user presets, saved state, metering and block processing. Loading a preset writes the
 * parameters, takes a new reference for the edited flag and raises a change count, which the tests
 * use to tell an accepted request from an ignored one. A program chosen on another thread is held
 * until a timer, a state save or an explicit call applies it. The realtime test needs a finished
 * engine before its guard starts.
 */
#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/HostState.h"
#include "effects/vessarin/PresetFiles.h"
#include "effects/vessarin/VessarinAudioProcessor.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/StateBlocks.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
using Layout = qmfx::ChannelLayout;

// Reads the value in plain units. The id must exist, as the pointer is used unchecked; a mono
// build has no "decorrelation".
float plain (VessarinAudioProcessor& p, const char* id)
{
    return p.getParameters().getRawParameterValue (id)->load();
}

// Sets the value the way a host does, through the normalised form and with notification, so the
// parameter's range and steps apply. Tests that need a raw value between steps store it directly
// instead.
void setPlain (VessarinAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.getParameters().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

using qmtest::stateOf;
using qmtest::restore;
using qmtest::wrap;

// Plain values pass through the normalised form, so a log-mapped value may come back an ulp away.
::testing::AssertionResult isNear (float value, float expected)
{
    if (std::abs (value - expected) <= 1.0e-6f * std::max (std::abs (expected), 1.0f))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << value << " is not " << expected;
}

// Runs the work on a second thread and waits for it. The calling thread is blocked meanwhile, so
// no timer callback can run on it before the checks that follow.
void onOtherThread (const std::function<void()>& work)
{
    std::thread thread (work);
    thread.join();
}

// Runs each test for both channel layouts. User presets are written to disk, so the configuration
// folder is cleared before each one.
class Processor : public ::testing::TestWithParam<Layout>
{
protected:
    void SetUp() override { qmtest::clearConfigHome(); }
    bool stereo() const { return GetParam() == Layout::stereo; }
};

TEST_P (Processor, IdentityBusesAndFreshPreset)
{
    VessarinAudioProcessor p (GetParam());
    EXPECT_EQ (p.getName(), stereo() ? "QM Vessarin Reverb Stereo" : "QM Vessarin Reverb Mono");
    EXPECT_EQ (p.getChannelMode(), stereo() ? 2 : 1);
    // Equals the upper limit of the time parameter, so it does not follow the current setting.
    EXPECT_EQ (p.getTailLengthSeconds(), 20.0);
    EXPECT_FALSE (p.acceptsMidi() || p.producesMidi() || p.isMidiEffect() || p.supportsMPE());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getTotalNumInputChannels(), stereo() ? 2 : 1);
    EXPECT_EQ (p.getTotalNumOutputChannels(), stereo() ? 2 : 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getParameters().state.getType().toString(), "PARAMETERS");
    // Bypass lives outside the parameter tree and is reached by its own getter, so neither tree
    // lookups nor presets touch it.
    EXPECT_EQ (p.getParameters().getParameter ("bypass"), nullptr);
    EXPECT_EQ (p.getBypassParameter()->getName (64), "Bypass");

    EXPECT_EQ (p.getNumPrograms(), 20);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getCurrentPresetName(), "Default");
    EXPECT_FALSE (p.isUserPresetActive());
    EXPECT_FALSE (p.isEdited());
    // Setting up the default preset during construction does not count as a change.
    EXPECT_EQ (p.getPresetChangeCount(), 0);
    EXPECT_EQ (p.getView(), 3);
    EXPECT_EQ (p.getEditorScale().defaultScale, 0.85f);
    EXPECT_EQ (p.getEditorScale().scale.load(), 0.0f);
    EXPECT_EQ (&p.getPresetStore(), &vessarin::presetStore());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (p.getProgramName (i), vessarin::factoryPresets()[(size_t) i].name);
    // An index outside the 20 programs gives an empty name, on either side of the range.
    EXPECT_EQ (p.getProgramName (20), "");
    EXPECT_EQ (p.getFactoryPresetName (-1), "");
}

TEST_P (Processor, AcceptsOnlyItsOwnChannelSet)
{
    VessarinAudioProcessor p (GetParam());
    const auto mono = juce::AudioChannelSet::mono();
    const auto st = juce::AudioChannelSet::stereo();
    const auto own = stereo() ? st : mono;
    const auto other = stereo() ? mono : st;

    // Builds a layout with or without an input bus, so the last check can offer the right output
    // with no input at all.
    const auto layout = [] (juce::AudioChannelSet in, juce::AudioChannelSet out, bool withInput)
    {
        juce::AudioProcessor::BusesLayout l;
        if (withInput)
            l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (own, own, true)));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (other, other, true)));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (mono, st, true)));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (own, own, false)));
}

// Raw values as the host's parameter objects leave them, including ones between the steps.
TEST_P (Processor, SettingsSnapshotRoundsAndClampsChoices)
{
    VessarinAudioProcessor p (GetParam());
    auto& tree = p.getParameters();

    struct Row
    {
        float rawType, expectedType, rawDecorrelation;
        int expectedDecorrelation;
    };
    // Rounding comes first and the clamp second: type 11.5 rounds to 12 and is limited to 11, and
    // decorrelation 6.6 rounds to 7 and is limited to 6. A NaN type becomes 0.
    for (const auto& row : { Row { 11.5f, 11, 6.6f, 6 }, Row { -0.4f, 0, 2.5f, 3 }, Row { 3.0f, 3, -1.0f, 0 },
                             Row { std::numeric_limits<float>::quiet_NaN(), 0, 1.0f, 1 } })
    {
        // Stored straight into the raw value, because setting it through the parameter would snap
        // it before the snapshot could.
        tree.getRawParameterValue ("type")->store (row.rawType);
        // The mono build has no such parameter, so the lookup would give a null pointer; its
        // snapshot must report 0.
        if (stereo())
            tree.getRawParameterValue ("decorrelation")->store (row.rawDecorrelation);
        const auto s = p.makeSettings();
        EXPECT_EQ (s.type, row.expectedType) << row.rawType;
        EXPECT_EQ (s.decorrelation, stereo() ? row.expectedDecorrelation : 0) << row.rawDecorrelation;
    }

    setPlain (p, "predelay", -20.0f);
    setPlain (p, "high_eq_freq", 8000.0f);
    setPlain (p, "decay", 1.25f);
    const auto s = p.makeSettings();
    EXPECT_EQ (s.predelay, -20.0);
    // Compared with the value the parameter holds and not with 8000, since the mapping may shift
    // the last digit.
    EXPECT_EQ (s.highEqFreq, (double) plain (p, "high_eq_freq"));
    EXPECT_EQ (s.decay, 1.25);
    EXPECT_EQ (s.time, (double) 2.4f);
    EXPECT_EQ (s.wetdry, 100.0);
}

TEST_P (Processor, ActivityNeedsPowerOnAndBypassOff)
{
    VessarinAudioProcessor p (GetParam());
    auto* power = p.getParameters().getRawParameterValue ("power");
    auto* bypass = p.getBypassParameter();

    struct Row
    {
        float power, bypass;
        bool active;
    };
    // Both switches turn on at exactly 0.5: power 0.5 is on and 0.49 is off, while bypass 0.5
    // silences the effect and 0.49 does not.
    for (const auto& row : { Row { 1.0f, 0.0f, true }, Row { 0.5f, 0.0f, true }, Row { 0.49f, 0.0f, false },
                             Row { 1.0f, 0.5f, false }, Row { 1.0f, 0.49f, true }, Row { 0.0f, 1.0f, false } })
    {
        power->store (row.power);
        bypass->setValue (row.bypass);
        EXPECT_EQ (p.isActive(), row.active) << row.power << " " << row.bypass;
    }
}

TEST_P (Processor, ProgramFromTheMessageThreadAppliesAtOnce)
{
    VessarinAudioProcessor p (GetParam());
    // The test body runs on the message thread, so nothing is deferred and the values can be
    // checked on the next line.
    p.setCurrentProgram (8);
    EXPECT_EQ (p.getCurrentProgram(), 8);
    EXPECT_EQ (p.getCurrentPresetName(), "Chamber - Bright Long");
    EXPECT_TRUE (isNear (plain (p, "time"), 10.04f));
    EXPECT_EQ (p.getPresetChangeCount(), 1);
    EXPECT_FALSE (p.isEdited());

    // One index below and one above the range: both calls must ignore them without raising the
    // count.
    for (int bad : { -1, 20 })
    {
        p.setCurrentProgram (bad);
        p.selectFactoryPreset (bad);
    }
    EXPECT_EQ (p.getCurrentProgram(), 8);
    EXPECT_EQ (p.getPresetChangeCount(), 1);
}

TEST_P (Processor, ProgramFromAnotherThreadWaitsForTheTimer)
{
    VessarinAudioProcessor p (GetParam());
    onOtherThread ([&p] {
        p.setCurrentProgram (3);
        p.setCurrentProgram (5);
    });
    // The new index is reported at once, as a host may ask for it straight away, while the name,
    // the parameters and the count still belong to the old preset.
    EXPECT_EQ (p.getCurrentProgram(), 5);
    EXPECT_EQ (p.getCurrentPresetName(), "Default");
    EXPECT_TRUE (isNear (plain (p, "time"), 2.4f));
    EXPECT_EQ (p.getPresetChangeCount(), 0);

    EXPECT_TRUE (qmtest::pumpUntil ([&p] { return p.getPresetChangeCount() != 0; })); // the 33 ms timer
    EXPECT_EQ (p.getCurrentPresetName(), "Studio - Live Room");
    EXPECT_TRUE (isNear (plain (p, "time"), 1.1f));
    // The second request replaced the first before either was applied, so preset 3 never reached
    // the parameters.
    EXPECT_EQ (p.getPresetChangeCount(), 1); // only the last of the two

    onOtherThread ([&p] { p.selectFactoryPreset (2); });
    EXPECT_EQ (p.getCurrentPresetName(), "Studio - Live Room");
    // Applies the request by hand, so this part does not depend on the timer.
    p.applyPendingProgram();
    EXPECT_EQ (p.getCurrentPresetName(), "Room - Tight Drums");
}

// Every row lands in the parameters within the edited tolerance; power and bypass stay put.
TEST_P (Processor, FactoryRowsApplyAndNeverSwitchPowerOrBypass)
{
    VessarinAudioProcessor p (GetParam());
    // Set to the opposite of the defaults, so a preset that reset either switch would be noticed.
    setPlain (p, "power", 0.0f);
    p.getBypassParameter()->setValueNotifyingHost (1.0f);

    const auto& presets = vessarin::factoryPresets();
    for (int i = 0; i < (int) presets.size(); ++i)
    {
        p.selectFactoryPreset (i);
        const auto& row = presets[(size_t) i];
        auto expected = row.values;
        // Without that parameter the processor reads decorrelation as 0, whatever the factory row
        // holds.
        if (! stereo())
            expected.decorrelation = 0;
        EXPECT_TRUE (vessarin::presetsEqual (p.currentPresetValues(), expected, stereo())) << row.name;
        EXPECT_EQ (p.getCurrentPresetName(), row.name);
        EXPECT_FALSE (p.isEdited()) << row.name;
        EXPECT_EQ (plain (p, "power"), 0.0f);
        EXPECT_GE (p.getBypassParameter()->getValue(), 0.5f);
        if (stereo())
        {
            EXPECT_EQ (plain (p, "decorrelation"), (float) row.values.decorrelation);
        }
    }
    // One change for each selection; setting the two switches beforehand counted for nothing.
    EXPECT_EQ (p.getPresetChangeCount(), (int) presets.size());
}

TEST (ProcessorMono, HallWideAfterLargeConcertOnlyRenames)
{
    VessarinAudioProcessor p (Layout::mono);
    // Presets 6 and 7 give equal values in the mono build, where decorrelation plays no part. The
    // second selection must still change the name and raise the count, so the count follows
    // selections and not parameter changes.
    p.selectFactoryPreset (6);
    const auto before = p.currentPresetValues();
    const int count = p.getPresetChangeCount();
    p.selectFactoryPreset (7);
    EXPECT_TRUE (vessarin::presetsEqual (p.currentPresetValues(), before, true));
    EXPECT_EQ (p.getPresetChangeCount(), count + 1);
    EXPECT_EQ (p.getCurrentPresetName(), "Hall - Grand Wide");
    EXPECT_FALSE (p.isEdited());
}

TEST_P (Processor, UserPresetsLandInThePresetFolder)
{
    VessarinAudioProcessor p (GetParam());
    setPlain (p, "time", 3.3f);
    setPlain (p, "type", 7.0f);
    setPlain (p, "power", 0.0f);

    // The cleaned name is used for the file, the shown name and the list entry alike. Saving also
    // makes the current values the new reference, so the earlier changes no longer count as edits.
    ASSERT_TRUE (p.saveUserPreset ("  My/Swell "));
    const auto file = qmtest::configHome().getChildFile ("Quillmoor/Vessarin/Presets/MySwell.xml");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (p.getCurrentPresetName(), "MySwell");
    EXPECT_TRUE (p.isUserPresetActive());
    EXPECT_FALSE (p.isEdited());
    EXPECT_EQ (p.getPresetChangeCount(), 1);
    EXPECT_TRUE (p.getPresetStore().listUserPresets().contains ("MySwell"));

    setPlain (p, "time", 1.0f);
    EXPECT_TRUE (p.isEdited());
    p.selectFactoryPreset (4);
    // Power was off when the preset was saved, is on here and is off in the second instance, which
    // shows that the file does not carry it.
    setPlain (p, "power", 1.0f);

    // A second instance can get these values only from the file, not from anything the first one
    // remembers.
    VessarinAudioProcessor fresh (GetParam());
    setPlain (fresh, "power", 0.0f);
    ASSERT_TRUE (fresh.loadUserPreset ("MySwell"));
    EXPECT_TRUE (isNear (plain (fresh, "time"), 3.3f));
    EXPECT_EQ (plain (fresh, "type"), 7.0f);
    EXPECT_EQ (plain (fresh, "power"), 0.0f); // presets never switch the reverb
    EXPECT_EQ (fresh.getCurrentPresetName(), "MySwell");
    EXPECT_TRUE (fresh.isUserPresetActive());
    EXPECT_FALSE (fresh.isEdited());
    EXPECT_EQ (fresh.getCurrentProgram(), 0); // a user preset leaves the factory index alone

    const int count = fresh.getPresetChangeCount();
    // A missing file and a name that is empty after cleaning both fail, and neither may disturb
    // the active preset or the count.
    EXPECT_FALSE (fresh.loadUserPreset ("Nowhere"));
    EXPECT_FALSE (fresh.saveUserPreset (" / "));
    EXPECT_EQ (fresh.getPresetChangeCount(), count);
    EXPECT_EQ (fresh.getCurrentPresetName(), "MySwell");

    // Clearing drops the name and the user flag but keeps the sound: the values stay and become
    // the new reference, so nothing counts as edited.
    fresh.clearUserPreset();
    EXPECT_EQ (fresh.getCurrentPresetName(), "Untitled");
    EXPECT_FALSE (fresh.isUserPresetActive());
    EXPECT_FALSE (fresh.isEdited());
    EXPECT_EQ (fresh.getPresetChangeCount(), count + 1);
    EXPECT_TRUE (isNear (plain (fresh, "time"), 3.3f));
}

TEST_P (Processor, StateRoundTripsIntoAFreshInstance)
{
    VessarinAudioProcessor a (GetParam());
    // The order matters: the size is changed after the preset is loaded, so the saved state has to
    // carry both the preset as loaded and the differing current values.
    a.selectFactoryPreset (14);
    setPlain (a, "size", 42.0f);
    setPlain (a, "power", 0.0f);
    a.getBypassParameter()->setValueNotifyingHost (1.0f);
    a.getEditorScale().scale.store (1.25f);
    a.setView (1);
    const auto block = stateOf (a);

    const auto element = vessarin::readStateBlock (block.getData(), (int) block.getSize());
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "VessarinState");
    // The attribute order is fixed, and "bypass" is listed because bypass is on here.
    const juce::StringArray order { "version", "program", "presetName", "userPreset", "uiScale", "bypass", "view" };
    ASSERT_EQ (element->getNumAttributes(), order.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (element->getAttributeName (i), order[i]);
    EXPECT_EQ (element->getChildElement (0)->getTagName(), "Loaded");
    EXPECT_EQ (element->getChildElement (1)->getTagName(), "PARAMETERS");
    // The type, 17 float values, decorrelation and power make 20; the mono build lacks
    // decorrelation.
    EXPECT_EQ (element->getChildElement (1)->getNumChildElements(), stereo() ? 20 : 19);

    VessarinAudioProcessor b (GetParam());
    restore (b, block);
    EXPECT_EQ (b.getCurrentProgram(), 14);
    EXPECT_EQ (b.getCurrentPresetName(), "Drums - Gated Snare");
    EXPECT_FALSE (b.isUserPresetActive());
    EXPECT_TRUE (b.isEdited()); // size moved after the preset was loaded
    EXPECT_EQ (b.getEditorScale().scale.load(), 1.25f);
    EXPECT_EQ (b.getView(), 1);
    EXPECT_TRUE (b.getBypassParameter()->getValue() >= 0.5f);
    // A restore counts as one change, however many parameters it moves.
    EXPECT_EQ (b.getPresetChangeCount(), 1);
    for (auto* parameter : b.getParameters().processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        // Normalised values are compared exactly, since no conversion to plain units lies between
        // the two instances. Bypass is not in the tree and was checked above.
        EXPECT_EQ (ranged->getValue(), a.getParameters().getParameter (ranged->getParameterID())->getValue())
            << ranged->getParameterID();
    }
    // Saving again must give the same bytes, so nothing is lost or added by a restore.
    EXPECT_EQ (stateOf (b), block);

    // Restoring a state without "bypass" switches a bypassed processor back on.
    VessarinAudioProcessor c (GetParam());
    restore (b, stateOf (c));
    EXPECT_LT (b.getBypassParameter()->getValue(), 0.5f);
    EXPECT_TRUE (b.isActive());
}

TEST_P (Processor, SavingTheStateAppliesAPendingProgram)
{
    VessarinAudioProcessor p (GetParam());
    // The request is still waiting when the state is taken. Saving has to apply it first, or the
    // state would hold program 11 together with the parameters of the old preset.
    onOtherThread ([&p] { p.setCurrentProgram (11); });
    const auto block = stateOf (p);
    const auto element = vessarin::readStateBlock (block.getData(), (int) block.getSize());
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("program"), "11");
    EXPECT_EQ (element->getStringAttribute ("presetName"), "Church - Stone Nave");
    EXPECT_TRUE (isNear (plain (p, "time"), 4.99f));
    EXPECT_EQ (p.getPresetChangeCount(), 1);

    p.applyPendingProgram(); // what the timer does next: consumed, nothing left to apply
    EXPECT_EQ (p.getPresetChangeCount(), 1);
}

// The restore table through the processor: clamps, fallbacks, and blocks that are ignored.
TEST_P (Processor, RestoreClampsAndIgnoresBadBlocks)
{
    struct Row
    {
        const char* attributes;
        int program;
        const char* name;
        float scale;
        int view;
    };
    // Program 25 is limited to 19 and takes that preset's name, as no name was saved; an empty
    // saved name is kept as it is. The scale is limited to 0.5 through 2, but a negative or
    // missing one gives 0. A missing view gives 3.
    const Row rows[] = {
        { "program=\"25\" uiScale=\"3\" view=\"7\"", 19, "Vocal - Dark Hall", 2.0f, 3 },
        { "program=\"-3\" uiScale=\"0.2\" view=\"-1\"", 0, "Default", 0.5f, 0 },
        { "program=\"6\" presetName=\"\" uiScale=\"-1\"", 6, "", 0.0f, 3 },
        { "presetName=\"Mine\" userPreset=\"yes\"", 0, "Mine", 0.0f, 3 },
    };
    for (const auto& row : rows)
    {
        VessarinAudioProcessor p (GetParam());
        // A scale is set beforehand so that a missing "uiScale" is seen to reset it and not just
        // to leave it alone.
        p.getEditorScale().scale.store (1.5f);
        restore (p, wrap (juce::String ("<VessarinState version=\"1\" ") + row.attributes + "/>"));
        EXPECT_EQ (p.getCurrentProgram(), row.program) << row.attributes;
        EXPECT_EQ (p.getCurrentPresetName(), row.name) << row.attributes;
        EXPECT_EQ (p.getEditorScale().scale.load(), row.scale) << row.attributes;
        EXPECT_EQ (p.getView(), row.view) << row.attributes;
        EXPECT_EQ (p.getPresetChangeCount(), 1);
        EXPECT_FALSE (p.isEdited()); // no "Loaded": the reference is what the parameters hold
    }

    VessarinAudioProcessor p (GetParam());
    p.selectFactoryPreset (9);
    auto good = stateOf (p);
    const int count = p.getPresetChangeCount();

    // Eight bytes hold the header of a state block and no XML text. This block, the one with a
    // damaged first byte and the null one must each be ignored without raising the count.
    const auto eight = juce::MemoryBlock (good.getData(), 8);
    restore (p, eight);
    auto badMagic = good;
    static_cast<char*> (badMagic.getData())[0] = 'X';
    restore (p, badMagic);
    p.setStateInformation (nullptr, 0);
    EXPECT_EQ (p.getPresetChangeCount(), count);

    // A tree alone restores the parameters but keeps the bookkeeping; any element counts.
    setPlain (p, "time", 7.0f);
    restore (p, wrap ("<PARAMETERS><PARAM id=\"time\" value=\"1.5\"/></PARAMETERS>"));
    EXPECT_TRUE (isNear (plain (p, "time"), 1.5f));
    EXPECT_EQ (p.getCurrentProgram(), 9);
    EXPECT_EQ (p.getCurrentPresetName(), "Spring - Vintage Tank");
    restore (p, wrap ("<Other/>"));
    // Both the lone tree and the unknown element counted; the three bad blocks above did not.
    EXPECT_EQ (p.getPresetChangeCount(), count + 2);
}

TEST_P (Processor, LoadedChildThatDiffersIsEditedAtOnce)
{
    VessarinAudioProcessor a (GetParam());
    const auto block = stateOf (a);
    auto element = vessarin::readStateBlock (block.getData(), (int) block.getSize());
    // The saved parameters still hold a time of 2.4 while the reference now says 5, so the edited
    // flag must come from comparing the two and not from a stored flag.
    element->getChildByName ("Loaded")->setAttribute ("time", 5.0);

    VessarinAudioProcessor b (GetParam());
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*element, edited);
    restore (b, edited);
    EXPECT_TRUE (b.isEdited());
}

TEST_P (Processor, MetersCollectPeaksAndMeanSquaresUntilTaken)
{
    VessarinAudioProcessor p (GetParam());
    setPlain (p, "power", 0.0f); // the input passes, so the meters see known values
    p.prepareToPlay (48000.0, 256);
    p.reset();

    // More channels than the processor has and more samples than the 256 announced, so both
    // mismatches are covered.
    juce::AudioBuffer<float> buffer (4, 1000);
    juce::MidiBuffer midi;
    const int channels = stereo() ? 2 : 1;
    for (int round = 0; round < 2; ++round)
    {
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, (i % 2 == 0 ? 0.5f : -0.25f) * (float) (ch + 1));
        p.processBlock (buffer, midi);
    }
    // Channels beyond the processor's own must come out silent and not with their old content.
    for (int ch = channels; ch < 4; ++ch)
        EXPECT_EQ (buffer.getMagnitude (ch, 0, buffer.getNumSamples()), 0.0f) << ch;

    // Taking a reading also empties the meters, which the second call below confirms.
    const auto reading = p.takeMeterReading();
    EXPECT_EQ (reading.blocks, 2);
    for (int ch = 0; ch < 2; ++ch)
    {
        const float scale = (float) (ch + 1);
        const bool metered = ch < channels;
        EXPECT_FLOAT_EQ (reading.peak[(size_t) ch], metered ? 0.5f * scale : 0.0f) << ch;
        // Mean square of the alternating 0.5 and -0.25, per block, averaged over the blocks.
        EXPECT_NEAR (reading.meanSquare[(size_t) ch], metered ? 0.15625f * scale * scale : 0.0f, 1.0e-5f) << ch;
    }

    const auto empty = p.takeMeterReading();
    EXPECT_EQ (empty.blocks, 0);
    EXPECT_EQ (empty.peak[0], 0.0f);
    EXPECT_EQ (empty.meanSquare[0], 0.0f);

    juce::AudioBuffer<float> nothing (channels, 0);
    p.processBlock (nothing, midi);
    const auto counted = p.takeMeterReading();
    // An empty block still counts and must not divide by its zero length.
    EXPECT_EQ (counted.blocks, 1);
    EXPECT_EQ (counted.peak[0], 0.0f);
}

TEST_P (Processor, NonFiniteInputEntersAsSilence)
{
    VessarinAudioProcessor p (GetParam());
    // With the power off the input passes through, so the cleaned samples can be read directly at
    // the output.
    setPlain (p, "power", 0.0f);
    p.prepareToPlay (48000.0, 64);
    p.reset();

    const int channels = stereo() ? 2 : 1;
    juce::AudioBuffer<float> buffer (channels, 64);
    juce::MidiBuffer midi;
    buffer.clear();
    buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    // In mono this is the same channel as above, so the bad samples sit at different positions.
    // The ordinary sample at 20 shows that only the bad ones are replaced and not the whole block.
    buffer.setSample (channels - 1, 9, -std::numeric_limits<float>::infinity());
    buffer.setSample (0, 20, 0.25f);
    p.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 3), 0.0f);
    EXPECT_EQ (buffer.getSample (channels - 1, 9), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 20), 0.25f);
}

TEST_P (Processor, BlockProcessingNeitherAllocatesNorLocks)
{
    VessarinAudioProcessor p (GetParam());
    p.prepareToPlay (48000.0, 512);
    const int channels = stereo() ? 2 : 1;
    juce::AudioBuffer<float> buffer (channels, 512);
    juce::MidiBuffer midi;

    // The first engine: an offline block waits for its build. At 100 % wet, any output to an
    // impulse is the engine's.
    p.setNonRealtime (true);
    bool engineRuns = false;
    // The impulse goes into the first block alone; the next ones are silent and give a delayed
    // response time to appear. Four blocks are the limit, so an engine that stays silent fails the
    // check and does not hang the test.
    for (int block = 0; block < 4 && ! engineRuns; ++block)
    {
        buffer.clear();
        buffer.setSample (0, 0, block == 0 ? 1.0f : 0.0f);
        p.processBlock (buffer, midi);
        engineRuns = buffer.getMagnitude (0, 0, 512) > 0.0f;
    }
    ASSERT_TRUE (engineRuns);
    // Back to live mode before the guard starts, because an offline block may wait for a build.
    p.setNonRealtime (false);

    // Live and design changes inside the guarded blocks: mix, EQ and a rebuild request.
    juce::Random random (3);
    // Declared after the setup, so the buffers, the generator and the first engine are not
    // counted.
    qmtest::RealtimeGuard guard;
    for (int i = 0; i < 32; ++i)
    {
        // Stored straight into the raw values, so no listener runs inside the guarded part. The
        // changes come at blocks 8 and 12, which leaves blocks before and after each of them to be
        // checked.
        if (i == 8)
            p.getParameters().getRawParameterValue ("wetdry")->store (40.0f);
        if (i == 12)
            p.getParameters().getRawParameterValue ("time")->store (1.0f);
        for (int ch = 0; ch < channels; ++ch)
            for (int n = 0; n < 512; ++n)
                buffer.setSample (ch, n, random.nextFloat() - 0.5f);
        p.processBlock (buffer, midi);
    }
    EXPECT_EQ (guard.hits(), 0);
}

std::string layoutName (const ::testing::TestParamInfo<Layout>& info)
{
    return info.param == Layout::stereo ? "Stereo" : "Mono";
}

INSTANTIATE_TEST_SUITE_P (Builds, Processor, ::testing::Values (Layout::stereo, Layout::mono), layoutName);
} // namespace
