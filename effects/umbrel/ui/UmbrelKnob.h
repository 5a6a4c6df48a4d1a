#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/CreamKnob.h"

namespace umbrel::ui
{
/** The VCA compressor's rotary control: a brushed-aluminium skirt with a machined cap and a dark
    pointer line over 300 degrees. The family knob's gestures (drag 250 px, 2000 px with shift;
    ctrl- or alt-click resets; double-click types a value or resets; clicks off the skirt fall
    through); its own wheel moves `wheelStep` of the travel (a tenth with shift). Every value the
    user makes is offered to the `interceptor` first (the right channel's knobs route through the
    stereo link). The face is cached per pixel scale. Message thread. */
class UmbrelKnob : public qmfx::ui::CreamKnob
{
public:
    UmbrelKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor, float diameter,
                float wheelStep);

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** The pointer angle of a normalised value: clamp (t, 0, 1) x 300 - 150 degrees, in radians. */
    static float pointerAngle (float t) noexcept;

private:
    qmfx::ui::ArtworkCache face;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UmbrelKnob)
};
} // namespace umbrel::ui
