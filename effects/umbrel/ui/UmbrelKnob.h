#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/ValueEntry.h"
#include "framework/ui/VerticalDrag.h"

namespace umbrel::ui
{
/** The VCA compressor's rotary control: a brushed-aluminium skirt with a machined cap and a dark
    pointer line over 300 degrees. Drag up to raise (250 px for the whole travel, 2000 px with
    shift), ctrl- or alt-click resets, double-click types a value (or resets without an entry),
    the wheel moves `wheelStep` of the travel (a tenth with shift). Every value the user makes is
    offered to the `interceptor` first (the right channel's knobs route through the stereo link).
    Clicks outside the skirt fall through. The face is cached per pixel scale. Message thread. */
class UmbrelKnob : public qmfx::ui::VerticalDrag<qmfx::ui::ParamControl>
{
public:
    UmbrelKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor, float diameter,
                float wheelStep);

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    /** The pointer angle of a normalised value: clamp (t, 0, 1) x 300 - 150 degrees, in radians. */
    static float pointerAngle (float t) noexcept;

    /** The face at (cx, cy) of diameter d: skirt, cap with brushed sheen and turning rings. */
    static void drawFace (juce::Graphics& g, float cx, float cy, float d);

    float getDiameter() const noexcept { return diameter; }

    qmfx::ui::ValueEntry* entry = nullptr;

protected:
    float dragPixels (bool shift) const override { return shift ? 2000.0f : 250.0f; }
    bool resetsOnClick() const override { return isFloat(); }

private:
    bool isFloat() const { return dynamic_cast<juce::AudioParameterFloat*> (&param) != nullptr; }

    const float diameter;
    const float wheelStep;
    qmfx::ui::ArtworkCache face;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UmbrelKnob)
};
} // namespace umbrel::ui
