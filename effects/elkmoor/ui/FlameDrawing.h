#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <utility>
#include <vector>

/** The bulb of the flame meter: geometry, paths, colour ramps and the layer blur. */
namespace elkmoor::ui
{
struct BulbGeometry
{
    float cx, baseY, bulbH, bulbW, neckW, coilY, coilW, coilH;
};

/** The bulb's measures inside the body rectangle r. */
BulbGeometry bulbGeometry (juce::Rectangle<float> r);

juce::Path bulbOutline (const BulbGeometry& b);
juce::Path filamentCoil (const BulbGeometry& b);
/** The stem (closed) and the three wires (open); `stem` gets the stem only when not null. */
juce::Path stemAndWires (const BulbGeometry& b, juce::Path* stem = nullptr, juce::Path* wires = nullptr);

using Ramp = std::vector<std::pair<float, juce::Colour>>;
const Ramp& emberRamp();
const Ramp& flameRamp();
const Ramp& coreRamp();

/** The ramp's colour at position x (linear between stops, the end colours beyond). */
juce::Colour rampColour (float x, const Ramp& ramp);

/** The image's alpha, box-blurred three times each way with radius max(1, round(amount / 1.7)),
    as a single-channel image of the same size. */
juce::Image blurToMask (const juce::Image& image, float amount);
} // namespace elkmoor::ui
