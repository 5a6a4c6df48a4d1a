#pragma once

#include "framework/ui/CreamKnob.h"

namespace istrova::ui
{
/** The static knurled brass wheel with its machined cap, centred on (x, y). */
void drawWheelFace (juce::Graphics& g, float x, float y, float diameter);

/** The knurled brass wheel: continuous (steps 0 or 1: 300 degrees of travel) or stepped over
    `steps` positions spread over 120 degrees. The pointer handling is the family knob's (drag up
    to raise over 250 px, 2000 px with shift; ctrl or alt resets a continuous wheel and swallows
    its drag; double-click types a value or resets; wheel steps of `wheelStep`; only the circle
    plus 2 px takes clicks); a stepped wheel drags its whole travel over 160 px whatever shift
    says and moves one position per wheel event. Message thread only. */
class BrassWheel : public qmfx::ui::CreamKnob
{
public:
    BrassWheel (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor, float diameter,
                int steps, float wheelStep);

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** The indicator dot's angle for the current value. */
    float indicatorAngle() const;

    bool isStepped() const noexcept { return steps > 1; }

    const int steps;

    static constexpr float steppedTravel = 160.0f;

protected:
    /** A stepped wheel's whole travel is steppedTravel whatever shift says. */
    float dragPixels (bool shift) const override;

private:
    juce::Image faceImage;
    float faceScale = 0.0f;
};
} // namespace istrova::ui
