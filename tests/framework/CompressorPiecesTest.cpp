/*
 * Tests small shared parts of the compressors: preset fields that turn plain values into choices,
 * parameters built from row descriptions, and the wrapper that runs an engine on a build's
 * channels. The preset tests read a small record through a field list and a lookup function. The
 * wrapper is driven with GainEngine, which records its settings, rate, channel count, resets and
 * samples, so each step from start through prepare and process to reset can be read back.
 */
#include "framework/BuildEngine.h"
#include "framework/CommonRows.h"
#include "framework/FetParameters.h"
#include "framework/PresetFieldKinds.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
// The defaults are distinct on purpose of the checks: a level of -6 after reading can only have
// come from here, since no case supplies it.
struct Record
{
    int limit = 0;
    int ratio = 2;
    float level = -6.0f;
};

// The ids must match the strings the lookup in the test compares against. The 0.05 given to level
// is wider than the 0.04 step that the test still expects to count as equal.
constexpr qmfx::PresetField<Record> fields[] {
    qmfx::halfChoiceField<&Record::limit> ("limit"),
    qmfx::clampedChoiceField<&Record::ratio, 0, 4> ("ratio"),
    qmfx::presetField<&Record::level> ("level", 0.05f),
};

TEST (CompressorPieces, HalfAndClampedChoiceFieldsReadAsTheSwitchAndTheEntriesDo)
{
    const auto list = qmfx::fieldList (fields);
    struct Case
    {
        float limitPlain, ratioPlain;
        int limit, ratio;
    };
    // The switch turns on only above one half: 0.5 gives 0, 0.51 gives 1. The choice rounds to the
    // nearest entry and is held to 0..4: 2.5 gives 3, 1.49 gives 1, -3 gives 0, 9 gives 4, and NaN
    // gives 0.
    for (const auto& c : { Case { 0.5f, -3.0f, 0, 0 }, Case { 0.51f, 2.5f, 1, 3 }, Case { 3.0f, 9.0f, 1, 4 }, Case { 0.0f, 1.49f, 0, 1 },
                           Case { -1.0f, std::nanf (""), 0, 0 } })
    {
        // Returning the fallback is how this lookup says it has no value for an id; here that
        // happens for level.
        const auto r = qmfx::readPresetFields<Record> (list, [&c] (const juce::String& id, float fallback)
                                                        { return id == "limit" ? c.limitPlain : id == "ratio" ? c.ratioPlain : fallback; });
        EXPECT_EQ (r.limit, c.limit) << c.limitPlain;
        EXPECT_EQ (r.ratio, c.ratio) << c.ratioPlain;
        EXPECT_FLOAT_EQ (r.level, -6.0f) << "a field the lookup lacks keeps the default";
    }

    Record a, b;
    b.ratio = 3;
    EXPECT_FALSE (qmfx::presetFieldsEqual (list, a, b)) << "choices compare equal only";
    b = a;
    b.level += 0.04f;
    EXPECT_TRUE (qmfx::presetFieldsEqual (list, a, b));
}

TEST (CompressorPieces, FetControlsFromTheirRows)
{
    auto hum = qmfx::fet::humParameter (qmfx::fet::humRow);
    EXPECT_EQ (hum->getParameterID(), "hum");
    // Going through the base class keeps these calls public, whatever access the concrete
    // parameter gives its overrides.
    juce::AudioProcessorParameter& humParameter = *hum;
    EXPECT_EQ (humParameter.getNumSteps(), 3);
    // getText takes a normalised value, so 1.0 picks the last of the three steps.
    EXPECT_EQ (humParameter.getText (1.0f, 64), "60 Hz");
    auto meter = qmfx::fet::meterParameter (qmfx::fet::meterRow);
    EXPECT_EQ (meter->getIndex(), 1) << "gain reduction by default";
    auto mix = qmfx::fet::mixParameter (qmfx::fet::mixRow);
    EXPECT_FLOAT_EQ (mix->get(), 100.0f);
    EXPECT_EQ (mix->getLabel(), "%");
    auto trim = qmfx::fet::trimParameter (qmfx::fet::trimRow);
    EXPECT_FLOAT_EQ (trim->getNormalisableRange().start, -18.0f);
    EXPECT_EQ (trim->getLabel(), "dB");
    auto power = qmfx::rowSwitch (qmfx::powerRow);
    EXPECT_TRUE (power->get());
}

