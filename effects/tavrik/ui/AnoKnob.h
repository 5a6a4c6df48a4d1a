#pragma once

#include "framework/ui/StepKnob.h"

namespace tavrik::ui
{
/** The anodised rotary knob: the family's step knob (qmfx::ui::StepKnob: 300 px of drag, 1/160 of
    the range per wheel notch, ctrl or alt click for the default) in a black anodised face. The
    body is cached at the pixel scale; halo and ring follow `glow` (the editor's power lighting). */
class AnoKnob : public qmfx::ui::StepKnob
{
public:
    AnoKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
             float diameter, juce::Colour colour);

    float glow = 1.0f;
    juce::Colour colour;

    void paint (juce::Graphics&) override;

private:
    void renderBody (juce::Graphics& g) const;

    juce::Image bodyImage;
    float bodyImageScale = 0.0f;
};

} // namespace tavrik::ui
