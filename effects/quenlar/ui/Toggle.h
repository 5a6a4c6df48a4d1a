#pragma once

#include "framework/ui/ParamControl.h"

namespace quenlar::ui
{
/** The bat-handle toggle of "analog" and "power": a chrome lever up when on, down when off, in a
    hexagonal-nut mount; a click in its central 30 x 54 area flips it as one complete gesture.
    Message thread. */
class Toggle : public qmfx::ui::ParamControl
{
public:
    using ParamControl::ParamControl;

    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
};

/** The lever alone about (cx, cy) at `angle`, tip ball at 0.6 x `length`, widths times `scale`. */
void drawToggleLever (juce::Graphics& g, float cx, float cy, float angle, float length, float scale);

/** A toggle on a parameter with its pointing-hand cursor. */
std::unique_ptr<Toggle> makeToggle (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor);
} // namespace quenlar::ui
