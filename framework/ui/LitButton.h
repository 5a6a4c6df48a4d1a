#pragma once

#include "framework/ui/ParamControl.h"

namespace qmfx::ui
{
/** A push button on a switch that lights while the switch is on and the button's look is enabled
    (an editor disables the look while the power is off; clicking still toggles). A click flips the
    switch as one complete gesture and shows the new value in the bubble even without a hover. A
    product's button derives and paints its face. Message thread only. */
class LitButton : public ParamControl
{
public:
    LitButton (juce::RangedAudioParameter& parameter, ValueBubble& bubble, juce::Point<float> anchor);
    ~LitButton() override;

    void setEnabledLook (bool shouldLight) noexcept { enabled = shouldLight; }
    bool isEnabledLook() const noexcept { return enabled; }
    bool isLit() const noexcept { return value > 0.5f && enabled; }

    void mouseDown (const juce::MouseEvent&) override;

private:
    bool enabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LitButton)
};
} // namespace qmfx::ui
