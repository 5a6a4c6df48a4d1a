#pragma once

#include <array>

namespace hollimar
{
/** The two static gain-reduction curves (dB of reduction against the steady level at the
    detector, -30..+50 dB in quarter-decibel steps), "Compress" (index 0) and "Limit" (index 1).

    Only the rows every 5 dB from -5 dB up were measured. The curves run through them with a
    shape-preserving cubic from a flat start at -8.75 dB to a flat end at +50 dB, its knot slopes
    kept below 1, so the output level (input minus reduction) always rises and the detector
    simulation that inverts a curve never goes flat. Below -8.75 dB Limit is 0; Compress keeps a
    residue of a few nanodecibels there (6.30487e-9 dB at -30 dB, doubling every 8 dB), which is
    what separates the two curves' table offsets. Built once, at first use (thread-safe). */
struct GainCurves
{
    static constexpr int size = 321;
    static constexpr double firstLevelDb = -30.0;
    static constexpr double levelStepDb = 0.25;
    static constexpr double kneeDb = -8.75;

    enum Mode
    {
        compress = 0,
        limit = 1
    };

    std::array<std::array<double, size>, 2> curves {};

    static const GainCurves& get();

    /** The continuous curve a table is sampled from, at any level (for checks between entries). */
    static double curveAt (int mode, double levelDb);

    static constexpr double levelOf (int index) noexcept { return firstLevelDb + levelStepDb * index; }

    /** The measured rows: levels -5..+50 dB every 5 dB and both curves' values there. */
    static constexpr int measuredCount = 12;
    static const std::array<double, measuredCount> measuredLevelsDb;
    static const std::array<std::array<double, measuredCount>, 2> measured;

    /** Compress residue at -30 dB below the knee. */
    static constexpr double compressResidueDb = 6.30487e-9;
};
} // namespace hollimar
