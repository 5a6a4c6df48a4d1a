#pragma once

#include "effects/vessarin/dsp/DataPack.h"
#include "effects/vessarin/dsp/FirstOrderSection.h"

namespace vessarin::dsp
{
/** The damping of one delay line: a broadband gain per pass plus a low and a high shelf. */
struct DampingSections
{
    double gain = 1.0;
    FirstOrderSection low;
    FirstOrderSection high;
};

/** First-order shelf from a gain in dB (input EQ, decay display). `lowKind` true: gain at DC,
    unity at Nyquist; false: unity at DC, gain at Nyquist. The frequency is where the shelf reaches
    half its gain in dB. At -24 dB and below the shelf becomes a plain filter: a high-pass at
    sqrt(3) x frequency (low kind) or a low-pass at frequency / sqrt(3) (high kind). 0 dB gives a
    section whose response is exactly 1. Design frequencies are held at or below 0.49 x rate, so
    every section is stable at every rate; invalid input (non-positive or non-finite rate,
    frequency or gain) gives the identity. */
FirstOrderSection shelfCoefficients (bool lowKind, double frequencyHz, double gainDb, double sampleRate);

/** The same shelf from a linear gain; a gain within 1e-12 of 1 gives the identity. */
FirstOrderSection shelfForGain (bool lowKind, double frequencyHz, double gain, double sampleRate);

/** Damping of a delay line of `delaySamples` in a loop that must fall by 60 dB in `t60` seconds
    at mid frequencies, `t60 x bassRatio` below the bass and `t60 x trebleRatio` above the treble
    frequency (each corner multiplied by its factor). A ratio of 1 leaves its shelf at the
    identity. A decay time of 0 gives a gain of 0; non-positive ratios leave their shelf off. */
DampingSections dampingFilter (double delaySamples, double sampleRate, double t60,
                               double bassRatio, double bassFreqHz,
                               double trebleRatio, double trebleFreqHz,
                               double bassFreqFactor, double trebleFreqFactor);
} // namespace vessarin::dsp
