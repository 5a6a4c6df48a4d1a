/*
 * Draws one meter row and decides when it needs drawing again. setLevels reduces the incoming
 * level to a count of lit segments and stores it with the power state and the peak to show; paint
 * works from these stored values and the label, and gets the number's text and colour from the two
 * static readout helpers. Updates too small to alter the picture are dropped before they cost a
 * repaint.
 */
#include "effects/cobrevin/ui/MeterRow.h"

#include "framework/ui/ChromeDrawing.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/SegmentCount.h"
#include "framework/ui/TextSetter.h"

#include <cmath>

namespace cobrevin::ui
{
namespace
{
const juce::Colour labelColour (0xff17120d), well (0xff070605), lit (0xffffc234), unlit (0xff3a2c0a), hot (0xffff3424),
    sheen (0xffffeaa6), box (0xff0c0b09), over (0xffff8c72);
} // namespace

MeterRow::MeterRow()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

MeterRow::~MeterRow() = default;

void MeterRow::setLevels (float levelDb, float peak, bool isPowered)
{
    const int segments = isPowered ? qmfx::ui::litSegments (levelDb, floorDb, numSegments) : 0;
    const float shownPeak = isPowered ? peak : -150.0f;
    // The peak is compared with the last one stored, not the last one received, so a slow drift
    // still gets through once it adds up to more than 0.04 dB.
    if (segments == litSegments && isPowered == powered && std::abs (shownPeak - peakDb) <= 0.04f)
        return;
    litSegments = segments;
    powered = isPowered;
    peakDb = shownPeak;
    repaint();
}

void MeterRow::setLabel (const juce::String& text)
{
    qmfx::ui::setTextAndRepaint (*this, label, text);
}

juce::String MeterRow::readoutText (float peak, bool isPowered)
{
    if (! isPowered || peak < -99.0f)
        return "--";
    const double r = std::round (10.0 * (double) peak) / 10.0;
    // A peak such as -0.04 rounds to negative zero and returns here, so no stray minus sign can
    // appear. A peak of 1.26 goes on and gives "+1.3".
    if (std::abs (r) < 0.05)
        return "0.0";
    return (r > 0.0 ? "+" : "") + juce::String (r, 1);
}

juce::Colour MeterRow::readoutColour (float peak, bool isPowered)
{
    if (! isPowered)
        return qmfx::ui::brightenedBy (unlit, 0.7692308f);
    return peak > 0.0f ? over : lit;
}

void MeterRow::mouseDown (const juce::MouseEvent&)
{
    if (onClick != nullptr)
        onClick();
}

void MeterRow::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight(), f = W - 88.0f;
    qmfx::ui::drawCentredText (g, label, 11.0f, H / 2.0f, 14.0f, labelColour, 0.04f);

    g.setColour (well);
    g.fillRoundedRectangle (22.0f, 0.0f, f, H, 2.5f);
    g.setColour (qmfx::ui::white (0x4c));
    g.drawRoundedRectangle (21.2f, -0.2f, f + 1.6f, H + 1.6f, 3.0f, 0.7f);

    // The 50 units are 2 of margin at each end plus 23 gaps of 2, so the 24 segments exactly fill
    // the well.
    const float m = (f - 50.0f) / (float) numSegments;
    for (int i = 0; i < numSegments; ++i)
    {
        const float x = 24.0f + (float) i * (m + 2.0f);
        const bool on = i < litSegments && powered;
        // Indices 22 and 23 are the top two segments; at 1.5 dB each they stand for the last 3 dB
        // below full scale.
        g.setColour (! on ? unlit : i >= 22 ? lit.interpolatedWith (hot, 0.35f) : lit);
        g.fillRoundedRectangle (x, 2.0f, m, H - 4.0f, 1.0f);
        if (on)
        {
            g.setColour (sheen.withAlpha ((juce::uint8) 140));
            g.fillRoundedRectangle (x + 0.25f * m, 2.0f + 0.28f * (H - 4.0f), 0.5f * m, 0.44f * (H - 4.0f), 0.8f);
        }
    }

    const float x0 = f + 30.0f;
    g.setColour (box);
    g.fillRoundedRectangle (x0, -2.0f, 58.0f, H + 4.0f, 3.0f);
    g.setColour (qmfx::ui::white (0x4c));
    g.drawRoundedRectangle (x0 - 0.8f, -2.2f, 59.6f, H + 5.6f, 3.5f, 0.7f);
    qmfx::ui::drawCentredText (g, readoutText (peakDb, powered), x0 + 29.0f, H / 2.0f + 0.5f, 13.0f, readoutColour (peakDb, powered), 0.04f);
}
} // namespace cobrevin::ui
