/*
 * Paints the fixed artwork of the equalizer's front: panel, separators, legends, knob scales,
 * meter frames and rack ears. All coordinates belong to one design space, x 0 to 1080 and y 0 to
 * 400, which paint() scales to the component before render() draws the layers from back to front.
 * Tick marks get their angle from the control's own Taper through scaleAngle(), so scale and
 * control agree only while both use the same one. meterWindow() and meterInset() hold the meter
 * geometry, and whatever is laid over the frames has to follow them.
 */
#include "effects/quenlar/ui/Faceplate.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/MakerMark.h"

#include <cmath>
#include <vector>

namespace quenlar::ui
{
namespace
{
const juce::Colour ink (0xff2a2118);
const juce::Colour red (0xffb5362a);

void text (juce::Graphics& g, const juce::String& s, float x, float y, float h, juce::Colour colour, float kerning, bool regular = false)
{
    qmfx::ui::drawCentredText (g, s, x, y, h, colour, kerning, regular);
}

// Butt caps end a stroke exactly at its end point, so a tick is as long as its two radii say.
juce::PathStrokeType flat (float thickness)
{
    return juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
}

// Paints the area between the ears, x 44 to 1036, as an opaque base followed by translucent
// layers. The base has to come first, since the others only lighten or darken what lies below.
void drawPanel (juce::Graphics& g)
{
    const juce::Rectangle<float> front (44.0f, 0.0f, 992.0f, 400.0f);
    const juce::Colour top (0xffb9a07a), bottom (0xff9c8562);
    juce::ColourGradient base (top, 0.0f, 0.0f, bottom, 0.0f, 400.0f, false);
    // At 45 % of the height the mix has reached only 38 %, so the upper part stays lighter than an
    // even gradient would make it.
    base.addColour (0.45, top.interpolatedWith (bottom, 0.38f));
    g.setGradientFill (base);
    g.fillRect (front);

    // A diagonal sheen with two soft peaks, at 18 % and 52 % of its length. Both ends are
    // transparent, so the areas beyond the end points stay unchanged.
    juce::ColourGradient sheen (qmfx::ui::white (0), 44.0f, -40.0f, qmfx::ui::white (0), 564.0f, 620.0f, false);
    sheen.addColour (0.18, qmfx::ui::white (0x1a));
    sheen.addColour (0.3, qmfx::ui::white (0x05));
    sheen.addColour (0.52, qmfx::ui::white (0x14));
    sheen.addColour (0.62, qmfx::ui::white (0x00));
    g.setGradientFill (sheen);
    g.fillRect (front);

    juce::ColourGradient second (qmfx::ui::white (0), 564.0f, -60.0f, qmfx::ui::white (0), 1036.0f, 520.0f, false);
    second.addColour (0.4, qmfx::ui::white (0x12));
    second.addColour (0.55, qmfx::ui::white (0x00));
    g.setGradientFill (second);
    g.fillRect (front);

    // The upper edge catches light: a bright line of 1.2 units, then a glow that has faded out at
    // y = 9.
    g.setColour (qmfx::ui::white (0x73));
    g.fillRect (44.0f, 0.0f, 992.0f, 1.2f);
    g.setGradientFill (juce::ColourGradient (qmfx::ui::white (0x29), 0.0f, 1.2f, qmfx::ui::white (0), 0.0f, 9.0f, false));
    g.fillRect (44.0f, 1.2f, 992.0f, 8.0f);

    g.setGradientFill (juce::ColourGradient (qmfx::ui::black (0), 0.0f, 390.0f, qmfx::ui::black (0x47), 0.0f, 400.0f, false));
    g.fillRect (44.0f, 390.0f, 992.0f, 10.0f);

    // Both sides darken towards the ears over 14 units, the right one slightly more.
    g.setGradientFill (juce::ColourGradient (qmfx::ui::black (0x2e), 44.0f, 0.0f, qmfx::ui::black (0), 58.0f, 0.0f, false));
    g.fillRect (44.0f, 0.0f, 14.0f, 400.0f);
    g.setGradientFill (juce::ColourGradient (qmfx::ui::black (0), 1022.0f, 0.0f, qmfx::ui::black (0x33), 1036.0f, 0.0f, false));
    g.fillRect (1022.0f, 0.0f, 14.0f, 400.0f);
}

void drawSectionLegends (juce::Graphics& g)
{
    // Each separator is a dark line with a light sliver at its right, which reads as a groove: at
    // 154 the dark part covers 153.4 to 154.6 and the light part runs on to 155.4.
    for (const float b : { 154.0f, 284.0f, 474.0f, 664.0f, 794.0f })
    {
        g.setColour (ink.withAlpha ((juce::uint8) 0x8c));
        g.fillRect (b - 0.6f, 40.0f, 1.2f, 338.0f);
        g.setColour (qmfx::ui::white (0x47));
        g.fillRect (b + 0.6f, 40.0f, 0.8f, 338.0f);
    }
    const char* legends[] = { "FILTER", "LOW", "LOW MID", "HIGH MID", "HIGH" };
    // Each legend is centred between its section's borders, for example 219 between 154 and 284.
    // The knob scales repeat these numbers, so moving a border means moving them as well.
    const float xs[] = { 99.0f, 219.0f, 379.0f, 569.0f, 729.0f };
    for (int i = 0; i < 5; ++i)
        text (g, legends[i], xs[i], 52.0f, 12.5f, ink, 0.16f);
}

struct Tick
{
    // In the unit the taper works in, which may differ from the printed one: 200 Hz carries the
    // label ".2" on a kHz scale, and -15 dB is printed as "15".
    double value;
    // Must not be null, as its first character is read to find out whether there is text.
    const char* label; // empty: no label
    bool major;
};

// Draws ticks, labels and unit around a knob of diameter d centred at (cx, cy). All radii grow
// from the knob's edge: d = 84 gives ticks from 45 to 50, minor ones to 47.5, and labels at 58.
// Knobs up to 70 use tighter distances, so d = 64 gives 35 to 38.5 and labels at 45.5.
void drawKnobScale (juce::Graphics& g, float cx, float cy, float d, const Taper& taper, const std::vector<Tick>& ticks, float labelHeight,
                    const char* unit)
{
    const float e = d / 2.0f;
    const bool small = d <= 70.0f;
    const float inner = e + 3.0f, majorOuter = small ? e + 6.5f : e + 8.0f, minorOuter = majorOuter - 2.5f;
    const float labelRadius = small ? e + 13.5f : e + 16.0f;
    for (const auto& tick : ticks)
    {
        // The angle depends on the value alone, so ticks may be listed in any order and need not
        // be evenly spaced.
        const float a = scaleAngle (taper, tick.value);
        juce::Path line;
        line.startNewSubPath (qmfx::ui::polar (cx, cy, inner, a));
        line.lineTo (qmfx::ui::polar (cx, cy, tick.major ? majorOuter : minorOuter, a));
        g.setColour (ink.withAlpha ((juce::uint8) 0xd9));
        g.strokePath (line, flat (tick.major ? 1.2f : 0.8f));
        if (*tick.label != 0)
        {
            const auto at = qmfx::ui::polar (cx, cy, labelRadius, a);
            text (g, tick.label, at.x, at.y, labelHeight, ink, 0.0f);
        }
    }
    // The unit sits below the knob, slightly smaller than the labels; null or empty text leaves it
    // out, as the Q knobs do.
    if (unit != nullptr && *unit != 0)
        text (g, unit, cx, cy + e + (small ? 9.0f : 11.0f), labelHeight - 0.5f, ink.withAlpha ((juce::uint8) 0xcc), 0.05f, true);
}

// Traces a bell of 24 straight segments with x running from -1 to 1. At the ends exp(-5) is about
// 0.007, so the curve practically meets baseY there, and it rises by h in the middle. The height
// is subtracted because y grows downwards.
void drawQBell (juce::Graphics& g, float cx, float baseY, float w, float h)
{
    juce::Path p;
    for (int i = 0; i <= 24; ++i)
    {
        const float x = (float) i / 24.0f * 2.0f - 1.0f;
        const juce::Point<float> pt (cx + x * w / 2.0f, baseY - std::exp (-5.0f * x * x) * h);
        if (i == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }
    g.setColour (ink.withAlpha ((juce::uint8) 0xd9));
    g.strokePath (p, flat (1.0f));
}

void drawKnobScales (juce::Graphics& g)
{
    // The end stops at -17 and 17 get a tick but no text, which would crowd the labels at 15.
    const std::vector<Tick> shelfGain { { -17, "", true }, { -15, "15", true }, { -10, "10", true }, { -5, "5", true }, { 0, "0", true },
                                        { 5, "5", true },  { 10, "10", true }, { 15, "15", true },  { 17, "", true } };
    const std::vector<Tick> midGain { { -20, "20", true }, { -15, "15", true }, { -10, "10", true }, { -5, "5", true }, { 0, "0", true },
                                      { 5, "5", true },    { 10, "10", true },  { 15, "15", true },  { 20, "20", true } };
    // Low and high shelf share one scale, and the two mids share another; centre and diameter have
    // to match the knobs placed on top.
    for (const float x : { 219.0f, 729.0f })
        drawKnobScale (g, x, 124.0f, 84.0f, tapers::shelfGain, shelfGain, 8.6f, "dB");
    for (const float x : { 379.0f, 569.0f })
        drawKnobScale (g, x, 124.0f, 84.0f, tapers::midGain, midGain, 8.6f, "dB");

    drawKnobScale (g, 99.0f, 250.0f, 64.0f, tapers::filterFreq,
                   { { 16, "16", true }, { 20, "20", true }, { 70, "70", true }, { 120, "120", true }, { 200, "200", true }, { 300, "300", true }, { 350, "350", true } },
                   8.0f, "Hz");
    drawKnobScale (g, 219.0f, 250.0f, 64.0f, tapers::lowFreq,
                   { { 30, "30", true }, { 50, "50", true }, { 100, "100", true }, { 200, "200", true }, { 300, "300", true }, { 450, "450", true } }, 8.0f,
                   "Hz");
    drawKnobScale (g, 379.0f, 250.0f, 64.0f, tapers::lowmidFreq,
                   { { 200, ".2", true }, { 300, ".3", true }, { 800, ".8", true }, { 1000, "1", true }, { 1500, "1.5", false }, { 2000, "2", true },
                     { 2500, "2.5", true } },
                   8.0f, "kHz");
    drawKnobScale (g, 569.0f, 250.0f, 64.0f, tapers::highmidFreq,
                   { { 600, ".6", true }, { 800, ".8", true }, { 1500, "1.5", true }, { 3000, "3", true }, { 4500, "4.5", false }, { 6000, "6", true },
                     { 7000, "7", true } },
                   8.0f, "kHz");
    drawKnobScale (g, 729.0f, 250.0f, 64.0f, tapers::highFreq,
                   { { 1500, "1.5", true }, { 2000, "2", true }, { 5000, "5", true }, { 8000, "8", true }, { 10000, "10", true }, { 14000, "14", true },
                     { 16000, "16", true } },
                   8.0f, "kHz");
    for (const float x : { 337.0f, 527.0f })
    {
        // Q has no unit, hence the null pointer.
        drawKnobScale (g, x, 345.0f, 48.0f, tapers::midQ,
                       { { 3.5, "3.5", true }, { 2, "2", true }, { 1.5, "", false }, { 1, "1", true }, { 0.5, ".5", true }, { 0.1, ".1", true } }, 7.6f,
                       nullptr);
        // The narrow bell stands for high Q and the wide one for low Q, so their sides have to be
        // swapped if the direction of tapers::midQ changes.
        drawQBell (g, x - 33.0f, 385.0f, 8.0f, 7.0f);
        drawQBell (g, x + 37.0f, 385.0f, 20.0f, 7.0f);
        text (g, "Q", x, 378.0f, 9.5f, ink, 0.0f);
    }
    // The ticks at 3 and 9 are short and unlabelled, and only subdivide the 6 dB steps.
    drawKnobScale (g, 860.0f, 262.0f, 72.0f, tapers::output,
                   { { -24, "24", true }, { -18, "18", false }, { -12, "12", true }, { -6, "6", true }, { 0, "0", true }, { 3, "", false }, { 6, "6", true },
                     { 9, "", false }, { 12, "12", true } },
                   8.6f, "dB");
}

void drawTitles (juce::Graphics& g)
{
    const auto soft = ink.withAlpha ((juce::uint8) 0xcc);
    text (g, "18 dB / OCT", 99.0f, 66.0f, 7.6f, ink.withAlpha ((juce::uint8) 0xbf), 0.06f, true);
    text (g, "QUENLAR", 219.0f, 344.0f, 17.0f, ink, 0.16f);
    text (g, "FOUR-BAND", 729.0f, 340.0f, 11.0f, ink, 0.18f);
    text (g, "EQUALIZER", 729.0f, 354.0f, 11.0f, ink, 0.18f);
    // Centred at 915, the middle of the meter area from 805 to 1025 in both the one-meter and the
    // two-meter layout.
    text (g, "OUTPUT", 915.0f, 200.0f, 11.0f, ink, 0.16f);
    text (g, "ANALOG", 846.0f, 319.0f, 9.0f, ink, 0.12f);
    text (g, "POWER", 930.0f, 319.0f, 9.0f, ink, 0.12f);
    for (const float x : { 846.0f, 930.0f })
    {
        text (g, "ON", x + 21.0f, 337.0f, 7.4f, soft, 0.05f, true);
        text (g, "OFF", x + 22.0f, 364.0f, 7.4f, soft, 0.05f, true);
    }
    g.setColour (red);
    // The red rules are 80 wide and centred under the titles: 179 + 40 = 219 and 689 + 40 = 729.
    g.fillRect (179.0f, 357.0f, 80.0f, 1.6f);
    g.fillRect (689.0f, 363.0f, 80.0f, 1.6f);
}

void drawRackEars (juce::Graphics& g)
{
    for (const float x0 : { 0.0f, 1036.0f })
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff26262a), x0, 0.0f, juce::Colour (0xff141416), x0 + 44.0f, 400.0f, false));
        g.fillRect (x0, 0.0f, 44.0f, 400.0f);
        g.setColour (qmfx::ui::white (0x1a));
        g.fillRect (x0, 0.0f, 44.0f, 1.0f);
        g.setColour (qmfx::ui::black (0x99));
        // A dark line on the edge facing the panel: the last unit of the left ear, the first of
        // the right one. Comparing x0 with 0 is exact, since it comes straight from the list.
        g.fillRect (x0 == 0.0f ? 43.0f : 1036.0f, 0.0f, 1.0f, 400.0f);
        for (const float y : { 60.0f, 340.0f })
        {
            g.setColour (juce::Colours::black);
            g.fillRoundedRectangle (x0 + 15.0f, y - 13.0f, 14.0f, 26.0f, 7.0f);
            g.setColour (qmfx::ui::white (0x14));
            // The outline is 0.6 lower than the slot, so it shows as a faint light along the lower
            // rim.
            g.drawRoundedRectangle (x0 + 15.0f, y - 12.4f, 14.0f, 26.0f, 7.0f, 0.6f);
            qmfx::ui::drawScrew (g, x0 + 22.0f, y, 6.5f, x0 == 0.0f ? 0.6f : 2.2f, true);
        }
    }
}
} // namespace