/** A gain engine that remembers what it was given. */
struct GainEngine
{
    struct Settings
    {
        float gain = 1.0f;
    };

    void setSettings (const Settings& s) noexcept { settings = s; }
    void prepare (double rate, int channelCount)
    {
        preparedRate = rate;
        channels = channelCount;
    }
    void reset() noexcept { ++resets; }
    void process (float* const* data, int numSamples) noexcept
    {
        // Loops over the prepared channel count, so data must hold at least that many pointers and
        // prepare has to come before process; with channels still 0 no audio changes.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < numSamples; ++i)
                data[c][i] *= settings.gain;
        // Counts samples per channel, not multiplied by the number of channels.
        samplesRun += numSamples;
    }

    Settings settings;
    double preparedRate = 0.0;
    int channels = 0, resets = 0, samplesRun = 0;
};

TEST (CompressorPieces, BuildEngineRunsTheSnapshotOnTheBuildsChannels)
{
    qmfx::BuildEngine<GainEngine> run (qmfx::ChannelLayout::stereo);
    // start alone must leave the engine prepared, at 48 kHz and with the build's two channels,
    // before prepare names a rate.
    run.start (GainEngine::Settings { 0.5f });
    EXPECT_DOUBLE_EQ (run.engine.preparedRate, 48000.0);
    EXPECT_EQ (run.engine.channels, 2);
    run.prepare (96000.0, 64, GainEngine::Settings { 0.5f });
    EXPECT_DOUBLE_EQ (run.engine.preparedRate, 96000.0);
    EXPECT_GE (run.getScratchLength(), 64);

    // One channel more than the build has, with each impulse at its own position so that swapped
    // channels would show.
    juce::AudioBuffer<float> stereo (3, 64);
    stereo.clear();
    stereo.setSample (0, 5, 1.0f);
    stereo.setSample (1, 7, 1.0f);
    stereo.setSample (2, 9, 1.0f);
    int afterRuns = 0;
    run.process (stereo, [] { return GainEngine::Settings { 2.0f }; }, [&afterRuns] (const GainEngine& engine)
                 {
                     ++afterRuns;
                     EXPECT_FLOAT_EQ (engine.settings.gain, 2.0f) << "the snapshot is taken before the run";
                 });
    // At least one, not exactly one: the callback may come once per piece if the block is run in
    // pieces.
    EXPECT_GE (afterRuns, 1);
    EXPECT_FLOAT_EQ (stereo.getSample (0, 5), 2.0f);
    EXPECT_FLOAT_EQ (stereo.getSample (1, 7), 2.0f);
    EXPECT_FLOAT_EQ (stereo.getSample (2, 9), 0.0f) << "channels beyond the build's are cleared";

    // A stereo build handed one channel runs with a silent partner.
    juce::AudioBuffer<float> mono (1, 64);
    mono.clear();
    mono.setSample (0, 3, 1.0f);
    run.process (mono, [] { return GainEngine::Settings { 3.0f }; }, [] (const GainEngine&) {});
    EXPECT_FLOAT_EQ (mono.getSample (0, 3), 3.0f);

    run.reset (GainEngine::Settings { 1.0f });
    // Exactly one also shows that start, prepare and process did not call the engine's reset.
    EXPECT_EQ (run.engine.resets, 1);
    EXPECT_FLOAT_EQ (run.engine.settings.gain, 1.0f);

    // No samples: nothing runs.
    const auto before = run.engine.samplesRun;
    juce::AudioBuffer<float> empty (2, 0);
    run.process (empty, [] { return GainEngine::Settings {}; }, [] (const GainEngine&) { ADD_FAILURE() << "ran on an empty block"; });
    EXPECT_EQ (run.engine.samplesRun, before);
}
} // namespace
