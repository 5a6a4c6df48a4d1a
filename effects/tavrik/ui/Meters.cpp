/*
 * Draws the band level columns with their threshold markers, and the output meter with its peak
 * readout. BandMeter keeps its column in the parent's coordinates and converts it through
 * localColumn(), which painting, hit testing and both dB mappings share, so they stay aligned
 * wherever the component is placed. OutputMeter shifts the graphics origin instead and paints at
 * literal panel positions.
 */
#include "effects/tavrik/ui/Meters.h"

#include "effects/tavrik/ui/ChromeDrawing.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace tavrik::ui
{
namespace
{
constexpr float repaintStepDb = 0.05f;
} // namespace

BandMeter::BandMeter (juce::RangedAudioParameter& threshold, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                      juce::Colour colourIn, juce::Rectangle<float> columnIn)
    : qmfx::ui::GestureControl (threshold, valueBubble, anchor), colour (colourIn), column (columnIn)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

juce::Rectangle<float> BandMeter::localColumn() const
{
    return column.translated (-(float) getX(), -(float) getY());
}

// Skipped changes are not stored, so slow drift still adds up to a repaint: from -20.00, a level
// of -19.97 is ignored, but -19.94 is 0.06 away and gets drawn.
void BandMeter::setLevel (float levelDb, bool isActive)
{
    if (std::abs (levelDb - level) <= repaintStepDb && isActive == active)
        return;
    level = levelDb;
    active = isActive;
    repaint();
}

// Linear over 80 dB with 0 dB at the top: -20 dB lies a quarter of the way down. Levels outside
// the range stick to the ends.
float BandMeter::levelToY (float db) const
{
    const auto c = localColumn();
    return c.getY() + (-juce::jlimit (-80.0f, 0.0f, db)) / 80.0f * c.getHeight();
}

// Inverse of levelToY() within the column, with positions above it giving 0 dB and below it -80
// dB; halfway down is -40 dB.
float BandMeter::yToLevel (float y) const
{
    const auto c = localColumn();
    if (y < c.getY())
        return 0.0f;
    return -80.0f * std::min ((y - c.getY()) / c.getHeight(), 1.0f);
}

// The target reaches beyond the column, 16 to the left to take in the threshold marker, whose base
// is at 11. Elsewhere in its bounds the component lets the mouse through.
bool BandMeter::hitTest (int xi, int yi)
{
    const auto c = localColumn();
    const float x = (float) xi, y = (float) yi;
    return x >= c.getX() - 16 && x < c.getRight() + 6 && y >= c.getY() - 8 && y < c.getBottom() + 8;
}

void BandMeter::paint (juce::Graphics& g)
{
    const auto c = localColumn();
    const float x0 = c.getX(), y0 = c.getY(), w = c.getWidth(), h = c.getHeight();
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 178));
    g.fillRoundedRectangle (x0 - 2.4f, y0 - 2.2f, std::max (w + 5.6f, 0.0f), std::max (h + 5.6f, 0.0f), 3.4f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050607), x0, y0, juce::Colour (0xff1b2024), x0 + w, y0 + h, false));
    g.fillRoundedRectangle (x0 - 2, y0 - 2, std::max (w + 4, 0.0f), std::max (h + 4, 0.0f), 3.0f);

    if (active && level > -80.0f)
    {
        const float ly = levelToY (level), b = (y0 + h) - 1.5f - ly;
        // The bar stops 1.5 above the column's bottom, so levels just over -80 dB leave no height.
        // In a column 94 high, -79 dB gives 94 - 1.5 - 92.825 = -0.325 and nothing is drawn.
        if (b > 0)
        {
            g.setGradientFill (juce::ColourGradient (towardsWhite (colour, 0.6666667f), 0, ly, scaled (colour, 0.8f), 0, y0 + h, false));
            g.fillRoundedRectangle (x0 + 1.5f, ly, w - 3, b, 1.6f);
            const float gx = x0 + 1.5f + (w - 3) / 2;
            // Glow around the bar's top; the gradient's radius of 9 matches the 18 wide ellipse,
            // so it fades out exactly at the edge.
            g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 89), gx, ly, colour.withAlpha ((juce::uint8) 0), gx + 9, ly, true));
            g.fillEllipse (gx - 9, ly - 9, 18, 18);
        }
    }

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 46), x0, 0, juce::Colours::white.withAlpha ((juce::uint8) 0),
                                             x0 + w / 2, 0, false));
    g.fillRect (x0 + 1, y0 + 2, std::max (w / 2, 0.0f), std::max (h - 4, 0.0f));

    // The threshold uses the same mapping as the level, so the two can be compared by eye. Drawn
    // after the bar, its line stays visible across it.
    const float ty = levelToY (value);
    juce::Path marker;
    marker.addTriangle (x0 - 11, ty - 5.5f, x0 - 11, ty + 5.5f, x0 - 2, ty);
    qmfx::ui::drawPathShadow (g, marker, 0.8f, 1.5f, 2.0f, 0.45f);
    g.setColour (juce::Colour (0xff2b3034));
    g.fillPath (marker);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 153));
    g.strokePath (marker, juce::PathStrokeType (0.6f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 217));
    g.drawLine (x0, ty, x0 + w, ty, 1.4f);

    const auto text = param.getCurrentValueAsText();
    // Drops the unit to fit the narrow column: a text such as "-18.5 dB" shows as "-18.5", and one
    // without a blank is shown whole.
    const int blank = text.indexOfChar (' ');
    qmfx::ui::drawCentredText (g, blank >= 0 ? text.substring (0, blank) : text, x0 + w / 2, y0 - 10, 12.0f, juce::Colour (0xff2b3034), 0.02f);
}

