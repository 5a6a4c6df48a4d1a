#pragma once

#include "framework/ui/ChromeLever.h"
#include "framework/ui/ParamControl.h"

namespace istrova::ui
{
/** A two-position brass lever of a size on a switch or a two-way choice: the framework's lever
    (the bus compressor's: thrown up while the parameter shows `onValue`, a click throws it the
    other way as one complete gesture) with a brass face. */
class LeverSwitch : public qmfx::ui::ChromeLever
{
public:
    LeverSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                 float onValue, float size);

    void paint (juce::Graphics&) override;

    float size;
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