// Spreads the travel over 300 degrees: position 0 gives -2.618 rad (-150 degrees), 0.5 gives 0 and
// 1 gives +150 degrees.
float scaleAngle (const Taper& taper, double value) noexcept { return (float) (taper.toPosition (value) * 5.236 - 2.618); }

// Frame of one meter in design units. Two channels give 805 to 913 and 917 to 1025 with a gap of
// 4; a single meter takes the full 220 units and ignores the index.
juce::Rectangle<float> meterWindow (int channelCount, int index) noexcept
{
    if (channelCount > 1)
        return { 805.0f + 112.0f * (float) index, 64.0f, 108.0f, 100.0f };
    return { 805.0f, 38.0f, 220.0f, 150.0f };
}

// The width of the frame between the window's outer edge and the meter's content.
float meterInset (int channelCount) noexcept { return channelCount > 1 ? 8.0f : 10.0f; }

Faceplate::Faceplate (int count) : channelCount (count)
{
    // The artwork lets clicks through, for itself and its children, so it cannot block controls
    // beneath it.
    setInterceptsMouseClicks (false, false);
    // This relies on panel and ears together covering the whole design area; a gap between them
    // would leave pixels undrawn.
    face.setOpaque (true);
}

// The artwork is rendered for one size, so a new size has to discard it.
void Faceplate::resized() { face.invalidate(); }

