#pragma once

#include <array>

namespace sabrenne::dsp
{
/** The wet filter's nine-tap linear-phase designs, per sample-rate class, type and corner.

    Rows: 5 rate classes x 2 types (0 high-pass, 1 low-pass) x 200 corners ((k + 1) x 100 Hz) x
    the 5 distinct taps h0..h4 of a symmetric filter (h8..h5 mirror them): row of (class, type, k)
    starts at class x 2000 + type x 1000 + k x 5. Each design is made for the class's nominal rate.

    The rule: a Kaiser window (beta 4, the I0 series) over n = 0..8 around n = 4; the low-pass is
    the windowed sinc of fc / rate scaled to unity at DC; the high-pass is the window's centre
    impulse minus the unscaled windowed sinc, scaled to unity at half the rate. Designed in double,
    kept in float. The table is computed when the library loads (2,000 designs take microseconds),
    so no audio thread ever computes it. */
constexpr int numRateClasses = 5;
constexpr int filterCorners = 200;
constexpr int filterTableSize = numRateClasses * 2 * filterCorners * 5;

inline constexpr std::array<double, numRateClasses> classRates { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };

const std::array<float, filterTableSize>& filterTable();

/** The Kaiser window of the designs (9 values, symmetric around index 4). */
std::array<double, 9> filterWindow();

/** One design in double precision: the 9 taps of a type (0 high-pass, 1 low-pass) at corner fc
    (Hz) for a sample rate. */
std::array<double, 9> designFilter (int type, double cornerHz, double sampleRate);

/** The class whose nominal rate is nearest to the rate on a log scale; ties go to the lower
    class. */
int rateClassOf (double sampleRate) noexcept;
} // namespace sabrenne::dsp
