#pragma once

#include "framework/ui/BarTheme.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

/** The equalizer's shared colours, texts and small placement and value helpers: the editor, the
    display, the widgets and the faceplate draw with them. Message thread only. */
namespace harvine::ui
{
/** Band (index clamped to 0..5) to its (dim, bright) colour pair. */
std::pair<juce::Colour, juce::Colour> bandColours (int band);

/** The preset bar's colours and the two build titles. */
qmfx::ui::BarTheme barTheme();

/** The amber of the lamps, LEDs and action buttons. */
inline const juce::Colour amber { 0xffffb02e };

/** The text centred on the point in the SemiBold family face, first as a white relief 0.55 right
    and 0.65 down (alpha 107), then in the colour. */
void drawShadowedText (juce::Graphics& g, const juce::String& text, float x, float y, float height, float kerning,
                       juce::Colour colour);

/** Bounds of the given size centred on (cx, cy), each rounded half away from zero. */
void setCentredBounds (juce::Component& c, float cx, float cy, float w, float h);

/** The parameter's normalised value (clamped to 0..1) as a snapped plain value. */
float plainValueOf (const juce::RangedAudioParameter& parameter);

/** One complete gesture setting the plain value (clamped, snapped), notified even when unchanged. */
void setPlainValueAsGesture (juce::RangedAudioParameter& parameter, float plain);

/** A sheen of one colour computed per device pixel: an artwork image of w x h logical pixels at
    the pixel scale, each pixel the colour at alphaAt (x, y) (limited to 0..1, taken at the pixel's
    centre in logical coordinates), stored premultiplied with (c * alpha + 127) >> 8. */
juce::Image renderSheen (float w, float h, float scale, juce::Colour colour, const std::function<float (float x, float y)>& alphaAt);

/** Draws an image made at `scale` into a graphics context that draws in logical pixels. */
void drawUnscaled (juce::Graphics& g, const juce::Image& image, float scale);

/** A normalised alpha proportion as its byte: p * 255 rounded, limited to 0..255. */
juce::uint8 alphaOf (float p);
} // namespace harvine::ui
