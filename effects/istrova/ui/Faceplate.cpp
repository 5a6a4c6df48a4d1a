/*
 * Paints the static background of a 960 by 400 rack unit: panel, ears, meter housing, scales and
 * lettering. Faceplate::paint calls the drawing functions from back to front, so the scales and
 * text land on the finished metal. Positions are fixed numbers in that one coordinate space, and a
 * control placed over the plate has to use the same centre and diameter as its scale here. The
 * scale marks around the input wheel come from the owner through the constructor; the other scales
 * are written out in paint.
 */
#include "effects/istrova/ui/Faceplate.h"

#include "effects/istrova/ui/Drawing.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace istrova::ui
{
namespace
{
    juce::Colour black (int alpha) { return juce::Colours::black.withAlpha ((juce::uint8) alpha); }
    juce::Colour white (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); }

    // Fills the whole panel between the ears, x from 44 to 916, so several gradients can be laid
    // over one another on the same area.
    void fillPanelBand (juce::Graphics& g, juce::ColourGradient gradient)
    {
        g.setGradientFill (std::move (gradient));
        g.fillRect (44.0f, 0.0f, 872.0f, 400.0f);
    }

    // A chip in the paint: x and y are its first corner and also the point it is turned about, w
    // and h its size, and angle its turn in radians.
    struct Wear
    {
        float x, y, w, h, angle;
    };
    constexpr Wear wearMarks[] = { { 52, 6, 6, 3.5f, 0.3f },   { 300, 2.5f, 4, 2.5f, -0.2f }, { 905, 12, 3.5f, 5, 0.5f },
                                   { 610, 395, 7, 3, 0.1f },   { 49, 380, 3, 6, -0.4f },      { 908, 330, 3, 4, 0.2f },
                                   { 760, 3, 5, 2.2f, 0.0f } };
} // namespace

void drawSectionLabel (juce::Graphics& g, const juce::String& name, float y)
{
    juce::Graphics::ScopedSaveState state (g);
    // The text box is 600 wide and centred on (245, y), the same point the rotation turns about.
    // The name therefore stays centred there and reads from bottom to top. The saved state undoes
    // the rotation for later drawing.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 245.0f, y));
    g.setColour (palette::cream);
    g.setFont (qmfx::ui::familyFont (11.0f, 0.22f));
    g.drawText (name, juce::Rectangle<float> (-55.0f, y - 11.0f, 600.0f, 22.0f), juce::Justification::centred, false);
}

void drawPanel (juce::Graphics& g)
{
    fillPanelBand (g, juce::ColourGradient (palette::panelTeal, 0, 0, palette::panelTealDark, 0, 400, false));
    // A diagonal sheen. The stops at 0.42 and 0.58 confine it to a strip around the middle;
    // without them the white would fade across the full length from 0 to 1.
    juce::ColourGradient band1 (white (0), 164, 0, white (0), 564, 400, false);
    band1.addColour (0.42, white (0));
    band1.addColour (0.5, white (0x13));
    band1.addColour (0.58, white (0));
    fillPanelBand (g, band1);
    // A second, fainter streak, steeper and less than half as wide: 0.47 to 0.53 of its gradient
    // line.
    juce::ColourGradient band2 (white (0), 604, 0, white (0), 824, 400, false);
    band2.addColour (0.47, white (0));
    band2.addColour (0.5, white (0x0a));
    band2.addColour (0.53, white (0));
    fillPanelBand (g, band2);
    g.setGradientFill (juce::ColourGradient (white (0x38), 0, 0, white (0), 0, 6, false));
    g.fillRect (44.0f, 0.0f, 872.0f, 6.0f);
    g.setGradientFill (juce::ColourGradient (black (0), 0, 392, black (0x59), 0, 400, false));
    g.fillRect (44.0f, 392.0f, 872.0f, 8.0f);

    for (const auto& m : wearMarks)
    {
        juce::Path p;
        p.startNewSubPath (m.x, m.y);
        p.lineTo (m.x + 0.7f * m.w, m.y - 0.2f * m.h);
        p.lineTo (m.x + m.w, m.y + 0.4f * m.h);
        p.lineTo (m.x + 0.6f * m.w, m.y + m.h);
        p.lineTo (m.x + 0.1f * m.w, m.y + 0.8f * m.h);
        p.closeSubPath();
        // The turn is applied to the finished path, so the five corners can be written as plain
        // fractions of w and h.
        p.applyTransform (juce::AffineTransform::rotation (m.angle, m.x, m.y));
        g.setColour (black (0x73));
        g.strokePath (p, juce::PathStrokeType (0.8f));
        g.setGradientFill (juce::ColourGradient (palette::steelGrey.brighter (0.3f), m.x, m.y, palette::steelGrey.darker (0.4f), m.x + m.w,
                                                 m.y + m.h, false));
        // Filling after the stroke covers the inner half of the dark outline and leaves a thin
        // edge around the bare metal.
        g.fillPath (p);
    }

    g.setColour (black (0x73));
    // A dark line with a light one 1.2 below it reads as a groove cut between the two sections.
    // Both start at x = 236, clear of the meter housing, which ends at 224.
    g.drawLine (236.0f, 206.0f, 905.0f, 206.0f, 1.2f);
    g.setColour (white (0x1f));
    g.drawLine (236.0f, 207.2f, 905.0f, 207.2f, 0.8f);
    drawSectionLabel (g, "COMPRESSOR", 118.0f);
    drawSectionLabel (g, "LIMITER", 270.0f);
}

