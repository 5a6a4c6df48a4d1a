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

/** The engine's build: the processor's choice (fused multiply-add where it has it) or the baseline. */
enum class Build
{
    chosen,
    baseline
};

qmtest::StereoSignal renderEngine (const Settings& s, double rate, Build build, const qmtest::StereoSignal& signal, int block)
{
    werrin::dsp::Engine engine;
    engine.allowWideKernel (build == Build::chosen);
    engine.prepare (rate, 2);
    engine.setSettings (s);
    return qmtest::renderInBlocks (signal, block, [&] (float* const* channels, int n) {
        engine.setSettings (s);
        engine.process (channels, n);
    });
}

void expectSameAsPlain (const Settings& s, const std::string& label, double rate)
{
    for (const auto build : { Build::chosen, Build::baseline })
    {
        auto now = [&] (const qmtest::StereoSignal& signal, int block) { return renderEngine (s, rate, build, signal, block); };
        auto before = [&] (const qmtest::StereoSignal& signal, int block) {
            werrintest::PlainEngine plain (rate, s);
            return qmtest::renderInBlocks (signal, block, [&] (float* const* channels, int n) { plain.process (channels, n); });
        };
        const auto name = label + (build == Build::baseline ? ", baseline build" : "");
        qmtest::expectSameSound (now, before, name, rate);
        qmtest::expectSameStaticCurve (now, before, name, rate);
    }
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

TEST (WerrinSameSound, FusedBuildKeepsTheBaselinesSoundAtEveryRate)
{
    // The build with fused multiply-add rounds its chains once per step where the baseline rounds
    // twice: every program, at 44.1 to 192 kHz, stays 100 dB under the baseline's output and on
    // its static curve.
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto& preset : werrin::factoryPresets)
        {
            const auto s = settingsOf (preset.values);
            auto now = [&] (const qmtest::StereoSignal& signal, int block) { return renderEngine (s, rate, Build::chosen, signal, block); };
            auto before = [&] (const qmtest::StereoSignal& signal, int block) { return renderEngine (s, rate, Build::baseline, signal, block); };
            const auto label = std::string (preset.name) + " at " + std::to_string ((int) rate) + " Hz";
            qmtest::expectSameSound (now, before, label, rate);
            qmtest::expectSameStaticCurve (now, before, label, rate);
        }
}
