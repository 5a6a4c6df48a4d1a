#pragma once

#include "framework/ui/GlassLamp.h"

namespace dremmet::ui
{
/** The noise reducer's round jewel lamp: a chrome rim around a lens that goes from offColour to
    its core and glow colours with `level` (0..1), with a halo above 0.01. The family's glass lamp
    in the satin chrome of this panel; clicks pass to what lies below. The editor writes `level`
    and repaints it when it moved by more than 0.001. Message thread only. */
class Lamp : public qmfx::ui::GlassLamp
{
public:
    Lamp (float size, juce::Colour coreColour, juce::Colour glowColour, juce::Colour offColour);
    ~Lamp() override;

    /** Stores the level; true (and a repaint) when it moved by more than 0.001. */
    bool setLevel (float newLevel);

    static Look chromeLook();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lamp)
};
} // namespace dremmet::ui
