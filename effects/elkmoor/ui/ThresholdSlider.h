#pragma once

#include "effects/elkmoor/ui/GestureControl.h"

namespace elkmoor::ui
{
/** The vertical slider beside a strip chart, bound to the chart's threshold parameter. Its track
    is the chart's rectangle relative to the slider (only top and height are used), so the thumb
    sits on the chart's threshold line. A click within 11 px of the thumb grabs it without moving
    it; farther away the thumb jumps to the mouse. Ctrl- or alt-click resets; the wheel steps. */
class ThresholdSlider : public GestureControl
{
public:
    static constexpr float grabDistance = 11.0f;

    ThresholdSlider (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor,
                     juce::Rectangle<float> trackArea);

    /** Thumb centre y for the last delivered value. */
    float valueToY() const;
    /** Sets the parameter from a thumb centre y, within the running gesture. */
    void setValueFromY (float y);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::Rectangle<float> trackArea;
    float grabOffset = 0.0f;
};
} // namespace elkmoor::ui
