#pragma once

#include "effects/harvine/dsp/Biquad.h"
#include "effects/harvine/dsp/DesignTables.h"

/** The equalizer's band designs. The prototypes (first block) take their correction values as
    arguments and use no table: the table generator fits the tables with them. The second block
    reads the corrections from a DesignTables view; BandDesigns.h gives the same designs over the
    embedded tables. Standard library only. Frequencies in Hz, w0 in radians per sample, gains in dB. */
namespace harvine::dsp
{
/** The analogue section (B2 s^2 + B1 s + B0) / (A2 s^2 + A1 s + A0), s normalised to 2 pi fc,
    through the bilinear transform prewarped at fc; at or above fs / 2 the constant B0 / A0. */
Biquad bilinearPrewarped (double B2, double B1, double B0, double A2, double A1, double A0, double fc, double fs) noexcept;

/** The bell with prescribed Nyquist gain (Orfanidis) and the bandwidth k w0 / q; gain 0: identity. */
Biquad bellForFactor (double gainDb, double f0, double q, double fs, double k) noexcept;

/** The shelf for a frequency factor m and an effective q qe; gain 0: identity. */
Biquad shelfFor (bool high, double gainDb, double f0, double m, double qe, double fs) noexcept;

/** The resonant (cookbook) shelf, q limited to 1/sqrt 2 .. sqrt 2; gain 0: identity. */
Biquad designResonantShelf (bool high, double gainDb, double f0, double q, double fs) noexcept;

/** The third-order cut: a first-order section and a second-order one with damping 1 / v. */
BiquadPair cutFor (bool high, double f0, double v, double fs) noexcept;

/** The squared gain of the analogue bell at w (same units as w0). */
double analogueBellSquared (double gainDb, double w0, double q, double w) noexcept;

/** q of the bell table cell at w0 with x = q (pi^2 - w0^2) / (pi w0). */
double qForX (double x, double w0) noexcept;
double xForQ (double q, double w0) noexcept;

// ---- over tables

/** A bell table read at w0 and column position l (linear in both). */
double bellTableLookup (const DesignTables& t, const double* table, size_t columns, double range, double w0, double l) noexcept;
/** The bell's bandwidth factor k (1: no correction). */
double bellBandwidthFactor (const DesignTables& t, double gainDb, double w0, double q) noexcept;
/** The Q threshold above which the bell needs no correction (0 below the grid, 1e9 above). */
double bellQThreshold (const DesignTables& t, double w0) noexcept;
/** The cut correction added to k (0 when it does not apply). */
double cutCorrection (const DesignTables& t, double gainDb, double w0, double x) noexcept;

struct ShelfCorrection
{
    double m, qe;
};
ShelfCorrection shelfCorrection (const DesignTables& t, double gainDb, double q) noexcept;
/** The cut table's v at q (q limited to 1/sqrt 2 .. sqrt 2). */
double cutV (const DesignTables& t, double q) noexcept;

Biquad designBell (const DesignTables& t, double gainDb, double f0, double q, double fs) noexcept;
Biquad designShelf (const DesignTables& t, bool high, double gainDb, double f0, double q, double fs) noexcept;
BiquadPair designCut (const DesignTables& t, bool high, double f0, double q, double fs) noexcept;
/** A band of any type code (an unknown code: identity). */
BiquadPair designBand (const DesignTables& t, int type, double gainDb, double freq, double q, double fs) noexcept;
} // namespace harvine::dsp
