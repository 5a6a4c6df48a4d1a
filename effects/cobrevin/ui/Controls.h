#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/BezelLamp.h"
#include "framework/ui/ChromeLever.h"
#include "framework/ui/LensButton.h"
#include "framework/ui/LensDrawing.h"
#include "framework/ui/RotaryKnob.h"

#include <functional>

/** The imager's controls: the cream knob, the chrome and plain levers, the lit buttons and the
    lamps. Their gestures are the family's; the faces are drawn here. Design units, message thread. */
namespace cobrevin::ui
{
/** The cream knob: the restoration effects' rotary knob (drag 300 px, 2000 with shift; ctrl or alt
    click resets; wheel 2 %; double-click opens the value entry) with a fluted cream cap. The body is
    cached at the device scale; the pointer is drawn live. */
class CreamKnob : public qmfx::ui::RotaryKnob
{
public:
    CreamKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor, float diameter);
    ~CreamKnob() override;

    void paint (juce::Graphics&) override;
    float getBodyScale() const noexcept { return body.getImageScale(); }

private:
    void renderBody (juce::Graphics& g) const;
    qmfx::ui::ArtworkCache body;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CreamKnob)
};

/** The lever mount: the hum remover's steel plate, nut and bore. */
inline void drawLeverBase (juce::Graphics& g, float cx, float cy, float s)
{
    qmfx::ui::drawSteelLeverBase (g, cx, cy, s);
}

/** The imager's lever: collar, tapered shaft with a ball at 0.6 of `length`, pivot cap; angle 0 up,
    pi down, clockwise. */
void drawLever (juce::Graphics& g, float cx, float cy, float angle, float length, float s);

/** The chrome lever for the input mode and power: the family's toggle, drawn as this product's lever. */
class ChromeLever : public qmfx::ui::ChromeLever
{
public:
    ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor, float onValue);
    ~ChromeLever() override;
    void paint (juce::Graphics&) override;
};

/** The plain lever without a parameter (the meter view): a press flips its state and reports it. */
class PlainLever : public juce::Component
{
public:
    PlainLever();
    ~PlainLever() override;

    std::function<void (bool)> onClick;
    /** Sets the state (true: up), repainting only when it changes. */
    void setState (bool up);
    bool getState() const noexcept { return state; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    bool state = true;
};

/** Swap and the two polarity buttons: the hum remover's lit button. */
using LitButton = qmfx::ui::LensButton;
/** Power and clip lamps: the hum remover's lamp (diameter, light, mid and dark colours). */
using Lamp = qmfx::ui::BezelLamp;
} // namespace cobrevin::ui
