/*
 * Turns decibel levels into lit segments and paints them. setLevels() converts both levels,
 * compares the result with the stored state and repaints when it differs; paint() then works from
 * the stored segment numbers alone.
 */
#include "effects/dremmet/ui/LedColumn.h"

#include "effects/dremmet/ui/ControlDrawing.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace dremmet::ui
{
LedColumn::LedColumn() = default;
LedColumn::~LedColumn() = default;

int LedColumn::litCountFor (float levelDb) noexcept
{
    if (! (levelDb > -60.0f)) // also NaN
        return 0;
    // Rounds up, so -59.9 dB already lights one segment and -30 dB lights ceil (7.5) = 8. Clamping
    // before the cast keeps huge levels within int range.
    return (int) juce::jlimit (0.0f, (float) segments, std::ceil ((levelDb + 60.0f) / 4.0f));
}

int LedColumn::peakIndexFor (float peakDb) noexcept
{
    if (! (peakDb > -60.0f))
        return -1;
    // One less than the lit count, as segments are numbered from 0 at the bottom: -30 dB gives 7.
    // NaN fails the test above and gives -1.
    return (int) std::min (std::ceil ((peakDb + 60.0f) / 4.0f), (float) segments) - 1;
}

bool LedColumn::setLevels (float levelDb, float peakDb, bool isActive)
{
    const int count = isActive ? litCountFor (levelDb) : 0;
    const int peak = isActive ? peakIndexFor (peakDb) : -1;
    // Compares segments, not decibels, so movement within one 4 dB step causes no repaint.
    if (count == litCount && peak == peakIndex && isActive == active)
        return false;
    litCount = count;
    peakIndex = peak;
    active = isActive;
    repaint();
    return true;
}

void LedColumn::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // A height of 212 gives a pitch of 13.73: 11.73 of segment and a gap of 2.
    const float pitch = (h - 6.0f) / (float) segments, q = pitch - 2.0f;
    const juce::Colour amber (colours::amber), accent (colours::accent);

    g.setColour (juce::Colour (0xff050505));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);

    for (int k = 0; k < segments; ++k)
    {
        const float y = h - 2.0f - (float) (k + 1) * pitch;
        juce::Colour top (0xff3a2a10), bottom (0xff1e1508);
        if (k < litCount || k == peakIndex)
        {
            // The halo reaches 1.6 above and below, less than the gap, so it never touches the
            // neighbouring segments.
            g.setColour (amber.withAlpha ((juce::uint8) 89));
            g.fillRoundedRectangle (1.4f, y - 1.6f, std::max (0.0f, w - 2.8f), std::max (0.0f, q + 3.2f), 2.0f);
            top = accent;
            bottom = amber;
        }
        g.setGradientFill (juce::ColourGradient (top, 0.0f, y, bottom, 0.0f, y + q, false));
        g.fillRoundedRectangle (3.0f, y, w - 6.0f, q, 1.4f);
    }

    g.setColour (qmfx::ui::white (31));
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), 3.0f, 0.7f);
}
} // namespace dremmet::ui
