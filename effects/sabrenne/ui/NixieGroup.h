#pragma once

#include "framework/ui/ClickableIndicator.h"

#include <array>

namespace sabrenne::ui
{
/** A four-tube glowing-digit readout of a held peak in dB with one decimal: sign, tens, units,
    the decimal point, tenths. Without a reading it shows two dashes; unlit (power off) only the
    ghost eights. A click calls onClick. */
class NixieGroup : public qmfx::ui::ClickableIndicator
{
public:
    NixieGroup();

    void paint (juce::Graphics&) override;

    /** Rounds the reading (clamped to ±99.9) to 0.1 dB; stores and repaints when the shown flag
        changes or the reading moves by 0.05 or more. */
    void setReading (float dB, bool isShown);

    /** The four tubes' characters for a reading. */
    static std::array<juce::String, 4> characters (float reading, bool shown);
    /** round(clamp(dB, -99.9, 99.9) x 10) / 10. */
    static float roundedReading (float dB) noexcept;

    bool shown = false;
    bool lit = true;
    float reading = 0.0f;
};
} // namespace sabrenne::ui
