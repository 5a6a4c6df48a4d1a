// The engine's sample loop against a plain statement of the flanger with settings that do not
// move (lines as growing histories, the sine from the library, the filter as a sum over the wet
// history), and the loop for blocks that nothing moves in against the loop that steps every
// smoother per sample, on the factory programs with settings moved between blocks: both within
// 100 dB of each other on noise, a sweep and drum bursts, in 512- and 97-sample blocks, mono and
// stereo.
#include "effects/sabrenne/FactoryPresets.h"
#include "effects/sabrenne/dsp/Engine.h"
#include "effects/sabrenne/dsp/FilterTable.h"
#include "tests/support/SameSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using sabrenne::dsp::Engine;
using sabrenne::dsp::Settings;

/** The flanger with fixed settings, one output channel, written out plainly. */
struct ReferenceChannel
{
    std::vector<double> loop, dry, wet; // everything written into the loop, the gained input, the wet taps' input
    // An index before the first sample reads as silence, like an empty line. There is no upper
    // check, so a caller may only ask for samples already pushed.
    double valueAt (const std::vector<double>& h, long index) const { return index >= 0 ? h[(size_t) index] : 0.0; }
};

std::vector<float> referenceChannel (const Settings& raw, double fs, const std::vector<float>& in, double phaseOffsetCycles)
{
    // The settings go through the engine's own cleaning first, so both sides start from the same
    // ranges.
    const Settings s = sabrenne::dsp::sanitise (raw);
    const double gain = std::pow (10.0, s.gain / 20.0);
    const double mix = s.mix / 100.0;
    // Full feedback is held at 0.999 so that the loop still dies away, and inverting it only
    // changes the sign.
    const double fb = (s.feedback >= 100.0 ? 0.999 : s.feedback / 100.0) * (s.loopInvert ? -1.0 : 1.0);
    // The wet level drops only for strong feedback on short delays. Feedback 100 gives 1 - 0.5 =
    // 0.5 at any delay, while feedback 50 at 2.2 ms gives 0.5 to the power 44, which leaves it
    // practically at 1.
    const double comp = 1.0 - 0.5 * std::pow (s.feedback / 100.0, s.delay / 0.05);
    // Delays are whole samples and at least one: 2.2 ms at 48 kHz is 105.6, so 105. The tiny
    // addition keeps a product that should be whole, such as 600, from being floored to 599.
    const double delaySamples = std::max (1.0, std::floor (fs * s.delay / 1000.0 + 1e-9));
    const double tapeSamples = std::max (1.0, std::floor (s.depth * s.delay / 100.0 * fs / 1000.0 + 1e-9));
    const double centre = s.tape ? tapeSamples : delaySamples;
    // With delay 105 and depth 100, the normal mode swings by 99.75 samples, from 5.25 to 204.75.
    // The tape mode swings by 104, from 1 to 209, and delays the dry signal by 105, so the wet
    // signal passes from behind the dry one to ahead of it.
    const double amplitude = s.tape ? tapeSamples - 1.0 : std::min (delaySamples - 1.0, s.depth * 0.95 / 100.0 * delaySamples);
    const long dryDelay = s.tape ? (long) tapeSamples : 0;
    const double capacity = 2.0 * std::max (1.0, std::floor (fs * 50.0 / 1000.0 + 1e-9)) + 2.0;
    // A held sweep and the lowest rate both stop the phase. The limit sits a hair above 0.005 so
    // that rounding in the stored rate cannot set it moving.
    const bool frozen = s.hold || s.rate <= 0.005000001;

    // With the filter off, the first coefficient is 1 and the rest 0, so the same sum passes the
    // wet signal through unchanged.
    double h[9] { 1.0, 0, 0, 0, 0, 0, 0, 0, 0 };
    if (s.filterOn)
    {
        // Corners go in steps of 0.1 starting at 0.1, so a frequency of 8.0 is index 79. With type
        // 1 in the first rate class its coefficients start at 1000 + 79 * 5 = 1395.
        const int k = std::clamp ((int) std::lround (s.filterFreq * 10.0) - 1, 0, sabrenne::dsp::filterCorners - 1);
        const int row = sabrenne::dsp::rateClassOf (fs) * 2000 + s.filterType * 1000 + k * 5;
        // The table stores five coefficients of a symmetric filter with nine. Indices 5 to 8
        // mirror 3 to 0 around the middle one.
        for (int i = 0; i < 9; ++i)
            h[i] = (double) sabrenne::dsp::filterTable()[(size_t) (row + (i <= 4 ? i : 8 - i))];
    }

    ReferenceChannel c;
    std::vector<float> out (in.size());
    for (size_t n = 0; n < in.size(); ++n)
    {
        const double x = std::isfinite (in[n]) ? (double) in[n] : 0.0;
        const double gx = x * gain;
        // The phase is worked out from the sample number and not summed up, so no rounding error
        // builds up over a long signal.
        double p = frozen ? 0.0 : (double) n * (s.rate / fs);
        p = p - std::floor (p) + phaseOffsetCycles;
        const double f = p - std::floor (p);
        // The triangle starts at 0 and rises, reaching 1 at a quarter and -1 at three quarters of
        // the cycle, in step with the sine.
        const double tri = f < 0.25 ? 4.0 * f : (f < 0.75 ? 2.0 - 4.0 * f : 4.0 * f - 4.0);
        const double lfo = s.waveform != 0 ? tri : std::sin (2.0 * M_PI * p);

        // The current sample is pushed only after the read, so a delay below one would ask for a
        // value that does not exist yet.
        const double d = std::clamp (centre + amplitude * lfo, 1.0, capacity);
        const long whole = (long) std::floor (d);
        const double t = d - (double) whole;
        const long now = (long) n;
        // A delay of 5.25 takes three quarters of the sample 5 back and one quarter of the one 6
        // back.
        const double e = t * c.valueAt (c.loop, now - whole - 1) + (1.0 - t) * c.valueAt (c.loop, now - whole);
        // The loop gets the tap before level compensation, which acts on the wet path alone.
        // Compensating here would shorten the ringing as well.
        c.loop.push_back (e * fb + gx);
        c.wet.push_back (e * comp);
        c.dry.push_back (gx);

        double y = 0.0;
        for (int k = 0; k < 9; ++k)
            y += h[k] * c.valueAt (c.wet, now - k);
        // Square roots keep the summed power level: at mix 50 both parts are scaled by about
        // 0.707.
        const double o = c.valueAt (c.dry, now - dryDelay) * std::sqrt (1.0 - mix) + y * std::sqrt (mix) * (s.wetInvert ? -1.0 : 1.0);
        // With the power off the output is the input without the gain, although the histories keep
        // filling.
        out[n] = (float) (s.active ? o : x);
    }
    return out;
}

