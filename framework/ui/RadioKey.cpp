/*
 * Paints one key of a radio group and writes the key's index to the parameter when pressed. No
 * selected flag is stored: each paint compares the inherited value with the index, so keys sharing
 * a parameter need no link to one another. Painting goes from back to front, and the selected and
 * lit states between them choose the colours, the shadow and how low the key sits.
 */
#include "framework/ui/RadioKey.h"

#include "framework/ui/PanelStyle.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace qmfx::ui
{
using namespace panel;

RadioKey::RadioKey (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                    int keyIndex, const char* keyLabel, bool redKey, float height)
    : ParamControl (parameter, valueBubble, anchor),
      index (keyIndex),
      label (keyLabel),
      red (redKey),
      labelHeight (height)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void RadioKey::mouseDown (const juce::MouseEvent&)
{
    // Acts on the press, not the release; pressing the selected key passes the same index again,
    // so a second click does not switch it off.
    setValueAsCompleteGesture ((float) index);
}

bool RadioKey::isSelected() const
{
    // Rounding matters because a bare cast would turn 1.9999 into 1 and leave key 2 unselected.
    return (int) std::round (value) == index;
}

void RadioKey::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const bool selected = isSelected();
    const bool glowing = selected && lit;
    const bool big = H > 32.0f;
    const auto w = W - 4.0f, h = H - 9.0f;
    // A selected key sits lower: at H = 40 it spans 5.6 to 36.6 instead of 4 to 35, still inside
    // the component.
    const auto y = selected ? 4.0f + (big ? 1.6f : 1.2f) : 4.0f;
    const auto c = big ? 4.0f : 3.0f;
    const auto key = roundedRect (2.0f, y, w, h, c);

    if (glowing)
    {
        g.setColour (withAlphaByte (colours::amber, 166));
        // Grown by 0.8 px on every side, radius included, so the ring runs parallel to the key's
        // edge.
        g.strokePath (roundedRect (1.2f, y - 0.8f, juce::jmax (w + 1.6f, 0.0f), juce::jmax (h + 1.6f, 0.0f), c + 0.8f),
                      juce::PathStrokeType (1.0f));
    }
    else if (! selected)
    {
        qmfx::ui::drawPathShadow (g, key, 0.5f, 1.2f, 1.8f, 0.75f);
    }

    const auto face = red ? juce::Colour (0xffd8473b) : colours::ivory;
    const auto side = red ? juce::Colour (0xff9e2a22) : colours::cream;
    juce::Colour top, middle, bottom;
    if (! selected)
    {
        top = face.brighter (0.04f);
        middle = side;
        bottom = side.darker (0.32f);
    }
    else if (glowing && red)
    {
        top = face.interpolatedWith (colours::paleAmber, 0.3f);
        middle = side.interpolatedWith (colours::amber, 0.28f);
        bottom = side.interpolatedWith (colours::amber, 0.2f).darker (0.15f);
    }
    else if (glowing)
    {
        // Here pale amber makes up 65% of the top colour, against 30% on a red key, which so stays
        // red.
        top = colours::paleAmber.interpolatedWith (face, 0.35f);
        middle = side.interpolatedWith (colours::amber, 0.5f);
        bottom = colours::amber.interpolatedWith (side, 0.3f).darker (0.18f);
    }
    else
    {
        top = face.darker (0.1f);
        middle = side.darker (0.12f);
        bottom = side.darker (0.4f);
    }
    juce::ColourGradient fill (top, 0.0f, y, bottom, 0.0f, y + h, false);
    fill.addColour (0.62, middle);
    g.setGradientFill (fill);
    g.fillPath (key);

    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::white, 26), 2.0f, 0.0f,
                                             withAlphaByte (juce::Colours::black, 15), 2.0f + w, 0.0f, false));
    g.fillPath (key);

    {
        // The clip must end with this block: the outline's stroke lies half outside the key and
        // would be cut.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (key);
        float bottomAlpha = 0.1f;
        if (selected)
        {
            // Fades to nothing 7 or 5 px down, so filling the whole key darkens only its top edge.
            g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::black, 76), 0.0f, y,
                                                     withAlphaByte (juce::Colours::black, 0), 0.0f, y + (big ? 7.0f : 5.0f), false));
            g.fillRect (juce::Rectangle<float> (2.0f, y, w, h));
        }
        else
        {
            g.setColour (juce::Colours::white.withAlpha (alphaByte (red ? 0.45f : 0.8f)));
            drawLine (g, 2.0f + c, y + 0.9f, 2.0f + w - c, y + 0.9f, 1.0f);
            bottomAlpha = 0.16f;
        }
        g.setColour (juce::Colours::black.withAlpha (alphaByte (bottomAlpha)));
        drawLine (g, 2.0f + c, y + h - 0.8f, 2.0f + w - c, y + h - 0.8f, 1.0f);
    }

    g.setColour (withAlphaByte (juce::Colours::black, 153));
    g.strokePath (key, juce::PathStrokeType (0.7f));

    const auto labelColour = red ? juce::Colour (0xfff7efe2) : (glowing ? juce::Colour (0xff4a2a08) : colours::ink);
    // Placed from y, so the label moves down with a selected key.
    qmfx::ui::drawCentredText (g, label, 2.0f + w / 2.0f, y + h / 2.0f + 0.3f, labelHeight, labelColour, 0.06f);
}
} // namespace qmfx::ui
