#pragma once

#include <juce_graphics/juce_graphics.h>

/** The click remover's control palette, shared by its knobs, levers, lamps and meters. */
namespace rusbane::ui
{
inline const juce::Colour chromeLight { 0xffffffff };
inline const juce::Colour chromeMid { 0xffc9ced2 };
inline const juce::Colour chromeDark { 0xff4a5258 };

/** Chrome light at p1 to chrome dark at p2, chrome mid at 0.45. */
juce::ColourGradient chromeGradient (juce::Point<float> p1, juce::Point<float> p2);
/** The same, light and dark swapped (the inner ring of the needle meter). */
juce::ColourGradient reverseChromeGradient (juce::Point<float> p1, juce::Point<float> p2);

/** A chrome disc (lever plates, lamp and meter bezels): the circle of radius r about (cx, cy)
    with its drop shadow, a chrome gradient across it and a black outline. */
struct DiscShadow
{
    float dx, dy, blur, opacity;
};
void drawChromeDisc (juce::Graphics& g, float cx, float cy, float r, DiscShadow shadow, juce::uint8 outlineAlpha, float outlineWidth);

/** A text drawn twice in the family semibold face: a shadow in 0xff4c1e12 at alpha 166 shifted by
    (+0.6, +0.9), then the text in its colour, centred on (x, y). */
void drawEngravedText (juce::Graphics& g, const juce::String& text, float x, float y, float height, float kerning,
                       juce::Colour colour);
} // namespace rusbane::ui