void Faceplate::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    face.draw (g, w, h, [this, w, h] (juce::Graphics& art, float pixelScale)
               {
                   // Width and height scale independently, so round parts stay round only if the
                   // component keeps the design's proportions.
                   art.addTransform (juce::AffineTransform::scale (w / (float) width, h / (float) height));
                   render (art, pixelScale);
               });
}

void Faceplate::drawMeterWindows (juce::Graphics& g) const
{
    const bool two = channelCount > 1;
    const float r = meterInset (channelCount);
    for (int i = 0; i < (two ? 2 : 1); ++i)
    {
        const auto box = meterWindow (channelCount, i);
        const float x = box.getX(), y = box.getY(), w = box.getWidth(), h = box.getHeight();
        juce::Path window;
        window.addRoundedRectangle (box, 6.0f);
        // The shadow goes down before the window is filled, so only the part outside the frame
        // remains visible.
        qmfx::ui::drawPathShadow (g, window, 2.0f, 3.5f, 6.0f, 0.7f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2a28), x, y, juce::Colour (0xff0c0b0a), x + w, y + h, false));
        g.fillPath (window);
        g.setColour (qmfx::ui::white (0x24));
        g.drawRoundedRectangle (x + 0.6f, y + 0.6f, juce::jmax (0.0f, w - 1.2f), juce::jmax (0.0f, h - 1.2f), 6.0f, 0.8f);
        g.setColour (juce::Colours::black);
        // The black opening reaches 1.5 units past the inset on each side, which leaves a dark rim
        // around the content: with two meters it measures 108 - 16 + 3 = 95 across.
        g.fillRoundedRectangle (x + r - 1.5f, y + r - 1.5f, juce::jmax (0.0f, w - 2.0f * r) + 3.0f, juce::jmax (0.0f, h - 2.0f * r) + 3.0f, 2.5f);
        const float screw = two ? 2.2f : 2.6f, k = two ? 4.4f : 5.5f;
        qmfx::ui::drawScrew (g, x + k, y + h - k, screw, 0.7f, true);
        qmfx::ui::drawScrew (g, x + w - k, y + h - k, screw, 2.0f, true);
    }
    // There is one CLIP label for both layouts, 5 units below the top edge of the rightmost
    // window.
    text (g, "CLIP", 1002.0f, two ? 69.0f : 43.0f, 6.6f, juce::Colour (0xffbdb6aa), 0.08f);
}

// The panel has to come first because its opaque base would cover anything drawn before it. The
// badge needs the real pixel scale, held at 0.25 or more so that a tiny or zero scale does not
// reach it.
void Faceplate::render (juce::Graphics& g, float pixelScale) const
{
    drawPanel (g);
    drawSectionLegends (g);
    drawMeterWindows (g);
    drawKnobScales (g);
    drawTitles (g);
    qmfx::ui::drawMarkBadge (g, 540.0f, 23.0f, 34.0f, 21.0f, juce::Colour (0xffdcdce0), juce::jmax (0.25f, pixelScale));
    drawRackEars (g);
}
} // namespace quenlar::ui
