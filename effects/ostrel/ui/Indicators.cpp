/*
 * Paints a round lamp, an arc of lamps and a segmented output bar, and turns decibel levels into
 * counts of lit elements. A level enters through setLevel or setLevels, a static rule makes it a
 * count, and the component repaints only when its stored state has changed enough to matter.
 * Painting works from that stored state alone. The layout uses fixed pixel values, so the bounds
 * given to the arc and the bar have to match them.
 */
#include "effects/ostrel/ui/Indicators.h"

#include "effects/ostrel/ui/Palette.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace ostrel::ui
{
using namespace palette;

void Lamp::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    const float cx = c.x, cy = c.y, r = 0.5f * size, b = litAmount;
    if (b > 0.01f)
    {
        // The gradient fades out at r + 12, which is also the radius of the ellipse filled with
        // it, so the glow ends without a visible edge. Change both together.
        g.setGradientFill (juce::ColourGradient (amber.withAlpha (0.35f * b), cx, cy, amber.withAlpha (0.0f), cx + r + 12.0f, cy, true));
        g.fillEllipse (cx - 0.5f * (size + 24.0f), cy - 0.5f * (size + 24.0f), size + 24.0f, size + 24.0f);
    }
    juce::Path bezel;
    bezel.addEllipse (cx - 0.5f * (size + 5.0f), cy - 0.5f * (size + 5.0f), size + 5.0f, size + 5.0f);
    qmfx::ui::drawPathShadow (g, bezel, 1.2f, 2.0f, 2.5f, 0.5f);
    g.setGradientFill (chromeGradient (cx - r - 2.5f, cy - r - 2.5f, cx + r + 2.5f, cy + r + 2.5f));
    g.fillPath (bezel);
    g.setGradientFill (juce::ColourGradient (towardsWhite (lampOff, 0.7143f).interpolatedWith (amberLight, b), cx - 0.4f * r,
                                             cy - 0.5f * r, lampOff.interpolatedWith (scaled (amber, 0.7692f), b), cx + r, cy + r,
                                             true));
    g.fillEllipse (cx - r, cy - r, size, size);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 115));
    g.fillEllipse (cx - 0.55f * r, cy - 0.6f * r, 0.55f * r, 0.4f * r);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 153));
    g.drawEllipse (cx - r, cy - r, size, size, 0.7f);
}

ArcLamps::ArcLamps()
{
    setInterceptsMouseClicks (false, false);
}

juce::Rectangle<int> ArcLamps::panelBounds()
{
    // Leaves 22 pixels around the outermost lamp centres, more than the 14.5 that the glow of an
    // 11 pixel dot reaches. The top, 364, is centreY - radius - 22 written out, so it has to
    // follow when either constant changes.
    const float s = std::sin (halfSpan), c = std::cos (halfSpan);
    return juce::Rectangle<float> (centreX - radius * s - 22.0f, 364.0f, 2.0f * radius * s + 44.0f,
                                   radius * (1.0f - c) + 44.0f)
        .getSmallestIntegerContainer();
}

int ArcLamps::lampsFor (float levelDb, bool isEnabled) noexcept
{
    // The negated comparison makes NaN light nothing as well.
    if (! isEnabled || ! (levelDb > -60.0f))
        return 0;
    // A step that has only begun already lights its lamp: -30 dB gives 7.5, so 8. The small
    // subtraction keeps rounding noise at an exact step from adding a lamp, so -56 dB stays at 1.
    return juce::jlimit (0, 15, (int) std::ceil ((levelDb + 60.0f) / 60.0f * 15.0f - 0.0001f));
}

void ArcLamps::setLevel (float levelDb, bool isEnabled)
{
    const int n = lampsFor (levelDb, isEnabled);
    if (n != count || isEnabled != enabled)
    {
        count = n;
        enabled = isEnabled;
        repaint();
    }
}

