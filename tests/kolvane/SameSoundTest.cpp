// The dynamic equalizer's shortcuts: a band that cannot change within a block runs only its
// filters (one at 0 dB from rest is skipped), a steady dynamic band skips its step, and the
// detector's slow stage is not evaluated where it cannot win. Against a plain per-sample chain of the
// static bands (the kernel the shortcut stands in for) the output stays 100 dB under the signal;
// against the engine with the shortcut off, every factory program with settings moved between
// blocks gives the same samples, mono and stereo, in 512- and 97-sample blocks. The per-sample
// coefficients of a dynamic band in their one-division form agree with the cookbook's within
// rounding, and the engine with them stays 100 dB under the signal from the engine without.
#include "effects/kolvane/FactoryPresets.h"
#include "effects/kolvane/dsp/Engine.h"
#include "tests/support/SameSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using namespace kolvane::dsp;

constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

/** The static bands as plain transposed direct form II sections per sample, in mid and side. */
class ReferenceStaticBands
{
public:
    ReferenceStaticBands (const EngineSettings& s, int channelCount) : settings (s), channels (channelCount)
    {
        for (size_t i = 0; i < settings.bands.size(); ++i)
        {
            const auto& b = settings.bands[i];
            const double w0 = 2.0 * pi * limitedFrequency (b.freq, rate) / rate;
            coefficients[i] = rbjCoefficients (b.type, std::sqrt (std::pow (10.0, b.gain / 20.0)), std::cos (w0),
                                               edgeMatchedAlpha (b.freq, b.q, rate));
        }
    }

    void process (float* const* data, int n)
    {
        const double g = std::pow (10.0, settings.outputGainDb / 20.0);
        for (int i = 0; i < n; ++i)
        {
            const double l = data[0][i], r = channels == 2 ? data[1][i] : 0.0;
            double ch[2] { channels == 2 ? (l + r) * 0.5 : l, channels == 2 ? (l - r) * 0.5 : 0.0 };
            for (size_t bi = 0; bi < settings.bands.size(); ++bi)
            {
                const auto& b = settings.bands[bi];
                if (! b.on)
                    continue;
                for (int c = 0; c < channels; ++c)
                {
                    if ((b.mode == midMode && c == 1) || (b.mode == sideMode && c == 0))
                        continue;
                    const auto& k = coefficients[bi];
                    auto& st = state[bi][(size_t) c];
                    const double y = k.b0 * ch[c] + st[0];
                    st[0] = k.b1 * ch[c] - k.a1 * y + st[1];
                    st[1] = k.b2 * ch[c] - k.a2 * y;
                    ch[c] = y;
                }
            }
            data[0][i] = (float) ((channels == 2 ? ch[0] + ch[1] : ch[0]) * g);
            if (channels == 2)
                data[1][i] = (float) ((ch[0] - ch[1]) * g);
        }
    }

private:
    EngineSettings settings;
    int channels;
    std::array<qmfx::dsp::Biquad, numBands> coefficients {};
    std::array<std::array<std::array<double, 2>, 2>, numBands> state {};
};

/** The engine's settings of a factory program. */
EngineSettings engineSettingsOf (const kolvane::PresetSettings& p)
{
    EngineSettings s;
    for (const bool highPass : { true, false })
    {
        const auto& from = highPass ? p.hpf : p.lpf;
        auto& f = highPass ? s.hpf : s.lpf;
        f = { from.on, from.slope, (double) from.freq, from.solo, from.mode };
    }
    for (size_t i = 0; i < s.bands.size(); ++i)
    {
        const auto& from = p.bands[i];
        auto& b = s.bands[i];
        b.on = from.on;
        b.type = from.type;
        b.freq = from.freq;
        b.q = from.q;
        b.gain = from.gain;
        b.range = from.range;
        b.threshold = from.threshold;
        b.attack = from.attack;
        b.release = from.release;
        b.externalKey = from.scSource;
        b.wideKey = from.scMode;
        b.solo = from.solo;
        b.mode = from.mode;
    }
    s.releaseManual = p.releaseManual;
    s.outputGainDb = p.output;
    s.mixPercent = p.mix;
    return s;
}