double offsetCycles (const Settings& s)
{
    // The offset between the channels is rounded down to 1/1024 of a cycle: 90 degrees is 256
    // steps, exactly 0.25.
    return std::floor (sabrenne::dsp::sanitise (s).stereo * 1024.0 / 360.0 + 1e-9) / 1024.0;
}

qmtest::StereoSignal renderEngine (Engine& engine, const qmtest::StereoSignal& signal, int block)
{
    // The same pointers serve as input and output, so the engine is tested in place. It must be
    // prepared by the caller and keeps its state from block to block.
    return qmtest::renderInBlocks (signal, block, [&] (float* const* channels, int n) { engine.process (channels, channels, n); });
}

struct Row
{
    const char* name;
    Settings settings;
};

// Each row moves a group of settings together, so that both waveforms, both filter types, the tape
// mode, inverted signs, a stopped sweep and the power switch are all met without trying every
// combination.
std::vector<Row> steadyRows()
{
    std::vector<Row> rows;
    rows.push_back ({ "defaults", {} });
    Settings tape;
    tape.tape = true;
    tape.filterOn = true;
    tape.filterType = 1;
    tape.filterFreq = 8.0;
    tape.waveform = 1;
    tape.stereo = 180.0;
    rows.push_back ({ "tape, low-pass, triangle, 180 degrees", tape });
    Settings high;
    high.filterOn = true;
    high.filterFreq = 2.0;
    high.feedback = 100.0;
    high.loopInvert = true;
    high.wetInvert = true;
    high.stereo = 90.0;
    high.delay = 12.5;
    high.rate = 3.0;
    high.gain = 6.0;
    rows.push_back ({ "high-pass, full inverted feedback, 90 degrees", high });
    Settings held;
    held.hold = true;
    held.mix = 100.0;
    held.depth = 40.0;
    rows.push_back ({ "held, all wet", held });
    Settings off;
    off.active = false;
    rows.push_back ({ "power off", off });
    return rows;
}

TEST (SabrenneSteadyKernel, MatchesThePlainFlangerWithFixedSettings)
{
    for (const double rate : { 48000.0, 96000.0 })
        for (const auto& row : steadyRows())
        {
            const auto reference = [&] (const qmtest::StereoSignal& signal, int, int outputs)
            {
                auto out = signal;
                out.left = referenceChannel (row.settings, rate, signal.left, 0.0);
                // With one output the right side repeats the left. The engine's render below does
                // the same, so the stereo comparison also works for mono.
                out.right = outputs > 1 ? referenceChannel (row.settings, rate, signal.right, offsetCycles (row.settings)) : out.left;
                return out;
            };
            for (const int outputs : { 1, 2 })
            {
                const auto label = std::string (row.name) + (outputs > 1 ? ", stereo at " : ", mono at ") + std::to_string ((int) rate);
                qmtest::expectSameSound (
                    [&] (const qmtest::StereoSignal& signal, int block)
                    {
                        Engine engine;
                        // The settings are in place before prepare, so the engine starts on its
                        // targets. The reference has no glides, and a start from other values
                        // would show as a difference.
                        engine.settings = row.settings;
                        engine.prepare (rate, outputs, outputs);
                        auto in = signal;
                        if (outputs == 1)
                            in.right = in.left;
                        auto out = renderEngine (engine, in, block);
                        if (outputs == 1)
                            out.right = out.left;
                        return out;
                    },
                    [&] (const qmtest::StereoSignal& signal, int block)
                    {
                        auto in = signal;
                        if (outputs == 1)
                            in.right = in.left;
                        return reference (in, block, outputs);
                    },
                    label, rate);
            }
        }
}

