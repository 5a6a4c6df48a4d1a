#pragma once

#include "framework/ui/ParamControl.h"

#include <functional>

namespace parrindel::ui
{
/** The limiter's rotary control: a numbered scale (0 to -30 linear, or five decades of
    milliseconds) turns under the faceplate's fixed index mark, around a knurled chrome cap.
    Vertical drags (300 px for the whole range, 2000 with shift) and wheel steps go through
    `interceptValue` first, so the editor can redirect them (threshold/ceiling link); ctrl or alt
    resets the parameter itself. Only the cap is cached as an image. Message thread only. */
class VernierKnob : public qmfx::ui::ParamControl
{
public:
    VernierKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                 float diameter, int logScale);

    /** Offered every value a drag or wheel step would send; true means handled elsewhere. */
    std::function<bool (float)> interceptValue;
    std::function<void()> onDoubleClick;
    const float diameter;
    const int logScale;
    /** The scale drawn fainter (the release while automatic release overrides it). */
    bool dimmed = false;

    /** Offers the value to `interceptValue`, else sets it (within the running gesture or as one). */
    void setValueFromUser (float plainValue, bool asPartOfGesture);

    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** The proportion of the current (snapped) value, 0..1. */
    float proportion() const;
    const juce::Image& getCapImage() const noexcept { return capImage; }

private:
    float snapped (float plain) const;
    void renderCap (float scale);

    bool resetClick = false;
    float dragProportion = 0.0f;
    float lastDragY = 0.0f;
    juce::Image capImage;
    float capImageScale = 0.0f;
};
} // namespace parrindel::ui
