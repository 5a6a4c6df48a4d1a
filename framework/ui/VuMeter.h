#pragma once

#include "framework/ui/VuBallistics.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qmfx::ui
{
/** The backlit VU meter of the panel: a cached dial, lit and unlit, cross-faded by the backlight,
    and a live needle moved by VuBallistics. The pivot sits 20 px below the lower edge. Ignores
    the mouse. Message thread only. */
class VuMeter : public juce::Component, public VuBallistics
{
public:
    /** Draws a dial face of W × H, backlit or not. */
    using FaceDrawing = void (*) (juce::Graphics& g, float W, float H, bool lit);

    /** A meter with this dial, or with another product's face (a meter of the family with its own
        face and needle passes its face drawing and paints itself). */
    explicit VuMeter (FaceDrawing face = &VuMeter::drawDial);

    /** Jumps needle and backlight (the editor's first frame) and repaints. */
    void setLevel (float db, float lampBrightness);

    /** One frame; repaints only when something visibly moved. */
    void advance (float dt);

    /** Renders both dial images at a device scale with the meter's face drawing. */
    void renderFace (float scale);

    /** The dial, backlit or not, for a meter of W × H. */
    static void drawDial (juce::Graphics& g, float W, float H, bool lit);

    void paint (juce::Graphics&) override;

    float getFaceScale() const noexcept { return faceScale; }

protected:
    FaceDrawing faceDrawing;
    juce::Image litFace, unlitFace;
    float faceScale = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuMeter)
};
} // namespace qmfx::ui
