#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/VuBallistics.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlar::ui
{
/** The face geometry of a meter of a size, in component pixels: wide faces (aspect at least 1.3)
    hang the pivot 14 units below the face, narrow ones keep it inside. */
struct VuGeometry
{
    float unit, minUnit, pivotX, pivotY, radius, vuTextY, captionX, captionY;
    bool wide;
};

VuGeometry vuGeometry (float width, float height) noexcept;

/** The needle angle of a level (radians clockwise from straight up, ±48 degrees over the scale). */
float needleAngle (float db) noexcept;
/** The point at a level's angle and a distance from the pivot. */
juce::Point<float> needleTip (const VuGeometry& geometry, float radius, float db) noexcept;

/** The dial, lamp-lit or dark, with its arcs, ticks, labels, "VU" and the caption. */
void drawVuFace (juce::Graphics& g, float width, float height, bool lit, const juce::String& caption);

/** The equalizer's needle meter, one per shown channel. The editor writes `ballistics.levelDb`
    (VU dB) and `ballistics.powered` each tick and advances it, or sets the level at once; the
    lamp-lit face fades in (0.25 s) and out (0.15 s) with the power. Both faces are cached per
    pixel scale; the needle, pivot cap and glass are drawn on every paint. Ignores the mouse.
    Message thread. */
class VuMeter : public juce::Component
{
public:
    explicit VuMeter (const juce::String& caption);

    /** The needle at the level at once (at rest when not powered), the lit face at `illumination`. */
    void setLevel (float db, float illumination);
    /** Moves the needle and the lamp on by dt seconds; repaints only on visible movement. */
    void advance (float dt);

    juce::Point<float> pivot() const noexcept;
    void paint (juce::Graphics&) override;
    void resized() override;

    const juce::String caption;
    qmfx::ui::VuBallistics ballistics;

private:
    qmfx::ui::ArtworkCache litFace, darkFace;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuMeter)
};
} // namespace quenlar::ui
