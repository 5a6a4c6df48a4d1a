#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cmath>
#include <vector>

namespace umbrel::test
{
/** The largest magnitude of what lies above 3 kHz in `x` (48 kHz; an eighth-order high-pass, four
    Butterworth sections, which takes a 100 Hz tone down by far more than 200 dB) after its first
    `skip` samples, in dB relative to `reference` (a tone's peak): how loud a switch's click is. */
inline double peakAbove3kHzDb (const std::vector<float>& x, double reference, size_t skip = 9600)
{
    std::array<juce::IIRFilter, 4> highPass;
    for (auto& f : highPass)
        f.setCoefficients (juce::IIRCoefficients::makeHighPass (48000.0, 3000.0));
    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        float v = x[i];
        for (auto& f : highPass)
            v = f.processSingleSampleRaw (v);
        if (i >= skip)
            worst = std::max (worst, (double) std::abs (v));
    }
    return 20.0 * std::log10 (worst / reference + 1e-30);
}
} // namespace umbrel::test
