#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/RotaryKnob.h"

#include <functional>

namespace sabrenne::ui
{
/** The flanger's silver knob: a spun, conically brushed face with a thin black pointer and an
    optional unit text printed under it. The family's rotary gestures (300 px of drag for the
    range, 2000 with shift, ctrl/alt-click resets, double-click opens the value entry, hits within
    diameter / 2 + 2); one wheel notch moves 0.00625 of the normalised range (0.00125 with shift).
    The face is cached per display scale; only the pointer and unit are drawn live. */
class SabrenneKnob : public qmfx::ui::RotaryKnob
{
public:
    SabrenneKnob (juce::RangedAudioParameter&, qmfx::ui::ValueBubble&, juce::Point<float> anchor, float diameter);
    ~SabrenneKnob() override;

    static constexpr float wheelStep = 0.00625f, fineWheelStep = 0.00125f;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** The text printed under the knob when set ("Hz" or "/BEAT" on the rate knob). */
    std::function<juce::String()> unitText;

    const qmfx::ui::ArtworkCache& getCache() const noexcept { return cache; }

private:
    void renderFace (juce::Graphics& g) const;

    qmfx::ui::ArtworkCache cache;
};
} // namespace sabrenne::ui
