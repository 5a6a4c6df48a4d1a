#pragma once

#include "effects/harvine/dsp/DesignTables.h"

#include <string>
#include <vector>

namespace harvine::dsp
{
/** Every check the design tables must pass: grids, the telling values, ranges and monotony, the
    seams between the two bell tables and the threshold, and that every design a parameter,
    preset, link or display can reach (44.1 to 192 kHz, 16 Hz to the top in 1/12 octaves, q
    0.26..6.5, +-18 dB, seven types) is finite with its poles inside the unit circle. Returns the
    failures (empty when all pass). The generator refuses to write a table that fails; the tests
    run it again on the embedded tables. */
std::vector<std::string> checkDesignTables (const DesignTables& tables);

} // namespace harvine::dsp
