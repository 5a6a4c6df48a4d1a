#pragma once

#include "framework/ui/ParamControl.h"

namespace elkmoor::ui
{
/** A push button that lights while its switch is on and it is enabled (the editor disables it
    while the power is off; clicking still toggles). */
class LitButton : public qmfx::ui::ParamControl
{
public:
    LitButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor);

    void setEnabledLook (bool shouldLight) noexcept { enabled = shouldLight; }
    bool isEnabledLook() const noexcept { return enabled; }
    bool isLit() const noexcept { return value > 0.5f && enabled; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    bool enabled = true;
};
} // namespace elkmoor::ui
