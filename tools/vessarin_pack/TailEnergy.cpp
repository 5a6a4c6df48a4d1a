/*
 * Measures tail templates by running the engine's network on unit impulses and summing its output.
 * A JSON template is first turned into a voicing in samples at the simulation rate; run then feeds
 * an impulse to each input in turn and gathers energy and plain sums. The two public functions
 * turn these totals into a decay energy and a gain at 0 Hz. Times must be positive, since they
 * divide in the loss formula.
 */
#include "TailEnergy.h"

#include "effects/vessarin/dsp/TailNetwork.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vessarin::pack
{
namespace
{
constexpr double simulationRate = 16000.0;
constexpr double longestSimulatedTime = 8.0; // beyond it the energy grows in proportion to the time

// A missing or non-numeric value gives the fallback, which makes such template keys optional. Keys
// read directly through find must be present.
double number (const Json* v, double fallback = 0.0)
{
    return v != nullptr && v->kind() == Json::Kind::number ? v->number() : fallback;
}

// One millisecond is 16 samples, so 0.6 ms gives 9.6 and rounds to 10.
int32_t samples (double ms) { return (int32_t) std::nearbyint (simulationRate * ms / 1000.0); }

/** The voicing the engine fits for this template at flat damping (bass and treble decay 1). */
dsp::TailVoicing voicingOf (const Json& t, double time, double sizeRatio, bool allLines)
{
    dsp::TailVoicing v;
    const auto& lines = t.find ("lines_ms")->items();
    const double first = lines[0].number();
    // Gain that loses 60 dB over `time` seconds of travel: 1600 samples at a time of 2 s give
    // 10^-0.15, about 0.71.
    auto loss = [time] (int32_t d) { return std::pow (10.0, -3.0 * d / (simulationRate * time)); };
    for (size_t j = 0; j < 6; ++j)
    {
        // With lines of 10 and 20 ms and a ratio of 1.5, scaling all lines gives 15 and 30 ms; the
        // other law adds the first line's growth of 5 ms to each, giving 15 and 25 ms.
        const double ms = allLines ? lines[j].number() * sizeRatio : lines[j].number() + first * (sizeRatio - 1.0);
        v.lineDelay[j] = samples (ms);
        v.lineGain[j] = loss (v.lineDelay[j]);
    }
    v.onsetDelay = samples (number (t.find ("onset_ms")));
    const auto& a = t.find ("a")->items();
    const auto& d = t.find ("D_ms")->items();
    const auto& q = t.find ("Q")->items();
    double cK = 1.0;
    for (size_t s = 0; s < 3; ++s)
    {
        v.diffusionCoef[s] = a[s].number();
        cK *= a[s].number();
        for (size_t j = 0; j < 6; ++j)
        {
            // At least one sample, so that a very short delay does not round to zero.
            v.diffusionDelay[s][j] = std::max (1, samples (d[s].items()[j].number()));
            v.diffusionGain[s][j] = loss (v.diffusionDelay[s][j]);
            for (size_t k = 0; k < 6; ++k)
                v.mixMatrix[s][j][k] = q[s].items()[j].items()[k].number();
        }
    }
    // Main output levels, indexed by output and line; 0.16 stands unless a "main" entry of output,
    // line and gain replaces it.
    double m[2][6];
    for (auto& row : m)
        std::fill (std::begin (row), std::end (row), 0.16);
    for (const auto& e : t.find ("main")->items())
        m[(size_t) e.items()[0].number()][(size_t) e.items()[1].number()] = e.items()[2].number();

    const int32_t m0 = std::min ({ v.lineDelay[0], v.lineDelay[3], v.lineDelay[4] });
    const int32_t m1 = std::min ({ v.lineDelay[1], v.lineDelay[2], v.lineDelay[5] });
    auto rel = [&] (int l) { return v.lineDelay[(size_t) l] - (l == 0 || l == 3 || l == 4 ? m0 : m1); };
    for (int c = 0; c < 2; ++c)
        for (int l : c == 0 ? std::vector<int> { 0, 3, 4 } : std::vector<int> { 1, 2, 5 })
            v.outputTaps.push_back ({ l, c, rel (l), m[c][l] / cK, 0 });
    for (const auto& e : t.find ("otaps")->items())
    {
        const auto& x = e.items();
        const int kind = (int) x[0].number(), in = (int) x[1].number(), c = (int) x[2].number(), l = (int) x[3].number();
        const int32_t delay = samples (x[4].number());
        const double g = x[5].number();
        // Kinds 0 and 1 tap a line at the output, with and without the division by cK. The other
        // kinds add input taps, whose signal leaves through the main tap of gain m / cK; dividing
        // by m here makes the total g / cK for kind 2 and g for the last kind, matching the output
        // taps. That main level must therefore not be 0.
        if (kind == 0)
            v.outputTaps.push_back ({ l, c, rel (l) + delay, g / cK, 0 });
        else if (kind == 1)
            v.outputTaps.push_back ({ l, c, rel (l) + delay, g, 1 });
        else if (kind == 2)
            v.inputTaps.push_back ({ in, l, delay, g / m[c][l], 0 });
        else
            v.inputTaps.push_back ({ in, l, delay, g * cK / m[c][l], 1 });
    }
    const double inputDelay = number (t.find ("l_in_delay_ms"));
    v.leftInputDelay = inputDelay > 0 ? samples (inputDelay) : 0;
    return v;
}

struct Sums
{
    double energy = 0.0, dc[2][2] {}; // dc[input][output]
};

Sums run (const Json& t, double time, double sizeRatio, bool allLines)
{
    dsp::TailNetwork network;
    network.prepare (voicingOf (t, time, sizeRatio, allLines));
    // Runs past the decay time, to about 75 dB of decay plus 0.3 s: a time of 2 s gives 2.8 s, or
    // 44800 samples.
    const auto n = (size_t) ((1.25 * time + 0.3) * simulationRate);
    Sums sums;
    constexpr size_t block = 1024;
    std::vector<double> in (block), silence (block, 0.0), l (block), r (block);
    for (int input = 0; input < 2; ++input)
    {
        // Without this, the ringing of the first impulse would be counted in the second input's
        // sums.
        network.clear();
        for (size_t o = 0; o < n; o += block)
        {
            const auto m = (int) std::min (block, n - o);
            std::fill (in.begin(), in.end(), 0.0);
            in[0] = o == 0 ? 1.0 : 0.0;
            network.process (input == 0 ? in.data() : silence.data(), input == 0 ? silence.data() : in.data(),
                             l.data(), r.data(), m);
            for (int i = 0; i < m; ++i)
            {
                // The half makes the total the mean over the two inputs, with both outputs added.
                sums.energy += 0.5 * (l[(size_t) i] * l[(size_t) i] + r[(size_t) i] * r[(size_t) i]);
                sums.dc[input][0] += l[(size_t) i];
                sums.dc[input][1] += r[(size_t) i];
            }
        }
    }
    return sums;
}
} // namespace

double tailEnergy (const Json& tailTemplate, double time, double sizeRatio, bool allLines)
{
    // Limits the cost of long tails: a time of 12 s is simulated at 8 s and the energy multiplied
    // by 1.5.
    const double simulated = std::min (time, longestSimulatedTime);
    return run (tailTemplate, simulated, sizeRatio, allLines).energy * time / simulated;
}

// The sum of an impulse response is its gain at 0 Hz. The largest power is taken over each
// input-output path and over both inputs driven together: paths of 0.3 and 0.4 into one output
// give 0.09 and 0.16 alone but 0.49 together. The time is not capped here, so long times take
// longer to run.
double tailDcGainDb (const Json& tailTemplate, double time)
{
    const auto s = run (tailTemplate, time, 1.0, true);
    double worst = 0.0;
    for (const auto& input : s.dc)
        for (const double v : input)
            worst = std::max (worst, v * v);
    for (int out = 0; out < 2; ++out)
        worst = std::max (worst, std::pow (s.dc[0][out] + s.dc[1][out], 2.0));
    // The floor keeps the logarithm finite when the sums cancel to 0.
    return 10.0 * std::log10 (std::max (worst, 1e-30) / s.energy);
}
} // namespace vessarin::pack
