#pragma once

#include "effects/tavrik/ParameterTable.h"
#include "framework/ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The multiband compressor's 37 parameters (rows in ParameterTable.h): slot numbers, the band
    layout and the parameter layout. The framework's bypass parameter is the processor's, outside
    this layout. */
namespace tavrik
{
/** A logarithmic range start..end with values snapped to multiples of `interval` (clamped). */
using qmfx::logRange;

// Slot numbers in layout order.
enum Slot
{
    releaseModeSlot = 0,
    behaviorSlot,
    kneeSlot,
    outputGainSlot,
    lowCrossoverSlot,
    midCrossoverSlot,
    highCrossoverSlot,
    crossoverQSlot,
    firstBandSlot = 8, // band b (0-based) starts at firstBandSlot + 7 b
    powerSlot = 36
};

// Positions within a band.
enum BandPosition
{
    gainPosition = 0,
    rangePosition,
    attackPosition,
    releasePosition,
    soloPosition,
    inPosition,
    thresholdPosition,
    numBandPositions
};

inline constexpr int bandSlot (int band0, int position) noexcept
{
    return firstBandSlot + numBandPositions * band0 + position;
}

/** "band" + band (1..4) + "_" + suffix, e.g. band3_threshold. */
juce::String bandParameterId (int band, const juce::String& suffix);

/** The id of slot 0..36 (the table's). */
juce::String parameterIdForIndex (int slot);

/** All 37 ids in slot order. */
const juce::StringArray& parameterIds();

/** The default plain value of slot 0..36 (the table's). */
float defaultValueForIndex (int slot);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace tavrik
