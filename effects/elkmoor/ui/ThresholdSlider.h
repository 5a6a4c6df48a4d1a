#pragma once

#include "framework/ui/ParamControl.h"

#include <functional>

namespace elkmoor::ui
{
/** The vertical slider beside a strip chart, bound to the chart's threshold parameter. Its track
    is the chart's rectangle relative to the slider (only top and height are used), so the thumb
    sits on the chart's threshold line. A click within 11 px of the thumb grabs it without moving
    it; farther away the thumb jumps to the mouse. Ctrl- or alt-click resets; the wheel steps. */
class ThresholdSlider : public qmfx::ui::ParamControl
{
public:
    static constexpr float grabDistance = 11.0f;

    ThresholdSlider (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor,
                     juce::Rectangle<float> trackArea);

    /** Thumb centre y for the last delivered value. */
    float valueToY() const;
    /** Sets the parameter from a thumb centre y, within the running gesture. */
    void setValueFromY (float y);

    std::function<void()> onDoubleClick;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    juce::Rectangle<float> trackArea;
    bool resetClick = false;
    float grabOffset = 0.0f;
};
} // namespace elkmoor::ui
