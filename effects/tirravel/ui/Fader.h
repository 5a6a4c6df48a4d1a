#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tirravel::ui
{
/** A vertical fader whose red cap slides to the right of a light column and marks its value with a
    line drawn across the column. It talks to its parameter directly (plain values -span..0 dB, on
    0.1 dB steps); an owner may take over every requested value (`onValueRequest`, the linked comp
    and gain faders) and the gesture brackets (`onGesture`).

    Positions: 0 dB sits at parent y 120 and -span at parent y 310 (190 px for the whole span). The
    fader's bounds start 3 px left of the column, so the marker line is part of it; only a band of
    ±20 px around the cap takes clicks. Mouse: a press within 10.5 px of the cap grabs it, a press
    elsewhere jumps there (not with shift); shift drags ten times finer and re-anchors when pressed
    or released mid-drag; ctrl or alt resets to the default in one gesture; the wheel steps 0.1 dB.
    Message thread only. */
class Fader : public juce::Component
{
public:
    Fader (juce::RangedAudioParameter& parameter, float span, float trackX, float capX);

    std::function<void (Fader&, float)> onValueRequest;
    std::function<void (bool)> onGesture;
    std::function<void()> onDoubleClick;

    /** The parameter's value in dB, snapped to its legal values. */
    float getPlainValue() const;
    /** Rounds to 0.1 dB, clamps to -span..0 and sets the parameter (with host notification) when
        its normalised value changes. */
    void setPlainValue (float value);
    /** The cap centre's y in fader coordinates for a value. */
    float valueToY (float value) const;
    /** Hands a value to `onValueRequest` (else sets it), then refreshes. */
    void requestValue (float value);
    /** Repaints when the value differs from the last painted one; true then. */
    bool refresh();
    /** The default value, as one gesture. */
    void resetToDefault();

    juce::RangedAudioParameter& getParameter() const noexcept { return param; }
    float getSpan() const noexcept { return span; }

    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** Cap grab distance, px; the cap's hit band half-width, px. */
    static constexpr float grabDistance = 10.5f;
    static constexpr float hitHalfWidth = 20.0f;

private:
    float plainFromNormalised (float normalised) const;
    void beginGesture();
    void endGesture();
    float valueAtMouse (float mouseY) const;

    bool resetClick = false;
    juce::RangedAudioParameter& param;
    const float span;
    const float trackX;
    const float capX;
    float lastPaintedValue = 1.0e9f;
    float grabOffset = 0.0f;
    float anchorY = 0.0f;
    float anchorValue = 0.0f;
    bool fine = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Fader)
};
} // namespace tirravel::ui
