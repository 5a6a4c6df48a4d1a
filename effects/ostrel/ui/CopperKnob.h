#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/ParamControl.h"

#include <functional>

namespace ostrel::ui
{
/** The crackle remover's big rotary knob. Gestures (the design later products reuse):
    - a plain press opens one host gesture that lasts until release; dragging up raises the value,
      300 px span the range (2000 px with shift), without dead travel at the ends;
    - a ctrl- or alt-press sets the default as one complete gesture and the drag after it is ignored;
    - a wheel notch moves 2 % of the range (0.2 % with shift), a purely sideways wheel steps down;
    - a double-click without ctrl or alt calls onDoubleClick (the editor's value entry).
    The copper body is cached artwork; the pointer is drawn live. */
class CopperKnob : public qmfx::ui::ParamControl
{
public:
    CopperKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                float diameter);
    ~CopperKnob() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    /** Pointer angle of a normalised value: -150 degrees at 0 to +150 at 1, clockwise from up. */
    static float pointerAngle (float normalised) noexcept;

    std::function<void()> onDoubleClick;
    const float diameter;

private:
    float normalisedOf (float plain) const;
    float plainOf (float normalised) const;
    void renderBody (juce::Graphics& g) const;

    bool resetClick = false;
    float dragValue = 0.0f;
    float lastDragY = 0.0f;
    qmfx::ui::ArtworkCache body;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CopperKnob)
};
} // namespace ostrel::ui
