#pragma once

#include "framework/ui/ChromeLever.h"

namespace dremmet::ui
{
/** The noise reducer's toggle lever: the family's lever (up while the value is within 0.5 of
    onValue; a press throws it the other way as one complete gesture and shows the bubble) on a
    chrome plate and hex nut, with a tapered shaft and ball. Message thread only. */
class ChromeLever : public qmfx::ui::ChromeLever
{
public:
    ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor, float onValue);
    ~ChromeLever() override;

    static constexpr float leverLength = 24.0f;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChromeLever)
};
} // namespace dremmet::ui
