#pragma once

#include "effects/rusbane/ParameterTable.h"
#include "framework/ParameterKinds.h"
#include "framework/ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The click remover's parameter classes (the crackle remover's, under this product's names) and
    its texts and readers; the rows are in ParameterTable.h. */
namespace rusbane
{
/** (id, name, range, default, label, value-to-text, text-to-value (text, current)). */
using ValueParameter = qmfx::LabelledValueParameter;
/** (id, name, choices, default, index-to-text, text-to-index (text, current)). */
using ChoiceParameter = qmfx::TextChoiceParameter;
/** The library's "On"/"Off" texts; typed text by the suite's switch words, any other keeps it. */
using SwitchParameter = qmfx::SwitchParameter;

/** The parameter layout of the tree "PARAMETERS"; the processor builds it once. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** "12.3 %": the nearest tenth. */
juce::String thresholdToText (float value);
/** "50 %": the nearest whole percent. */
juce::String shapeToText (float value);
/** "max"/"full" 100, "off"/"none" 0 (as prefixes), else a number to the nearest tenth (halves away
    from zero) in 0..100, else `current`. */
float thresholdFromText (const juce::String& text, float current);
/** "max" 100, "min" 0 (prefixes), else a number to the nearest integer in 0..100, else `current`. */
float shapeFromText (const juce::String& text, float current);
/** "diff", "delta", "removed", "click" (prefixes) or "1": 1 (Difference); "audio", "out",
    "normal", "clean" (prefixes) or "0": 0 (Audio); else `fallback`. */
int monitorFromText (const juce::String& text, int fallback);
/** 1 "Difference", any other "Audio". */
using qmfx::monitorModeText;

/** A threshold or shape read from anywhere (typed text, preset files) snapped as the parameter
    snaps it: tenths, whole numbers, both within 0..100. */
float snapThreshold (double value);
float snapShape (double value);
} // namespace rusbane
