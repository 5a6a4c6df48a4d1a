#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace bressik
{
float decibelsToGain (float db) noexcept;
}

namespace bressik::ui
{
/** Position on the VU scale of a level in dB (clamped to -24..+4): 0 at -20 dB, 1 at +3 dB,
    linear in amplitude. */
float vuScale (float db) noexcept;

/** The delay's output VU meter: a needle on a spring-damper (2.1 Hz, damping 0.82), a lit face
    that dims while unpowered and a clip lamp that latches until clicked. The scale is cached per
    pixel scale. Message thread. */
class VuMeter : public juce::Component
{
public:
    VuMeter();

    void snapTo (float db, float glowValue);
    void advance (float dt);
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    juce::Point<float> pivot() const noexcept;
    static juce::Point<float> needlePoint (juce::Point<float> pivotPoint, float position, float radius) noexcept;

    float targetDb = -40.0f;
    float needlePosition = 0.0f;
    float needleVelocity = 0.0f;
    float glow = 1.0f;
    bool powered = true;
    bool clipLatched = false;

    const qmfx::ui::ArtworkCache& face() const noexcept { return faceCache; }

private:
    void renderFace (juce::Graphics& g) const;
    qmfx::ui::ArtworkCache faceCache;
};
} // namespace bressik::ui
