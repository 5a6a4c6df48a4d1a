#pragma once

#include "framework/ui/LitButton.h"

namespace sabrenne::ui
{
/** A small chrome slide switch: dark groove, sliding handle (at the right end for value 1), two
    engraved words above it, or for the waveform switch a sine and a triangle icon with a lamp dot
    beside each end. A click anywhere in its bounds toggles it (the family's lit-button click). */
class SlideSwitch : public qmfx::ui::LitButton
{
public:
    SlideSwitch (juce::RangedAudioParameter&, qmfx::ui::ValueBubble&, juce::Point<float> anchor, juce::String offText, juce::String onText,
                 float bodyWidth, float bodyHeight, bool iconStyle);
    ~SlideSwitch() override;

    void paint (juce::Graphics&) override;

    bool isOn() const noexcept { return value > 0.5f; }

    const juce::String offText, onText;
    const float bodyWidth, bodyHeight;
    const bool iconStyle;
};

/** The round chrome hold button with an amber lens that lights, glows and sinks by 0.6 px while
    its switch is on. Takes clicks within diameter / 2 + 2 of its centre only. */
class HoldButton : public qmfx::ui::LitButton
{
public:
    HoldButton (juce::RangedAudioParameter&, qmfx::ui::ValueBubble&, juce::Point<float> anchor, float diameter);
    ~HoldButton() override;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    const float diameter;
};
} // namespace sabrenne::ui
