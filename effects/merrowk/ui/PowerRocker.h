#pragma once

#include "framework/ui/ParamControl.h"

namespace merrowk::ui
{
/** The power rocker with its indicator lamp above: a click toggles the parameter. Message thread only. */
class PowerRocker : public qmfx::ui::ParamControl
{
public:
    PowerRocker (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** One paddle half, pressed in or standing out. */
    static void drawHalf (juce::Graphics& g, juce::Rectangle<float> half, bool pressed, bool upper);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PowerRocker)
};
} // namespace merrowk::ui
