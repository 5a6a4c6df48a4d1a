#pragma once

#include "framework/ui/JewelLamp.h"

namespace gorvath::ui
{
/** The hum remover's jewel lamp (power and clip): the reverb lamp's constructor, click action and
    lit amount (`brightness`), with its own lens shading. Message thread only. */
class Lamp : public qmfx::ui::JewelLamp
{
public:
    Lamp (float size, juce::Colour coreColour, juce::Colour glowColour, juce::Colour offColour);
    ~Lamp() override;

    /** Sets the lit amount and repaints when it moved by more than 0.001. */
    void setLit (float amount);
    float getLit() const { return brightness; }

    void paint (juce::Graphics&) override;

private:
    juce::Colour core, glow, off;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lamp)
};
} // namespace gorvath::ui
