/*
 * Draws text as slanted 14-segment LED characters on a glass inside a bezel, with three mode lamps
 * at the right. The setters store state and ask for a repaint; paint() takes its rectangles from
 * layout() and hands each row's text to drawDigitRow(). That splits the text with digitCells(),
 * places the cells with digitRowGeometry() and strokes them through drawSegmentGlyph(), which
 * finds the pattern in segmentMask(). With the power off, the same segments, points and lamps are
 * still drawn, in their dark or dimmed colours.
 */
#include "effects/bressik/ui/LedDisplay.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

namespace bressik::ui
{
namespace
{
constexpr juce::uint32 litColour = 0xffffa21f, highlightColour = 0xffffe2a0, darkColour = 0xff3a2010;

struct Segment
{
    float u0, v0, u1, v1;
};
// A segment's index here is its bit number in segmentMask(), so the two must change together.
// Entries 0 to 5 run clockwise round the outside from the top, 6 and 7 are the left and right
// halves of the middle bar, 8 to 10 lie above the centre and 11 to 13 below it, both from left to
// right.
constexpr Segment segments[14] {
    { 0.1f, 0.0f, 0.9f, 0.0f },   { 1.0f, 0.1f, 1.0f, 0.4f },   { 1.0f, 0.6f, 1.0f, 0.9f },   { 0.1f, 1.0f, 0.9f, 1.0f },
    { 0.0f, 0.6f, 0.0f, 0.9f },   { 0.0f, 0.1f, 0.0f, 0.4f },   { 0.1f, 0.5f, 0.44f, 0.5f },  { 0.56f, 0.5f, 0.9f, 0.5f },
    { 0.16f, 0.16f, 0.42f, 0.4f }, { 0.5f, 0.1f, 0.5f, 0.4f },  { 0.84f, 0.16f, 0.58f, 0.4f }, { 0.42f, 0.6f, 0.16f, 0.84f },
    { 0.5f, 0.6f, 0.5f, 0.9f },   { 0.58f, 0.6f, 0.84f, 0.84f },
};
} // namespace

// Each value is a sum of segment bits. 'T' is 4609 = 1 + 512 + 4096, bits 0, 9 and 12: the top bar
// and both centre verticals. A space gives 0, which still shows as a cell of dark segments.
int segmentMask (juce::juce_wchar character) noexcept
{
    switch (juce::CharacterFunctions::toUpperCase (character))
    {
        case '-': return 192;
        case '/': return 3072;
        case '0':
        case 'O': return 63;
        case '1': return 6;
        case '2': return 219;
        case '3': return 143;
        case '4': return 230;
        case '5':
        case 'S': return 237;
        case '6': return 253;
        case '7': return 7;
        case '8': return 255;
        case '9': return 239;
        case 'A': return 247;
        // This is the pattern of '3' (143) plus both centre verticals (512 + 4096), which keeps it
        // distinct from '8'. 'D' likewise adds them to 15 so that it differs from '0'.
        case 'B': return 4751;
        case 'D': return 4623;
        case 'E': return 249;
        case 'F': return 241;
        case 'H': return 246;
        case 'L': return 56;
        case 'M': return 1334;
        case 'N': return 8502;
        case 'P': return 243;
        case 'R': return 8435;
        case 'T': return 4609;
        default: return 0;
    }
}

juce::Point<float> segmentPoint (juce::Rectangle<float> b, float u, float v) noexcept
{
    // The shift is zero at mid-height, so the character leans about its centre: in a box 100 high
    // the top moves 3 to the right and the bottom 3 to the left.
    return { b.getX() + u * b.getWidth() + (0.5f - v) * 0.06f * b.getHeight(), b.getY() + v * b.getHeight() };
}

void drawSegmentGlyph (juce::Graphics& g, juce::juce_wchar character, juce::Rectangle<float> cell, bool powered, bool decimalPoint, float gap)
{
    const int mask = powered ? segmentMask (character) : 0;
    const float c = cell.getWidth(), h = cell.getHeight();
    // The stroke width follows the cell but stays at 1.6 or more, a floor that applies below a
    // cell width of about 12.3. The inset keeps the strokes, which straddle their centre lines,
    // inside the cell's upright edges before the slant: a 20 wide cell gives t = 2.6 and an inset
    // of 1.56.
    const float t = juce::jmax (0.13f * c, 1.6f), inset = 0.6f * t;
    const juce::Rectangle<float> inner (cell.getX() + inset, cell.getY() + inset, juce::jmax (c - 2.0f * inset, 0.0f),
                                        juce::jmax (h - 2.0f * inset, 0.0f));
    juce::Path lit, dark;
    for (int s = 0; s < 14; ++s)
    {
        // Sorting the segments into two paths lets each set be stroked in one go, so the
        // translucent dark colour does not build up where segments meet.
        auto& path = (mask & (1 << s)) != 0 ? lit : dark;
        path.startNewSubPath (segmentPoint (inner, segments[s].u0, segments[s].v0));
        path.lineTo (segmentPoint (inner, segments[s].u1, segments[s].v1));
    }
    const juce::Colour amber (litColour);
    g.setColour (juce::Colour (darkColour).withAlpha ((juce::uint8) 0x47));
    g.strokePath (dark, juce::PathStrokeType (t, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    if (! lit.isEmpty())
    {
        const auto stroke = [&] (float width, juce::Colour colour)
        {
            g.setColour (colour);
            g.strokePath (lit, juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
        };
        // Three passes from wide to narrow build the glow: a faint halo, the amber core and a pale
        // centre line. Their order matters, as each one covers the middle of the one before.
        stroke (1.9f * t, amber.withAlpha ((juce::uint8) 0x29));
        stroke (t, amber);
        stroke (0.38f * t, juce::Colour (highlightColour).withAlpha ((juce::uint8) 0x8c));
    }
    // The point is centred in the gap to the right of the cell, so it takes no width from the
    // character.
    const float rp = 0.62f * t, px = cell.getX() + c + 0.42f * gap, py = inner.getBottom();
    if (powered && decimalPoint)
    {
        g.setColour (amber.withAlpha ((juce::uint8) 0x29));
        g.fillEllipse (px - 1.9f * rp, py - 1.9f * rp, 3.8f * rp, 3.8f * rp);
        g.setColour (amber);
    }
    else
    {
        g.setColour (juce::Colour (darkColour).withAlpha ((juce::uint8) 0x47));
    }
    g.fillEllipse (px - rp, py - rp, 2.0f * rp, 2.0f * rp);
}

juce::Rectangle<float> ledGlassArea (juce::Rectangle<float> b) noexcept
{
    // Sums to 16 px off each side, with both sizes held at zero for tiny bounds. It must agree
    // with the glass in layout(), which does the same for a component at the origin.
    return { b.getX() + 16.0f, b.getY() + 16.0f, juce::jmax (juce::jmax (b.getWidth() - 20.0f, 0.0f) - 12.0f, 0.0f),
             juce::jmax (juce::jmax (b.getHeight() - 20.0f, 0.0f) - 12.0f, 0.0f) };
}

std::array<DigitCell, 5> digitCells (const juce::String& text)
{
    std::vector<DigitCell> decoded;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto ch = p.getAndAdvance();
        // A full stop joins the cell before it and uses none of its own: "12.5" becomes three
        // cells, with the point on the '2'.
        if (ch == '.' && ! decoded.empty())
            decoded.back().point = true;
        else
            decoded.push_back ({ ch == '.' ? (juce::juce_wchar) ' ' : ch, false });
    }
    std::array<DigitCell, 5> cells {};
    const int n = (int) decoded.size();
    // Index n - 5 + k aligns the text's end with the last cell. With n = 3, cells 0 and 1 stay
    // blank and 2 to 4 are filled; with n = 7, the first two characters are dropped.
    for (int k = 0; k < 5; ++k)
        if (n - 5 + k >= 0)
            cells[(size_t) k] = decoded[(size_t) (n - 5 + k)];
    return cells;
}

DigitRowGeometry digitRowGeometry (juce::Rectangle<float> row) noexcept
{
    const float f = 0.32f * row.getHeight();
    // Five gaps are reserved for five cells, the last one leaving room for the final cell's point.
    // A row 200 by 30 has f = 9.6 and c = min(30.4, 16.8) = 16.8, so the digits start 68 from its
    // left edge. When the width is the limit, they start at the edge itself.
    const float c = juce::jmin ((row.getWidth() - 5.0f * f) / 5.0f, 0.56f * row.getHeight());
    return { f, c, row.getX() + row.getWidth() - f - (5.0f * c + 4.0f * f) };
}

LedDisplay::LedDisplay() { setInterceptsMouseClicks (false, false); }

float LedDisplay::digitRowWidth (float h, float w) noexcept
{
    // Reserves four gaps where digitRowGeometry() reserves five, so when the width is the limit
    // the result is the whole of w.
    return 5.0f * juce::jmin ((w - 4.0f * 0.32f * h) / 5.0f, 0.56f * h) + 4.0f * 0.32f * h;
}

void LedDisplay::setTexts (const juce::String& main, const juce::String& second, const juce::String& mainLabelText,
                           const juce::String& secondLabelText)
{
    if (main == mainText && second == secondText && mainLabelText == mainLabel && secondLabelText == secondLabel)
        return;
    mainText = main;
    secondText = second;
    mainLabel = mainLabelText;
    secondLabel = secondLabelText;
    repaint();
}

void LedDisplay::setModeLamps (bool ms, bool note, bool bpm)
{
    if (ms == msLamp && note == noteLamp && bpm == bpmLamp)
        return;
    msLamp = ms;
    noteLamp = note;
    bpmLamp = bpm;
    repaint();
}

void LedDisplay::setPowered (bool on)
{
    if (on == powered)
        return;
    powered = on;
    repaint();
}

LedDisplay::Layout LedDisplay::layout() const noexcept
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float W = juce::jmax (w - 20.0f, 0.0f), H = juce::jmax (h - 20.0f, 0.0f);
    const float GW = juce::jmax (W - 12.0f, 0.0f), GH = juce::jmax (H - 12.0f, 0.0f);
    // D is the height available to the rows and G the right edge of the content. At 320 by 120 the
    // glass is 288 by 88, D is 74 and G is 298.
    const float D = juce::jmax (GH - 14.0f, 0.0f), G = juce::jmax (GW - 12.0f, 0.0f) + 22.0f;
    Layout l;
    l.glass = { 16.0f, 16.0f, GW, GH };
    // Two equal rows share D with 8 px between them, and end 52 px before G to clear the lamps.
    // They start at 48 rather than 24 to leave space for the labels.
    const float r = (D - 8.0f) / 2.0f, A = juce::jmax (juce::jmax (G - 48.0f, 0.0f) - 52.0f, 0.0f);
    l.firstRow = { 48.0f, 23.0f, A, r };
    l.secondRow = { 48.0f, 31.0f + r, A, r };
    const float r1 = juce::jmin (D, 46.0f), A1 = juce::jmax (juce::jmax (G - 24.0f, 0.0f) - 52.0f, 0.0f);
    l.singleRow = { 24.0f, 23.0f + (D - r1) / 2.0f, A1, r1 };
    l.lampX = G - 40.0f;
    for (int i = 0; i < 3; ++i)
        l.lampY[i] = (0.18f + 0.32f * (float) i) * D + 23.0f;
    return l;
}

void LedDisplay::drawDigitRow (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> row) const
{
    const auto geometry = digitRowGeometry (row);
    const auto cells = digitCells (text);
    for (int k = 0; k < 5; ++k)
    {
        const juce::Rectangle<float> cell (geometry.firstX + (float) k * (geometry.cellWidth + geometry.gap), row.getY(), geometry.cellWidth,
                                           row.getHeight());
        drawSegmentGlyph (g, cells[(size_t) k].character, cell, powered, cells[(size_t) k].point, geometry.gap);
    }
}

void LedDisplay::paint (juce::Graphics& g)
{
    const float W = juce::jmax ((float) getWidth() - 20.0f, 0.0f), H = juce::jmax ((float) getHeight() - 20.0f, 0.0f);
    const auto l = layout();
    const auto GW = l.glass.getWidth(), GH = l.glass.getHeight();

    juce::Path bezel;
    bezel.addRoundedRectangle (10.0f, 10.0f, W, H, 5.0f);
    qmfx::ui::drawPathShadow (g, bezel, 2.0f, 3.5f, 5.0f, 0.8f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2725), 0.0f, 10.0f, juce::Colour (0xff050404), 0.0f, 10.0f + H, false));
    g.fillPath (bezel);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1f));
    g.drawRoundedRectangle (10.6f, 10.6f, juce::jmax (W - 1.2f, 0.0f), juce::jmax (H - 1.2f, 0.0f), 4.6f, 0.8f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1e130d), 0.0f, 16.0f, juce::Colour (0xff120c09), 0.0f, 16.0f + GH, false));
    g.fillRoundedRectangle (l.glass, 2.5f);

    const juce::Colour lit (litColour), dark (darkColour);
    // The second text alone chooses the two-row layout; when it is empty, both labels are ignored.
    if (secondText.isNotEmpty())
    {
        drawDigitRow (g, mainText, l.firstRow);
        drawDigitRow (g, secondText, l.secondRow);
        const auto geometry = digitRowGeometry (l.firstRow);
        const float labelX = geometry.firstX - 14.0f;
        if (mainLabel.isNotEmpty())
            qmfx::ui::drawCentredText (g, mainLabel, labelX, l.firstRow.getCentreY(), 13.0f, powered ? lit : dark, 0.04f);
        if (secondLabel.isNotEmpty())
            qmfx::ui::drawCentredText (g, secondLabel, labelX, l.secondRow.getCentreY(), 13.0f, powered ? lit : dark, 0.04f);
    }
    else
    {
        drawDigitRow (g, mainText, l.singleRow);
    }

    const bool lamps[3] { msLamp, noteLamp, bpmLamp };
    const char* names[3] { "MS", "NOTE", "BPM" };
    // Undoes the subtraction in layout() to recover the content's right edge, which puts the
    // lamp's centre back on lampX.
    const float G = l.lampX + 40.0f;
    for (int i = 0; i < 3; ++i)
    {
        const bool on = powered && lamps[i];
        const float y = l.lampY[i];
        g.setColour (on ? lit : dark);
        g.fillEllipse (G - 43.0f, y - 3.0f, 6.0f, 6.0f);
        g.setColour (on ? lit : lit.withAlpha ((juce::uint8) 0x52));
        g.setFont (qmfx::ui::familyFont (12.0f, 0.06f));
        g.drawText (names[i], juce::Rectangle<float> (G - 34.0f, y - 8.0f, 38.0f, 16.0f), juce::Justification::centredLeft, false);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 0x73), 0.0f, 16.0f, juce::Colours::transparentBlack,
                                             0.0f, 24.0f, false));
    g.fillRoundedRectangle (16.0f, 16.0f, GW, 8.0f, 2.5f);
    // Two transparent stops enclose the faint white one at 0.3, so the reflection is a narrow
    // diagonal band. It is painted last to lie over the digits and lamps.
    juce::ColourGradient reflection (juce::Colours::transparentWhite, 16.0f, 16.0f, juce::Colours::transparentWhite, 16.0f + GW, 16.0f + GH, false);
    reflection.addColour (0.22, juce::Colours::transparentWhite);
    reflection.addColour (0.3, juce::Colours::white.withAlpha ((juce::uint8) 0x12));
    reflection.addColour (0.4, juce::Colours::transparentWhite);
    g.setGradientFill (reflection);
    g.fillRoundedRectangle (l.glass, 2.5f);
}
} // namespace bressik::ui
