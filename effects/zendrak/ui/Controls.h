#pragma once

#include "framework/ui/CreamKnob.h"
#include "framework/ui/ParamControl.h"
#include "framework/ui/PowerButton.h"

/** The bass channel strip's controls: the gold knob, the jewel-lamp colour selector, the power
    button and the input-sensitivity jewel, with the jewel lamp the selectors and the bulb meters
    share. Message thread only. */
namespace zendrak::ui
{
/** One jewel lamp: dark bezel, gold ring, glass mixed toward `colour` by `brightness` (0..1), a
    glow and a specular streak when lit. */
void drawJewelLamp (juce::Graphics& g, float cx, float cy, float diameter, juce::Colour colour, float brightness);

/** The gold knob (diameter 80, 70 or 34): the family knob's drag, reset click, double click and
    hit test; the wheel steps 0.025 of the range (0.005 with shift). The face is cached at device
    resolution; the pointer is drawn on every paint. */
class GoldKnob : public qmfx::ui::CreamKnob
{
public:
    GoldKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float diameter);

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    float getFaceScale() const noexcept { return faceScale; }

private:
    void renderFace (float scale);

    juce::Image faceImage;
    float faceScale = 0.0f;
};

/** A row of 2 or 4 jewel lamps over the chosen colour's name: a press on a lamp picks it, a press
    elsewhere steps forward (right button: back), wrapping. */
class LampSelector : public qmfx::ui::ParamControl
{
public:
    LampSelector (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, int count);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The x of lamp i's centre. */
    float lampX (int i) const;
    /** The brightness lamp i shows now. */
    float lampBrightness (int i) const;

    const int count;
    bool powered = true;
};

using PowerButton = qmfx::ui::PowerButton;

/** The faceted input-sensitivity jewel: state 0 dark, 1 green, 2 yellow, 3 red. */
class SensJewel : public juce::Component
{
public:
    explicit SensJewel (float size = 28.0f);

    void paint (juce::Graphics&) override;

    static juce::Colour stateColour (int state);

    float size;
    float brightness = 0.0f;
    int state = 0;
};
} // namespace zendrak::ui
