#pragma once

#include "framework/ui/ParamControl.h"

namespace quenlar::ui
{
/** A rectangular push button with a captioned cap that glows amber while its switch is on and the
    unit is powered (`powered`, set by the editor each tick). Every press flips the switch as one
    complete gesture; the cap sits 1 px lower while the mouse is held. Message thread. */
class LitButton : public qmfx::ui::ParamControl
{
public:
    LitButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
               const juce::String& caption);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool isLit() const noexcept { return value > 0.5f && powered; }
    bool isPressed() const noexcept { return pressed; }

    const juce::String caption;
    bool powered = true;

private:
    bool pressed = false;
};

/** A round indicator without input; the editor sets `lit` and repaints. The jewel style has a
    larger body, a wider bezel and six facet lines. */
class Lamp : public juce::Component
{
public:
    Lamp (juce::Colour colour, bool jewel);

    void paint (juce::Graphics&) override;

    /** Body radius of a lamp of this size: 0.26 (jewel) or 0.22 of the smaller side. */
    float bodyRadius() const noexcept;

    const juce::Colour colour;
    const bool jewel;
    bool lit = false;
};
} // namespace quenlar::ui
