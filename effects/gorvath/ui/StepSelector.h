#pragma once

#include "framework/ui/StepSelector.h"

namespace gorvath::ui
{
/** A chrome-ringed selector with a bakelite pointer over `stepCount` positions spread from -60 to
    +60 degrees. A click advances one position and wraps; a vertical drag moves one position per
    24 px; the wheel and the round hit area are the reverb selector's; ctrl- or alt-click resets.
    Each change is one complete gesture. Later products construct it with this signature. */
class StepSelector : public qmfx::ui::StepSelector
{
public:
    StepSelector (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble,
                  juce::Point<float> bubbleAnchor, int stepCount, float diameter);
    ~StepSelector() override;

    /** Selects a position (clamped) as one complete gesture when it changed, then refreshes the
        bubble. */
    void setIndex (int index);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    static constexpr float pixelsPerStep = 24.0f;

private:
    float dragStartY = 0.0f;
    int startIndex = 0;
    bool dragged = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSelector)
};
} // namespace gorvath::ui
