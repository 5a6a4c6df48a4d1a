// The noise reducer's processor: identity, latency and the bypass delay, the one-channel path,
// block sizes and rates, programs with "Reset Profile", the host state with its stored profile,
// user preset files and the audio thread's rules.
#include "effects/dremmet/DremmetAudioProcessor.h"
#include "effects/dremmet/FactoryPresets.h"
#include "effects/dremmet/PresetFiles.h"
#include "tests/support/ProcessorCases.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/StateBlocks.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using P = DremmetAudioProcessor;
using Layout = qmfx::ChannelLayout;
using qmtest::plain;
using qmtest::runBlocks;
using qmtest::setPlain;

/** One silent block: what makes the engine take a posted profile. */
void processSilence (P& p)
{
    // The size is arbitrary here; what counts is that one call to processBlock happens. The buffer
    // is cleared because a new AudioBuffer doesn't zero its samples.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}

/** A stereo processor whose profile was learned from `seconds` of noise (the same on both
    channels unless `rightScale` differs from 1). */
void learnNoise (P& p, double seconds = 1.0, float rightScale = 1.0f)
{
    // Learning only covers the blocks processed while the parameter is on, so it goes on before
    // the noise and off after it.
    setPlain (p, "learn", 1.0f);
    const auto x = qmtest::noiseBlock ((int) (seconds * 48000.0), 21);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Only whole blocks are fed. One second is 48000 samples, which gives 93 blocks of 512 and
    // leaves the last 384 samples out.
    for (size_t start = 0; start + 512 <= x.size(); start += 512)
    {
        for (int i = 0; i < 512; ++i)
        {
            buffer.setSample (0, i, x[start + (size_t) i]);
            // A scale of 0.5 halves the right channel's amplitude, which makes its learned power a
            // quarter of the left one's.
            buffer.setSample (1, i, rightScale * x[start + (size_t) i]);
        }
        p.processBlock (buffer, midi);
    }
    // Switching the parameter off is not enough by itself: the engine sees it in the next
    // processBlock. The eight silent blocks, 4096 samples, let the run end before the profile is
    // fetched.
    setPlain (p, "learn", 0.0f);
    buffer.clear();
    for (int k = 0; k < 8; ++k)
        p.processBlock (buffer, midi);
    // Without this call the stored profile would still be the one from before the run, since no
    // timer is relied on here.
    p.getStoredProfile().syncFromEngine(); // what the timer does
}

TEST (DremmetProcessor, IdentityLatencyPerRateAndLayouts)
{
    // The latency doubles with each doubling of the rate class: 10240 samples at 44.1 and 48 kHz,
    // 20480 at 88.2 and 96 kHz, 40960 at 176.4 and 192 kHz.
    qmtest::expectIdentityBusesLatencyAndTail<P> ({ "QM Dremmet Noise Reducer Stereo", "QM Dremmet Noise Reducer Mono", 16 },
                                                  { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 },
                                                  [] (double rate) { return rate < 60000.0 ? 10240 : (rate < 120000.0 ? 20480 : 40960); });
    EXPECT_FLOAT_EQ (P (Layout::mono).getEditorScale().defaultScale, 0.86f);
}

// Compares the reported latency with the delay found in three signal paths: normal processing,
// processBlockBypassed, and the bypass parameter. A host aligns tracks by the reported value, so
// all of them have to agree with it.
TEST (DremmetProcessor, LatencyIsTheMeasuredDelayAndBypassKeepsIt)
{
    P p (Layout::stereo);
    p.setCurrentProgram (2); // reducing: an impulse well above the default profile still lands on time
    p.prepareToPlay (48000.0, 512);
    // Long enough to hold the delayed peak: the impulse at 100 comes out at 100 + 10240 = 10340.
    std::vector<float> impulse (20000, 0.0f);
    impulse[100] = 0.5f;
    const auto out = runBlocks (p, impulse, 2, 512);
    // Compares magnitudes, so a peak of either sign would be found.
    const auto peakAt = std::max_element (out[0].begin(), out[0].end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
    EXPECT_EQ (peakAt - out[0].begin(), 100 + p.getLatencySamples());

    // A host that bypasses through processBlockBypassed hears the input delayed by the latency.
    const auto x = qmtest::noiseBlock (20000, 4);
    juce::AudioBuffer<float> buffer (2, 500);
    juce::MidiBuffer midi;
    std::vector<float> bypassed;
    // 20000 samples make exactly 40 blocks of 500. The size differs from the prepared 512, so the
    // delay must not rely on full blocks.
    for (size_t start = 0; start < x.size(); start += 500)
    {
        for (int i = 0; i < 500; ++i)
            buffer.setSample (0, i, x[start + (size_t) i]);
        p.processBlockBypassed (buffer, midi);
        for (int i = 0; i < 500; ++i)
            bypassed.push_back (buffer.getSample (0, i));
    }
    // Exact equality, as a pure delay must not alter a single bit. The check starts at 10240
    // because before that no input sample has come through yet.
    for (size_t i = 10240; i < x.size(); ++i)
        ASSERT_EQ (bypassed[i], x[i - 10240]) << i;

    // The bypass parameter reaches the engine as power off: the delayed dry signal after the fade.
    P q (Layout::stereo);
    // A program that reduces noise, so any processing left in the bypassed path would change
    // samples and fail the exact comparison.
    q.setCurrentProgram (2);
    q.prepareToPlay (48000.0, 512);
    q.getBypass().setValueNotifyingHost (1.0f);
    const auto dry = runBlocks (q, x, 2, 512);
    for (size_t i = 10240; i < x.size(); ++i)
        ASSERT_EQ (dry[0][i], x[i - 10240]) << i;
}

TEST (DremmetProcessor, StereoBuildFedOneChannelAndExtraChannelsSilent)
{
    qmtest::expectStereoBuildFedMonoEqualsStereoWithSilentRight<P>();
}

// Hosts may send buffers without channels or samples, and may call before prepareToPlay. The two
// empty calls pass if they return; the third shows that processing still works afterwards.
TEST (DremmetProcessor, ABufferWithoutChannelsOrSamplesIsLeftAlone)
{
    P p (Layout::stereo); // not prepared by a host yet
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> none (0, 512), empty (2, 0);
    p.processBlock (none, midi);
    p.processBlock (empty, midi);
    // One channel into a stereo build, with a block size nobody announced.
    juce::AudioBuffer<float> one (1, 700);
    one.clear();
    one.setSample (0, 5, 0.5f);
    p.processBlock (one, midi);
    // The impulse went in at sample 5 and can't leave before the latency has passed, so a zero in
    // its place shows the block was processed and not passed through.
    EXPECT_EQ (one.getSample (0, 5), 0.0f) << "delayed by the latency";
}

TEST (DremmetProcessor, BlockSizesAndRatesAgreeWhileReducing)
{
    qmtest::expectBlockSizesAndRatesAgree<P> ({ 44100.0, 96000.0, 192000.0 },
                                              [] (P& p)
                                              {
                                                  // Program 13 is "Changing Noise - Adaptive". The
                                                  // stronger reduction and higher threshold are set
                                                  // after it, because selecting a program writes both
                                                  // parameters and would undo them.
                                                  p.setCurrentProgram (13);
                                                  setPlain (p, "reduction", 30.0f);
                                                  setPlain (p, "threshold", 20.0f);
                                              },
                                              40000);
}

TEST (DremmetProcessor, ProgramsApplyTheirRowsAndNeverTouchLearnExtractMonitorOrPower)
{
    P p (Layout::stereo);
    // The four parameters are given values that differ from their defaults (learn, extract and
    // monitor are normally 0, power is 1), so a program that reset one of them would be noticed.
    qmtest::expectProgramsApplyTheirRows (p, dremmet::factoryPresets(),
                                          { { "learn", 1.0f }, { "extract", 1.0f }, { "monitor", 1.0f }, { "power", 0.0f } },
                                          [] (P& processor, const dremmet::FactoryPreset& preset)
                                          {
                                              // The "Reset Profile" row is left out of the
                                              // comparison: it clears the profile and leaves the
                                              // current values alone, so they needn't equal its
                                              // row.
                                              if (! preset.resetsProfile)
                                              {
                                                  EXPECT_TRUE (processor.currentPresetValues() == preset.settings);
                                              }
                                          });
}

TEST (DremmetProcessor, ResetProfileClearsOnlyTheProfile)
{
    P p (Layout::stereo);
    p.prepareToPlay (48000.0, 512);
    p.setCurrentProgram (4);
    learnNoise (p);
    p.getStoredProfile().syncFromEngine();
    ASSERT_FALSE (p.getStoredProfile().isDefault());
    // A value found neither in program 4, which has 3, nor in the "Reset Profile" row, which has
    // 0. If the reset applied either row, the threshold would show it.
    setPlain (p, "threshold", 11.0f);
    const auto before = p.currentPresetValues();

    // The last of the sixteen programs, counted from 0.
    p.selectFactoryPreset (15);
    EXPECT_EQ (p.getCurrentPresetName(), "Reset Profile");
    EXPECT_TRUE (p.currentPresetValues() == before);
    EXPECT_FLOAT_EQ (plain (p, "threshold"), 11.0f);
    // The stored profile is the default at once, while the engine only takes the posted one in its
    // next block; hence the silent block before the engine is asked.
    EXPECT_TRUE (p.getStoredProfile().isDefault());
    processSilence (p);
    EXPECT_TRUE (p.getEngine().isGridDefault());
}

TEST (DremmetProcessor, ProgramFromAnotherThreadWaitsForTheTimer)
{
    P p (Layout::stereo);
    // The release time tells which program is in force: 120 ms for program 3, 50 ms for program 5
    // and 39.97 ms for the parameter's default.
    qmtest::expectProgramFromAnotherThread (
        p, { 3, "Voice - Podcast Room Tone" }, { 5, "Guitar Amp - Hiss" }, [&p] { EXPECT_FLOAT_EQ (plain (p, "release"), 120.0f); },
        [&p] { EXPECT_FLOAT_EQ (plain (p, "release"), 50.0f); }, [&p] { EXPECT_FLOAT_EQ (plain (p, "release"), 39.97f); });
}

TEST (DremmetProcessor, EditedToleranceOfTheRecord)
{
    P p (Layout::stereo);
    // Program 4 has band 5 on at 5806 Hz. Moving it by 1 Hz counts as an edit, moving it by 0.4 Hz
    // doesn't.
    qmtest::expectEditedTolerances (p, 4, { { "band5_freq", 1.0f, true }, { "band5_freq", 0.4f, false } }, true);
    dremmet::PresetSettings a, b;
    a.release = 40.0f;
    // The release limit lies between the two cases tried: a difference of 0.004 ms still compares
    // equal, 0.006 ms doesn't.
    b.release = 40.004f;
    EXPECT_TRUE (a == b);
    b.release = 40.006f;
    EXPECT_FALSE (a == b);
    // Makes both records the same again, so that only the frequency differs in the checks that
    // follow.
    b = a;
    b.bands[1].freq += 0.4f;
    EXPECT_TRUE (a == b);
    b.bands[1].freq = a.bands[1].freq + 1.0f;
    EXPECT_FALSE (a == b);
}

// Follows a learned profile through the host state: from stereo to XML, into a new stereo
// processor, then through a mono build and back to stereo. Grids are compared exactly, so the
// stored form must lose nothing.
TEST (DremmetProcessor, StateCarriesALearnedProfileAndRestoresItWithoutRelearning)
{
    P a (Layout::stereo);
    a.prepareToPlay (48000.0, 512);
    a.setCurrentProgram (2);
    // The right channel gets half the level, so the two profiles differ and swapped or merged
    // channels would be noticed.
    learnNoise (a, 1.0, 0.5f);
    a.getEditorScale().scale.store (1.25f);
    a.getBypass().setValueNotifyingHost (1.0f);
    const auto xml = qmtest::stateXml (a);
    ASSERT_NE (xml, nullptr);
    qmtest::expectStateRoot (*xml, "DremmetState");
    // Child elements count from 0, so the profile has to be the third child of the state.
    const auto* profile = xml->getChildElement (2);
    ASSERT_NE (profile, nullptr);
    EXPECT_EQ (profile->getTagName(), "Profile");
    EXPECT_EQ (profile->getStringAttribute ("default"), "0");
    EXPECT_EQ (profile->getStringAttribute ("points"), "8193");
    EXPECT_EQ (profile->getStringAttribute ("gridMaxHz"), "96000");
    ASSERT_EQ (profile->getNumChildElements(), 2);
    for (int c = 0; c < 2; ++c)
    {
        const auto text = profile->getChildElement (c)->getAllSubText();
        EXPECT_EQ (profile->getChildElement (c)->getIntAttribute ("index", -1), c);
        // JUCE writes a memory block as its size in bytes, a dot and then the data. The grid has
        // 8193 doubles of 8 bytes, which is 65544 bytes.
        EXPECT_TRUE (text.startsWith ("65544."));
        // Six characters for "65544." plus the data at 6 bits per character: 65544 * 8 / 6 =
        // 87392, with no remainder.
        EXPECT_EQ (text.length(), 6 + 87392);
    }
    const auto learned = a.getStoredProfile().copyGrids();
    // The grids hold power, so half the amplitude on the right gives a ratio of 1 / 0.5², which is
    // 4.
    EXPECT_NEAR (learned[0][500] / learned[1][500], 4.0, 1e-9) << "each channel its own profile";

    P b (Layout::stereo);
    // Restored before prepareToPlay, as hosts may do. The profile has to wait and reach the engine
    // during prepare: its grid is checked below without a block having been processed.
    qmtest::restoreState (b, *xml);
    EXPECT_FALSE (b.getStoredProfile().isDefault());
    EXPECT_EQ (b.getStoredProfile().copyGrids(), learned);
    b.prepareToPlay (48000.0, 512);
    EXPECT_FALSE (b.getEngine().isGridDefault());
    EXPECT_EQ (b.getEngine().getGrid (0), learned[0]);

    // The mono build's state restores into the stereo build with channel 0 on both channels.
    P m (Layout::mono);
    // A mono build given a two-channel state keeps channel 0 and writes a single channel itself.
    qmtest::restoreState (m, *xml);
    const auto monoXml = qmtest::stateXml (m);
    ASSERT_NE (monoXml, nullptr);
    EXPECT_EQ (monoXml->getChildByName ("Profile")->getNumChildElements(), 1);
    P s (Layout::stereo);
    qmtest::restoreState (s, *monoXml);
    const auto grids = s.getStoredProfile().copyGrids();
    EXPECT_EQ (grids[0], learned[0]);
    EXPECT_EQ (grids[1], learned[0]);

    P fresh (Layout::stereo);
    const auto freshXml = qmtest::stateXml (fresh);
    // A default profile is stored as a flag without channel data, which keeps the state small.
    EXPECT_EQ (freshXml->getChildByName ("Profile")->getStringAttribute ("default"), "1");
    EXPECT_EQ (freshXml->getChildByName ("Profile")->getNumChildElements(), 0);
}

// Damages one thing at a time in a valid state and expects the whole profile to fall back to the
// default, both in the store and in the engine. A partly usable profile must not be taken over.
TEST (DremmetProcessor, DamagedProfilesRestoreTheDefault)
{
    P a (Layout::stereo);
    a.prepareToPlay (48000.0, 512);
    learnNoise (a);
    const auto good = qmtest::stateXml (a);
    ASSERT_NE (good, nullptr);

    // Each damage, applied to a copy of the good state.
    const std::vector<std::pair<const char*, std::function<void (juce::XmlElement&)>>> damages {
        { "points 4097", [] (juce::XmlElement& p) { p.setAttribute ("points", 4097); } },
        { "no points", [] (juce::XmlElement& p) { p.removeAttribute ("points"); } },
        { "short data", [] (juce::XmlElement& p) { p.getChildElement (0)->getFirstChildElement()->setText ("16.ABCDEFGHIJKLMNOPQRSTUV"); } },
        { "no channel 0", [] (juce::XmlElement& p) { p.getChildElement (0)->setAttribute ("index", 7); } },
        { "a NaN in the data",
          [] (juce::XmlElement& p)
          {
              // The block has the right size, 8193 zeroed doubles, so the size check passes and
              // only the one bad value can cause the rejection.
              juce::MemoryBlock block ((size_t) 65544, true);
              const double nan = std::numeric_limits<double>::quiet_NaN();
              // Puts the NaN at point 100, byte offset 800, to show that the values are checked
              // beyond the first.
              block.copyFrom (&nan, 8 * 100, sizeof nan);
              for (int c = 0; c < 2; ++c)
                  p.getChildElement (c)->getFirstChildElement()->setText (block.toBase64Encoding());
          } },
        { "a negative value",
          [] (juce::XmlElement& p)
          {
              juce::MemoryBlock block ((size_t) 65544, true);
              const double negative = -1.0;
              // The very first point is negative here; a noise power can't be below zero.
              block.copyFrom (&negative, 0, sizeof negative);
              p.getChildElement (0)->getFirstChildElement()->setText (block.toBase64Encoding());
              // Takes the second channel away, so the damaged channel 0 is the only data left.
              p.removeChildElement (p.getChildElement (1), true);
          } },
    };
    for (const auto& [what, damage] : damages)
    {
        SCOPED_TRACE (what);
        // Works on a copy, because every case must start from the undamaged state.
        juce::XmlElement copy (*good);
        damage (*copy.getChildByName ("Profile"));
        P b (Layout::stereo);
        b.prepareToPlay (48000.0, 512);
        // The processor learns a profile of its own first. Without it, a restore that merely
        // skipped the damaged profile would leave the default in place and pass by accident.
        learnNoise (b);
        b.getStoredProfile().syncFromEngine();
        ASSERT_FALSE (b.getStoredProfile().isDefault());
        qmtest::restoreState (b, copy);
        EXPECT_TRUE (b.getStoredProfile().isDefault());
        processSilence (b);
        EXPECT_TRUE (b.getEngine().isGridDefault());
    }
}

TEST (DremmetProcessor, RestoredStatesClampAndSwitchLearningOff)
{
    // Returns a new processor with the given state restored. Bypass is on and the threshold is 7
    // beforehand, so a state that lacks them has something to reset. It returns a pointer, which
    // lets each caller use the processor within one statement.
    const auto restored = [] (const char* xml)
    {
        auto p = std::make_unique<P> (Layout::stereo);
        p->getBypass().setValueNotifyingHost (1.0f);
        setPlain (*p, "threshold", 7.0f);
        qmtest::restoreState (*p, *juce::parseXML (xml));
        return p;
    };
    // Program 22 is beyond the last index and ends at 15. Learn and extract are stored as on but
    // come back off, so opening a session never starts learning or leaves only the removed noise
    // audible.
    const auto learning = restored (R"(<DremmetState program="22"><PARAMETERS><PARAM id="learn" value="1"/><PARAM id="extract" value="1"/>
        <PARAM id="threshold" value="3"/></PARAMETERS></DremmetState>)");
    EXPECT_FLOAT_EQ (plain (*learning, "learn"), 0.0f);
    EXPECT_FLOAT_EQ (plain (*learning, "extract"), 0.0f);
    EXPECT_FLOAT_EQ (plain (*learning, "threshold"), 3.0f);
    EXPECT_EQ (learning->getCurrentProgram(), 15);
    EXPECT_EQ (learning->getCurrentPresetName(), "Reset Profile");
    EXPECT_FALSE (learning->getBypass().get()) << "no bypass attribute: off";
    EXPECT_FALSE (learning->isEdited()) << "no Loaded: the restored values are the reference";

    // The editor scale is limited at both ends: 3.0 becomes 2.0 and -1 becomes 0.
    EXPECT_FLOAT_EQ (restored (R"(<DremmetState uiScale="3.0"/>)")->getEditorScale().scale.load(), 2.0f);
    EXPECT_FLOAT_EQ (restored (R"(<DremmetState uiScale="-1"/>)")->getEditorScale().scale.load(), 0.0f);
    EXPECT_TRUE (restored (R"(<DremmetState bypass="1"/>)")->getBypass().get());

    qmtest::expectBadStateBlocksIgnored<P> ("threshold", 12.5f, "KolvaneState");
}

TEST (DremmetProcessor, UserPresetsWithAndWithoutAProfile)
{
    qmtest::clearConfigHome();
    P p (Layout::stereo);
    p.prepareToPlay (48000.0, 512);
    p.setCurrentProgram (9);
    // Monitor is switched on in the saving processor, so the check on the loading one can tell
    // whether a preset carries it.
    setPlain (p, "monitor", 1.0f);
    learnNoise (p);
    const auto learned = p.getStoredProfile().copyGrids();
    // The slash can't be part of a file name and is dropped, which leaves the two spaces around
    // it: "Hiss / Take 2" becomes "Hiss  Take 2". The attribute list has no learn, extract,
    // monitor or power.
    const auto file = qmtest::expectUserPresetSaved (p, dremmet::presetStore(), "Hiss / Take 2", "Hiss  Take 2", "DremmetPreset",
                                                     "version,name,threshold,reduction,attack,release,transients,knee,optimize,adaptive");
    ASSERT_NE (file, nullptr);
    ASSERT_NE (file->getChildByName ("Profile"), nullptr);
    EXPECT_EQ (file->getChildByName ("Profile")->getStringAttribute ("default"), "0");
    // Choices are written as their text, not their number; band 1 is a Low Shelf in program 9.
    EXPECT_EQ (file->getChildByName ("Band")->getStringAttribute ("type"), "Low Shelf");

    // Loading it elsewhere brings the values and the profile, never learn, extract, monitor or power.
    P q (Layout::stereo);
    // Power is on by default, so it is switched off first to show that loading leaves it alone.
    setPlain (q, "power", 0.0f);
    ASSERT_TRUE (q.loadUserPreset ("Hiss  Take 2"));
    EXPECT_TRUE (q.currentPresetValues() == p.currentPresetValues());
    EXPECT_EQ (q.getStoredProfile().copyGrids(), learned);
    EXPECT_FLOAT_EQ (plain (q, "power"), 0.0f);
    EXPECT_FLOAT_EQ (plain (q, "monitor"), 0.0f);
    EXPECT_TRUE (q.isUserPresetActive());

    // A file without "Profile" keeps the current profile; one with "default" 1 resets it.
    const auto folder = dremmet::presetStore().userPresetFolder();
    folder.getChildFile ("Plain.xml").replaceWithText (R"(<DremmetPreset version="1" name="Plain" threshold="4"/>)");
    folder.getChildFile ("Reset.xml").replaceWithText (R"(<DremmetPreset version="1" name="Reset"><Profile default="1"/></DremmetPreset>)");
    // The order matters: "Plain" is loaded while the learned profile is still there, which shows
    // that it is kept; "Reset" then clears it.
    ASSERT_TRUE (q.loadUserPreset ("Plain"));
    EXPECT_FLOAT_EQ (plain (q, "threshold"), 4.0f);
    EXPECT_FALSE (q.getStoredProfile().isDefault());
    ASSERT_TRUE (q.loadUserPreset ("Reset"));
    EXPECT_TRUE (q.getStoredProfile().isDefault());
    EXPECT_FALSE (q.loadUserPreset ("Missing"));
    // No usable character is left of this name, so saving reports failure and must not create a
    // file that has only an extension.
    EXPECT_FALSE (dremmet::saveUserPresetFile ("??**", {}, nullptr));
    EXPECT_FALSE (folder.getChildFile (".xml").exists());
}

// Feeds small XML elements to the reader and checks the record it returns. The element's own name
// plays no part, which is why a plain X will do.
TEST (DremmetProcessor, PresetFileReaderClampsSnapsAndFallsBack)
{
    struct Row
    {
        const char* xml;
        std::function<void (const dremmet::PresetSettings&)> check;
    };
    const dremmet::PresetSettings defaults;
    // A band index outside 1 to 5 is ignored. Numbers are limited to their range and frequencies
    // are rounded to whole hertz: 10.4 becomes 30 and 1234.5 becomes 1235. Optimize is read as a
    // number, a name or a word such as "frequency", and an unknown text gives the default 1. A
    // knee of "nan" falls back to 25 instead of being clamped, and an adaptive value of 5 counts
    // as on.
    const Row rows[] = {
        { R"(<X><Band index="7" on="1" gain="9"/></X>)", [&] (const auto& s) { EXPECT_TRUE (s == defaults); } },
        { R"(<X><Band index="2" freq="10.4"/><Band index="3" freq="1234.5"/></X>)",
          [] (const auto& s)
          {
              EXPECT_EQ (s.bands[1].freq, 30.0f);
              EXPECT_EQ (s.bands[2].freq, 1235.0f);
              EXPECT_EQ (s.bands[2].type, 2) << "missing fields take the band's defaults";
          } },
        { R"(<X optimize="2"/>)", [] (const auto& s) { EXPECT_EQ (s.optimize, 2); } },
        { R"(<X optimize="Smooth"/>)", [] (const auto& s) { EXPECT_EQ (s.optimize, 2); } },
        { R"(<X optimize="frequency"/>)", [] (const auto& s) { EXPECT_EQ (s.optimize, 2); } },
        { R"(<X optimize="xyz"/>)", [] (const auto& s) { EXPECT_EQ (s.optimize, 1); } },
        { R"(<X reduction="99" release="0" knee="nan" adaptive="5"><Band index="5" type="hi-shelf" q="9"/></X>)",
          [] (const auto& s)
          {
              EXPECT_EQ (s.reduction, 50.0f);
              EXPECT_EQ (s.release, 0.01f);
              EXPECT_EQ (s.knee, 25.0f);
              EXPECT_TRUE (s.adaptive);
              EXPECT_EQ (s.bands[4].type, 3);
              EXPECT_EQ (s.bands[4].q, 6.5f);
          } },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.xml);
        r.check (dremmet::readSettings (*juce::parseXML (r.xml)));
    }
    // What is written reads back as the same record.
    const auto& humAndHiss = dremmet::factoryPresets()[14].settings;
    juce::XmlElement e ("X");
    dremmet::writeSettings (e, humAndHiss);
    const auto back = dremmet::readSettings (e);
    // This comparison allows small differences, so a type and a frequency are checked exactly as
    // well.
    EXPECT_TRUE (back == humAndHiss);
    EXPECT_EQ (back.bands[0].type, 1);
    EXPECT_EQ (back.bands[1].freq, 100.0f);
}

// One thread posts, resets and fetches profiles while this one processes blocks, as the message
// and audio threads do in a host. Output has to stay finite throughout, and the last posted
// profile has to be the one in force at the end.
TEST (DremmetProcessor, ProfilesPostedAndSyncedEveryMillisecondAgainst64SampleBlocks)
{
    P p (Layout::stereo);
    p.prepareToPlay (48000.0, 64);
    learnNoise (p, 0.5);
    const auto learned = p.getStoredProfile().copyGrids();
    std::atomic<bool> done { false };
    std::thread messages ([&]
                          {
                              for (int k = 0; k < 150; ++k)
                              {
                                  // Alternates between a learned and a default profile, so the
                                  // engine keeps having to change over. The loop ends on a reset
                                  // (k = 149), and only the post after it brings the learned
                                  // profile back.
                                  if (k % 2 == 0)
                                      p.getStoredProfile().setProfile (learned[1], learned[0], false);
                                  else
                                      p.getStoredProfile().resetProfile();
                                  p.getStoredProfile().syncFromEngine();
                                  std::this_thread::sleep_for (std::chrono::milliseconds (1));
                              }
                              p.getStoredProfile().setProfile (learned[0], learned[1], false);
                              // Set after the last post, so once the loop below sees it, no
                              // further profile will come.
                              done = true;
                          });
    const auto x = qmtest::noiseBlock (64, 3);
    while (! done)
    {
        const auto out = runBlocks (p, x, 2, 64);
        for (const auto v : out[0])
            ASSERT_TRUE (std::isfinite (v));
    }
    messages.join();
    // The last post may arrive after the final block of the loop has begun, so one more block is
    // needed for the engine to take it. Only then does fetching from the engine give the final
    // state.
    processSilence (p);
    p.getStoredProfile().syncFromEngine();
    EXPECT_EQ (p.getEngine().getGrid (0), learned[0]) << "the last post wins";
    EXPECT_EQ (p.getStoredProfile().copyGrids(), learned);
}

// Checks both sides of reset(): audio held in any buffer must be gone, while the learned profile,
// which isn't audio, must stay. The two rates and the bypassed path cover different delay lengths
// and buffers.
TEST (DremmetProcessor, ATransportStopLeavesNoOldAudioAndKeepsTheLearnedProfile)
{
    for (const double rate : { 48000.0, 192000.0 })
        for (const bool bypassed : { false, true })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz" << (bypassed ? ", bypassed" : ""));
            P p (Layout::stereo);
            p.prepareToPlay (rate, 512);
            learnNoise (p);
            for (int k = 0; k < 64; ++k) // the run's last frame at the highest rate
                processSilence (p);
            setPlain (p, "reduction", 24.0f);
            // A copy taken before the loud noise, to be compared with the engine's grid after the
            // reset.
            const auto learned = p.getEngine().getGrid (0);
            ASSERT_FALSE (p.getEngine().isGridDefault());

            // Loud noise fills the FIFOs, overlap-add, delay lines and the bypass delay.
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            const auto x = qmtest::noiseBlock (512 * 20, 5);
            for (int k = 0; k < 20; ++k)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (c, i, x[(size_t) (k * 512 + i)]);
                if (bypassed)
                    p.processBlockBypassed (buffer, midi);
                else
                    p.processBlock (buffer, midi);
            }
            {
                // The guard lives only in this scope, so it counts what reset() does and nothing
                // from the test's own code. Hosts may call reset() on the audio thread.
                qmtest::RealtimeGuard guard;
                p.reset();
                EXPECT_EQ (guard.hits(), 0);
            }

            float peak = 0.0f;
            const int latency = p.getLatencySamples();
            // Runs past the whole latency, because old audio could surface as late as that: 10240
            // / 512 + 4 = 24 blocks at 48 kHz and 40960 / 512 + 4 = 84 at 192 kHz.
            for (int k = 0; k < latency / 512 + 4; ++k)
            {
                buffer.clear();
                if (bypassed)
                    p.processBlockBypassed (buffer, midi);
                else
                    p.processBlock (buffer, midi);
                peak = std::max ({ peak, buffer.getMagnitude (0, 0, 512), buffer.getMagnitude (1, 0, 512) });
            }
            // Exactly zero, not merely quiet: silence in after a reset must give silence out.
            EXPECT_EQ (peak, 0.0f);
            EXPECT_EQ (p.getEngine().getGrid (0), learned);
            EXPECT_FALSE (p.getEngine().isGridDefault());
        }
}

