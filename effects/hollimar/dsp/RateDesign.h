#pragma once

#include <array>

namespace hollimar
{
/** The fitted design of one standard sample rate: the detector's five weighting stages and their
    level at 1 kHz, the emphasis shelf at 25, 50, 75 and 100 %, and the output filters. */
struct RateDesign
{
    struct Stage
    {
        int type; // 0 low shelf, 1 peaking, 2 high shelf
        double frequencyHz, q, gainDb;
    };
    struct EmphasisRow
    {
        double frequencyHz, q, gainDb;
    };

    std::array<Stage, 5> weighting;
    double weightingLevelDb;
    std::array<EmphasisRow, 4> emphasis;
    double highPassHz, highPassQ;
    double lowShelfHz, lowShelfGainDb;
    double highShelfHz, highShelfGainDb;
    double outputLevelDb;
};

constexpr int numRateClasses = 6;
extern const std::array<double, numRateClasses> standardRates;
extern const std::array<RateDesign, numRateClasses> rateDesigns;

/** The standard rate nearest in log distance; on a tie the lower one. */
int rateClassOf (double sampleRate) noexcept;

/** Detector level offset in dB of a peak setting: 11 points at 0..10, linear between them. */
double peakToDecibels (double peak) noexcept;
} // namespace hollimar
