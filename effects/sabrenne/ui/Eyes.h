#pragma once

#include "framework/ui/ClickableIndicator.h"

#include <array>

namespace sabrenne::ui
{
/** A dark window with one or two round magic-eye tubes whose two shadow wedges narrow as each
    channel's delay sweeps up its span (84 degrees wide at the bottom of the sweep, 8 at the top).
    The eyes glow while lit (power on) and switched on; a double-click switches them off and on
    (not stored). Fed by the editor. */
class EyeWindow : public juce::Component
{
public:
    explicit EyeWindow (int channelCount);

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Half-angle of a shadow wedge in radians: 42 degrees at position 0 to 4 at position 1. */
    static float wedgeHalfAngle (float position) noexcept;

    const int eyeCount;
    std::array<float, 2> position { 0.5f, 0.5f };
    bool lit = true;
    bool eyesOn = true;
};

/** A small bar-shaped tuning indicator: its lit strip grows with the channel's level (never
    shorter than a dot while above zero) and is dark while unlit. A click calls onClick. */
class BarEye : public qmfx::ui::ClickableIndicator
{
public:
    BarEye();

    void paint (juce::Graphics&) override;

    /** The lit length for a strip of width ws and thickness t at an on-level m (0: none). */
    static float litLength (float ws, float t, float m) noexcept;

    float value = 0.0f;
    bool lit = true;
};
} // namespace sabrenne::ui
