/*
 * Copies a settings snapshot into a design, turning the type index into its key text and leaving
 * the derived fields, such as tail network and tap set, to the later design steps.
 */
#include "effects/vessarin/dsp/Design.h"

#include <algorithm>

namespace vessarin::dsp
{
void Design::applySettings (const ReverbSettings& settings)
{
    const auto& keys = typeKeys();
    // A type of -1 gives the first key and 99 the last; the key list must not be empty.
    typeName = keys[(size_t) std::clamp (settings.type, 0, (int32_t) keys.size() - 1)];
    size = settings.size;
    time = settings.time;
    diffusion = settings.diffusion;
    decay = settings.decay;
    earlyDb = settings.early;
    tailDb = settings.tail;
    outputDb = settings.output;
    wetdry = settings.wetdry;
    predelay = settings.predelay;
    bassDecay = settings.bassDecay;
    trebleDecay = settings.trebleDecay;
    bassFreq = settings.bassFreq;
    trebleFreq = settings.trebleFreq;
    lowEqGain = settings.lowEqGain;
    highEqGain = settings.highEqGain;
    lowEqFreq = settings.lowEqFreq;
    highEqFreq = settings.highEqFreq;
    decorrelation = settings.decorrelation;
}
} // namespace vessarin::dsp
