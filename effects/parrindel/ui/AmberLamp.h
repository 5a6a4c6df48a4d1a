#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace parrindel::ui
{
/** The power lamp: an amber lens in a chrome bezel, glowing by `level` (0..1). It takes no mouse
    clicks; the owner writes `level` and repaints. Message thread only. */
class AmberLamp : public juce::Component
{
public:
    AmberLamp();

    float size = 16.0f;
    float level = 1.0f;

    void paint (juce::Graphics&) override;
};
} // namespace parrindel::ui
