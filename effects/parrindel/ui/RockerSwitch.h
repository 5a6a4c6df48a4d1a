#pragma once

#include "framework/ui/ParamControl.h"

namespace parrindel::ui
{
/** A two-position rocker: a click always toggles its parameter (the family's toggle click); on
    shows the upper half pressed in with a cream bar, matching the faceplate's "ON" above it.
    Message thread only. */
class RockerSwitch : public qmfx::ui::ParamControl
{
public:
    RockerSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};
} // namespace parrindel::ui
