#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace elkmoor::ui
{
/** The reduction indicator: a bulb behind dark glass in a nickel bezel whose filament glows fully
    while nothing is lowered and dims as the displayed reduction deepens; dark at full removal or
    with the power off. The static drawing and four glow masks are rendered once per display scale
    (at device resolution); a paint only tints the masks by the level. Intercepts no clicks. */
class FlameMeter : public juce::Component
{
public:
    FlameMeter (float bodyWidth, float bodyHeight);

    /** Level 0..1 (clamped); stores and repaints when it moved by more than 0.001 or the power
        state changed. */
    void setLevel (float newLevel, bool isActive);

    /** Glow intensity m for a level and power state (0 when dark). */
    static float intensity (float level, bool active) noexcept;

    void paint (juce::Graphics&) override;
    /** Renders the static image and the glow layers for a display scale. */
    void renderLayers (float scale);

    float getLevel() const noexcept { return level; }
    bool isActive() const noexcept { return active; }
    float getCacheScale() const noexcept { return cacheScale; }
    const juce::Image& getBaseImage() const noexcept { return base; }

private:
    juce::Rectangle<float> bodyRect() const;

    float bodyWidth, bodyHeight;
    float level = 1.0f;
    bool active = true;
    juce::Image base, glowLayer, haloLayer, coilLayer, glassLayer;
    float cacheScale = 0.0f;
};
} // namespace elkmoor::ui
