#pragma once

#include "FrameSet.h"
#include "VoiceCorpus.h"

#include <string>
#include <vector>

namespace elkmoor::weights
{
/** How the engine with given weights does on a labelled corpus. */
struct HeldOutStats
{
    double breathFlagged = 0.0;   // share of breath frames with smoothedScore >= 40
    double otherUnflagged = 0.0;  // share of other frames below 40
    double breathRegionsHigh = 0.0; // share of breath regions calibrating to 50 or more
    double otherRegionsLow = 0.0;    // share of other regions below 50
    int breathRegions = 0, otherRegions = 0;
    // Over all regions: averages of the region mean, 75th percentile and maximum of frameScore.
    double regionMean = 0.0, regionP75 = 0.0, regionMax = 0.0;
};

HeldOutStats evaluateCorpus (const corpus::Corpus& c, const dsp::ScoreWeights& w);

/** Largest frameScore the engine gives anywhere in the signal (44100 Hz). */
double maxFrameScore (const std::vector<float>& samples, const dsp::ScoreWeights& w);

/** Every check of the fitted weights; each failed one adds a line to failures, report gets every
    figure. */
struct CheckOutcome
{
    std::vector<std::string> failures;
    std::string report;
};

/** The fit's checks: finite, small weights with the given rows intact, the training corpus's
    feature means near the normalisation table, a held-out varied corpus (seed 2, 90 s) classified
    as labelled, silence and a steady tone never breathy, and steady rooms of every colour (with
    and without hum) left untouched by the engine. */
CheckOutcome checkWeights (const dsp::ScoreWeights& w, const FrameSet& training);

/** Steady test tones and silence, labelled as not breath. */
std::vector<float> steadyTone (double hz, double peakDb, double seconds);
} // namespace elkmoor::weights
