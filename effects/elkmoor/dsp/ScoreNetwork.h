#pragma once

#include <array>
#include <cstddef>

namespace elkmoor::dsp
{
/** The frame score network: 32 features, normalised, into 12 tanh units, summed with fixed output
    weights into a score clamped to [0, 100]. Normalisation, biases, output weights, the offset and
    two rows of the weight matrix are fixed; the other rows are fitted (tools/elkmoor_weights). */
constexpr int featureCount = 32;
constexpr int hiddenCount = 12;

using ScoreWeights = std::array<std::array<double, hiddenCount>, featureCount>; // [feature][unit]

struct FeatureNorm
{
    double mean;
    double std;
};

struct HiddenUnit
{
    double bias;
    double out;
};

extern const std::array<FeatureNorm, featureCount> featureNormalisation;
extern const std::array<HiddenUnit, hiddenCount> hiddenUnits;
constexpr double scoreOffset = 0.6066095109165719;

/** Rows of the weight matrix that are given, not fitted: feature 10 (band 9) and feature 12 (band 11). */
constexpr std::array<int, 2> givenRows { 10, 12 };
extern const std::array<std::array<double, hiddenCount>, 2> givenRowValues;

/** Normalised input z_j of feature j. */
inline double normalisedFeature (int j, double value) noexcept
{
    return (value - featureNormalisation[(std::size_t) j].mean) / featureNormalisation[(std::size_t) j].std;
}

/** The network's unclamped output for one feature vector (the fit works on this). */
double rawFrameScore (const double* features, const ScoreWeights& weights) noexcept;

/** `frameScore`: the network's output clamped to [0, 100]. */
double frameScoreFromFeatures (const double* features, const ScoreWeights& weights) noexcept;
} // namespace elkmoor::dsp
