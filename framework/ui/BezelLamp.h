#pragma once

#include "framework/ui/JewelLamp.h"

namespace qmfx::ui
{
/** A jewel lamp in a chrome bezel (the hum remover's power and clip lamp first): the reverb lamp's constructor, click action and
    lit amount (`brightness`), with its own lens shading. Message thread only. */
class BezelLamp : public JewelLamp
{
public:
    BezelLamp (float size, juce::Colour coreColour, juce::Colour glowColour, juce::Colour offColour);
    ~BezelLamp() override;

    /** Sets the lit amount and repaints when it moved by more than 0.001. */
    void setLit (float amount);
    float getLit() const { return brightness; }

    void paint (juce::Graphics&) override;

private:
    juce::Colour core, glow, off;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BezelLamp)
};
} // namespace qmfx::ui
