#pragma once

#include "framework/ui/VuMeter.h"

namespace werrin::ui
{
/** The compressor's needle meter: a backlit VU scale behind glass in a 260 x 180 component, its
    window 12 px inside. The editor writes `levelDb` (VU dB) and `powered` and advances the
    family's ballistics each tick; the backlight rises in 0.4 s and falls in 0.18 s. The faces
    (with grain) and the glass are cached per device scale. Ignores the mouse. Message thread. */
class VuMeter : public qmfx::ui::VuMeter
{
public:
    static constexpr float inset = 12.0f;

    VuMeter();

    void paint (juce::Graphics&) override;

    /** Both faces, the grain and the glass at a device scale. */
    void renderImages (float scale);
    /** The scale, lit or not, in window coordinates. */
    void renderFace (juce::Graphics& g, bool lit) const;
    /** The glass reflection image at a device scale. */
    juce::Image renderGlass (float scale) const;

    float windowWidth() const noexcept { return juce::jmax (0.0f, (float) getWidth() - 2.0f * inset); }
    float windowHeight() const noexcept { return juce::jmax (0.0f, (float) getHeight() - 2.0f * inset); }
    float getImageScale() const noexcept { return imageScale; }

private:
    juce::Image glass;
    float imageScale = 0.0f;
};
} // namespace werrin::ui
