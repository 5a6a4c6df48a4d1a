#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace qmfx::ui
{
/** The colours of a plate's diagonal shading, top left to bottom right, with the positions
    (0..1) of the two middle ones. */
struct PlateShading
{
    juce::Colour topLeft;
    double firstStop;
    juce::Colour first;
    double secondStop;
    juce::Colour second;
    juce::Colour bottomRight;
};

/** The light on a plate: a wide band whose white rises to `bandPeak` halfway along its gradient
    (bandFromX..bandToX at the plate's centre height) and falls away again, and a narrow stripe of
    one colour. Each is a quad given top left, top right, bottom right, bottom left. */
struct PlateLight
{
    std::array<juce::Point<float>, 4> band;
    float bandFromX, bandToX;
    juce::Colour bandPeak;
    std::array<juce::Point<float>, 4> stripe;
    juce::Colour stripeColour;
};

/** A raised metal plate: a rounded rectangle (corner 10) over the panels' drop shadow, shaded
    diagonally, lit inside its outline and edged with 1.4 px running from `edgeLight` at the top
    left to `edgeDark` at the bottom right. */
void drawLitPlate (juce::Graphics& g, juce::Rectangle<float> plate, const PlateShading& shading, const PlateLight& light,
                   juce::Colour edgeLight, juce::Colour edgeDark);
} // namespace qmfx::ui
