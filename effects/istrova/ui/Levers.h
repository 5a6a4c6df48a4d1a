#pragma once

#include "framework/ui/ParamControl.h"

namespace istrova::ui
{
/** A two-position brass lever on a switch or a two-way choice: thrown up while the parameter
    shows `onValue`; a click throws it the other way as one complete gesture. */
class LeverSwitch : public qmfx::ui::ParamControl
{
public:
    LeverSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor, float onValue,
                 float size);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool isUp() const noexcept { return std::abs (value - onValue) < 0.5f; }

    const float onValue;
    const float size;
};

/** The power lever with its amber lamp; a click toggles power as one complete gesture. */
class PowerLever : public qmfx::ui::ParamControl
{
public:
    PowerLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};
} // namespace istrova::ui
