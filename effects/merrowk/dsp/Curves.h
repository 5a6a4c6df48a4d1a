#pragma once

#include <array>
#include <cstddef>

namespace merrowk::dsp
{
/** The measured curves of the modelled compressor: four gain-staging curves (dB against the input
    or output control, 1 dB steps from -60 to 0) and ten gain-reduction curves (dB of reduction
    against the detector level, 0.25 dB steps from -40 to +20 dB), one per revision and ratio.

    Only a few rows per curve were measured (`measuredStaging`, `measuredGainReduction`); the full
    tables are filled once, at first use, with a shape-preserving cubic through those rows, so the
    tables pass through every measured value, rise where the measurements rise and stay flat where
    they are flat. */
struct Curves
{
    static constexpr int stagingSize = 61;
    static constexpr int gainReductionSize = 241;
    static constexpr int numRatios = 5;

    enum Staging
    {
        inputEarly,
        outputEarly,
        inputLate,
        outputLate
    };

    /** Input curves hold this at -60 dB: silence into the cell. */
    static constexpr double silenceDb = -300.0;

    /** The staging tables' fixed reference: the input gain subtracts it, the output gain adds it back. */
    static constexpr double stagingReferenceDb = 6.343442947857919;

    std::array<std::array<double, stagingSize>, 4> staging {};
    std::array<std::array<double, gainReductionSize>, 2 * numRatios> gainReduction {};

    /** The tables, built on first use (thread-safe). */
    static const Curves& get();

    static int gainReductionIndex (int revision, int ratio) noexcept { return revision * numRatios + ratio; }

    /** The curve's level offset (linear): the detector subtracts it from its peak. */
    static double offset (int revision, int ratio) noexcept;

    /** A staging curve at a control setting in dB: linear between the 1 dB entries, the end
        entries beyond -60 and 0. */
    static double stagingAt (const std::array<double, stagingSize>& curve, double settingDb) noexcept;

    /** A gain-reduction curve at a table position (0 at -40 dB, 4 per dB): linear between entries,
        the first entry below 0, the last segment extended past +20 dB. */
    static inline double gainReductionAt (const std::array<double, gainReductionSize>& curve, double position) noexcept
    {
        if (position <= 0.0)
            return curve[0];
        if (position >= (double) (gainReductionSize - 1))
        {
            const auto last = curve[gainReductionSize - 1];
            return last + (last - curve[gainReductionSize - 2]) * (position - (double) (gainReductionSize - 1));
        }
        const auto i = (int) position;
        const auto f = position - (double) i;
        return (1.0 - f) * curve[(std::size_t) i] + f * curve[(std::size_t) i + 1];
    }

    /** Measured staging rows: the control settings and the four curves' values there. */
    static constexpr int measuredStagingCount = 10;
    static const std::array<double, measuredStagingCount> measuredStagingSettings;
    static const std::array<std::array<double, measuredStagingCount>, 4> measuredStaging;

    /** Measured gain-reduction rows at detector levels -15, -10, 0, +10 and +20 dB, and the slope
        past +20 dB (dB per dB). A level at or below the curve's offset reads 0 (unmeasured). */
    struct MeasuredGainReduction
    {
        double offset;
        double offsetDb;
        std::array<double, 5> values;
        double endSlope;
    };
    static constexpr int measuredGainLevelCount = 5;
    static const std::array<double, measuredGainLevelCount> measuredGainLevelsDb;
    static const std::array<MeasuredGainReduction, 2 * numRatios> measuredGainReduction;

    /** Table index of a detector level in dB. */
    static constexpr double positionOfDb (double levelDb) noexcept { return 4.0 * (levelDb + 40.0); }
};
} // namespace merrowk::dsp
