#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/RotaryKnob.h"

#include <functional>

namespace dremmet::ui
{
/** The noise reducer's round knob: a knurled dark skirt, a bone bevel and a dark cap with a bone
    pointer over 300 degrees. Its gestures are the restoration family's (300 px of drag for the
    range, 2000 px with shift, ctrl- or alt-click resets, double-click opens the typed entry,
    diameter / 2 + 2 takes clicks); one wheel notch moves 1/160 of the range (1/800 with shift),
    read from the vertical delta, else the horizontal one. The static picture is cached at the
    device pixel scale. Message thread only. */
class LabKnob : public qmfx::ui::RotaryKnob
{
public:
    LabKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor, float diameter);
    ~LabKnob() override;

    /** Called on a double-click without ctrl or alt: the editor opens its value entry. */
    std::function<void()> onOpenEntry;

    static constexpr float wheelStep = 1.0f / 160.0f, fineWheelStep = 1.0f / 800.0f;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** The pointer's angle for the current value (radians, 0 up, clockwise). */
    float currentPointerAngle() const;

    /** The knob without its pointer, in component coordinates. */
    void renderKnob (juce::Graphics& g) const;

    const qmfx::ui::ArtworkCache& getKnobImage() const noexcept { return knobImage; }

private:
    qmfx::ui::ArtworkCache knobImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabKnob)
};
} // namespace dremmet::ui
