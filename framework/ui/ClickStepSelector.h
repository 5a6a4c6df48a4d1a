#pragma once

#include "framework/ui/StepSelector.h"

namespace qmfx::ui
{
/** The restoration family's clicking selector, apart from its face (the hum remover's first):
    - a plain click without drag steps to the next position and wraps from the last to the first;
    - a vertical drag moves one position per `dragStepPixels` (rounded, halves away from zero) from
      where the press began; once it has moved, the release does not step;
    - a ctrl- or alt-press resets to the default;
    - the wheel and the round hit area (diameter / 2 + 4) are the reverb selector's.
    The positions spread over ±60 degrees, or over ±72 degrees for more than three positions when
    `wideAboveThree` is set. Each change is one complete gesture. Message thread only. */
class ClickStepSelector : public StepSelector
{
public:
    ClickStepSelector (juce::RangedAudioParameter& parameter, ValueBubble& bubble, juce::Point<float> bubbleAnchor, int stepCount,
                       float diameter, float dragStepPixels, bool wideAboveThree = false);
    ~ClickStepSelector() override;

    /** Half the sweep of `stepCount` positions: ±72 degrees above three when `wideAboveThree`,
        else ±60 degrees (radians). */
    static float halfSweepFor (int stepCount, bool wideAboveThree) noexcept;

    /** Selects a position (clamped) as one complete gesture when it changed, then refreshes the
        bubble. */
    void setIndex (int index);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    float getDragStepPixels() const noexcept { return dragStep; }

private:
    float dragStep;
    float dragStartY = 0.0f;
    int startIndex = 0;
    bool dragged = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickStepSelector)
};
} // namespace qmfx::ui
