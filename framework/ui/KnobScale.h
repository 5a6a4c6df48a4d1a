#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** A knob's printed scale: ticks and labels at the angles of their values (mapped to 0..1 and
    swept over the pointer's -150..+150 degrees). The products differ only in how a tick and a text
    are drawn and in their sizes and colours, which a style carries. Message thread. */
namespace qmfx::ui
{
struct KnobScaleStyle
{
    /** Draws a text centred at (cx, cy). */
    std::function<void (juce::Graphics&, const juce::String&, float cx, float cy, float height, juce::Colour, float kerning)> text;
    /** Draws a radial line between two radii at an angle (radians clockwise from up). */
    std::function<void (juce::Graphics&, float cx, float cy, float innerRadius, float outerRadius, float angle, float thickness,
                        juce::Colour)>
        tick;
    juce::Colour tickColour, labelColour, emphasisColour;
    float labelRadius = 17.0f, emphasisLabelRadius = 20.0f; // beyond the knob's radius
    float labelHeight = 12.0f, emphasisLabelHeight = 15.0f;
};

/** A whole value (within 1e-9) as a whole number, else with one decimal: "0", "-24", "2.5". */
juce::String scaleNumberText (double value);

/** Ticks from r + 3 to r + 8 (1.2 thick) at every tick value; each label value gets its text
    (`labelText`, or scaleNumberText when empty); an emphasised one (within 1e-9 of a value of
    `emphasised`) also a tick from r + 2 to r + 10 (2.2 thick), its label larger and further out. */
void drawKnobScale (juce::Graphics& g, float cx, float cy, float diameter, const std::function<float (double)>& mapping,
                    const std::vector<double>& ticks, const std::vector<double>& labels, const std::vector<double>& emphasised,
                    const KnobScaleStyle& style, const std::function<juce::String (double)>& labelText = {});
} // namespace qmfx::ui
