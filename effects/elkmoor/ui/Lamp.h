#pragma once

#include "framework/ui/IndicatorLamp.h"

namespace elkmoor::ui
{
/** An amber indicator lamp in a nickel bezel: the framework's indicator lamp (the crackle
    remover's: lens size, lit amount 0..1, intercepts no clicks) with its own drawing. */
class Lamp : public qmfx::ui::IndicatorLamp
{
public:
    using qmfx::ui::IndicatorLamp::IndicatorLamp;

    /** Stores the level and repaints when it moved by more than 0.001. */
    void setLevel (float newLevel);
    float getLevel() const noexcept { return litAmount; }

    void paint (juce::Graphics&) override;
};
} // namespace elkmoor::ui
