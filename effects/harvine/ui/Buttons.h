#pragma once

#include "framework/ui/ParamControl.h"

#include <functional>

/** The equalizer's lit push buttons and its bat-handle power lever. Message thread only. */
namespace harvine::ui
{
struct ButtonCaption
{
    juce::Colour colour;
    juce::String text;
    float fontHeight = 9.0f;
};

/** A lit button's chrome bezel and coloured face in `face`; lit 0..1 lights it, pressed sinks it. */
void drawLitButton (juce::Graphics& g, juce::Rectangle<float> face, const ButtonCaption& caption, float lit, bool pressed);
/** The chrome bat-handle lever on its bushing, pivot at (cx, cy), pointing at `angle`. */
void drawToggleLever (juce::Graphics& g, float cx, float cy, float angle, float length, float scale);
/** The lever's round bushing: dark hole, chrome ring and its highlight. */
void drawLeverBushing (juce::Graphics& g, float cx, float cy, float scale);

/** A square lit button on an on/off parameter; each press flips it as one complete gesture. It
    lights only while powered. */
class LitToggle : public qmfx::ui::ParamControl
{
public:
    LitToggle (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor, ButtonCaption caption);

    std::function<void()> onTouch;
    const ButtonCaption caption;
    bool pressed = false;
    bool powered = true;

    bool isLit() const noexcept { return value > 0.5f && powered; }
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};

/** A lit button on no parameter: onClick when released over itself; lights while active and
    powered. */
class ActionButton : public juce::Component
{
public:
    explicit ActionButton (ButtonCaption caption);

    std::function<void()> onClick;
    const ButtonCaption caption;
    bool active = false;
    bool pressed = false;
    bool powered = true;

    bool isLit() const noexcept { return active && powered; }
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};

/** The power switch: lever up while the parameter is on (above 0.5); a press flips it as one
    complete gesture. */
class PowerLever : public qmfx::ui::ParamControl
{
public:
    PowerLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor);

    bool isUp() const noexcept { return value > 0.5f; }
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};
} // namespace harvine::ui
