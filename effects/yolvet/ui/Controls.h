#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/ChromeLever.h"
#include "framework/ui/LitButton.h"
#include "framework/ui/RotaryKnob.h"

namespace yolvet::ui
{
/** The steel knob: the family's rotary gestures (300 px / 2000 px drags, reset click, double-click
    to the value entry, round hit area) with a finer wheel (0.625 % of the range a notch), a cached
    brushed face and a drawn pointer. */
class SteelKnob : public qmfx::ui::RotaryKnob
{
public:
    SteelKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float diameter);

    static constexpr float wheelStep = 0.00625f;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** The brushed cap's level at a point (dx, dy) from the centre, cap radius R: for tests. */
    static float capLevel (float dx, float dy, float capRadius) noexcept;

private:
    void renderFace (juce::Graphics& g, float pixelScale);
    qmfx::ui::ArtworkCache face;
};

/** The chrome toggle lever: up while the value is within 0.5 of onValue. A press throws it the
    other way as one complete gesture (a value exactly halfway counts as up) and shows the bubble. */
class ChromeLever : public qmfx::ui::ChromeLever
{
public:
    ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float onValue);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};

/** The listen push button: a lit lens that blinks (the editor writes `blink`) while listen is on.
    Only the 44 x 34 cap takes clicks, not its glow. */
class ListenButton : public qmfx::ui::LitButton
{
public:
    ListenButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor);

    float blink = 0.0f;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
};

/** The lever's round plate, hex nut and bore at (cx, cy), scale s. */
void drawLeverBase (juce::Graphics& g, float cx, float cy, float s);
/** The lever's collar, pivot, bat and ball at (cx, cy): angle 0 thrown up, pi down. */
void drawLever (juce::Graphics& g, float cx, float cy, float angle, float length, float s);
/** The linear chrome gradient over a box: white at its top left, 0xff4a5258 at its bottom right,
    0xffd9dee2 at 0.45. */
juce::ColourGradient chromeGradient (juce::Rectangle<float> box);
} // namespace yolvet::ui
