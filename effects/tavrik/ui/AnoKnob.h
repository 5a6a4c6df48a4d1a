#pragma once

#include "effects/tavrik/ui/GestureControl.h"

namespace tavrik::ui
{
/** The anodised rotary knob: 300 px of vertical drag cover the range (2000 px with shift), one
    wheel notch moves 1/160 of it (1/800 with shift) whatever the notch's size, ctrl or alt click
    sets the default as one gesture. The body is cached at the pixel scale; halo and ring follow
    `glow` (the editor's power lighting). */
class AnoKnob : public GestureControl
{
public:
    AnoKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
             float diameter, juce::Colour colour);

    float diameter;
    float glow = 1.0f;
    juce::Colour colour;

    static constexpr float wheelStep = 0.00625f, fineWheelStep = 0.00125f;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    /** The pointer's angle (radians, clockwise from 12 o'clock) for the current value. */
    float pointerAngle() const;

private:
    void pressed (const juce::MouseEvent&) override;
    void dragged (const juce::MouseEvent&) override;
    float proportionOf (float plain) const;
    void renderBody (juce::Graphics& g) const;

    float dragProportion = 0.0f;
    float lastDragY = 0.0f;
    juce::Image bodyImage;
    float bodyImageScale = 0.0f;
};

} // namespace tavrik::ui
