#pragma once

#include "framework/ui/ChromeLever.h"

namespace gorvath::ui
{
/** A chrome toggle lever that stands up when its parameter is at `onValue` (within 0.5) and down
    otherwise; a press flips the parameter as one complete gesture (the reverb lever's click).
    Later products construct it with this signature. Message thread only. */
class ChromeLever : public qmfx::ui::ChromeLever
{
public:
    ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                 float onValue);
    ~ChromeLever() override;

    /** Whether the bat points up: the value is within 0.5 of onValue. */
    bool isBatUp() const { return isUp(); }

    void paint (juce::Graphics&) override;

    static constexpr float batLength = 34.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChromeLever)
};
} // namespace gorvath::ui
