#pragma once

#include "framework/ui/ChromeLever.h"
#include "framework/ui/ParamControl.h"
#include "framework/ui/ValueEntry.h"
#include "framework/ui/VerticalDrag.h"

#include <functional>

/** The bus compressor's front-panel controls, each bound to one parameter through
    qmfx::ui::ParamControl. Gestures and hit tests are kept apart from painting (the console
    compressor's lever and wheel reuse them). Message thread only. */
namespace fenwitch::ui
{
/** True when the point lies within radius of the component's centre. */
bool withinRadiusOfCentre (const juce::Component& c, int x, int y, float radius) noexcept;

/** The wheel's movement: deltaY, or deltaX when deltaY is 0, negated when reversed; 0 none. */
float wheelDelta (const juce::MouseWheelDetails& wheel) noexcept;

/** The illuminated auto-fade button: on fades out, off fades back in; a click while a fade is
    still climbing back calls onReset instead of starting a new fade. */
class FadeButton : public qmfx::ui::ParamControl
{
public:
    FadeButton (juce::RangedAudioParameter&, qmfx::ui::ValueBubble&, juce::Point<float> anchor);
    ~FadeButton() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Stores the lamp level and fading flag; repaints only when the lamp moves by more than 0.01
        or the flag changes. */
    void setLamp (float level, bool isFading);

    std::function<void()> onReset;
    float lamp = 0.0f;
    bool fading = false;
};

/** The power toggle lever with its lamp. */
class PowerSwitch : public qmfx::ui::ParamControl
{
public:
    PowerSwitch (juce::RangedAudioParameter&, qmfx::ui::ValueBubble&, juce::Point<float> anchor);
    ~PowerSwitch() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};

/** A two-position chrome lever of a size; it points up at onValue. The framework's lever: a click
    throws it to 1 - onValue from onValue (within 0.5), else to onValue, as one complete gesture. */
class ChromeLever : public qmfx::ui::ChromeLever
{
public:
    ChromeLever (juce::RangedAudioParameter&, qmfx::ui::ValueBubble&, juce::Point<float> anchor, float onValue, float size);
    ~ChromeLever() override;

    void paint (juce::Graphics&) override;

    float size;
};

/** A stepped selector knob: 160 px of vertical drag cover its positions, one wheel notch is one
    position, a double-click resets it. Hits only within 33 px of its centre. */
class PointerKnob : public qmfx::ui::ParamControl
{
public:
    PointerKnob (juce::RangedAudioParameter&, qmfx::ui::ValueBubble&, juce::Point<float> anchor, int positions);
    ~PointerKnob() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    int currentIndex() const noexcept;
    void setIndex (int index);
    float valueOfPosition (int index) const;

    /** The pointer's angle at an index (radians, 0 up): the half sweep is 125 degrees above three
        positions, else 60. */
    static float angleOf (int index, int positions) noexcept;

    int positions;
    float dragAccum = 0.0f;
    float lastY = 0.0f;
    int startIndex = 0;
};

/** A continuous knob on a fluted ivory body: 250 px of vertical drag cover the range (2000 with
    shift), the wheel steps in plain units, ctrl or alt click resets, a double-click opens the
    typed entry when one is attached. Hits within its circle (diameter / 2 + 2). */
class IvoryKnob : public qmfx::ui::VerticalDrag<qmfx::ui::ParamControl>
{
public:
    IvoryKnob (juce::RangedAudioParameter&, qmfx::ui::ValueBubble&, juce::Point<float> anchor, float diameter, float wheelStep);
    ~IvoryKnob() override;

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    void openValueEntry();

    using VerticalDrag::isResetPress;

    float diameter;
    float wheelStep;
    qmfx::ui::ValueEntry* valueEntry = nullptr;
    juce::Image bodyImage;
    float bodyScale = 0.0f;

protected:
    float dragPixels (bool shift) const override { return shift ? 2000.0f : 250.0f; }
};
} // namespace fenwitch::ui
