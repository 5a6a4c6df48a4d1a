#pragma once

#include "framework/ui/ParamControl.h"

namespace merrowk::ui
{
/** A horizontal slide switch of 2 or 3 positions: a click selects the position under the pointer
    (outside the bounds, the nearest end). Message thread only. */
class SlideSwitch : public qmfx::ui::ParamControl
{
public:
    SlideSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                 int positions);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The position a click at x selects. */
    int positionAt (float x) const;

    const int positions;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlideSwitch)
};
} // namespace merrowk::ui
