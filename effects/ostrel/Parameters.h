#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostrel
{
/** Parameter ids, in layout order; the one table every other file reads. */
namespace ids
{
inline constexpr const char* threshold = "threshold";
inline constexpr const char* reduction = "reduction";
inline constexpr const char* monitor = "monitor";
inline constexpr const char* power = "power";
} // namespace ids

/** "threshold" and "reduction" 0..100 (default 0), "monitor" Audio/Difference, "power" on. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace ostrel