void drawRackEars (juce::Graphics& g)
{
    // One pass per ear: e is -1 for the left and 1 for the right, and it mirrors offsets so that a
    // positive multiple of e points away from the panel.
    for (const auto e : { -1.0f, 1.0f })
    {
        const auto x = e < 0.0f ? 0.0f : 916.0f;
        const auto inner = e < 0.0f ? 44.0f : 916.0f;
        const auto centre = e < 0.0f ? 22.0f : 938.0f;
        g.setGradientFill (juce::ColourGradient (palette::panelTeal.darker (0.15f), 0, 0, palette::panelTealDark.darker (0.2f), 0, 400, false));
        g.fillRect (x, 0.0f, 44.0f, 400.0f);
        g.setColour (black (0x8c));
        g.drawLine (inner, 0.0f, inner, 400.0f, 1.5f);
        g.setColour (white (0x1a));
        // The highlight lies 1.5 units on the panel's side of the dark edge line, so the ear and
        // the panel look like separate plates.
        const auto inside = e < 0.0f ? 45.5f : 914.5f;
        g.drawLine (inside, 0.0f, inside, 400.0f, 1.0f);

        for (const auto y : { 34.0f, 366.0f })
        {
            juce::Path slot;
            slot.addRoundedRectangle (centre - 8.0f, y - 5.0f, 16.0f, 10.0f, 5.0f);
            g.setColour (black (0xbf));
            g.fillPath (slot);
            qmfx::ui::drawScrew (g, centre, y, 5.2f, e < 0.0f ? 0.4f : 1.4f);
        }

        // f is where the handle is fixed and k how far it bows outwards: 28 and 8 on the left ear,
        // 932 and 952 on the right. The curve is symmetrical about y = 200, the middle of the
        // unit.
        const auto f = centre - 6.0f * e, k = centre + 14.0f * e;
        juce::Path handle;
        handle.startNewSubPath (f, 120.0f);
        handle.cubicTo (k, 120.0f, k, 140.0f, k, 160.0f);
        handle.lineTo (k, 240.0f);
        handle.cubicTo (k, 260.0f, k, 280.0f, f, 280.0f);
        qmfx::ui::drawPathShadow (g, handle, 2.0f, 3.0f, 3.0f, 0.55f);
        // Three strokes of falling width build a round bar: a dark edge, a lighter body, and a
        // thin white line shifted up and to the left as the reflection.
        const juce::PathStrokeType stroke (4.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        g.setColour (juce::Colour (0xff2b2f31));
        g.strokePath (handle, stroke);
        g.setColour (juce::Colour (0xffb8c0c4));
        g.strokePath (handle, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (white (0x99));
        g.strokePath (handle, juce::PathStrokeType (0.7f), juce::AffineTransform::translation (-0.7f, -0.7f));

        // The rivets sit on the handle's two ends and are drawn after it, so their radius of 5
        // hides the stroke's caps.
        for (const auto y : { 120.0f, 280.0f })
        {
            juce::Path rivet;
            rivet.addEllipse (f - 5.0f, y - 5.0f, 10.0f, 10.0f);
            qmfx::ui::drawPathShadow (g, rivet, 1.0f, 1.5f, 2.0f, 0.6f);
            g.setGradientFill (juce::ColourGradient (palette::brassLight, f - 3, y - 3, palette::brassDark, f + 4, y + 4, false));
            g.fillPath (rivet);
            g.setColour (black (0xb2));
            g.fillEllipse (f - 2.0f, y - 2.0f, 4.0f, 4.0f);
        }
    }
}

void drawMeterHousing (juce::Graphics& g)
{
    // The three arches are inset by 0, 5 and 8.5 on every side, which keeps their curves
    // concentric around (145, 120) with radii of 79, 74 and 70.5. Changing one inset unevenly
    // would make the rim's width vary.
    const auto outer = archPath ({ 66, 41, 158, 258 });
    qmfx::ui::drawPathShadow (g, outer, 3.0f, 5.0f, 8.0f, 0.8f);
    g.setGradientFill (juce::ColourGradient (palette::brassLight, 66, 41, palette::brassDark, 224, 299, false));
    g.fillPath (outer);
    // The gradient is reversed, dark at the upper left, so the inner face looks sunk below the
    // rim.
    g.setGradientFill (juce::ColourGradient (palette::brassDark, 75, 50, palette::brassMid.brighter (0.2f), 215, 290, false));
    g.fillPath (archPath ({ 71, 46, 148, 248 }));
    g.setColour (black (0x99));
    g.strokePath (archPath ({ 74.5f, 49.5f, 141, 241 }), juce::PathStrokeType (1.5f));
    for (const auto pt : { juce::Point<float> (70.5f, 286), { 219.5f, 286 }, { 70.5f, 130 }, { 219.5f, 130 } })
    {
        g.setGradientFill (juce::ColourGradient (palette::brassLight, pt.x - 1.5f, pt.y - 1.5f, palette::brassDark, pt.x + 2, pt.y + 2, false));
        g.fillEllipse (pt.x - 2.4f, pt.y - 2.4f, 4.8f, 4.8f);
    }
}

void drawWheelScale (juce::Graphics& g, juce::Point<float> c, float D, const std::vector<ScaleMark>& marks, int count)
{
    const auto r0 = D / 2.0f + 5.0f, r1 = r0 + 7.0f, rl = r1 + 9.0f;
    // The same mapping as BrassWheel::indicatorAngle for a continuous wheel, from -150 to 150
    // degrees. The two must change together or the dot will not point at its mark.
    const auto angle = [] (float q) { return q * 5.236f - 2.618f; };
    for (size_t i = 0; i < marks.size(); ++i)
    {
        const auto a = angle (marks[i].position);
        g.setColour (palette::cream);
        g.drawLine (juce::Line<float> (polar (c.x, c.y, a, r0), polar (c.x, c.y, a, r1)), 1.4f);
        const auto at = polar (c.x, c.y, a, rl);
        qmfx::ui::drawCentredText (g, marks[i].label, at.x, at.y, 10.5f, palette::cream, 0.03f);
        // The last mark has no neighbour to fill towards, so it gets no minor ticks. An empty list
        // draws nothing.
        if (i + 1 < marks.size())
            for (int j = 1; j <= count; ++j)
            {
                // Divides the gap into count + 1 equal parts by position. From 0 to 0.25 with
                // count = 3, the ticks fall at 0.0625, 0.125 and 0.1875.
                const auto q = marks[i].position + (marks[i + 1].position - marks[i].position) * (float) j / (float) (count + 1);
                g.setColour (palette::beige);
                g.drawLine (juce::Line<float> (polar (c.x, c.y, angle (q), r0), polar (c.x, c.y, angle (q), r0 + 3.5f)), 1.0f);
            }
    }
}

void drawStepScale (juce::Graphics& g, juce::Point<float> c, float D, const juce::StringArray& labels)
{
    const auto n = labels.size();
    const auto r0 = D / 2.0f + 4.0f, r1 = r0 + 6.0f, rl = r1 + 9.0f;
    for (int i = 0; i < n; ++i)
    {
        // Matches the stepped wheel's arc, so the number of labels must equal the wheel's steps.
        // Five labels fall at -1.05, -0.525, 0, 0.525 and 1.05. At least two are needed, since one
        // would divide zero by zero.
        const auto a = 2.1f * (float) i / (float) (n - 1) - 1.05f;
        const juce::Line<float> tick (polar (c.x, c.y, a, r0), polar (c.x, c.y, a, r1));
        // A wide dark tick goes under a narrow cream one shifted by 0.4, which gives the mark an
        // engraved edge.
        g.setColour (black (0x8c));
        g.drawLine (tick, 2.2f);
        g.setColour (palette::cream);
        g.drawLine (juce::Line<float> (tick.getStart().translated (0.4f, 0.4f), tick.getEnd().translated (0.4f, 0.4f)), 1.0f);
        const auto at = polar (c.x, c.y, a, rl);
        qmfx::ui::drawCentredText (g, labels[i], at.x, at.y, 10.0f, palette::cream, 0.04f);
    }
}

// The words sit 36 units above and below the lever's centre c, with the control's name 16 units
// below the lower one.
void drawLeverLegend (juce::Graphics& g, juce::Point<float> c, const juce::String& name, const juce::String& above, const juce::String& below)
{
    qmfx::ui::drawCentredText (g, above, c.x, c.y - 36.0f, 10.0f, palette::cream, 0.06f);
    qmfx::ui::drawCentredText (g, below, c.x, c.y + 36.0f, 10.0f, palette::cream, 0.06f);
    qmfx::ui::drawCentredText (g, name, c.x, c.y + 52.0f, 11.5f, palette::cream, 0.14f);
}

void drawControlLabels (juce::Graphics& g)
{
    struct Caption
    {
        const char* text;
        float x, y, height, kerning;
    };
    // These positions are separate from the wheel centres in paint, so moving a control means
    // moving its caption as well. The captions of the 70 unit wheels sit 57 below the centre: 118
    // + 57 = 175 and 270 + 57 = 327.
    static constexpr Caption captions[] = {
        { "INPUT", 332, 190, 12, 0.16f },      { "OUTPUT", 820, 190, 12, 0.16f },  { "RATIO", 510, 175, 12, 0.16f },
        { "RELEASE", 620, 175, 12, 0.16f },    { "LIMIT LEVEL", 420, 344, 12, 0.16f }, { "RELEASE", 620, 327, 12, 0.16f },
        { "ANALOG", 740, 327, 12, 0.16f },     { "POWER", 850, 314, 11.5f, 0.14f }, { "METER", 145, 388, 12, 0.16f },
        { "ISTROVA", 590, 360, 28, 0.3f },     { "CONSOLE COMPRESSOR", 590, 383, 11.5f, 0.32f },
    };
    for (const auto& c : captions)
        qmfx::ui::drawCentredText (g, c.text, c.x, c.y, c.height, palette::cream, c.kerning);
}

Faceplate::Faceplate (std::vector<ScaleMark> marks) : inputMarks (std::move (marks))
{
    // The plate takes no part in hit testing, so a click on bare panel goes to whatever lies
    // behind it.
    setInterceptsMouseClicks (false, false);
    // JUCE keeps the painted plate as an image, so a moving control on top does not run paint
    // again. A change to what paint draws needs a repaint() to show.
    setBufferedToImage (true);
}

void Faceplate::paint (juce::Graphics& g)
{
    drawPanel (g);
    drawRackEars (g);
    drawMeterHousing (g);
    qmfx::ui::drawMarkBadge (g, 480.0f, 28.0f, 34.0f, 21.0f, palette::brassMid,
                             std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f));

    drawWheelScale (g, { 332, 118 }, 100, inputMarks, 2);
    // Seven labels spaced by a sixth of the travel cover 36 dB. Two minor ticks in each 6 dB gap
    // make one division 2 dB.
    drawWheelScale (g, { 820, 118 }, 100,
                    { { 0.0f, "-18" }, { 1.0f / 6.0f, "-12" }, { 1.0f / 3.0f, "-6" }, { 0.5f, "0" }, { 2.0f / 3.0f, "+6" },
                      { 5.0f / 6.0f, "+12" }, { 1.0f, "+18" } },
                    2);
    // Three minor ticks in each 2 dB gap make one division 0.5 dB.
    drawWheelScale (g, { 420, 270 }, 80, { { 0.0f, "+4" }, { 0.25f, "+6" }, { 0.5f, "+8" }, { 0.75f, "+10" }, { 1.0f, "+12" } }, 3);
    // The labels follow the index order in EngineSettings, ratio 0 to 4 here and the two releases
    // and the analog amount below. Reordering them would make the scale disagree with the sound.
    drawStepScale (g, { 510, 118 }, 70, { "1.5", "2", "3", "4", "6" });
    drawStepScale (g, { 620, 118 }, 70, { "400", "800", "1.5s", "AUTO" });
    drawStepScale (g, { 620, 270 }, 70, { "100", "200", "800", "AUTO" });
    drawStepScale (g, { 740, 270 }, 70, { "OFF", "25", "50", "100" });
    drawStepScale (g, { 145, 347 }, 38, { "IN", "GR", "OUT" });

    drawLeverLegend (g, { 420, 118 }, "COMPRESS", "IN", "OUT");
    drawLeverLegend (g, { 710, 118 }, "DE-ESSER", "ON", "OFF");
    drawLeverLegend (g, { 332, 270 }, "LIMITER", "IN", "OUT");
    // The setting behind this lever is slowAttack, so its true state belongs to the lower word,
    // whereas for the other three levers true belongs to the upper one.
    drawLeverLegend (g, { 520, 270 }, "ATTACK", "FAST", "SLOW");
    drawControlLabels (g);
}
} // namespace istrova::ui
