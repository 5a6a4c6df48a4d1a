#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

/** The flanger panel's palette and the drawing its widgets and faceplate share: engraved and
    printed texts, chrome gradients and plates, lamp dots, wave icons, recessed windows and the
    printed knob scales. Message thread; all in the caller's logical coordinates. */
namespace sabrenne::ui
{
namespace palette
{
    inline const juce::Colour printHighlight { 0xfffff4f2 };
    inline const juce::Colour steel { 0xff545a60 };
    inline const juce::Colour amberPale { 0xffffeaa8 };
    inline const juce::Colour amber { 0xffffc23a };
    inline const juce::Colour amberDark { 0xff3a2a14 };
    inline const juce::Colour amberDeep { 0xffd9822a };
    inline const juce::Colour ink { 0xff3a1519 };
    inline const juce::Colour chromeMid { 0xffdfe2e5 };
    inline const juce::Colour roseTop { 0xffe6b8bb };
    inline const juce::Colour roseBottom { 0xffd7a5a9 };
    inline const juce::Colour maroon { 0xff3e161b };
    inline const juce::Colour deepInk { 0xff2a1215 };
} // namespace palette

/** Each colour channel c times k (truncated), alpha kept. */
juce::Colour scaled (juce::Colour c, float k);
/** Brightened by k: 255 - (255 - c) / (1 + k), truncated, alpha kept. */
juce::Colour brightened (juce::Colour c, float k);
/** An alpha given as a proportion: round(255 p). */
juce::Colour withAlphaOf (juce::Colour c, float proportion);

/** Text engraved into the panel: a light under-print shifted by (0.35, 0.55), then ink. */
void drawEngravedText (juce::Graphics& g, const juce::String& text, float x, float y, float height, float kerning);
/** White at (x1, y1) to steel at (x2, y2) with chromeMid at 0.45. */
juce::ColourGradient chromeGradient (float x1, float y1, float x2, float y2);
/** A small round amber lamp of radius c lit to `level` (0..1). */
void drawLampDot (juce::Graphics& g, float x, float y, float radius, float level);
/** The open 41-point outline of one sine or triangle cycle, centred on (x, y). */
juce::Path waveIconPath (bool triangle, float x, float y, float width, float height);

/** A 32-bit integer hash to 0..1: the faceplate's fixed brushing noise. */
float hashNoise (int a) noexcept;
/** Printed text at an opacity: the under-print at 0.55 of it, then ink. */
void drawPrintedText (juce::Graphics& g, const juce::String& text, float x, float y, float height, float kerning, float alpha);
/** Deeply engraved text: white under-print, then deep ink. */
void drawDeepEngraving (juce::Graphics& g, const juce::String& text, float x, float y, float height, float kerning);
/** A shadowed chrome plate with its sheen, top light and outline. */
void drawChromePlate (juce::Graphics& g, juce::Rectangle<float> r, float corner);
/** A dark recessed window with its lower lip. */
void drawWindowRecess (juce::Graphics& g, juce::Rectangle<float> r, float corner);

/** One printed knob scale: ticks from radius d/2 + 4, labels outside, the unit under the knob and
    the title. `mapping` takes a value to its share of the knob's travel. */
struct KnobScale
{
    float cx, cy, diameter;
    const char* title;
    float titleY;
    const char* unit;
    std::function<float (float)> mapping;
    std::vector<std::pair<float, const char*>> majors;
    std::vector<float> minors;
};
void drawKnobScale (juce::Graphics& g, const KnobScale& scale);
} // namespace sabrenne::ui
