#pragma once

#include "framework/ui/ClickStepSelector.h"

namespace gorvath::ui
{
/** A chrome-ringed selector with a bakelite pointer over `stepCount` positions spread from -60 to
    +60 degrees. A click advances one position and wraps; a vertical drag moves one position per
    24 px; the wheel and the round hit area are the reverb selector's; ctrl- or alt-click resets
    (the framework's clicking selector). Each change is one complete gesture. */
class StepSelector : public qmfx::ui::ClickStepSelector
{
public:
    StepSelector (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble,
                  juce::Point<float> bubbleAnchor, int stepCount, float diameter);
    ~StepSelector() override;

    void paint (juce::Graphics&) override;

    static constexpr float pixelsPerStep = 24.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSelector)
};
} // namespace gorvath::ui
