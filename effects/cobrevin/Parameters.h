#pragma once

#include "framework/CommonRows.h"
#include "framework/ParameterRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

/** The imager's nine parameters (ids, names, ranges and defaults in layout order, which the
    layout, the processor's raw values and the tests read), their texts, readers and the width
    mapping. Readers take text
    as typed (any case, Unicode minus) with the current value as fallback, which they answer for
    text they cannot read. */
namespace cobrevin
{
using Kind = qmfx::ParameterKind;

enum ParameterIndex : size_t
{
    gainIndex,
    widthIndex,
    rotationIndex,
    asymmetryIndex,
    swapIndex,
    invertLeftIndex,
    invertRightIndex,
    inputModeIndex,
    powerIndex,
    numParameters
};

// The values are continuous; width runs on its own mapping (widthRange).
inline constexpr qmfx::ParameterRow parameterTable[numParameters] {
    { "gain", "Gain", Kind::value, -24.0f, 0.0f, 0.0f, 0.0f, "dB" },
    { "width", "Width", Kind::value, 0.0f, 3.0f, 0.0f, 1.0f, "" },
    { "rotation", "Rotation", Kind::value, -45.0f, 45.0f, 0.0f, 0.0f, "deg" },
    { "asymmetry", "Asymmetry", Kind::value, -90.0f, 90.0f, 0.0f, 0.0f, "deg" },
    { "swap", "Swap", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "invert_left", "Invert Left", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "invert_right", "Invert Right", Kind::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    { "input_mode", "Input Mode", Kind::choice, 0.0f, 1.0f, 1.0f, 0.0f, "" },
    qmfx::powerRow,
};

namespace ids
{
    inline constexpr const char* gain = parameterTable[gainIndex].id;
    inline constexpr const char* width = parameterTable[widthIndex].id;
    inline constexpr const char* rotation = parameterTable[rotationIndex].id;
    inline constexpr const char* asymmetry = parameterTable[asymmetryIndex].id;
    inline constexpr const char* swap = parameterTable[swapIndex].id;
    inline constexpr const char* invertLeft = parameterTable[invertLeftIndex].id;
    inline constexpr const char* invertRight = parameterTable[invertRightIndex].id;
    inline constexpr const char* inputMode = parameterTable[inputModeIndex].id;
    inline constexpr const char* power = parameterTable[powerIndex].id;
} // namespace ids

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

/** The nine parameters in layout order (the framework's "bypass" is kept by the processor). */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace cobrevin
