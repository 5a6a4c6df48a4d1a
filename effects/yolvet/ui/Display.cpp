/*
 * Shows what the de-esser does across the spectrum: the gain at this moment, the deepest cut the
 * range allows and what the detector hears, on a log frequency axis. update pulls in the state: it
 * reads the settings and the engine's rate, designs the filters, fills the three curves, finds the
 * band edges and moves the power fade. paint then draws from those stored results, so its curves
 * are as old as the last update. Grid, backdrop and glass are cached pictures, dropped when the
 * size changes and, for the last two, when the fade does.
 */
#include "effects/yolvet/ui/Display.h"

#include "effects/yolvet/YolvetAudioProcessor.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace yolvet::ui
{
namespace
{
constexpr double pi = 3.14159265358979323846;
const juce::Colour accent (0xffffb43c), light (0xffffe2a0);

// The floor keeps log10 away from zero and gives -240 dB at the least. A NaN from biquadResponse
// ends up there too, because std::max returns its first argument when the comparison with NaN is
// false.
double decibelsOf (std::complex<double> h) { return 20.0 * std::log10 (std::max (1e-12, std::abs (h))); }
} // namespace

DisplayFilters designDisplayFilters (const dsp::Settings& s, double sampleRate)
{
    return { dsp::designFilters (s.frequency, s.q, sampleRate), sampleRate };
}

std::complex<double> biquadResponse (const qmfx::dsp::Biquad& b, double f, double fs)
{
    const auto z1 = std::polar (1.0, -2.0 * pi * f / fs);
    const auto z2 = z1 * z1;
    const auto den = 1.0 + b.a1 * z1 + b.a2 * z2;
    if (! std::isfinite (den.real()) || ! std::isfinite (den.imag()) || den == 0.0)
        return { std::nan (""), std::nan ("") };
    return (b.b0 + b.b1 * z1 + b.b2 * z2) / den;
}

// Recombines rest and band with the band scaled by c, and returns the level of the sum in dB.
// Wideband turns the whole input down, so its response is flat. cutDb is positive for a cut; at 0,
// c is 1 and the sum is the plain allpass, 0 dB at every frequency.
double cutResponseDecibels (const DisplayFilters& filters, const dsp::Settings& s, double cutDb, double f)
{
    if (s.mode == 1)
        return -cutDb;
    const double c = std::pow (10.0, -cutDb / 20.0);
    const auto& d = filters.design;
    const double fs = filters.sampleRate;
    if (s.filter == 1)
    {
        const auto bp = biquadResponse (d.bandPass, f, fs);
        // The band is -bp * bp and the rest is the allpass plus bp * bp, so rest + c * band
        // reduces to this. At the centre the allpass is -1 and bp is 1, which leaves -c: a 16 dB
        // cut reads -16 dB there.
        return decibelsOf (biquadResponse (d.centreAllpass, f, fs) + (1.0 - c) * bp * bp);
    }
    const auto lp = biquadResponse (d.crossoverLowPass, f, fs);
    const auto L = lp * lp;
    return decibelsOf (L + c * (biquadResponse (d.crossoverAllpass, f, fs) - L));
}

// Takes the same band as the split, before any cut, and applies the detector high-pass twice. The
// result follows neither the mode nor the reduction.
double detectorResponseDecibels (const DisplayFilters& filters, const dsp::Settings& s, double f)
{
    const auto& d = filters.design;
    const double fs = filters.sampleRate;
    std::complex<double> S;
    if (s.filter == 1)
    {
        const auto bp = biquadResponse (d.bandPass, f, fs);
        S = -bp * bp;
    }
    else
    {
        const auto lp = biquadResponse (d.crossoverLowPass, f, fs);
        S = biquadResponse (d.crossoverAllpass, f, fs) - lp * lp;
    }
    const auto hp = biquadResponse (d.detectorHighPass, f, fs);
    return decibelsOf (hp * hp * S);
}

Display::Display (YolvetAudioProcessor& p) : processor (p)
{
    for (int i = 0; i < points; ++i)
        frequencies[(size_t) i] = 200.0 * std::pow (100.0, (double) i / (points - 1));
    // Far below the plot's -51 dB floor, so no detector line shows before the first update.
    detectorCurve.fill (-100.0f);
    // Holds because the backdrop's drawing starts by filling the entire picture with a solid
    // colour.
    backdrop.setOpaque (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void Display::resized()
{
    grid.invalidate();
    backdrop.invalidate();
    overlay.invalidate();
}

// Refreshes what paint needs and asks for a repaint. fall is the reduction to show in dB, positive
// for a cut; dt advances the power fade.
void Display::update (float dt, float fall)
{
    settings = processor.currentSettings();
    const double fs = processor.getEngine().sampleRate.load();
    reductionFall = fall;
    const auto filters = designDisplayFilters (settings, fs);
    const double depth = juce::jlimit (0.0, 48.0, -settings.range);
    // The live cut is held to the range, so the gain curve shows no more than the setting allows:
    // with range -16, a fall of 20 is drawn as 16.
    const double cut = juce::jlimit (0.0, depth, (double) fall);
    const double top = 0.4999 * fs;
    for (size_t i = 0; i < (size_t) points; ++i)
    {
        // Frequencies near or above half the rate are evaluated just below it but keep their own
        // x, so the curve runs on level to the right edge. At 32 kHz the limit is 15996.8 Hz.
        const double f = std::min (frequencies[i], top);
        gainCurve[i] = (float) cutResponseDecibels (filters, settings, cut, f);
        rangeCurve[i] = (float) cutResponseDecibels (filters, settings, depth, f);
        detectorCurve[i] = (float) detectorResponseDecibels (filters, settings, f);
    }

    bandEdges.clear();
    if (settings.mode != 1)
    {
        // The edges are where a fixed 48 dB cut crosses -6 dB, so they do not move with the range
        // or the current reduction. Adding 6 turns the crossing into a change of sign.
        double previous = cutResponseDecibels (filters, settings, 48.0, 200.0) + 6.0, previousFrequency = 200.0;
        for (int k = 1; k < 600; ++k)
        {
            const double f = std::min (200.0 * std::pow (100.0, k / 599.0), top);
            const double r = cutResponseDecibels (filters, settings, 48.0, f) + 6.0;
            // The crossing is interpolated in dB along log frequency: from +1 to -3 it lies at 1 /
            // (1 + 3), a quarter of the step. The divisor cannot be zero, because exactly one of
            // the two values is above zero.
            if ((previous > 0.0) != (r > 0.0))
                bandEdges.push_back (previousFrequency * std::pow (f / previousFrequency, previous / (previous - r)));
            previous = r;
            previousFrequency = f;
        }
    }
    // A full fade in needs a dt total of 0.3 and a fade out 0.35; a dt of 0.03 adds 0.1 on the way
    // up.
    fade = powerOn ? juce::jmin (fade + dt / 0.3f, 1.0f) : juce::jmax (fade - dt / 0.35f, 0.0f);
    repaint();
}

// Log scale between a left margin of 40 and a right margin of 24. Values outside 200..20000 stick
// to the edges. At a width of 664, 2000 Hz falls at 40 + 600 / 2 = 340.
float Display::frequencyToX (double hz) const noexcept
{
    const double f = juce::jlimit (200.0, 20000.0, hz);
    return (float) (40.0 + (getWidth() - 64.0) * std::log (f / 200.0) / std::log (100.0));
}

namespace
{
// Leaves 26 above and 24 below the plot, and stops at 0 in a component too small for them.
float plotHeight (int height) noexcept { return (float) juce::jmax (juce::jmax (height - 26, 0) - 24, 0); }
} // namespace

// The plot spans 54 dB, from 3 at the top to -51. With a plot height of 270 that is 5 units per
// dB, so 0 dB lies at y = 41.
float Display::decibelsToY (double db) const noexcept
{
    return (float) (26.0 + plotHeight (getHeight()) * (3.0 - juce::jlimit (-51.0, 3.0, db)) / 54.0);
}

// Same scale as decibelsToY, but clamped 30 dB further out at both ends: a curve that leaves the
// plot keeps its slope and is cut by the clip, instead of running along the border.
float Display::curveY (double db) const noexcept
{
    return (float) (26.0 + plotHeight (getHeight()) * (3.0 - juce::jlimit (-81.0, 33.0, db)) / 54.0);
}

juce::Rectangle<float> Display::plotArea() const noexcept
{
    return { 40.0f, 26.0f, (float) juce::jmax (juce::jmax (getWidth() - 40, 0) - 24, 0), plotHeight (getHeight()) };
}

juce::String Display::peakText() const
{
    if (! signalSeen)
        return "PEAK  --.- dB";
    return "PEAK  " + juce::String (juce::jlimit (0.0f, 99.9f, reductionHold), 1) + " dB";
}

juce::String Display::statusText() const
{
    juce::String text = settings.filter == 1 ? "BAND PASS" : "HIGH PASS";
    text << "   " << juce::String ((int) std::lround (settings.frequency)) << " Hz   " << (settings.mode == 1 ? "WIDEBAND" : "SPLIT");
    if (settings.listen)
        text << "   LISTEN";
    return text;
}

juce::Path Display::curvePath (const std::array<float, points>& curve) const
{
    juce::Path p;
    for (size_t i = 0; i < (size_t) points; ++i)
    {
        const juce::Point<float> pt (frequencyToX (frequencies[i]), curveY (curve[i]));
        if (i == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }
    return p;
}

void Display::renderGrid (juce::Graphics& g) const
{
    const auto plot = plotArea();
    for (double decade : { 100.0, 1000.0, 10000.0 })
        for (int j = 1; j <= 9; ++j)
        {
            const double f = decade * j;
            if (f < 200.0 || f > 20000.0)
                continue;
            g.setColour (accent.withAlpha (j == 1 || j == 2 || j == 5 ? 0.16f : 0.07f));
            g.fillRect (frequencyToX (f) - 0.35f, 26.0f, 0.7f, plot.getHeight());
        }
    for (int db = 0; db >= -48; db -= 6)
    {
        const float t = db == 0 ? 0.9f : 0.7f;
        g.setColour (accent.withAlpha (db == 0 ? 0.3f : (db % 12 == 0 ? 0.15f : 0.07f)));
        g.fillRect (40.0f, decibelsToY (db) - t / 2.0f, plot.getWidth(), t);
    }
    g.setColour (accent.withAlpha ((juce::uint8) 56));
    g.drawRect (plot, 0.7f);

    const std::pair<double, const char*> labels[] = { { 200, "200" }, { 500, "500" }, { 1000, "1k" },  { 2000, "2k" },
                                                      { 5000, "5k" }, { 10000, "10k" }, { 20000, "20k" } };
    g.setFont (qmfx::ui::familyFont (12.0f, 0.02f, true));
    g.setColour (accent.withAlpha ((juce::uint8) 224));
    for (const auto& [f, text] : labels)
    {
        const float x = juce::jlimit (50.0f, plot.getRight() - 10.0f, frequencyToX (f));
        g.drawText (text, juce::Rectangle<float> (x - 300.0f, plot.getBottom(), 600.0f, 24.0f), juce::Justification::centred, false);
    }
    g.setFont (qmfx::ui::familyFont (12.0f, 0.0f, true));
    for (int db : { 0, -12, -24, -36, -48 })
        g.drawText (juce::String (db), juce::Rectangle<float> (-278.0f, decibelsToY (db) - 12.0f, 600.0f, 24.0f), juce::Justification::centred, false);
    g.setFont (qmfx::ui::familyFont (12.0f, 0.04f, true));
    g.setColour (accent.withAlpha ((juce::uint8) 178));
    g.drawText ("dB", juce::Rectangle<float> (-278.0f, 26.0f + plot.getHeight() / 6.0f - 12.0f, 600.0f, 24.0f), juce::Justification::centred, false);
}

// Builds the glare one device pixel at a time: a faint bluish white, strongest at the top left,
// with a curved lower edge. That edge starts at half the height on the left and rises to the top
// at three quarters of the width.
void Display::renderGlass (juce::Graphics& g, float scale) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    juce::Image glare (juce::Image::ARGB, juce::jmax (1, (int) std::ceil (w * scale)), juce::jmax (1, (int) std::ceil (h * scale)), true);
    {
        juce::Image::BitmapData data (glare, juce::Image::BitmapData::writeOnly);
        for (int py = 0; py < data.height; ++py)
            for (int px = 0; px < data.width; ++px)
            {
                const float x = ((float) px + 0.5f) / scale, y = ((float) py + 0.5f) / scale;
                const float s = juce::jlimit (0.0f, 1.0f, 1.0f - (1.1f * x / w + y / h));
                const float q = std::pow (juce::jlimit (0.0f, 1.0f, 1.0f - x / (0.75f * w)), 1.4f);
                // erf makes the edge a soft step: the factor is 0.5 on the edge, nears 1 a few
                // units above it and 0 a few units below.
                const float alpha = (0.025f + 0.07f * std::pow (s, 1.3f)) * 0.5f * (1.0f + std::erf ((q * h / 2.0f - y) / 2.2627418f));
                if (alpha > 0.0f)
                    data.setPixelColour (px, py, juce::Colour (0xffeaf3ff).withAlpha (juce::jlimit (0.0f, 1.0f, alpha)));
            }
    }
    qmfx::ui::drawArtworkImage (g, glare, scale);
}

void Display::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto plot = plotArea();
    juce::Path window;
    window.addRoundedRectangle (0.0f, 0.0f, w, h, 14.0f);

    // The backdrop and the glass over the curves change only with the power fade: both are
    // cached pictures (a radial gradient over the whole window costs more than the curves).
    if (fade != pictureFade)
    {
        pictureFade = fade;
        backdrop.invalidate();
        overlay.invalidate();
    }

    g.saveState();
    g.reduceClipRegion (window);
    g.setColour (juce::Colours::black);
    backdrop.draw (g, w, h, [this, w, h] (juce::Graphics& gg, float) {
        gg.fillAll (juce::Colour (0xff0b0906));
        const juce::Colour glow (0xff1c140a);
        gg.setGradientFill (juce::ColourGradient (glow.withAlpha (0.35f + 0.65f * fade), w / 2.0f, h / 2.0f, glow.withAlpha (0.0f), w, h, true));
        gg.fillRect (0.0f, 0.0f, w, h);
    });

    if (fade > 0.0f)
    {
        // Images take the context's opacity: no transparency layer needed.
        g.setOpacity (fade);
        grid.draw (g, w, h, [this] (juce::Graphics& gg, float) { renderGrid (gg); });

        g.saveState();
        g.reduceClipRegion (plot.toNearestIntEdges());
        const float H = plot.getHeight();
        auto range = curvePath (rangeCurve);
        // The curve is closed well below the plot and just beside it, so the clip holds the area
        // under the curve and the closing edges stay out of sight.
        range.lineTo (plot.getRight() + 2.0f, plot.getBottom() + 200.0f);
        range.lineTo (38.0f, plot.getBottom() + 200.0f);
        range.closeSubPath();
        g.saveState();
        g.reduceClipRegion (range);
        g.setColour (accent.withAlpha (0.13f * fade));
        for (float m = 40.0f - H; m < plot.getRight(); m += 9.0f)
            g.drawLine (m, plot.getBottom(), m + H, 26.0f, 0.9f);
        g.restoreState();
        g.setColour (accent.withAlpha (0.45f * fade));
        g.strokePath (curvePath (rangeCurve), juce::PathStrokeType (0.9f));

        const float dashes[] = { 1.6f, 3.4f };
        g.setColour (accent.withAlpha (0.55f * fade));
        for (double edge : bandEdges)
        {
            const float x = frequencyToX (edge);
            g.drawDashedLine ({ x, 26.0f, x, plot.getBottom() }, dashes, 2, 1.1f);
        }

        juce::Path dashed;
        const float detectorDashes[] = { 6.0f, 4.0f };
        juce::PathStrokeType (1.3f).createDashedStroke (dashed, curvePath (detectorCurve), detectorDashes, 2);
        g.setColour (accent.withAlpha (0.78f * fade));
        g.fillPath (dashed);

        // Three strokes of one path, from wide and faint to narrow and bright, give the line its
        // glow.
        const auto gain = curvePath (gainCurve);
        g.setColour (accent.withAlpha (0.1f * fade));
        g.strokePath (gain, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (accent.withAlpha (0.28f * fade));
        g.strokePath (gain, juce::PathStrokeType (3.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (light.withAlpha (fade));
        g.strokePath (gain, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        const float fx = frequencyToX (settings.frequency);
        juce::Path marker;
        marker.addTriangle (fx - 5.0f, 26.0f, fx + 5.0f, 26.0f, fx, 33.0f);
        g.setColour (light.withAlpha (0.9f * fade));
        g.fillPath (marker);
        g.restoreState();

        g.setColour (light.withAlpha (0.92f * fade));
        g.setFont (qmfx::ui::familyFont (12.0f, 0.06f, true));
        g.drawText (statusText(), juce::Rectangle<float> (40.0f, 5.0f, 360.0f, 16.0f), juce::Justification::centredLeft, false);
        g.setFont (qmfx::ui::familyFont (13.0f, 0.06f));
        g.drawText (peakText(), juce::Rectangle<float> (plot.getRight() - 220.0f, 5.0f, 220.0f, 16.0f), juce::Justification::centredRight, false);

        // Legend.
        g.setFont (qmfx::ui::familyFont (12.0f, 0.06f, true));
        const float y = 13.0f, x0 = plot.getWidth() / 2.0f + 40.0f - 150.0f;
        const char* names[] = { "DETECTOR", "GAIN", "RANGE" };
        for (int i = 0; i < 3; ++i)
        {
            const float x = x0 + 112.0f * (float) i;
            if (i == 0)
            {
                juce::Path swatch, line;
                line.startNewSubPath (x, y);
                line.lineTo (x + 26.0f, y);
                juce::PathStrokeType (1.3f).createDashedStroke (swatch, line, detectorDashes, 2);
                g.setColour (accent.withAlpha (0.78f * fade));
                g.fillPath (swatch);
            }
            else if (i == 1)
            {
                g.setColour (accent.withAlpha (0.28f * fade));
                g.drawLine (x, y, x + 26.0f, y, 3.4f);
                g.setColour (light.withAlpha (fade));
                g.drawLine (x, y, x + 26.0f, y, 1.6f);
            }
            else
            {
                const juce::Rectangle<float> box (x + 4.0f, y - 6.0f, 18.0f, 12.0f);
                g.saveState();
                g.reduceClipRegion (box.toNearestIntEdges());
                g.setColour (accent.withAlpha (0.45f * fade));
                for (float m = box.getX() - box.getHeight(); m < box.getRight(); m += 4.5f)
                    g.drawLine (m, box.getBottom(), m + box.getHeight(), box.getY(), 0.9f);
                g.restoreState();
                g.setColour (accent.withAlpha (0.45f * fade));
                g.drawRect (box, 0.8f);
            }
            g.setColour (accent.withAlpha (0.85f * fade));
            g.drawText (names[i], juce::Rectangle<float> (x + 32.0f, y - 8.0f, 80.0f, 16.0f), juce::Justification::centredLeft, false);
        }
    }

    // Earlier drawing may have left a faded colour, and the overlay would take its opacity; its
    // own drawing already accounts for the fade.
    g.setColour (juce::Colours::black);
    overlay.draw (g, w, h, [this, w, h] (juce::Graphics& gg, float scale) {
        juce::ColourGradient vignette (qmfx::ui::black (0), w / 2.0f, h / 2.0f, qmfx::ui::black (140), 0.0f, 0.0f, true);
        vignette.addColour (0.62, qmfx::ui::black (0));
        gg.setGradientFill (vignette);
        gg.fillRect (0.0f, 0.0f, w, h);
        gg.setOpacity (0.85f + 0.15f * fade);
        renderGlass (gg, scale);
    });

    g.setGradientFill (juce::ColourGradient::vertical (qmfx::ui::black (128), 0.0f, qmfx::ui::black (0), 10.0f));
    g.fillRect (0.0f, 0.0f, w, 10.0f);
    g.restoreState();

    // Drawn once the rounded clip is lifted, so the corners are not trimmed; the inset of 0.5
    // keeps the 0.8 stroke inside the component.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xffeaf3ff).withAlpha ((juce::uint8) 66), 0.0f, qmfx::ui::black (115), h));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 14.0f, 0.8f);
}
} // namespace yolvet::ui
