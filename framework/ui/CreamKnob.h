#pragma once

#include "framework/ui/VerticalDrag.h"
#include "framework/ui/ValueEntry.h"

namespace qmfx::ui
{
/** The cream rotary knob. Its pointer handling (drag up to raise, 250 px for the whole travel,
    2000 px with shift; ctrl or alt click resets a float parameter; double click types a value or
    resets; the wheel steps by `wheelStep`) is shared by the family's knobs: a knob with another
    face derives from this class and paints its own. The body and gloss are cached images, drawn
    again only when the device scale moves by more than 0.01. Message thread only. */
class CreamKnob : public qmfx::ui::VerticalDrag<qmfx::ui::ParamControl>
{
public:
    CreamKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
               float diameter, float wheelStep);

    /** Opens the typed value entry centred on the bubble anchor. */
    void openEntry();

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    /** The proportion 0..1 the pointer shows (the snapped value). */
    float pointerProportion() const;

    /** The editor's value entry, set for float parameters; null opens nothing. */
    qmfx::ui::ValueEntry* entry = nullptr;

    float getDiameter() const noexcept { return diameter; }
    float getImageScale() const noexcept { return imageScale; }

    static constexpr float fullDragPixels = 250.0f;
    static constexpr float fineDragPixels = 2000.0f;

protected:
    bool isFloatParameter() const;
    float dragPixels (bool shift) const override { return shift ? fineDragPixels : fullDragPixels; }
    /** Only a float parameter resets on a ctrl- or alt-click; a choice drags. */
    bool resetsOnClick() const override { return isFloatParameter(); }

    float diameter;
    float wheelStep;
    juce::Image bodyImage, glossImage;
    float imageScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CreamKnob)
};
} // namespace qmfx::ui
