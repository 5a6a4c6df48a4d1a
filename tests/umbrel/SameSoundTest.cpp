// The engine against the plain reference of its maths on every factory program, in both builds:
// noise, a sweep and drum bursts in 512- and 97-sample blocks with the controls moved between
// blocks, and the static curve on steady sines.
#include "effects/umbrel/FactoryPresets.h"
#include "effects/umbrel/dsp/Engine.h"
#include "tests/support/SameSound.h"
#include "tests/umbrel/PlainEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using umbrel::dsp::Settings;

constexpr double rate = 48000.0;

umbrel::dsp::ChannelSettings channelOf (const umbrel::ChannelRecord& r)
{
    return { r.threshold, r.compression, r.input, r.output, r.mix, r.scFilter != 0 };
}

Settings settingsOf (const umbrel::PresetRecord& r, bool mono)
{
    Settings s;
    s.channel[0] = channelOf (r.left);
    s.channel[1] = mono ? s.channel[0] : channelOf (r.right);
    s.noise = r.noise;
    s.stereoMode = mono ? umbrel::dsp::stereoLinked : r.stereoMode;
    return s;
}

// The program's settings for block `k`, with `moving` the threshold, input and mix wandering
// around them (a glide under way in most blocks) and the stereo mode leaving and coming back.
Settings settingsAt (Settings s, int k, bool moving)
{
    if (! moving)
        return s;
    for (auto& c : s.channel)
    {
        c.threshold = std::clamp (c.threshold * (1.0 + 0.4 * std::sin (0.7 * k)), 0.01, 3.0);
        c.input += 3.0 * std::sin (0.3 * k);
        c.mix = std::clamp (c.mix - 20.0 * (k % 5 == 0), 0.0, 100.0);
    }
    if (k >= 100 && k < 180)
        s.stereoMode = (s.stereoMode + 1) % 3;
    return s;
}

void expectSameAsPlain (const Settings& s, int channels, const std::string& label)
{
    for (bool moving : { false, true })
    {
        auto now = [&] (const qmtest::StereoSignal& signal, int block)
        {
            umbrel::dsp::Engine engine;
            engine.settings = s;
            engine.prepare (rate, channels);
            int k = 0;
            return qmtest::renderInBlocks (signal, block, [&] (float* const* x, int n)
            {
                engine.settings = settingsAt (s, k++, moving);
                engine.process (x, n);
            });
        };
        auto before = [&] (const qmtest::StereoSignal& signal, int block)
        {
            umbrel::test::PlainEngine plain;
            plain.settings = s;
            plain.prepare (rate, channels);
            int k = 0;
            return qmtest::renderInBlocks (signal, block, [&] (float* const* x, int n)
            {
                plain.settings = settingsAt (s, k++, moving);
                plain.process (x, n);
            });
        };
        const auto name = label + (moving ? ", controls moving" : "");
        qmtest::expectSameSound (now, before, name, rate);
        if (! moving)
            qmtest::expectSameStaticCurve (now, before, name, rate);
    }
}

void expectEveryProgram (bool mono)
{
    for (int p = 0; p < umbrel::numFactoryPresets; ++p)
        expectSameAsPlain (settingsOf (umbrel::factoryPresetValuesFor (p, mono), mono), mono ? 1 : 2,
                           std::string (umbrel::factoryPresets[(size_t) p].name) + (mono ? ", mono" : ", stereo"));
}
} // namespace

TEST (UmbrelSameSound, EveryStereoProgramMatchesThePlainReference) { expectEveryProgram (false); }

TEST (UmbrelSameSound, EveryMonoProgramMatchesThePlainReference) { expectEveryProgram (true); }
