#pragma once

#include "Json.h"

namespace vessarin::pack
{
/** Energy (both outputs, the mean of a unit impulse on either input) of a tail template running
    at reverberation time `time` with flat damping and unit level, stretched by the size law to
    `sizeRatio` (the ratio of size factors to the template's read size; "all" scales every line,
    otherwise only the first). The network is the engine's own, voiced as the engine voices it;
    the energy of a network is the same at every sample rate, so it runs at a low one. */
double tailEnergy (const Json& tailTemplate, double time, double sizeRatio = 1.0, bool allLines = true);

/** Largest gain (dB over its mean energy) of a template's response at 0 Hz, at `time`: how
    far the network's modes come to DC. */
double tailDcGainDb (const Json& tailTemplate, double time);
} // namespace vessarin::pack
