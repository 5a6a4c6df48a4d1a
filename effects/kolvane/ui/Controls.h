#pragma once

#include "framework/ui/ChromeLever.h"
#include "framework/ui/ChromeSwitches.h"
#include "framework/ui/ParamControl.h"
#include "framework/ui/RockerSwitch.h"
#include "framework/ui/StepKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The dynamic equalizer's input widgets: satin chrome bezels, dark wells, soft shadows and an
    amber or band-coloured light. `lit` is 1 while the effect is powered and 0.35 while it is off
    (the editor sets it every tick). Message thread only. */
namespace kolvane::ui
{
/** The rotary knob: the family's step knob (300 px of drag, 1/160 of the range per wheel notch,
    ctrl or alt click for the default, double click for the typed entry) with a satin chrome skirt
    and face cached at the pixel scale, and a lit dot in the accent colour. */
class AnoKnob : public qmfx::ui::StepKnob
{
public:
    AnoKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor, float diameter,
             juce::Colour accentColour);

    void paint (juce::Graphics&) override;

    /** Renders the body at a pixel scale (the cache keeps it until the scale moves by more than 0.01). */
    juce::Image renderBody (float scale) const;
    float getCachedScale() const noexcept { return cachedScale; }

    float lit = 1.0f;
    juce::Colour accentColour;

private:
    juce::Image cachedBody;
    float cachedScale = 0.0f;
};

/** The toggle lever: up while the value is within 0.5 of onValue, a click throws it the other way
    and shows the value. */
class ChromeLever : public qmfx::ui::ChromeLever
{
public:
    ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor, float onValue);
    void paint (juce::Graphics&) override;
};

/** The illuminated push button on a switch: the framework's chrome lit button in the equalizer's
    chrome with a 24 px caption. */
class LitButton : public qmfx::ui::ChromeLitButton
{
public:
    LitButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor, float width,
               float height, juce::Colour lampColour, juce::String caption);
};

/** The vertical selector wheel beside a column of labels: a press on the wheel steps towards the
    press, a press on a label selects it, a drag steps once per 19.6 px, the mouse wheel steps. */
class DetentWheel : public qmfx::ui::ParamControl
{
public:
    DetentWheel (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                 juce::StringArray labels);

    /** Moves by `delta` positions within the labels; sends one complete gesture when it moves. */
    void step (int delta);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    static constexpr float labelPitch = 28.0f;
    static constexpr float dragStep = 19.6f;
    static constexpr float wheelRight = 63.4f;

    const juce::StringArray labels;

private:
    float labelY (int k) const;
    float lastDragY = 0.0f;
};

/** The momentary two-way switch that nudges one field of all bands (the family's rocker behaviour:
    a step at the press, repeats from 400 ms every 80 ms) in chrome with arrows at 1.4 times size. */
class Rocker : public qmfx::ui::RockerSwitch
{
public:
    void paint (juce::Graphics&) override;
};

/** A page key: a cream key with its page's colour tab, lit in that colour while selected. */
class PianoKey : public juce::Component
{
public:
    PianoKey (juce::String caption, juce::Colour keyColour);

    /** Stores the state and repaints, unless only lit moved by 0.001 or less. */
    void setState (bool selected, bool on, float lit);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onClick, onDoubleClick;
    const juce::String caption;
    const juce::Colour keyColour;
    bool selected = false, on = true;
    float lit = 1.0f;
};

/** The amber readout of a parameter's value text in a dark glass window. */
class ValueWindow : public juce::Component
{
public:
    explicit ValueWindow (juce::RangedAudioParameter& parameter);

    /** Takes the parameter's current text and lit; repaints only when the text changed or lit moved
        by more than 0.001. */
    void refresh (float lit);

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }
    const juce::String& getText() const noexcept { return text; }
    float getLit() const noexcept { return lit; }

    std::function<void()> onDoubleClick;

private:
    juce::RangedAudioParameter& parameter;
    juce::String text;
    float lit = 1.0f;
};
} // namespace kolvane::ui
