#pragma once

#include "framework/ui/ParamControl.h"

namespace qmfx::ui
{
/** The round illuminated power button (black cap, amber ring and glow, a blue power symbol when
    on); a click toggles its switch as one complete gesture and shows the value. Drawn centred in
    its bounds, the glow reaching 32.5 px from the centre. Message thread only. */
class PowerButton : public ParamControl
{
public:
    PowerButton (juce::RangedAudioParameter& parameter, ValueBubble& valueBubble, juce::Point<float> anchor);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};
} // namespace qmfx::ui