/** `signal` through an engine with `settings`, which `move (settings, samplesDone)` may change
    before each block; a host reset comes at 1.05 s, while a band glides back (it lands on its
    static gain with its filters still ringing). */
qmtest::StereoSignal renderEngine (EngineSettings settings, const qmtest::StereoSignal& signal, int block, int channels,
                                   bool shortcut, const std::function<void (EngineSettings&, size_t)>& move,
                                   bool quickCoefficients = true)
{
    Engine engine;
    engine.allowExactShortcuts (shortcut);
    engine.allowQuickCoefficients (quickCoefficients);
    engine.setSettings (settings);
    engine.prepare (rate, channels);
    size_t done = 0;
    const auto snapAt = (size_t) (1.05 * rate);
    return qmtest::renderInBlocks (signal, block, [&] (float* const* data, int n) {
        move (settings, done);
        engine.setSettings (settings);
        if (done < snapAt && done + (size_t) n >= snapAt)
            engine.requestSnap();
        engine.process (data, n);
        done += (size_t) n;
    });
}

/** Settings moved between blocks, a stretch of each a third of a second: a band's gain away from
    0 dB and back (it glides and rings down), a band off and on, a solo, a type change, power off. */
void moveSettings (EngineSettings& s, size_t done, const EngineSettings& start)
{
    s = start;
    const auto stretch = done / (size_t) (rate / 3.0);
    if (stretch == 1 || stretch == 2)
        s.bands[2].gain = start.bands[2].gain + 6.0;
    if (stretch == 3)
        s.bands[4].on = ! start.bands[4].on;
    if (stretch == 4)
        s.bands[1].solo = true;
    if (stretch == 5)
        s.bands[3].type = (start.bands[3].type + 1) % 3;
    if (stretch == 7)
        s.active = false;
}
} // namespace

TEST (KolvaneSameSound, StaticBandsMatchAPlainChainOfSections)
{
    EngineSettings defaults;
    EngineSettings shaped;
    const double gains[numBands] { 3.0, 0.0, -4.5, 0.0, 6.0, -2.0 };
    const int types[numBands] { lowShelf, bell, bell, bell, bell, highShelf };
    const int modes[numBands] { stereoMode, stereoMode, midMode, stereoMode, sideMode, stereoMode };
    for (size_t i = 0; i < shaped.bands.size(); ++i)
    {
        shaped.bands[i].gain = gains[i];
        shaped.bands[i].type = types[i];
        shaped.bands[i].mode = modes[i];
        shaped.bands[i].q = 0.7 + 0.5 * (double) i;
    }
    shaped.bands[3].on = false;
    shaped.outputGainDb = -1.5;

    const std::pair<const char*, EngineSettings> cases[] { { "defaults", defaults }, { "static shapes", shaped } };
    for (const auto& [label, settings] : cases)
        for (int channels : { 2, 1 })
        {
            // The engine starts its bands from where prepare put them; only the mode of a mono
            // build differs (it has no side).
            auto s = settings;
            if (channels == 1)
                for (auto& b : s.bands)
                    if (b.mode == sideMode)
                        b.on = false;
            qmtest::expectSameSound (
                [&] (const qmtest::StereoSignal& signal, int block) {
                    return renderEngine (s, signal, block, channels, true, [] (EngineSettings&, size_t) {});
                },
                [&] (const qmtest::StereoSignal& signal, int block) {
                    ReferenceStaticBands reference (s, channels);
                    return qmtest::renderInBlocks (signal, block, [&] (float* const* data, int n) { reference.process (data, n); });
                },
                std::string (label) + (channels == 1 ? ", mono" : ", stereo"), rate);
        }
}

