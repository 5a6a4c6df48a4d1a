#pragma once

#include "framework/ui/ParamControl.h"

namespace elkmoor::ui
{
/** A nickel toggle lever: points up while the value is within 0.5 of onValue, down otherwise;
    a click flips it (to 1 - onValue when up, to onValue when down) as one complete gesture. */
class NickelLever : public qmfx::ui::ParamControl
{
public:
    NickelLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor, float onValue);

    bool pointsUp() const noexcept { return std::abs (value - onValue) < 0.5f; }
    float getOnValue() const noexcept { return onValue; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    float onValue;
};
} // namespace elkmoor::ui
