#pragma once

#include "framework/ui/ParamControl.h"

namespace qmfx::ui
{
/** A chrome-framed glass push button (the hum remover's first) that lights while its parameter is above 0.5 and its owner
    allows the glow (the power state); a press flips the parameter as one complete gesture. Later
    products construct it with this signature. Message thread only. */
class LensButton : public ParamControl
{
public:
    LensButton (juce::RangedAudioParameter& parameter, ValueBubble& bubble, juce::Point<float> bubbleAnchor,
               float width, float height, juce::Colour litColour, juce::Colour glowColour, juce::Colour darkColour);
    ~LensButton() override;

    /** Set by the editor from the power state; the halo and lit lens show only while it is set. */
    void setGlowEnabled (bool enabled);
    bool isGlowEnabled() const { return glowEnabled; }
    bool isLit() const { return value > 0.5f && glowEnabled; }

    /** The button body, centred in the component. */
    juce::Rectangle<float> buttonBounds() const;

    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

private:
    float width, height;
    juce::Colour litColour, glowColour, darkColour;
    bool glowEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LensButton)
};
} // namespace qmfx::ui