void OutputMeter::paint (juce::Graphics& g)
{
    // From here on coordinates are the parent's, which lets the numbers below match the scale on
    // the faceplate.
    g.addTransform (juce::AffineTransform::translation (-(float) getX(), -(float) getY()));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 178));
    g.fillRoundedRectangle (1127.8f, 365.0f, 45.2f, 21.2f, 3.0f);
    g.setColour (juce::Colour (0xff070809));
    g.fillRoundedRectangle (1129.0f, 366.0f, 42.0f, 18.0f, 2.6f);
    g.setColour (peakLevel > 0.0f ? juce::Colour (0xffeb625b) : juce::Colour (0xffffc040));
    g.setFont (qmfx::ui::familyFont (12.0f, 0.04f));
    // The box is far wider than the readout and centred on x = 1150, so the text stays centred
    // without being shortened.
    g.drawText (readoutText(), juce::Rectangle<float> (1150.0f - 300.0f, 375.5f - 12.0f, 600.0f, 24.0f), juce::Justification::centred, false);

    for (int bar = 0; bar < 2; ++bar)
    {
        const float x = bar == 0 ? 1142.0f : 1156.0f;
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 178));
        g.fillRoundedRectangle (x - 2.2f, 392.0f, 13.2f, 209.2f, 3.2f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050607), x, 394.0f, juce::Colour (0xff1b2024), x + 8, 598.0f, false));
        g.fillRoundedRectangle (x - 2.0f, 392.0f, 12.0f, 208.0f, 2.8f);
        // The second bar has its own level only with two channels; otherwise it repeats the left
        // one.
        const float n = bar == 0 || channelMode != 2 ? levelLeft : levelRight;
        if (powered && n > -60.0f)
        {
            // Levels above 0 dB are held at the top, y = 394. At -15 dB the top is 394 + 0.25 *
            // 204 = 445, and the bar runs from there to 596.8.
            const float top = 394.0f + (-std::min (n, 0.0f)) / 60.0f * 204.0f;
            // The gradient spans the full scale, not the bar, so a given height keeps its colour
            // as the level moves.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffd276), 0, 394.0f, juce::Colour (0xffbc8e2f), 0, 598.0f, false));
            g.fillRoundedRectangle (x + 1.2f, top, 5.6f, 596.8f - top, 1.4f);
            if (n >= 0.0f)
            {
                g.setColour (juce::Colour (0xffe5332a));
                g.fillRoundedRectangle (x + 1.2f, 394.4f, 5.6f, 3.2f, 1.0f);
            }
        }
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 46), x, 0, juce::Colours::white.withAlpha ((juce::uint8) 0),
                                                 x + 4, 0, false));
        g.fillRect (x + 1, 396.0f, 4.0f, 200.0f);
    }
}
} // namespace tavrik::ui
