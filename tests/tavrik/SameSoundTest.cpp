// The engine against the copy of itself from before a gliding band stopped rebuilding its knee row
// and its unchanged values every sample: every factory program, held and with its ranges and knee
// moved every block (so they glide throughout), on noise, a sweep and drum bursts gives the same
// output (the difference at least 100 dB down), the same static curve and the same latency.
#include "effects/tavrik/Presets.h"
#include "effects/tavrik/dsp/Engine.h"
#include "tests/support/SameSound.h"
#include "tests/tavrik/reference/ReferenceEngine.h"

#include <gtest/gtest.h>

namespace tavrik
{
namespace
{
constexpr double rate = 48000.0;

dsp::Settings settingsOf (const Preset& p)
{
    dsp::Settings s;
    s.releaseMode = p.releaseMode;
    s.behavior = p.behavior;
    s.knee = p.knee;
    s.outputGain = p.outputGain;
    s.lowCrossover = p.lowCrossover;
    s.midCrossover = p.midCrossover;
    s.highCrossover = p.highCrossover;
    s.crossoverQ = p.crossoverQ;
    for (size_t i = 0; i < s.band.size(); ++i)
    {
        const auto& b = p.band[i];
        s.band[i] = { b.gain, b.range, b.attack, b.release, b.threshold, b.solo, b.in };
    }
    return s;
}

/** The settings, or with `moving` every other block another knee and every range 10 dB higher
    (clamped), so both glide through the whole signal. */
template <typename E>
qmtest::StereoSignal render (const dsp::Settings& settings, bool moving, const qmtest::StereoSignal& signal, int block)
{
    auto other = settings;
    other.knee = settings.knee > 0.4 ? 0.05 : 0.7;
    for (auto& b : other.band)
        b.range = std::min (18.0, b.range + 10.0);
    E engine;
    engine.setSettings (settings);
    engine.prepare (rate, 2);
    int blocks = 0;
    return qmtest::renderInBlocks (signal, block, [&] (float* const* channels, int n) {
        engine.setSettings (moving && blocks++ % 2 == 1 ? other : settings);
        engine.process (channels, n, false);
    });
}

class SameSound : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (SameSound, EveryProgramOnNoiseSweepAndDrums)
{
    const auto& preset = factoryPresets()[(size_t) GetParam()];
    const auto settings = settingsOf (preset.preset);
    for (bool moving : { false, true })
        qmtest::expectSameSound ([&] (const auto& signal, int block) { return render<dsp::Engine> (settings, moving, signal, block); },
                                 [&] (const auto& signal, int block) { return render<reference::Engine> (settings, moving, signal, block); },
                                 preset.name.toStdString() + (moving ? ", gliding" : ""), rate);
}

TEST_P (SameSound, StaticCurveAndLatency)
{
    const auto& preset = factoryPresets()[(size_t) GetParam()];
    const auto settings = settingsOf (preset.preset);
    qmtest::expectSameStaticCurve ([&] (const auto& signal, int block) { return render<dsp::Engine> (settings, false, signal, block); },
                                   [&] (const auto& signal, int block) { return render<reference::Engine> (settings, false, signal, block); },
                                   preset.name.toStdString(), rate);
    dsp::Engine now;
    reference::Engine before;
    for (double r : { 44100.0, 96000.0, 192000.0 })
    {
        now.prepare (r, 2);
        before.prepare (r, 2);
        EXPECT_EQ (now.getLookahead(), before.getLookahead());
        EXPECT_EQ (now.getWindow(), before.getWindow());
    }
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, SameSound, ::testing::Range (0, (int) factoryPresets().size()));
} // namespace tavrik
