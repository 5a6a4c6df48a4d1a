#pragma once

#include "framework/ui/VuMeter.h"

namespace hollimar::ui
{
/** The Hollimar needle meter: the family meter's ballistics, scale and cached faces, with a dark
    face whose amber scale glows when lit, and an amber needle under glass. Ignores the mouse.
    Message thread only. */
class VuMeter : public qmfx::ui::VuMeter
{
public:
    VuMeter();

    void paint (juce::Graphics&) override;
};

/** The meter face of W × H, lit or dark. */
void drawVuFace (juce::Graphics& g, float w, float h, bool lit);
} // namespace hollimar::ui
