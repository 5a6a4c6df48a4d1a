#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/CreamKnob.h"

namespace quenlar::ui
{
/** The equalizer's rotary control: a coloured skirt with a machined cap of the same colour and a
    slim dark pointer over 300 degrees. The family knob's gestures (drag 250 px, 2000 px with shift;
    ctrl- or alt-click resets; double-click types a value or resets; clicks off the skirt fall
    through). A wheel notch moves 0.01 of the travel (0.001 with shift) but always at least one
    legal step, trying up to 20 notches' worth. The face is cached per pixel scale. Message thread. */
class Knob : public qmfx::ui::CreamKnob
{
public:
    Knob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor, float diameter,
          juce::Colour colour);

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** The pointer angle of a normalised position: t x 5.236 - 2.618 radians. */
    static float pointerAngle (float t) noexcept { return t * 5.236f - 2.618f; }

    juce::Colour getColour() const noexcept { return colour; }

private:
    const juce::Colour colour;
    qmfx::ui::ArtworkCache face;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace quenlar::ui
