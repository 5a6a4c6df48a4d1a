#pragma once

#include "framework/ui/DoubleClickAction.h"
#include "framework/ui/VerticalDrag.h"

namespace qmfx::ui
{
/** The restoration effects' rotary knob, apart from its face (the crackle remover's gestures, which
    later knobs reuse):
    - a plain press opens one host gesture that lasts until release; dragging up raises the value,
      300 px span the range (2000 px with shift), without dead travel at the ends;
    - a ctrl- or alt-press sets the default as one complete gesture and the drag after it is ignored;
    - a wheel notch moves 2 % of the range (0.2 % with shift), a purely sideways wheel steps down;
    - a double-click without ctrl or alt calls onDoubleClick (the editor's value entry);
    - only the circle of the diameter plus 2 px takes clicks.
    A product's knob derives and paints its face. Message thread only. */
class RotaryKnob : public DoubleClickAction<VerticalDrag<ParamControl>>
{
public:
    RotaryKnob (juce::RangedAudioParameter& parameter, ValueBubble& bubble, juce::Point<float> bubbleAnchor, float diameter);
    ~RotaryKnob() override;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;

    /** Pointer angle of a normalised value: -150 degrees at 0 to +150 at 1, clockwise from up. */
    static float pointerAngle (float normalised) noexcept;

    const float diameter;

    static constexpr float dragSpanPx = 300.0f;
    static constexpr float fineDragSpanPx = 2000.0f;

protected:
    float dragPixels (bool shift) const override { return shift ? fineDragSpanPx : dragSpanPx; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryKnob)
};
} // namespace qmfx::ui
