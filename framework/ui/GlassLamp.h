#pragma once

#include "framework/ui/ClickableIndicator.h"

namespace qmfx::ui
{
/** A round indicator lamp behind a chrome bezel whose glass glows in its own colours with a level
    from 0 to 1 (the owner writes `level` and repaints). A click calls onClick. The look options
    let a product set the bezel's colours and the glass and glow proportions. Message thread. */
class GlassLamp : public ClickableIndicator
{
public:
    struct Look
    {
        juce::Colour bezelLight { 0xffffffff };
        juce::Colour bezelMid { 0xffdfe2e5 };
        juce::Colour bezelDark { 0xff545a60 };
        float glassRatio = 0.68f;  // glass radius over bezel radius
        float glowReach = 2.4f;    // glow radius over bezel radius
        float glowOpacity = 0.4f;  // glow alpha at the centre at level 1
        float shadowOpacity = 0.6f; // the bezel's drop shadow
    };

    GlassLamp (float diameter, juce::Colour core, juce::Colour glow, juce::Colour off);
    GlassLamp (float diameter, juce::Colour core, juce::Colour glow, juce::Colour off, Look look);

    void paint (juce::Graphics&) override;

    const float diameter;
    float level = 0.0f;
    const juce::Colour coreColour, glowColour, offColour;
    const Look look;
};
} // namespace qmfx::ui
