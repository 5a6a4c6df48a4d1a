#pragma once

#include "effects/harvine/PresetValues.h"

#include <array>
#include <initializer_list>

namespace harvine
{
constexpr int numFactoryPresets = 16;

struct FactoryPreset
{
    const char* name;
    ChannelSettings channel;
};

/** One listed band of a factory preset: band 1..6, "LC", "HC", "LS", "HS" or "B" (bell), Hz, dB, q. */
struct FactoryBand
{
    int band;
    const char* code;
    float freq, gain, q;
};

/** The flat channel with every band off, then the listed bands on with their type, values and
    the output. */
ChannelSettings buildFactoryChannel (std::initializer_list<FactoryBand> bands, float output);

/** The sixteen factory presets, built once on first use. */
const std::array<FactoryPreset, numFactoryPresets>& factoryPresets();
} // namespace harvine
