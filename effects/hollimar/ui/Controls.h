#pragma once

#include "framework/ui/CreamKnob.h"
#include "framework/ui/RadioKey.h"
#include "framework/ui/ParamControl.h"

/** The Hollimar panel's controls. Pointer handling is the family's: the knob is a CreamKnob with
    its own face, the meter key a RadioKey with its own face, the power button the toggle click.
    Message thread only. */
namespace hollimar::ui
{
/** Black knurled knob with an amber pointer dot; large (diameter > 100) or small proportions. The
    knurled body is cached at device resolution. */
class Knob : public qmfx::ui::CreamKnob
{
public:
    Knob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float diameter,
          float wheelStep);

    void paint (juce::Graphics&) override;

    /** The pointer dot's centre for the current value. */
    juce::Point<float> pointerCentre() const;

    const juce::Image& getBodyImage() const noexcept { return bodyImage; }
};

/** The knurled knob body at a centre and diameter. */
void drawKnobBody (juce::Graphics& g, float cx, float cy, float diameter);

/** One of the three keys choosing what the meter shows. */
class MeterButton : public qmfx::ui::RadioKey
{
public:
    MeterButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, int index,
                 const char* label);

    void paint (juce::Graphics&) override;
};

/** Two-position rocker: upper half Compress, lower half Limit (a press at half height is Limit). */
class Rocker : public qmfx::ui::ParamControl
{
public:
    Rocker (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    static void drawHalf (juce::Graphics& g, juce::Rectangle<float> half, bool raised);
};

/** Round illuminated power button; a click toggles. */
class PowerButton : public qmfx::ui::ParamControl
{
public:
    PowerButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};

/** Three-position slide switch (off, 50 Hz, 60 Hz): a click picks the third of the width under it. */
class SlideSwitch : public qmfx::ui::ParamControl
{
public:
    SlideSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The position a click at x selects, 0..2. */
    int positionAt (float x) const;
};
} // namespace hollimar::ui
