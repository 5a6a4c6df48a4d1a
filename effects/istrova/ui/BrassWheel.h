#pragma once

#include "framework/ui/ParamControl.h"
#include "framework/ui/ValueEntry.h"

namespace istrova::ui
{
/** The static knurled brass wheel with its machined cap, centred on (x, y). */
void drawWheelFace (juce::Graphics& g, float x, float y, float diameter);

/** The knurled brass wheel: continuous (steps 0 or 1: 300 degrees of travel, wheel steps of
    `wheelStep`, typed entry on double-click) or stepped over `steps` positions spread over 120
    degrees (one position per wheel event, default on double-click). Dragging up raises the value;
    a drag is one gesture; ctrl or alt on a continuous wheel resets it. Only the circle of the
    wheel (plus 2 px) takes clicks. Message thread only. */
class BrassWheel : public qmfx::ui::ParamControl
{
public:
    BrassWheel (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor, float diameter,
                int steps, float wheelStep);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    /** The indicator dot's angle for the current value. */
    float indicatorAngle() const;
    void openValueEntry();

    bool isStepped() const noexcept { return steps > 1; }

    const float diameter;
    const float wheelStep;
    const int steps;
    qmfx::ui::ValueEntry* valueEntry = nullptr;

    /** Vertical drag distance for the whole travel. */
    static constexpr float continuousTravel = 250.0f, fineTravel = 2000.0f, steppedTravel = 160.0f;

private:
    float positionOf (float plain) const;
    float defaultValue() const;

    float dragNorm = 0.0f;
    float lastY = 0.0f;
    bool resetClick = false;
    juce::Image faceImage;
    float faceScale = 0.0f;
};
} // namespace istrova::ui
