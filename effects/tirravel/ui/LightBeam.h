#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tirravel::ui
{
/** The amber light column beside a fader: rising from the bottom (levels) or hanging from the top
    (gain reduction), with a thin peak marker. Levels are parent y positions; one far outside the
    beam draws nothing. Unlit (power off) it shows only the dark well. Ignores the mouse; repaints
    only when a position moves by 0.05 px or the lit state changes. Message thread only. */
class LightBeam : public juce::Component
{
public:
    explicit LightBeam (bool hanging);

    void setLevels (float levelY, float markerY, bool lit);

    float getLevelY() const noexcept { return levelY; }
    float getMarkerY() const noexcept { return markerY; }
    bool isLit() const noexcept { return lit; }
    bool isHanging() const noexcept { return hanging; }

    void paint (juce::Graphics&) override;

private:
    const bool hanging;
    float levelY = 0.0f;
    float markerY = 0.0f;
    bool lit = true;
};
} // namespace tirravel::ui
