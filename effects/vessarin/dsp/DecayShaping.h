#pragma once

#include "effects/vessarin/dsp/DataPack.h"

#include <string>

namespace vessarin::dsp
{
/** The extra decay after the hold: slope in dB per second (positive) and hold in seconds. */
struct DecayShape
{
    double rate = 0.0;
    double hold = 0.0;
};

/** The gated type's gate: level step while closed (dB) and slope (dB per second). */
struct GateShape
{
    double jump = 0.0;
    double rate = 0.0;
};

/** Step and slope from a gated table (decay value as text -> {"J", "R"}), interpolated over the
    decay values and held at the ends; zero for an empty table. */
GateShape gateShapeFromTable (const juce::var& table, double decay);

/** Slope and hold of a type at a size and decay from the meta "decay" -> "R_H" tables ("ResoVerb"
    reads "Chamber"'s). At 3.5 and above, or without a table: no slope and an endless hold. Above
    the largest stored decay the slope fades linearly to 0 at 3.5. */
DecayShape decayShapeForType (const std::string& typeKey, double size, double decay,
                              const DataPack& pack = DataPack::instance());

/** Slope and hold at one stored decay value, interpolated over the grid sizes 25 .. 100 with the
    slopes compared in proportion to the size factor. */
DecayShape decayShapeAt (const juce::var& table, double size, double storedDecay);
} // namespace vessarin::dsp
