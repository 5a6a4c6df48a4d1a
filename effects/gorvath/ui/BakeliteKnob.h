#pragma once

#include "framework/ui/VerticalDrag.h"
#include "framework/ui/BakeliteKnob.h"

namespace gorvath::ui
{
/** The hum remover's fluted bakelite knob. Gestures: ctrl- or alt-click resets as one gesture; a
    vertical drag moves the normalised value by -dy / 300 (-dy / 2000 with shift); a wheel notch
    by 0.02 (0.002 with shift); a plain double-click asks for the value entry. The round hit area
    and the double-click are the reverb knob's. The face is cached per pixel scale; the pointer is
    drawn live. Message thread only. */
class BakeliteKnob : public qmfx::ui::VerticalDrag<qmfx::ui::BakeliteKnob>
{
public:
    BakeliteKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                  float diameter);
    ~BakeliteKnob() override;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** Pointer angle of a normalised value: -150 degrees at 0 to +150 at 1, 0 up. */
    static float pointerAngle (float normalised);

    /** The face (skirt, fluted cap) at pixel scale s, cached until the scale moves by 0.01. */
    void renderImage (float s);
    const juce::Image& getFaceImage() const { return faceImage; }
    float getFaceImageScale() const { return faceImageScale; }

    static constexpr float fullDragPixels = 300.0f;
    static constexpr float fineDragPixels = 2000.0f;
    static constexpr float wheelStep = 0.02f;
    static constexpr float fineWheelStep = 0.002f;

private:
    float dragPixels (bool shift) const override { return shift ? fineDragPixels : fullDragPixels; }

    juce::Image faceImage;
    float faceImageScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BakeliteKnob)
};
} // namespace gorvath::ui
