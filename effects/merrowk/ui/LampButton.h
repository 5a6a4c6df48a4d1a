#pragma once

#include "framework/ui/ParamControl.h"

namespace merrowk::ui
{
/** The round lamp button of an on/off parameter: a click toggles it; on, the lens sinks and,
    while `lit` (the power state), glows. Message thread only. */
class LampButton : public qmfx::ui::ParamControl
{
public:
    LampButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool lit = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LampButton)
};
} // namespace merrowk::ui
