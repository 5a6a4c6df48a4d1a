#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace harvine::ui
{
/** A vertical -60..0 dB meter: an edge-lit scale card behind glass with a dark needle on a damped
    spring (5 Hz, damping 0.85). The card glows while powered and goes pale when not; the two
    cards and the glass are cached at the pixel scale. Ignores the mouse. Message thread. */
class EdgeMeter : public juce::Component
{
public:
    EdgeMeter();

    /** Moves the needle (eight sub-steps) and the card's light by dt seconds; repaints only when
        something visible moved. */
    void advance (float dt);
    /** Jumps: the needle to the level (to -0.03 when unpowered), at rest, and the light to lampLevel. */
    void setLevelNow (float levelDb, float lampLevel);

    static float dbToPosition (float db) noexcept;
    float positionToY (float p) const noexcept;
    float dbToY (float db) const noexcept;

    /** The scale card in component coordinates, glowing or pale. */
    void drawScale (juce::Graphics& g, bool lit) const;
    /** The glass sheen at a pixel scale, premultiplied. */
    juce::Image renderGlass (float scale) const;

    void paint (juce::Graphics&) override;
    void resized() override;

    float levelDb = -100.0f;
    bool powered = true;
    float position = 0.0f;
    float velocity = 0.0f;
    float lampLevel = 1.0f;

    const qmfx::ui::ArtworkCache& getLitCard() const noexcept { return litScale; }

private:
    qmfx::ui::ArtworkCache litScale, unlitScale, glass;
};
} // namespace harvine::ui
