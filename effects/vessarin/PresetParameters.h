#pragma once

#include "effects/vessarin/PresetValues.h"
#include "framework/EffectProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The bridge between preset values and the parameters, used by the processor's preset and
    state operations (message thread; `readPresetValues` also from the host's state threads). */
namespace vessarin
{
/** Visits the parameters a preset sets, in field order: "type", the float fields,
    "decorrelation". Power and bypass are never among them. */
void forEachPresetValue (const PresetValues& values, const qmfx::PlainValueVisitor& visit);

/** The record from plain values by id: type and decorrelation rounded (not clamped); a field whose
    parameter the lookup lacks keeps its default, decorrelation 0. */
PresetValues readPresetValues (const qmfx::PlainValueLookup& plainOf);

/** The values the parameters hold now (decorrelation 0 in the mono build). */
PresetValues readPresetValues (const juce::AudioProcessorValueTreeState& parameters);

/** Sets every parameter a preset holds, in field order, decorrelation only where the tree has it.
    Power and bypass are never touched. */
void applyPresetValues (juce::AudioProcessorValueTreeState& parameters, const PresetValues& values);
} // namespace vessarin
