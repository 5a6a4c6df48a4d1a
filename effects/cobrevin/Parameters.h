#pragma once

#include "framework/ParameterKinds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** The imager's nine parameters, their texts, readers and the width mapping. Readers take text
    as typed (any case, Unicode minus) with the current value as fallback, which they answer for
    text they cannot read. */
namespace cobrevin
{
using ValueParameter = qmfx::LabelledValueParameter;
using qmfx::SwitchParameter;

/** The input-mode choice ("L-R", "M-S") with its text and reader bound in. */
class ChoiceParameter : public qmfx::TextChoiceParameter
{
public:
    ChoiceParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, int defaultIndex);
    ~ChoiceParameter() override;
};

namespace ids
{
    inline constexpr const char* gain = "gain";
    inline constexpr const char* width = "width";
    inline constexpr const char* rotation = "rotation";
    inline constexpr const char* asymmetry = "asymmetry";
    inline constexpr const char* swap = "swap";
    inline constexpr const char* invertLeft = "invert_left";
    inline constexpr const char* invertRight = "invert_right";
    inline constexpr const char* inputMode = "input_mode";
    inline constexpr const char* power = "power";
} // namespace ids

inline constexpr int numParameters = 9;
/** The ids in layout order. */
inline constexpr std::array<const char*, numParameters> parameterIds { ids::gain,   ids::width,       ids::rotation,
                                                                      ids::asymmetry, ids::swap,     ids::invertLeft,
                                                                      ids::invertRight, ids::inputMode, ids::power };
/** The id at `index` in layout order; empty past the end. */
juce::String parameterIdAt (int index);

// Width mapping: the control's middle is width 1, its top width 3.
float proportionToWidth (float proportion) noexcept;
float widthToProportion (float width) noexcept;
float snapWidth (float width) noexcept;
juce::NormalisableRange<float> widthRange();

/** The value rounded to `decimals` decimals, never "-0.0", no unit. */
juce::String formatNumber (float value, int decimals);
juce::String gainToText (float db);
juce::String widthToText (float width);
juce::String degreesToText (float degrees);
juce::String inputModeToText (int index);

float parseGainText (const juce::String& text, float fallback);
float parseWidthText (const juce::String& text, float fallback);
float parseRotationText (const juce::String& text, float fallback);
float parseAsymmetryText (const juce::String& text, float fallback);
int parseInputModeText (const juce::String& text, int fallback);

/** Creates a value parameter (version 1 id) and appends it to the layout. */
void addValueParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                        const juce::String& name, juce::NormalisableRange<float> range, float defaultValue,
                        const juce::String& label, ValueParameter::ValueToText toText, ValueParameter::TextToValue toValue);

/** The nine parameters in layout order (the framework's "bypass" is kept by the processor). */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace cobrevin
