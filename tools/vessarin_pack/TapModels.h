#pragma once

#include "Catalogue.h"
#include "Model.h"

#include <array>
#include <vector>

namespace vessarin::pack
{
/** The generated fields of one set, in the pack's field order. */
struct TapSet
{
    std::vector<double> sameTimesMs, crossTimesMs;   // "tS_t", "tX_t": ascending
    std::vector<float> sameAmps, crossAmps;          // "tS_a", "tX_a"
    std::vector<float> sameShape, crossShape;        // "kS", "kX": 26 dB values
    std::vector<float> sameSegments, crossSegments;  // "segS", "segX": 3 x 26, segmented sets only
};

constexpr size_t maxTaps = 5127;
constexpr size_t minTaps = 20;

/** Generates one set from its parameters; deterministic for a given spec. */
TapSet generateSet (const SetSpec& spec);

/** dB correction of the early-reflection band shapes for a treble frequency, relative to the
    reference treble frequency 2008 Hz: same-side row (cross = false) or cross row. */
std::array<double, bandCount> trebleCorrection (const std::string& type, double trebleHz, bool cross);
} // namespace vessarin::pack
