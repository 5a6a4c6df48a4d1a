#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace qmfx
{
/** A float parameter (version hint 1) with its own value text and text reader and a reported
    label; the value text ignores the host's requested maximum length. */
std::unique_ptr<juce::AudioParameterFloat> floatParam (const juce::String& id, const juce::String& name,
                                                       juce::NormalisableRange<float> range, float defaultValue,
                                                       const juce::String& label, std::function<juce::String (float)> valueToText,
                                                       std::function<float (const juce::String&)> textToValue);
} // namespace qmfx
