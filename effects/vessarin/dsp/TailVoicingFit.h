#pragma once

#include "effects/vessarin/dsp/DataPack.h"
#include "effects/vessarin/dsp/Design.h"
#include "effects/vessarin/dsp/TailVoicing.h"

namespace vessarin::dsp
{
/** Voices a measured tail network template (meta "tails"[spec.irName]) for a design at one
    sample rate: the template stretched to the design's size by the size law, the level from the
    gain curve over time and the relative gain over size, and every line and diffusion delay
    damped for the design's time with the bass and treble decay laws fitted in the pack.
    False, leaving the voicing untouched, when the template is missing or malformed. Runs on build
    and analysis threads: it allocates. */
bool fitTailVoicing (const TailNetSpec& spec, const Design& design, double sampleRate, TailVoicing& voicing,
                     const DataPack& pack = DataPack::instance());
} // namespace vessarin::dsp
