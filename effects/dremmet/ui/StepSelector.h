#pragma once

#include "framework/ui/ClickStepSelector.h"

namespace dremmet::ui
{
/** The noise reducer's selector: a chrome ring with a dark face, ticks and a rotated bar pointer.
    The family's clicking selector (a click advances and wraps, ctrl- or alt-click resets, one
    position per 18 px of vertical drag, size / 2 + 4 takes clicks), its positions over ±60
    degrees, or ±72 degrees above three; the wheel steps one position without wrapping, read from
    the vertical delta, else the horizontal one. Message thread only. */
class StepSelector : public qmfx::ui::ClickStepSelector
{
public:
    StepSelector (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor, int count,
                  float size);
    ~StepSelector() override;

    static constexpr float dragStepPixels = 18.0f;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSelector)
};
} // namespace dremmet::ui
