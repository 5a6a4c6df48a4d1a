#pragma once

#include "framework/ui/DoubleClickAction.h"
#include "framework/ui/ParamControl.h"
#include "framework/ui/VerticalDrag.h"

#include <functional>

/** The equalizer's rotary controls: the chicken-head pointer knob and the band type selector, both
    drawn by one routine. Message thread only. */
namespace harvine::ui
{
/** The moulded chicken-head pointer on its round cap at (cx, cy), `diameter` across, pointing at
    `angle` (radians clockwise from up). */
void drawPointerKnob (juce::Graphics& g, float cx, float cy, float diameter, float angle);

/** A continuous knob: 200 px of drag for the range (2000 with shift), a wheel notch of `wheelStep`
    in plain units (a tenth with shift) or, with no step, 0.005 of the range (0.001). A ctrl- or
    alt-press calls onReset when that is set; a double click calls onDoubleClick. Every gesture
    may be steered to another parameter: linkTarget, asked at its start, names it, and the target
    follows the knob by difference or, with ratioLink, by ratio while the knob's own parameter
    stays where it was. */
class PointerKnob : public qmfx::ui::DoubleClickAction<qmfx::ui::VerticalDrag<qmfx::ui::ParamControl>>
{
public:
    PointerKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, float diameter, float wheelStep);

    std::function<void()> onTouch;
    std::function<juce::RangedAudioParameter*()> linkTarget;
    bool ratioLink = false;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    /** The pointer's angle for the current value: -135 degrees at the minimum to +135 at the maximum. */
    float angle() const;

    void beginLinkedGesture();
    void setKnobValue (float plain);
    void endLinkedGesture();

    juce::RangedAudioParameter* getLinkedParameter() const noexcept { return linkedParam; }

    const float diameter;
    const float wheelStep;

protected:
    float dragPixels (bool shift) const override { return shift ? 2000.0f : 200.0f; }
    bool resetsOnClick() const override { return onReset != nullptr; }
    void beginDragGesture() override { beginLinkedGesture(); }
    void setDragValue (float plain) override { setKnobValue (plain); }
    void endDragGesture() override { endLinkedGesture(); }

private:
    juce::RangedAudioParameter* linkedParam = nullptr;
    float gestureStart = 0.0f, linkedStart = 0.0f;
};

/** The band type switch: two or four positions (four for the outer bands). A click near a
    position's marker chooses it, elsewhere the next one; 22 px of vertical drag steps once; the
    wheel steps within the ends. */
class TypeSelector : public qmfx::ui::ParamControl
{
public:
    TypeSelector (juce::RangedAudioParameter& typeParameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor, int band);

    std::function<void()> onTouch;

    int count() const noexcept;
    int currentIndex() const;
    void setIndex (int index, bool partOfGesture);
    /** The position's angle in radians (-42/+42 degrees of two, -80/-27/27/80 of four). */
    float positionAngle (int index) const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    const int band;

private:
    float dragStartY = 0.0f;
    int dragStartIndex = 0;
    bool moved = false;
};
} // namespace harvine::ui