TEST (KolvaneSameSound, EveryProgramGivesTheSameSamplesWithTheShortcuts)
{
    for (const auto& preset : kolvane::factoryPresets())
    {
        const auto start = engineSettingsOf (preset.settings);
        const auto move = [&start] (EngineSettings& s, size_t done) { moveSettings (s, done, start); };
        for (int channels : { 2, 1 })
            for (const auto& signal : qmtest::sameSoundSignals (rate, 3.0))
                for (int block : { 512, 97 })
                {
                    const auto now = renderEngine (start, signal, block, channels, true, move);
                    const auto before = renderEngine (start, signal, block, channels, false, move);
                    EXPECT_TRUE (now.left == before.left && now.right == before.right)
                        << preset.name << ", " << signal.name << ", blocks of " << block << (channels == 1 ? ", mono" : "");
                }
    }
}

TEST (KolvaneSameSound, StaticCurveAndLatencyUnchanged)
{
    auto s = engineSettingsOf (kolvane::factoryPresets()[1].settings);
    const auto render = [&s] (bool shortcut) {
        return [&s, shortcut] (const qmtest::StereoSignal& signal, int block) {
            return renderEngine (s, signal, block, 2, shortcut, [] (EngineSettings&, size_t) {});
        };
    };
    qmtest::expectSameStaticCurve (render (true), render (false), kolvane::factoryPresets()[1].name.toStdString(), rate);
    s = EngineSettings {};
    qmtest::expectNoLatency (render (true), "defaults");
}

TEST (KolvaneSameSound, PerSampleCoefficientsAgreeWithTheCookbook)
{
    for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int type : { lowShelf, bell, highShelf })
            for (double f : { 20.0, 45.0, 1000.0, 8000.0, 20000.0 })
                for (double q : { 0.1, 0.7, 4.0, 30.0 })
                    for (double gainDb : { -36.0, -12.0, -0.5, 0.0, 3.0, 18.0 })
                    {
                        const double a = std::sqrt (std::pow (10.0, gainDb / 20.0));
                        const double c = std::cos (2.0 * pi * limitedFrequency (f, fs) / fs);
                        const double alpha = edgeMatchedAlpha (f, q, fs);
                        const auto plain = rbjCoefficients (type, a, c, alpha);
                        const auto quick = rbjCoefficientsPerSample (type, a, c, alpha);
                        const double pairs[5][2] { { plain.b0, quick.b0 }, { plain.b1, quick.b1 }, { plain.b2, quick.b2 },
                                                   { plain.a1, quick.a1 }, { plain.a2, quick.a2 } };
                        for (const auto& p : pairs)
                            EXPECT_NEAR (p[1], p[0], 1.0e-14 * std::max (1.0, std::abs (p[0])))
                                << "type " << type << ", " << f << " Hz, Q " << q << ", " << gainDb << " dB at " << fs;
                    }
}

TEST (KolvaneSameSound, EveryProgramSoundsTheSameWithQuickCoefficients)
{
    for (const auto& preset : kolvane::factoryPresets())
    {
        const auto start = engineSettingsOf (preset.settings);
        const auto move = [&start] (EngineSettings& s, size_t done) { moveSettings (s, done, start); };
        for (int channels : { 2, 1 })
            qmtest::expectSameSound (
                [&] (const qmtest::StereoSignal& signal, int block) { return renderEngine (start, signal, block, channels, true, move); },
                [&] (const qmtest::StereoSignal& signal, int block) {
                    return renderEngine (start, signal, block, channels, false, move, false);
                },
                preset.name.toStdString() + (channels == 1 ? ", mono" : ", stereo"), rate);
        const auto still = [&start] (bool quick) {
            return [&start, quick] (const qmtest::StereoSignal& signal, int block) {
                return renderEngine (start, signal, block, 2, quick, [] (EngineSettings&, size_t) {}, quick);
            };
        };
        qmtest::expectSameStaticCurve (still (true), still (false), preset.name.toStdString(), rate);
    }
}
