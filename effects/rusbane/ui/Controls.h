#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/ChromeLever.h"
#include "framework/ui/IndicatorLamp.h"
#include "framework/ui/RotaryKnob.h"

/** The click remover's drawn controls: the rubber knob, the chrome lever and the lamp. */
namespace rusbane::ui
{
/** The threshold and shape knob: the restoration knobs' gestures (qmfx::ui::RotaryKnob: a press
    opens one gesture, 300 px of travel span the range, 2000 px with shift; ctrl or alt resets; a
    double-click calls onDoubleClick; only the circle of the diameter plus 2 takes clicks) with its
    own wheel, which moves 0.005 of the range (0.001 with shift) but never less than one legal
    step. The ridged rubber skirt and the machined cap are cached; the pointer and groove are live. */
class RubberKnob : public qmfx::ui::RotaryKnob
{
public:
    using qmfx::ui::RotaryKnob::RotaryKnob;
    ~RubberKnob() override;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    void renderFace (juce::Graphics& g) const;
    qmfx::ui::ArtworkCache face;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RubberKnob)
};

/** A chrome toggle lever: the family lever (up while the value is within 0.5 of onValue; a press
    throws it the other way as one complete gesture and shows the value, hovered or not) in the
    click remover's chrome, with its hex nut and ball bat. */
class ChromeLever : public qmfx::ui::ChromeLever
{
public:
    ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                 float onValue);
    ~ChromeLever() override;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChromeLever)
};

/** An indicator lamp in a chrome bezel (the family lamp: never takes the mouse); the editor sets
    how lit it is through setLevel. */
class Lamp : public qmfx::ui::IndicatorLamp
{
public:
    Lamp (float size, juce::Colour coreColour, juce::Colour glowColour, juce::Colour offColour);
    ~Lamp() override;

    /** Stores the level (0..1) and repaints when it moved by more than 0.001. */
    void setLevel (float newLevel);
    float level() const noexcept { return litAmount; }

    void paint (juce::Graphics&) override;

    const juce::Colour coreColour, glowColour, offColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lamp)
};
} // namespace rusbane::ui