void ArcLamps::paint (juce::Graphics& g)
{
    for (int i = 0; i < 15; ++i)
    {
        const float t = (float) i * 2.0f * halfSpan / 14.0f - halfSpan;
        // The arc is laid out in panel coordinates, and subtracting this component's position
        // makes them local. That holds only while it is a direct child of the panel.
        const float x = centreX + radius * std::sin (t) - (float) getX();
        const float y = centreY - radius * std::cos (t) - (float) getY();
        drawLampDot (g, x, y, 11.0f, i < count && enabled ? 1.0f : 0.0f);
    }
}

OutputBar::OutputBar()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

OutputBar::~OutputBar() = default;

int OutputBar::segmentsFor (float levelDb) noexcept
{
    if (! (levelDb > -48.0f))
        return 0;
    return juce::jlimit (0, 24, (int) std::ceil ((levelDb + 48.0f) / 48.0f * 24.0f - 0.0001f));
}

void OutputBar::setLevels (float levelDb, float peak, bool isEnabled)
{
    const int n = isEnabled ? segmentsFor (levelDb) : 0;
    if (! isEnabled)
        peak = -150.0f;
    // peakDb is left alone on this early return, so a slow drift adds up against the last painted
    // peak until it passes 0.05 dB and triggers a repaint.
    if (n == segments && isEnabled == enabled && std::abs (peak - peakDb) <= 0.05f)
        return;
    segments = n;
    enabled = isEnabled;
    peakDb = peak;
    repaint();
}

juce::String OutputBar::peakText() const
{
    if (! enabled || peakDb < -99.0f)
        return "--";
    if (peakDb > 0.0f)
        return "OVER";
    // A peak just below 0 dB keeps its sign ("-0.0"): it is not over.
    return juce::String ((double) peakDb, 1);
}

void OutputBar::mouseDown (const juce::MouseEvent&)
{
    if (onClick != nullptr)
        onClick();
}

void OutputBar::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float x0 = 0.5f * w - 5.0f;
    g.setColour (juce::Colour (0xff070707));
    g.fillRoundedRectangle (x0 - 2.0f, 6.0f, 14.0f, 140.0f, 3.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 36));
    g.drawRoundedRectangle (x0 - 2.8f, 5.7f, 15.6f, 141.6f, 3.5f, 0.7f);

    constexpr float segmentHeight = 4.133333f;
    for (int i = 0; i < 24; ++i)
    {
        // Counts upwards from the bottom at 144: 24 segments of 4.1333 and 23 gaps of 1.6 make
        // 136, so the top one starts at 8, inside the dark well.
        const float top = 144.0f - (float) (i + 1) * segmentHeight - (float) i * 1.6f;
        const bool lit = i < segments && enabled;
        // The three highest segments lean towards red; the first of them lights just above -6 dB.
        g.setColour (lit ? (i < 21 ? amber : amber.interpolatedWith (warningRed, 0.45f)) : lampOff);
        g.fillRect (x0, top, 10.0f, segmentHeight);
        if (lit)
        {
            g.setColour (amberLight.withAlpha ((juce::uint8) 128));
            g.fillRect (x0 + 2.8f, top + 1.0333333f, 4.4f, 2.0666666f);
        }
    }

    g.setColour (juce::Colour (0xff0b0b0c));
    g.fillRoundedRectangle (0.5f * w - 24.0f, 154.0f, 48.0f, 20.0f, 3.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 36));
    g.drawRoundedRectangle (0.5f * w - 24.8f, 153.7f, 49.6f, 21.6f, 3.5f, 0.7f);
    const auto text = peakText();
    auto colour = text == "OVER" ? overRed : amber;
    if (! enabled)
        colour = colour.withAlpha ((juce::uint8) 89);
    qmfx::ui::drawCentredText (g, text, 0.5f * w, 164.0f, 13.0f, colour, 0.02f);
}
} // namespace ostrel::ui
