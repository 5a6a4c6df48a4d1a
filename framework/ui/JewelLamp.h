#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qmfx::ui
{
/** A round jewel lamp in a chrome bezel with a halo, centred in its component. Its owner writes
    `brightness` (0..1) and repaints it when the value moved by more than 0.001; a press calls
    `onClick`. Message thread only. */
class JewelLamp : public juce::Component
{
public:
    /** `glow` is the halo and the lit lens centre, `litColour` the lit lens edge, `unlit` the dark
        lens centre (its darker(0.4) is the dark lens edge). */
    JewelLamp (float diameter, juce::Colour glow, juce::Colour litColour, juce::Colour unlit);
    ~JewelLamp() override;

    std::function<void()> onClick;
    float brightness = 0.0f;

    /** Lens colours at the current brightness: the centre (highlight point) and the edge. */
    juce::Colour lensCentreColour() const;
    juce::Colour lensEdgeColour() const;

    /** Whether the halo shows (it needs a brightness above 0.01). */
    bool hasHalo() const { return brightness > 0.01f; }

    float getDiameter() const { return diameter; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    float diameter;
    juce::Colour glowColour;
    juce::Colour litColour;
    juce::Colour unlitColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JewelLamp)
};
} // namespace qmfx::ui
