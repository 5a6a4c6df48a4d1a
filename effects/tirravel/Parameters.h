#pragma once

#include "effects/tirravel/ParameterTable.h"
#include "framework/SwitchParameter.h"
#include "framework/ValueParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The vocal compressor's four parameters ("gate", "comp", "gain", "power"), their classes and
    their value texts. The framework's "bypass" is the processor's own, outside this layout. */
namespace tirravel
{
/** The power switch: the suite's on- and off-words; any other text keeps the state. */
using SwitchParameter = qmfx::SwitchParameter;

/** A decibel value as shown: "Off" at the minimum of a gate-like parameter (offAtMinimum, value at
    most -79.95), else one decimal and " dB", no plus sign, never "-0.0". */
juce::String decibelText (float value, bool offAtMinimum);

/** Typed decibels. With offAtMinimum, text starting "off" or "0ff" or holding "inf" is the
    minimum. Otherwise the leading number, a positive one taken as negative (12 means -12 dB),
    rounded to 0.1 and clamped to start..end; text without a number gives the default. */
float decibelFromText (const juce::String& text, bool offAtMinimum, float start, float end, float defaultValue);

/** A decibel parameter (its row: step 0.1, linear, label "dB") with the texts above. */
std::unique_ptr<qmfx::ValueParameter> dbParam (ParameterIndex index);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace tirravel
