#pragma once

#include "framework/ui/ParamControl.h"

namespace qmfx::ui
{
/** An illuminated push key of a radio row: a click selects `index`; the selected key sinks and,
    while `lit` (the editor sets it to the power state), glows amber. Message thread only. */
class RadioKey : public qmfx::ui::ParamControl
{
public:
    RadioKey (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
              int index, const char* label, bool red, float labelHeight);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Whether the current value selects this key (rounded, halves away from zero). */
    bool isSelected() const;

    const int index;
    const juce::String label;
    const bool red;
    bool lit = true;
    const float labelHeight;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RadioKey)
};
} // namespace qmfx::ui
