#pragma once

#include <juce_graphics/juce_graphics.h>

/** The family text functions. Every text the framework and the products draw themselves goes
    through these, so one typeface (Barlow Condensed, embedded) sets the whole family. Message
    thread only. */
namespace qmfx::ui
{
/** The SemiBold face (the Regular face with `regularWeight`), null when it cannot be created. The
    first call of any family text function creates both faces, once per process. */
juce::Typeface::Ptr familyTypeface (bool regularWeight = false);

/** The family face at `height` px with the extra kerning factor; when the face is missing, the
    fallback of `fallbackFamilyFont`. */
juce::Font familyFont (float height, float kerning, bool regularWeight = false);

/** A font on the given face, or the fallback when `face` is null. `familyFont` is this on the
    embedded face. */
juce::Font familyFontFrom (juce::Typeface::Ptr face, float height, float kerning, bool regularWeight);

/** "Bahnschrift" (bold unless `regularWeight`) at the given height and kerning. Where that font is
    not installed, the system's default sans takes its name so that text still shows. */
juce::Font fallbackFamilyFont (float height, float kerning, bool regularWeight);

/** The box `drawCentredText` lays its line out in: 600 px wide, twice the height tall, centred on
    the point. */
juce::Rectangle<float> centredTextBox (float centreX, float centreY, float height);

/** Draws one line in the family font centred on (centreX, centreY); text wider than the box is
    cut at its edges, never shortened with an ellipsis. */
void drawCentredText (juce::Graphics& g, const juce::String& text, float centreX, float centreY,
                      float height, juce::Colour colour, float kerning, bool regularWeight = false);
} // namespace qmfx::ui
