#pragma once

// The de-esser's detector and gain law read plainly, per sample and without folding: the
// reference the engine's folded form is checked against.
#include "effects/yolvet/dsp/Settings.h"

#include <algorithm>
#include <cmath>

namespace yolvet::test
{
struct PlainGainLaw
{
    double rate = 48000.0;
    double envelope = 0.0, held = 0.0, depth = 0.0;

    double k (double seconds) const { return std::exp (-1.0 / (rate * seconds)); }

    /** One sample of the detector's output `d` against the rest's power; returns the depth
        (1 - gain) after it, for a largest cut of `maxCut` dB. */
    double step (double d, double restPower, const dsp::Settings& s, double maxCut)
    {
        const double mag = std::abs (d);
        envelope = mag + (envelope - mag) * (mag > envelope ? k (0.0005) : k (0.001));
        held = envelope > held ? envelope : envelope + (held - envelope) * k (0.00938628230618204);
        const double over = 20 * std::log10 (held + 1e-12) + 0.010661113156434426 - s.threshold
                            - 20 * std::log10 (1 + std::pow (10.0, (10 * std::log10 (restPower + 1e-20) + 12 - 0.288443763806892) / 20));
        const double cut = std::clamp (over, 0.0, maxCut);
        const double t = 1 - std::pow (10.0, -cut / 20);
        depth = t + (depth - t) * (t > depth ? k (0.0005973952654408659) : k (0.025503347165058286));
        return depth;
    }
};
} // namespace yolvet::test
