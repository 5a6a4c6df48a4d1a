#pragma once

#include "effects/elkmoor/dsp/ScoreNetwork.h"

#include <string>

namespace elkmoor::weights
{
/** What the engine gives with a set of weights on a fixed labelled corpus (seed 9, 30 s, varied):
    recorded when the weights are fitted, checked again whenever the source is emitted. */
struct RecordedScores
{
    double breathFlagged = 0.0, otherUnflagged = 0.0;
    double regionMean = 0.0, regionP75 = 0.0, regionMax = 0.0;
};

RecordedScores recordScores (const dsp::ScoreWeights& w);

/** Empty when b reproduces a (scores within 0.01, shares within 0.002: the last bits of libm may
    move a frame), else what differs. */
std::string compareScores (const RecordedScores& a, const RecordedScores& b);

/** The committed data: a comment with the recipe, the checksum, the recorded scores and the 32
    rows of 12 weights, all numbers in hexadecimal floating point (exact, locale-free). */
std::string writeWeightsData (const dsp::ScoreWeights& w, const RecordedScores& scores, const char* recipe);

/** The recipe comment of the committed weights. */
extern const char* const committedRecipe;

struct WeightsData
{
    dsp::ScoreWeights weights {};
    RecordedScores scores;
    std::string error; // empty when the file is complete and its checksum matches its weights
};

WeightsData readWeightsData (const std::string& text);
/** The same, read from a file (a file that cannot be read gives an error). */
WeightsData readWeightsFile (const std::string& path);
} // namespace elkmoor::weights
