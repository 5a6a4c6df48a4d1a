#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qmfx::ui
{
/** An indicator lamp of a lens size whose owner writes how lit it is (`litAmount`, 0..1) and
    repaints it; it never takes the mouse. A product's lamp derives and paints its lens. Message
    thread only. */
class IndicatorLamp : public juce::Component
{
public:
    explicit IndicatorLamp (float lensSize);
    ~IndicatorLamp() override;

    const float size;
    float litAmount = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IndicatorLamp)
};
} // namespace qmfx::ui
