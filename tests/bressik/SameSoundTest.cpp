// The delay engine against the copy of itself from before its sample loop and colour stage were
// made cheaper: every factory program (stereo, and mono), and settings that reach the paths the
// programs leave out (dual times, ping-pong from the right at full feedback, other rates, power
// and curve switched while playing), on noise, a sweep and drum bursts: the same output, the
// difference at least 100 dB down.
#include "effects/bressik/FactoryPresets.h"
#include "effects/bressik/dsp/DelayEngine.h"
#include "tests/bressik/reference/ReferenceEngine.h"
#include "tests/support/SameSound.h"

#include <gtest/gtest.h>

#include <functional>

namespace bressik
{
namespace
{
DelaySettings settingsOf (const PresetSettings& v)
{
    DelaySettings s;
    s.sync = v.sync;
    s.time = v.time;
    s.note = v.note;
    s.tempo = v.tempo;
    s.feedback = v.feedback;
    s.mix = v.mix;
    s.lowCut = v.lowCut;
    s.highCut = v.highCut;
    s.modDepth = v.modDepth;
    s.modRate = v.modRate;
    s.analog = v.analog;
    s.lofi = v.lofi != 0;
    s.output = v.output;
    s.phaseLeft = v.phaseLeft != 0;
    s.pingPong = v.pingPong != 0;
    s.phaseRight = v.phaseRight != 0;
    s.dual = v.dual != 0;
    s.bounceFrom = v.bounceFrom;
    s.timeRight = v.timeRight;
    s.noteRight = v.noteRight;
    return s;
}

/** The settings of a block from its first sample's index (changes while playing). */
using Schedule = std::function<DelaySettings (size_t start)>;

struct Case
{
    std::string name;
    Schedule settings;
    double rate = 48000.0;
    int channels = 2;
};

template <typename E>
qmtest::StereoSignal render (const Case& c, const qmtest::StereoSignal& signal, int block)
{
    E engine;
    engine.setSettings (c.settings (0));
    engine.prepare (c.rate, c.channels);
    engine.seedHiss (0x2545F491u, 0x9E3779B9u); // the hiss is seeded per instance: both the same
    size_t start = 0;
    auto out = qmtest::renderInBlocks (signal, block,
                                       [&] (float* const* channels, int n)
                                       {
                                           engine.setSettings (c.settings (start));
                                           float* io[2] { channels[0], c.channels == 2 ? channels[1] : nullptr };
                                           engine.process (io, n, 0.0);
                                           start += (size_t) n;
                                       });
    if (c.channels == 1)
        out.right = out.left;
    return out;
}

void expectSameSoundFor (const Case& c)
{
    qmtest::expectSameSound ([&] (const qmtest::StereoSignal& signal, int block) { return render<dsp::DelayEngine> (c, signal, block); },
                             [&] (const qmtest::StereoSignal& signal, int block) { return render<reference::DelayEngine> (c, signal, block); },
                             c.name, c.rate);
}

Schedule steady (const DelaySettings& s)
{
    return [s] (size_t) { return s; };
}

class SameSound : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (SameSound, EveryProgramStereoAndMono)
{
    const auto& preset = factoryPresets[(size_t) GetParam()];
    const auto settings = settingsOf (preset.settings);
    expectSameSoundFor ({ std::string (preset.name) + ", stereo", steady (settings) });
    expectSameSoundFor ({ std::string (preset.name) + ", mono", steady (settings), 48000.0, 1 });
}

INSTANTIATE_TEST_SUITE_P (FactoryPrograms, SameSound, ::testing::Range (0, numFactoryPresets));

TEST (SameSoundPaths, DualPingPongRatesAndSwitchesWhilePlaying)
{
    DelaySettings dual;
    dual.sync = 2;
    dual.time = 140.0;
    dual.timeRight = 95.0;
    dual.dual = true;
    dual.modDepth = 40.0;
    dual.modRate = 3.0;
    dual.analog = 4;
    dual.lofi = true;
    dual.phaseRight = true;
    dual.lowCut = 300.0;

    DelaySettings bounce;
    bounce.sync = 2;
    bounce.time = 30.0;
    bounce.pingPong = true;
    bounce.bounceFrom = true;
    bounce.feedback = 200.0;
    bounce.analog = 3;
    bounce.lofi = true;
    bounce.highCut = 5000.0;
    bounce.phaseLeft = true;

    DelaySettings fast = bounce;
    fast.pingPong = false;
    fast.modDepth = 100.0;
    fast.modRate = 6000.0;
    fast.output = 18.0;
    fast.mix = 40.0;

    // Power off and on again (the lines clear while off), the curve, lo-fi and mix changed
    // between blocks, and the delay time moved (the glide).
    const Schedule switching = [] (size_t start)
    {
        DelaySettings s;
        s.sync = 2;
        s.time = start < 40000 ? 120.0 : 60.0;
        s.feedback = 70.0;
        s.power = start < 30000 || start >= 33000;
        s.analog = (int) (start / 9000) % 5;
        s.lofi = (start / 13000) % 2 == 1;
        s.mix = start < 60000 ? 100.0 : 55.0;
        s.modDepth = 10.0;
        return s;
    };

    for (const auto& c : { Case { "dual", steady (dual) }, Case { "ping-pong from the right", steady (bounce) },
                           Case { "fast modulation", steady (fast) }, Case { "dual at 44.1 kHz", steady (dual), 44100.0 },
                           Case { "ping-pong at 96 kHz", steady (bounce), 96000.0 },
                           Case { "dual at 192 kHz", steady (dual), 192000.0 }, Case { "switching", switching },
                           Case { "switching, mono", switching, 48000.0, 1 } })
        expectSameSoundFor (c);
}
} // namespace bressik
