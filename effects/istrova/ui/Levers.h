#pragma once

#include "effects/fenwitch/ui/Controls.h"
#include "framework/ui/ParamControl.h"

namespace istrova::ui
{
/** A two-position brass lever on a switch or a two-way choice: the bus compressor's chrome lever
    (thrown up while the parameter shows `onValue`, a click throws it the other way as one
    complete gesture) with a brass face. */
class LeverSwitch : public fenwitch::ui::ChromeLever
{
public:
    using ChromeLever::ChromeLever;

    void paint (juce::Graphics&) override;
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
