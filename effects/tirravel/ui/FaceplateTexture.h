#pragma once

#include "framework/ui/TextureNoise.h"

#include <juce_graphics/juce_graphics.h>

/** The faceplate's procedural background: a dark, slightly blue brushed grey with fine horizontal
    streaks (noise blurred along rows), a brighter band a quarter of the way down, a soft highlight
    around x 406 and slow cloudy variation from two value-noise layers. Deterministic: a fixed
    seed and a fixed draw order (each row's two streak rows, then one draw per pixel), 32-bit float
    arithmetic, so two builds of the same size and scale are equal pixel for pixel. */
namespace tirravel::ui
{
/** The texture for a panel of width x height physical pixels at pixel scale `scale`. */
juce::Image makeTexture (int width, int height, float scale);

// The noise the texture is made of (the framework's).
using qmfx::ui::fillBlurredNoise;
using qmfx::ui::hashUnit;
using qmfx::ui::smootherStep;
using qmfx::ui::uniformDraw;
using qmfx::ui::valueNoise;

/** Brightness profile down the panel (t = row / height). */
float textureLevel (float t);
} // namespace tirravel::ui
