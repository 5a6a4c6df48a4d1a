#pragma once

#include "effects/ostrel/ui/Indicators.h"

namespace elkmoor::ui
{
/** An amber indicator lamp in a nickel bezel: the crackle remover's lamp (lens size, lit amount
    0..1, intercepts no clicks) with its own drawing. */
class Lamp : public ostrel::ui::Lamp
{
public:
    using ostrel::ui::Lamp::Lamp;

    /** Stores the level and repaints when it moved by more than 0.001. */
    void setLevel (float newLevel);
    float getLevel() const noexcept { return litAmount; }

    void paint (juce::Graphics&) override;
};
} // namespace elkmoor::ui