Settings fromProgram (const sabrenne::PresetSettings& p)
{
    Settings s;
    s.mix = p.mix;
    s.wetInvert = p.wetInvert;
    s.feedback = p.feedback;
    s.loopInvert = p.loopInvert;
    s.filterOn = p.filterOn;
    s.filterType = p.filterType;
    s.filterFreq = p.filterFreq;
    s.delay = p.delay;
    s.tape = p.tape;
    s.rate = p.rate;
    // Any sync choice other than 0 becomes on. The power switch is not part of a program and keeps
    // its default.
    s.sync = p.sync != 0;
    s.depth = p.depth;
    s.waveform = p.waveform;
    s.hold = p.hold;
    s.gain = p.gain;
    s.stereo = p.stereo;
    return s;
}

/** Each second: the program for 0.6 s, the next program's settings for 0.2 s, then the program
    with the power off for 0.1 s and on again: the smoothers and the fade move after each change
    and come to rest (a few hundred ms) between them. */
qmtest::StereoSignal renderMoving (int program, bool steadyBlocks, int inputs, int outputs, const qmtest::StereoSignal& signal, int block, double rate)
{
    Engine engine;
    engine.steadyBlocks = steadyBlocks;
    const auto own = fromProgram (sabrenne::factoryPresets[(size_t) program].settings);
    // The last program is followed by the first, so every program has a neighbour to move to.
    const auto next = fromProgram (sabrenne::factoryPresets[(size_t) ((program + 1) % sabrenne::numFactoryPresets)].settings);
    engine.settings = own;
    engine.prepare (rate, inputs, outputs);
    size_t done = 0;
    return qmtest::renderInBlocks (signal, block, [&] (float* const* channels, int n)
    {
        // The time is that of the block's first sample, so settings change only at block edges.
        // With blocks of 512 at 48 kHz the change due at sample 28800 comes at 29184.
        const double t = (double) done / rate;
        const double cycle = std::fmod (t, 1.0);
        engine.settings = cycle >= 0.6 && cycle < 0.8 ? next : own;
        // The power is set after the line above, because that one replaces the whole structure and
        // would undo it.
        engine.settings.active = cycle < 0.8 || cycle >= 0.9;
        const float* in[2] { channels[0], channels[inputs > 1 ? 1 : 0] };
        engine.process (in, channels, n);
        done += (size_t) n;
    });
}

TEST (SabrenneSteadyKernel, SteadyBlocksSoundAsThePerSampleLoopOnEveryProgram)
{
    constexpr double rate = 48000.0;
    for (int program = 0; program < sabrenne::numFactoryPresets; ++program)
        for (const auto& [inputs, outputs] : { std::pair { 2, 2 }, std::pair { 1, 2 }, std::pair { 1, 1 } })
        {
            const auto label = std::string (sabrenne::factoryPresets[(size_t) program].name) + ", " + std::to_string (inputs) + " in "
                               + std::to_string (outputs) + " out";
            const auto run = [&] (bool steady)
            {
                // The flag is captured by value because the returned function outlives the call
                // that made it.
                return [&, steady] (const qmtest::StereoSignal& signal, int block)
                {
                    auto out = renderMoving (program, steady, inputs, outputs, signal, block, rate);
                    if (outputs == 1)
                        out.right = out.left;
                    return out;
                };
            };
            qmtest::expectSameSound (run (true), run (false), label, rate);
        }
}
} // namespace

namespace
{
TEST (SabrenneSteadyKernel, NonFiniteRunsEmptyTheSameLinesAsThePerSampleLoop)
{
    // NaN for 0.1 s on the left, one infinity on the right: each empties its own channel's lines
    // in steady and in moving blocks alike.
    constexpr double rate = 48000.0;
    auto signal = qmtest::sameSoundSignals (rate, 2.0)[0];
    // The gap runs from 0.5 to 0.6 s, while the settings are at rest, and ends where the next
    // program comes in. The single infinity falls at about 1.29 s, again within a stretch at rest.
    std::fill (signal.left.begin() + 24000, signal.left.begin() + 28800, std::numeric_limits<float>::quiet_NaN());
    signal.right[62000] = std::numeric_limits<float>::infinity();
    for (int program : { 0, 5, 11 })
        for (int block : { 512, 97 })
        {
            const auto steady = renderMoving (program, true, 2, 2, signal, block, rate);
            const auto moving = renderMoving (program, false, 2, 2, signal, block, rate);
            EXPECT_LT (qmtest::stereoDifferenceDb (steady, moving), -100.0) << "program " << program << ", blocks of " << block;
        }
}
} // namespace
