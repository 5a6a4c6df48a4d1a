#pragma once

#include "framework/ui/ParamControl.h"

#include <functional>

namespace tavrik::ui
{
/** The anodised rotary knob: 300 px of vertical drag cover the range (2000 px with shift), one
    wheel notch moves 1/160 of it (1/800 with shift) whatever the notch's size, ctrl or alt click
    sets the default as one gesture. The body is cached at the pixel scale; halo and ring follow
    `glow` (the editor's power lighting). */
class AnoKnob : public qmfx::ui::ParamControl
{
public:
    AnoKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
             float diameter, juce::Colour colour);

    std::function<void()> onDoubleClick;
    float diameter;
    float glow = 1.0f;
    juce::Colour colour;

    static constexpr float wheelStep = 0.00625f, fineWheelStep = 0.00125f;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    /** The pointer's angle (radians, clockwise from 12 o'clock) for the current value. */
    float pointerAngle() const;

private:
    float snap (float plain) const;
    float proportionOf (float plain) const;
    void renderBody (juce::Graphics& g) const;

    bool resetClick = false;
    float dragProportion = 0.0f;
    float lastDragY = 0.0f;
    juce::Image bodyImage;
    float bodyImageScale = 0.0f;
};

/** The same double-click rule for every control that opens the value entry: ignored with ctrl or
    alt; otherwise the control lets go of hover and drag, hides the bubble and calls back. */
void openEntryOnDoubleClick (qmfx::ui::ParamControl& control, const juce::MouseEvent& e, bool& hovered, bool& dragging,
                             const std::function<void()>& onDoubleClick);
} // namespace tavrik::ui
