#pragma once

/** The coefficient designs of the equalizer's five bands: pure functions from a band's control
    values and the sample rate to two biquad sections. None of the bands is designed from the knob
    values directly: the high-pass maps its knob to a corner through a fixed table, the shelves
    and the mid bands look their knobs up in fitted tables (FitTables.h) that give the parameters
    of an analogue prototype. High-pass and shelves then go through the bilinear transform without
    prewarping; the mids through a peaking design whose Nyquist gain matches the prototype's.
    Standard library only; any thread; no allocation. */
namespace quenlar::dsp
{
/** y = b0 x + b1 x[-1] + b2 x[-2] - a1 y[-1] - a2 y[-2]. */
struct Section
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

/** Two sections; only the high-pass uses the second, which stays identity for bands 1 to 4. */
struct Coefficients
{
    Section first, second;
};

/** Band indexes. */
enum Band : int
{
    highPassBand = 0,
    lowShelfBand = 1,
    lowMidBand = 2,
    highMidBand = 3,
    highShelfBand = 4,
    numBands = 5
};

/** Exactly 1, 0, 0, 0, 0. */
bool isIdentity (const Section& s) noexcept;
bool isIdentity (const Coefficients& c) noexcept;

/** True when all ten coefficients are finite. */
bool coefficientsAreFinite (const Coefficients& c) noexcept;

/** A shelf fit: pole frequency (Hz), damping, gain offset (linear end gain - 1). */
struct ShelfFit
{
    double F, y, z;
};

/** A peaking fit: centre (Hz), peak gain (linear), bandwidth. */
struct PeakFit
{
    double F, G, B;
};

/** The high-pass corner (Hz) of a knob value (clamped to 16..350). */
double highPassCorner (double knob) noexcept;

ShelfFit lowShelfFit (double gainDb, double frequency) noexcept;
ShelfFit highShelfFit (double gainDb, double frequency) noexcept;
/** `variant` 0 normal, 1 the alternative voicing (div 3 / times 3). */
PeakFit lowMidFit (double gainDb, double frequency, double q, int variant) noexcept;
PeakFit highMidFit (double gainDb, double frequency, double q, int variant) noexcept;

/** The digital peaking section of a fit, with the analogue prototype's gain at Nyquist. */
Section peakingFromFit (double F, double G, double B, double sampleRate) noexcept;

/** The parametric peaking design with a prescribed Nyquist gain: reference gain G0, peak G at
    w0 (radians per sample), bandwidth Dw measured at gain GB, gain G1 at Nyquist. */
Section designPeaking (double G0, double G, double GB, double w0, double Dw, double G1) noexcept;

/** A mid band (2 or 3) in one variant (0 or 1); gain exactly 0 gives identity. */
Coefficients designMid (int band, double gainDb, double frequency, double q, int variant, double sampleRate) noexcept;

/** Any band. The gain is ignored by the high-pass; `variant` 0..1 crossfades the mid bands'
    two designs coefficient by coefficient. */
Coefficients designBand (int band, double gainDb, double frequency, double q, double variant, double sampleRate) noexcept;
} // namespace quenlar::dsp
