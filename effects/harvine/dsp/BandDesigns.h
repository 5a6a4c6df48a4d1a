#pragma once

#include "effects/harvine/dsp/Biquad.h"
#include "effects/harvine/dsp/DesignCore.h"

/** The band designs over the embedded design tables: what the engine runs and the display draws
    (never a copy). Frequencies in Hz, gains in dB, w0 in radians per sample. */
namespace harvine::dsp
{
/** The generated tables, embedded in this library. */
const DesignTables& designTables() noexcept;

BiquadPair designBand (int type, double gainDb, double freq, double q, double fs) noexcept;
Biquad designBell (double gainDb, double f0, double q, double fs) noexcept;
double bellBandwidthFactor (double gainDb, double w0, double q) noexcept;
/** `second` false: the first bell table (x below 1, l over 0..1); true: the second (l over 0..0.8). */
double bellTableLookup (bool second, double w0, double l) noexcept;
Biquad designShelf (bool high, double gainDb, double f0, double q, double fs) noexcept;
ShelfCorrection shelfCorrection (double gainDb, double q) noexcept;
BiquadPair designCut (bool high, double f0, double q, double fs) noexcept;
} // namespace harvine::dsp
