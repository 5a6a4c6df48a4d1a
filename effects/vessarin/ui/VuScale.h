#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vessarin::ui
{
/** Face geometry of a VU meter: the window inside the chrome case and the scale arc, whose centre
    lies below the window so that only the top of the arc shows. */
struct MeterGeometry
{
    float windowX = 0.0f;
    float windowY = 0.0f;
    float windowWidth = 0.0f;
    float windowHeight = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    float radius = 0.0f;
};

/** Position on the VU scale: 0 at -20 dB, 1 at +3 dB, linear in amplitude. The level is clamped
    to -28..+4 dB and the result to -0.03..1.06, so the needle rests just past both ends. */
float vuFraction (float dB);

/** Needle angle of a level, radians clockwise from straight up: -0.8 at -20 dB, +0.8 at +3 dB. */
float vuAngle (float dB);

/** Geometry of the meter face in `bounds`: a 6 px case border around the window; the arc radius
    fits the scale's +-0.8 rad sweep into the window width (less 8 px a side) but is never more
    than 1.02 window heights. */
MeterGeometry meterGeometry (juce::Rectangle<float> bounds);

/** The point at `radius` and `angle` (clockwise from straight up) around the geometry's centre. */
juce::Point<float> pointOnArc (const MeterGeometry& geometry, float radius, float angle);

/** 10^(dB/20). */
float decibelsToGain (float dB);
} // namespace vessarin::ui
