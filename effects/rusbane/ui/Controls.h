#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DoubleClickAction.h"
#include "framework/ui/VerticalDrag.h"

/** The click remover's drawn controls: the rubber knob, the chrome lever and the lamp. */
namespace rusbane::ui
{
/** The threshold and shape knob: the restoration knobs' gestures (a press opens one gesture and
    300 px of travel span the range, 2000 px with shift; ctrl or alt resets; a double-click calls
    onDoubleClick; only the circle of the diameter plus 2 takes clicks) with its own wheel, which
    moves 0.005 of the range (0.001 with shift) but never less than one legal step. The ridged
    rubber skirt and the machined cap are cached; the pointer and the groove are live. */
class RubberKnob : public qmfx::ui::DoubleClickAction<qmfx::ui::VerticalDrag<qmfx::ui::ParamControl>>
{
public:
    RubberKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                float diameter);
    ~RubberKnob() override;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    /** Pointer angle of a normalised value: -150 degrees at 0 to +150 at 1, clockwise from up. */
    static float pointerAngle (float normalised) noexcept;

    const float diameter;
    static constexpr float dragSpanPx = 300.0f;
    static constexpr float fineDragSpanPx = 2000.0f;

protected:
    float dragPixels (bool shift) const override { return shift ? fineDragSpanPx : dragSpanPx; }

private:
    void renderFace (juce::Graphics& g) const;
    qmfx::ui::ArtworkCache face;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RubberKnob)
};

/** A chrome toggle lever: its bat stands up while the value is within 0.5 of onValue; a press
    throws it the other way (1 - onValue or onValue) as one complete gesture and shows the value. */
class ChromeLever : public qmfx::ui::ParamControl
{
public:
    ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                 float onValue);
    ~ChromeLever() override;

    bool isUp() const noexcept { return std::abs (value - onValue) < 0.5f; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    const float onValue;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChromeLever)
};

/** An indicator lamp in a chrome bezel; the editor writes `level` (0..1) and repaints through
    setLevel. Never takes the mouse. */
class Lamp : public juce::Component
{
public:
    Lamp (float size, juce::Colour coreColour, juce::Colour glowColour, juce::Colour offColour);
    ~Lamp() override;

    /** Stores the level and repaints when it moved by more than 0.001. */
    void setLevel (float newLevel);

    void paint (juce::Graphics&) override;

    const float size;
    float level = 0.0f;
    const juce::Colour coreColour, glowColour, offColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lamp)
};
} // namespace rusbane::ui
