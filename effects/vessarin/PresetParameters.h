#pragma once

#include "effects/vessarin/PresetValues.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The bridge between preset values and the parameter tree, used by the processor's preset and
    state operations (message thread; `readPresetValues` also from the host's state threads). */
namespace vessarin
{
/** Rounds a raw choice value to the nearest integer, halves away from zero; 0 when not finite. */
int roundChoiceValue (float raw) noexcept;

/** Sets one parameter from a plain value: snapped to its legal values, normalised, and sent with
    host notification only when it differs from the current normalised value. Ids the tree lacks
    and values that are not numbers are ignored. */
void setPlainValue (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float plain);

/** The values the parameters hold now: type and decorrelation rounded (not clamped); a field whose
    parameter the tree lacks (decorrelation in the mono build) keeps its default. */
PresetValues readPresetValues (const juce::AudioProcessorValueTreeState& parameters);

/** Sets every parameter a preset holds, in field order, decorrelation only where the tree has it.
    Power and bypass are never touched. */
void applyPresetValues (juce::AudioProcessorValueTreeState& parameters, const PresetValues& values);
} // namespace vessarin