TEST (DremmetProcessor, ProcessBlockKeepsTheAudioThreadRulesAcrossARunsEndAChoiceChangeAndAPostedProfile)
{
    // The settings change with the block number so that the rare paths run under the guard:
    // learning ends at block 8 and Optimize goes from Norm to Smooth at block 12.
    qmtest::expectProcessBlockRealtimeSafe<P> ({ { "reduction", [] (int) { return 24.0f; } },
                                                 { "learn", [] (int block) { return block < 8 ? 1.0f : 0.0f; } },
                                                 { "optimize", [] (int block) { return block < 12 ? 1.0f : 2.0f; } } });

    P p (Layout::stereo);
    p.prepareToPlay (48000.0, 512);
    learnNoise (p);
    const auto grids = p.getStoredProfile().copyGrids();
    // Posted before the guard exists, since posting belongs to the message thread and may
    // allocate. Taking the profile over happens inside processBlock and is therefore guarded.
    p.getStoredProfile().setProfile (grids[1], grids[0], false);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Created after the buffers, whose allocation would otherwise be counted.
    qmtest::RealtimeGuard guard;
    for (int k = 0; k < 4; ++k)
    {
        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, 0.1f * std::sin (0.05f * (float) i));
        p.processBlock (buffer, midi);
    }
    EXPECT_EQ (guard.hits(), 0);
}
} // namespace
