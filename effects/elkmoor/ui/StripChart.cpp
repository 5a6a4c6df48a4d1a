/*
 * Paints a chart in layers from back to front: screen, grid, bands, curve, threshold line, title,
 * then a sheen and a top shadow. The column array belongs to the caller and is read at paint time,
 * so it must stay alive for as long as the chart points to it. The setters only store what they
 * get, so the caller has to repaint after a change of columns, active flag or threshold. Curve and
 * threshold line share valueToY(), which keeps them on one scale.
 */
#include "effects/elkmoor/ui/StripChart.h"

#include "framework/ui/FamilyFont.h"

namespace elkmoor::ui
{
StripChart::StripChart (int modeIn, const std::atomic<float>* thresholdIn) : mode (modeIn), threshold (thresholdIn)
{
    setInterceptsMouseClicks (false, false);
}

float StripChart::valueToY (int mode, float value, float h) noexcept
{
    // Scores are divided by 100, levels map -64..0 dB to 0..1, and values outside are clamped,
    // which leaves 6 px free at top and bottom. With h = 112, a level of -16 dB gives v = 0.75 and
    // y = 106 - 75 = 31.
    const float v = juce::jlimit (0.0f, 1.0f, mode == 0 ? value / 100.0f : (value + 64.0f) / 64.0f);
    return (h - 6.0f) - (h - 12.0f) * v;
}

void StripChart::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float cw = w / (float) ChartRings::size;
    const juce::Colour screen (0xff030a07);

    g.setGradientFill (juce::ColourGradient (screen.brighter (0.18f), w / 2.0f, h / 2.0f, screen, 0.0f, 0.0f, true));
    g.fillRect (getLocalBounds());

    g.setColour (juce::Colour (0xff10301f));
    for (int i = 1; i <= 3; ++i)
        if (w > 0.0f)
            g.fillRect (juce::Rectangle<float> (0.0f, (float) juce::roundToInt ((h - 6.0f) - (h - 12.0f) * (float) i / 4.0f), w, 1.0f));
    for (int i = 1; i <= 4; ++i)
        if (h > 0.0f)
            g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt ((float) i * w / 5.0f), 0.0f, 1.0f, h));

    if (columns != nullptr && active)
    {
        const auto& c = *columns;
        const juce::Colour band (0xffb8ffd8);
        for (int i = 0; i < ChartRings::size; ++i)
        {
            if (! c[(size_t) i].removing)
                continue;
            // Joins neighbouring removing columns into one band, so that the gradient spans the
            // whole run. For columns 10 to 12, k stops at 12, the band covers 10 * cw to 13 * cw,
            // and i = k lets the loop go on at 13.
            int k = i;
            while (k + 1 < ChartRings::size && c[(size_t) (k + 1)].removing)
                ++k;
            const float x0 = (float) i * cw, x1 = (float) (k + 1) * cw;
            juce::ColourGradient fill (band.withAlpha ((juce::uint8) 0x1a), x0, 0.0f, band.withAlpha ((juce::uint8) 0x1a), x1, 0.0f, false);
            fill.addColour (0.5, band.withAlpha ((juce::uint8) 0x42));
            g.setGradientFill (fill);
            // The minimum width keeps a band visible when a single column is narrower than a
            // pixel.
            g.fillRect (juce::Rectangle<float> (x0, 0.0f, std::max (x1 - x0, 1.5f), h));
            g.setColour (band.withAlpha ((juce::uint8) 0x8c));
            g.fillRect (juce::Rectangle<float> (x0, 0.0f, 1.0f, h));
            g.fillRect (juce::Rectangle<float> (std::max (x1 - 1.0f, x0 + 1.0f), 0.0f, 1.0f, h));
            i = k;
        }

        juce::Path curve;
        bool open = false;
        for (int j = 0; j < ChartRings::size; ++j)
        {
            const auto& col = c[(size_t) j];
            // A negative score marks a column without a candidate in both modes, even where the
            // level is plotted.
            if (col.score < 0.0f)
            {
                open = false;
                continue;
            }
            const float y = valueToY (mode, mode == 0 ? col.score : col.levelDb, h);
            if (! open)
                curve.startNewSubPath ((float) j * cw, y);
            else
                curve.lineTo ((float) j * cw, y);
            // Holds the value across the column's width, so the curve is made of steps and a lone
            // column still shows.
            curve.lineTo ((float) j * cw + cw, y);
            open = true;
        }
        g.setColour (juce::Colour (0x336dffaa));
        g.strokePath (curve, juce::PathStrokeType (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        g.setColour (juce::Colour (0xff6dffaa));
        g.strokePath (curve, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    if (threshold != nullptr)
    {
        const float y = valueToY (mode, threshold->load (std::memory_order_relaxed), h);
        const juce::Colour line (0xfffff2dc);
        g.setColour (line.withAlpha ((juce::uint8) (active ? 0x40 : 0x1a)));
        g.fillRect (juce::Rectangle<float> (0.0f, y - 1.5f, w, 3.0f));
        g.setColour (line.withAlpha ((juce::uint8) (active ? 0xf2 : 0x59)));
        g.fillRect (juce::Rectangle<float> (0.0f, y - 0.6f, w, 1.2f));
    }

    g.setColour (juce::Colour (0xff2f9c62).withAlpha ((juce::uint8) (active ? 0xff : 0x80)));
    g.setFont (qmfx::ui::familyFont (13.0f, 0.12f));
    g.drawText (mode == 0 ? "BREATH" : "ENERGY  dBFS",
                juce::Rectangle<float> (8.0f, 4.0f, std::max (w - 16.0f, 0.0f), std::max (h - 8.0f, 0.0f)),
                juce::Justification::topLeft, false);

    juce::Path sheen;
    sheen.addTriangle (0.0f, 0.0f, 300.0f, 0.0f, 0.0f, h);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x12), 0.0f, 0.0f,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), 100.0f, 80.0f, false));
    g.fillPath (sheen);

    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 0x8c), 0.0f, 0.0f,
                                             juce::Colours::black.withAlpha ((juce::uint8) 0), 0.0f, 10.0f, false));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, 10.0f));
}
} // namespace elkmoor::ui
