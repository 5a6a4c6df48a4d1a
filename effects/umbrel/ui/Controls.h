#pragma once

#include "framework/ui/ParamControl.h"
#include "framework/ui/RadioKey.h"
#include "framework/ui/ValueEntry.h"
#include "framework/ui/VerticalDrag.h"

#include <functional>

/** The small controls of the VCA compressor's panel. Message thread only. */
namespace umbrel::ui
{
/** The screwdriver trim of the meter calibration: drag 150 px over the range (no fine mode), the
    wheel steps whole units within 0..24, ctrl- or alt-click resets, double-click types a value. */
class ScrewTrim : public qmfx::ui::VerticalDrag<qmfx::ui::ParamControl>
{
public:
    ScrewTrim (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor);

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    void setBubbleAnchor (juce::Point<float> anchor) { bubbleAnchor = anchor; }

    qmfx::ui::ValueEntry* entry = nullptr;

protected:
    float dragPixels (bool) const override { return 150.0f; }
};

/** The chrome bat-handle toggle of "power": any press flips it; it never drags. */
class LeverSwitch : public qmfx::ui::ParamControl
{
public:
    using ParamControl::ParamControl;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};

/** The sidechain-filter slider with its orange indicator; a press flips it. */
class SlideSwitch : public qmfx::ui::ParamControl
{
public:
    SlideSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Offered the new value first; true means handled. */
    std::function<bool (float)> interceptor;
};

/** A radio-style lit button on the family's radio key (its selection of choice `index` and its
    `lit` flag, which the editor sets from the power state); the selected one glows amber while lit.
    A press selects and shows the bubble. */
class LitButton : public qmfx::ui::RadioKey
{
public:
    LitButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor, int index,
               const char* caption);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    void setBubbleAnchor (juce::Point<float> anchor) { bubbleAnchor = anchor; }
};

/** An unbound text button (COLLAPSE): `onClick` runs on the press; the owner sets `on`. */
class PlainButton : public juce::Component
{
public:
    explicit PlainButton (const juce::String& text);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onClick;
    const juce::String text;
    bool on = false;
};

/** The inset rectangle the buttons draw in: (1.5, 1.5) inside the bounds. */
juce::Rectangle<float> buttonFace (const juce::Component& c);
} // namespace umbrel::ui
