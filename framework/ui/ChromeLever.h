#pragma once

#include "framework/ui/ParamControl.h"

namespace qmfx::ui
{
/** A two-position toggle lever: up while the value is within 0.5 of `onValue`, down otherwise;
    every press throws it the other way (to 1 - onValue or to onValue) as one complete gesture. It
    paints the reverb's chrome lever; a lever in another dress derives and paints its own.
    Stateless beyond its parameter. Message thread only. */
class ChromeLever : public ParamControl
{
public:
    /** What a press does with the value bubble after the throw. */
    enum class ClickBubble
    {
        none,         ///< leaves it alone
        whileHovered, ///< shows the new value while the pointer is over the lever
        always        ///< shows the new value even for a click that came without a hover
    };

    ChromeLever (juce::RangedAudioParameter& parameter, ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                 float onValue = 1.0f, ClickBubble clickBubble = ClickBubble::whileHovered);
    ~ChromeLever() override;

    /** Whether the lever stands up (the stored value is within 0.5 of onValue). */
    bool isUp() const { return std::abs (value - onValue) < 0.5f; }

    float getOnValue() const noexcept { return onValue; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    float onValue;
    ClickBubble clickBubble;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChromeLever)
};
} // namespace qmfx::ui
