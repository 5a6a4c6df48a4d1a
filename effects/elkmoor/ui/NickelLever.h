#pragma once

#include "framework/ui/ChromeLever.h"

namespace elkmoor::ui
{
/** A nickel toggle lever: the framework's lever (points up while the value is within 0.5 of
    onValue; a click flips it as one complete gesture and shows the bubble even for a click that
    came without a hover) in the breath remover's nickel. */
class NickelLever : public qmfx::ui::ChromeLever
{
public:
    NickelLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                 float onValue);

    bool pointsUp() const noexcept { return isUp(); }

    void paint (juce::Graphics&) override;
};
} // namespace elkmoor::ui
