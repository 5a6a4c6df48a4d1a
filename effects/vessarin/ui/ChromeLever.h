#pragma once

#include "framework/ui/ParamControl.h"

namespace vessarin::ui
{
/** A two-position chrome toggle lever: up when the value is above 0.5, down otherwise; every press
    flips it as one complete gesture. Stateless beyond its parameter. Message thread only. */
class ChromeLever : public qmfx::ui::ParamControl
{
public:
    ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble,
                 juce::Point<float> bubbleAnchor);
    ~ChromeLever() override;

    /** Whether the lever stands up (the stored value is above 0.5). */
    bool isUp() const { return value > 0.5f; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChromeLever)
};
} // namespace vessarin::ui
