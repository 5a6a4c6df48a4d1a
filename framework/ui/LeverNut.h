#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qmfx::ui
{
/** A lever's mount: the 30 px chrome washer with its hexagonal nut and dark bore, centred on
    (x, y). */
void drawLeverNut (juce::Graphics& g, float x, float y);
} // namespace qmfx::ui
