#pragma once

#include "framework/ui/Placement.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace parrindel::ui
{
/** A knurled ring of `ridges` lines between two radii, lit from the upper left: the knob cap's and
    the selector's grip. */
void drawKnurl (juce::Graphics& g, juce::Point<float> centre, float innerRadius, float outerRadius, int ridges, juce::Colour colour);

/** The point at `angle` (radians, clockwise from 12 o'clock) and `distance` from `centre`. */
juce::Point<float> pointAt (juce::Point<float> centre, float angle, float distance);

/** Linear interpolation of all four channels from `from` t of the way towards `to`. */
juce::Colour mixTowards (juce::Colour from, juce::Colour to, float t);

/** Sets the bounds to the smallest integer rectangle containing the w x h rectangle centred on
    (cx, cy). */
using qmfx::ui::setBoundsCentred;
} // namespace parrindel::ui
