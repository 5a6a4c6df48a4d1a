#pragma once

#include "framework/ui/GestureControl.h"

namespace qmfx::ui
{
/** The multiband compressor's rotary knob, apart from its face (the dynamic equalizer's knob has
    the same behaviour):
    - a plain press opens one gesture; dragging up raises the normalised value by pixels / 300
      (/ 2000 with shift), clamped, without dead travel at the ends;
    - a ctrl- or alt-press sets the default as one complete gesture;
    - one wheel event moves 1/160 of the range (1/800 with shift) in its direction whatever its
      size (reversed wheels honoured; a purely sideways wheel counts);
    - a double click without ctrl or alt calls onDoubleClick;
    - only the circle of the diameter plus 4 px takes clicks.
    A product's knob derives and paints its face. Message thread only. */
class StepKnob : public GestureControl
{
public:
    StepKnob (juce::RangedAudioParameter& parameter, ValueBubble& bubble, juce::Point<float> bubbleAnchor, float diameter);

    static constexpr float wheelStep = 0.00625f, fineWheelStep = 0.00125f;
    static constexpr float dragPixels = 300.0f, fineDragPixels = 2000.0f;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;

    /** The pointer's angle (radians, clockwise from 12 o'clock): -150 degrees at the lowest value to
        +150 at the highest. */
    float pointerAngle() const;
    /** The value's place in the range (snapped, 0..1). */
    float proportionOf (float plain) const;

    float diameter;

private:
    void pressed (const juce::MouseEvent&) override;
    void dragged (const juce::MouseEvent&) override;

    float dragProportion = 0.0f;
    float lastDragY = 0.0f;
};
} // namespace qmfx::ui
