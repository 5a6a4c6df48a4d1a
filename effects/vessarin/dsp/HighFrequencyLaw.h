#pragma once

#include "effects/vessarin/dsp/DataPack.h"

#include <string>
#include <vector>

namespace vessarin::dsp
{
/** The early-reflection band corrections for a treble frequency: the meta's "hf_law"[modelKey]
    rows "S" and "X" interpolated in log frequency between the "hf" points (the frequency is
    clamped to the first and last point). Returns false, leaving the outputs untouched, when the
    key is absent or its law is malformed (fewer "S"/"X" rows than points, points not positive and
    ascending). Runs on build threads. */
bool highFrequencyLaw (const std::string& modelKey, double trebleFreqHz,
                       std::vector<double>& sameSide, std::vector<double>& crossSide,
                       const DataPack& pack = DataPack::instance());
} // namespace vessarin::dsp
