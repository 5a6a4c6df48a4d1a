// The engine against a plain rendition of its formulas (library asinh, log10, exp and sine, one
// channel and one frame at a time): every factory program, and hum, on noise, a sweep and drum
// bursts, and on steady sines for the static curve.
#include "effects/werrin/Presets.h"
#include "tests/support/SameSound.h"
#include "tests/werrin/PlainEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using werrin::dsp::Settings;

Settings settingsOf (const werrin::PresetValues& v)
{
    Settings s;
    s.peak = v.peak;
    s.gainDb = v.gain;
    s.limit = v.mode == 1;
    s.emphasis = v.emphasis;
    return s;
}

void expectSameAsPlain (const Settings& s, const std::string& label, double rate)
{
    auto now = [&] (const qmtest::StereoSignal& signal, int block) {
        werrin::dsp::Engine engine;
        engine.prepare (rate, 2);
        engine.setSettings (s);
        return qmtest::renderInBlocks (signal, block, [&] (float* const* channels, int n) {
            engine.setSettings (s);
            engine.process (channels, n);
        });
    };
    auto before = [&] (const qmtest::StereoSignal& signal, int block) {
        werrintest::PlainEngine plain (rate, s);
        return qmtest::renderInBlocks (signal, block, [&] (float* const* channels, int n) { plain.process (channels, n); });
    };
    qmtest::expectSameSound (now, before, label, rate);
    qmtest::expectSameStaticCurve (now, before, label, rate);
}
} // namespace

TEST (WerrinSameSound, EveryProgramMatchesThePlainFormulas)
{
    for (const auto& preset : werrin::factoryPresets)
        expectSameAsPlain (settingsOf (preset.values), preset.name, 48000.0);
}

TEST (WerrinSameSound, HumAndOtherRatesMatchThePlainFormulas)
{
    auto s = settingsOf (werrin::factoryPresets[0].values);
    s.hum = 1;
    expectSameAsPlain (s, "hum 50 Hz", 48000.0);
    s.hum = 2;
    s.limit = true;
    expectSameAsPlain (s, "hum 60 Hz, Limit", 44100.0);
    s.hum = 0;
    expectSameAsPlain (s, "Limit at 96 kHz", 96000.0);
}
