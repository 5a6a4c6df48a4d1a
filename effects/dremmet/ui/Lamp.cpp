/*
 * Sets up the shared glass lamp with this panel's chrome look and filters level updates, so that
 * tiny changes cost no repaint.
 */
#include "effects/dremmet/ui/Lamp.h"

#include "effects/dremmet/ui/ControlDrawing.h"

#include <cmath>

namespace dremmet::ui
{
Lamp::Lamp (float size, juce::Colour core, juce::Colour glow, juce::Colour off)
    : GlassLamp (size, core, glow, off, chromeLook())
{
    setInterceptsMouseClicks (false, false);
}

Lamp::~Lamp() = default;

qmfx::ui::GlassLamp::Look Lamp::chromeLook()
{
    Look look;
    look.bezelLight = juce::Colour (colours::white);
    look.bezelMid = juce::Colour (colours::chromeStop);
    look.bezelDark = juce::Colour (colours::slate);
    look.glassRatio = 0.68f;
    look.glowReach = 2.4f;
    look.glowOpacity = 0.38f;
    look.shadowOpacity = 0.5f;
    return look;
}

bool Lamp::setLevel (float newLevel)
{
    // Compares with the last stored level, so a slow drift still shows: from 0.5, updates of
    // 0.5004 and 0.5008 are dropped and 0.5012 is taken.
    if (std::abs (newLevel - level) <= 0.001f)
        return false;
    level = newLevel;
    repaint();
    return true;
}
} // namespace dremmet::ui
