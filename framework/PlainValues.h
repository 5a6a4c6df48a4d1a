#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Plain-value helpers shared by every product's processor, presets and host state: setting a
    parameter from a plain value, reading choices, and the number readers of preset and state
    files. Message thread or the host's state threads; none of them is for the audio thread
    except roundChoiceValue. */
namespace qmfx
{
/** Rounds a raw choice value to the nearest integer, halves away from zero; 0 when not finite. */
int roundChoiceValue (float raw) noexcept;

/** Sets one parameter from a plain value: snapped to its legal values, normalised, and sent with
    host notification only when it differs from the current normalised value. Ids the tree lacks
    and values that are not numbers are ignored. Answers the plain value the parameter was set to
    (snapped), which is what it holds unless another thread moves it first; `plain` as given when
    nothing was set. */
float setPlainValue (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float plain);

/** The plain value a parameter holds now (its raw value); `fallback` when the tree lacks the id. */
float plainValue (const juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float fallback = 0.0f);

/** The tolerance test of a stored float: |value - reference| <= max(|reference|, 1) * tolerance
    in single precision (the default: 0.01 % above 1, 0.0001 below). */
bool nearlyEqual (float value, float reference, float relativeTolerance = 1.0e-4f) noexcept;

/** An integer as preset and state files write them: leading blanks, an optional sign, digits;
    whatever follows is ignored and text without digits reads 0. Saturates at int's range. */
int readIntegerText (const juce::String& text);

/** An integer attribute read by readIntegerText and clamped to minValue..maxValue;
    `defaultValue` (unclamped) when absent. */
int integerAttribute (const juce::XmlElement& element, const juce::String& key, int defaultValue, int minValue, int maxValue);

/** A float attribute read as a decimal number and narrowed to float; `defaultValue` when absent or
    not a number. Values beyond float's range saturate (the parameters clamp them when applied). */
float floatAttribute (const juce::XmlElement& element, const juce::String& key, float defaultValue);

/** The same clamped into minValue..maxValue (in double, then narrowed); `defaultValue` when
    absent or not a number. */
float floatAttribute (const juce::XmlElement& element, const juce::String& key, float defaultValue, float minValue,
                      float maxValue);

/** The double nearest to the shortest decimal that reads back as `value`: written as a number
    attribute it gives "-18.8" for -18.8f where the widened float would give "-18.79999923706055". */
double shortestDecimalOf (float value) noexcept;

/** Writes a float attribute as its shortest decimal (see shortestDecimalOf). */
void setFloatAttribute (juce::XmlElement& element, const juce::Identifier& key, float value);

/** Rewrites the "value" attribute of every child of a saved parameter tree as its shortest
    decimal; the tree holds floats widened to double. Values that were no float are left alone. */
void shortenParameterValues (juce::XmlElement& parameterTree);

/** A flag attribute: "1", "t(rue)", "y(es)" in any case (after leading blanks) are true; anything
    else, and an absent attribute, is false. */
bool flagAttribute (const juce::XmlElement& element, const juce::String& key);
} // namespace qmfx
