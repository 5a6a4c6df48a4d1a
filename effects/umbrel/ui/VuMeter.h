#pragma once

#include "framework/ui/VuBallistics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace umbrel::ui
{
/** The VCA compressor's upright needle meter: the pivot at the left, the scale arc up the right side
    from -20 VU at the bottom to +3 VU at the top. The editor writes `target` (VU dB), `powered` and
    `clipLit` and either sets the needle at once or advances its second-order ballistics. The face
    is backlit while powered (0.4 s up, 0.18 s down); a small red lamp shows the clip latch; a press
    calls `onClick`. Faces, grain and glass are cached per pixel scale. Message thread. */
class VuMeter : public juce::Component
{
public:
    explicit VuMeter (const juce::String& caption);

    /** The needle at `db` at once (at rest when not powered) and the backlight at `illumination`. */
    void setLevel (float db, float illumination);
    /** Moves the needle and the backlight on by dt seconds; repaints when they moved. */
    void advance (float dt);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The scale fraction of a level (0 below -60 dB, 0 VU about 0.708, +3 VU 1, at most 1.06). */
    static float fraction (float db) noexcept { return qmfx::ui::vuFraction (db); }
    /** The needle angle of a fraction: radians from +x, counter-clockwise (y up), -58 to +58 degrees over the scale. */
    static float angleOf (float f) noexcept;

    struct Geometry
    {
        float pivotX, pivotY, radius, capRadius;
    };
    static Geometry geometry (float w, float h) noexcept;

    std::function<void()> onClick;
    const juce::String caption;
    /** The needle (levelDb is the target, needle the position) and the backlight (lamp). */
    qmfx::ui::VuBallistics ballistics;
    bool clipLit = false;

private:
    void renderImages (float scale);
    void drawFace (juce::Graphics& g, bool lit) const;

    juce::Image litFace, darkFace, glass;
    float faceScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuMeter)
};
} // namespace umbrel::ui
