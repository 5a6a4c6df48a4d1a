#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qmfx::ui
{
/** A lamp whose owner sets a brightness 0..1: stored and repainted only when it moved by more than
    0.004, so a lamp at rest costs no paint. Derived lamps paint at `level`. Message thread. */
class LevelLamp : public juce::Component
{
public:
    static constexpr float repaintStep = 0.004f;

    void setLevel (float newLevel)
    {
        const auto clamped = juce::jlimit (0.0f, 1.0f, newLevel);
        if (std::abs (clamped - level) <= repaintStep)
            return;
        level = clamped;
        repaint();
    }

    float getLevel() const noexcept { return level; }

protected:
    float level = 1.0f;
};
} // namespace qmfx::ui
