#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/RotaryKnob.h"

namespace ostrel::ui
{
/** The crackle remover's big rotary knob: the framework's rotary knob (whose gestures it first
    had) with a copper body, cached artwork, and a pointer drawn live. */
class CopperKnob : public qmfx::ui::RotaryKnob
{
public:
    CopperKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                float diameter);
    ~CopperKnob() override;

    void paint (juce::Graphics&) override;

private:
    void renderBody (juce::Graphics& g) const;

    qmfx::ui::ArtworkCache body;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CopperKnob)
};
} // namespace ostrel::ui
