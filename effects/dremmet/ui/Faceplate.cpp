/*
 * Draws the panel's fixed artwork in 1200 x 606 panel coordinates. paint() gives the artwork cache
 * a callback to render(), which builds the picture from back to front, so a later step covers what
 * an earlier one left in the same place. The knob scales come from one static table. Each value in
 * it passes through scalePosition() to a 0..1 place and through scaleAngle() to an angle, and
 * ScalePainter turns the angle into ticks and labels around the knob.
 */
#include "effects/dremmet/ui/Faceplate.h"

#include "effects/dremmet/ui/ControlDrawing.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace dremmet::ui
{
namespace
{
const juce::Colour legendColour (0xff26292c);
const juce::Colour lightLegend (0xffe6e2d8);
const juce::Colour faceTop (0xffd3d6d8), faceBottom (0xffbdc1c4);
// Encloses the noise display and the LED column together: it ends at x 1136, 16 beyond the
// column's right edge at 1120, and leaves 14 above and below the display. Moving displayBounds or
// ledColumnBounds means adjusting this by hand.
const juce::Rectangle<float> displayFrame { 64.0f, 42.0f, 1072.0f, 286.0f };
const juce::Rectangle<float> eqFrame { 336.0f, 487.0f, 700.0f, 112.0f };

void text (juce::Graphics& g, const juce::String& s, float x, float y, float height, juce::Colour colour, float kerning, bool regular = false)
{
    qmfx::ui::drawCentredText (g, s, x, y, height, colour, kerning, regular);
}

juce::ColourGradient faceGradient()
{
    // The end points are absolute panel heights, not those of the shape being filled, so a small
    // patch filled with it takes the same base shade as the face at that height. The equalizer
    // caption relies on this.
    return juce::ColourGradient (faceTop, 0.0f, 0.0f, faceBottom, 0.0f, 606.0f, false);
}

/** Draws the scales of one knob on one graphics context in one colour. */
struct ScalePainter
{
    // Held by reference, so a painter must not outlive the paint call. Both scale functions build
    // it as a temporary.
    juce::Graphics& g;
    juce::Colour legend;

    void draw (const Faceplate::KnobScale& s) const
    {
        const juce::Point<float> centre (s.centreX, s.centreY);
        // The knob's radius; ticks and labels are placed at distances beyond it. For a 64 wide
        // knob it is 32, so minor ticks run from 35 to 38 and labelled ones from 35 to 39.5.
        const float h = s.diameter / 2.0f;
        // The cast picks the overload that takes an alpha byte; a plain int would be ambiguous
        // with the one taking a 0..1 float.
        g.setColour (legend.withAlpha ((juce::uint8) 0xa6));
        for (const auto v : s.minorTicks)
        {
            const float a = Faceplate::scaleAngle (Faceplate::scalePosition (s, v));
            strokeLine (g, qmfx::ui::polar (centre, h + 3.0f, a), qmfx::ui::polar (centre, h + 6.0f, a), 1.0f);
        }
        // Height and kerning must equal those passed to text() for the labels below, or the
        // measured widths would not fit what is drawn.
        const auto font = qmfx::ui::familyFont (12.0f, 0.02f);
        for (const auto& [v, label] : s.labels)
        {
            const float a = Faceplate::scaleAngle (Faceplate::scalePosition (s, v));
            g.setColour (legend);
            strokeLine (g, qmfx::ui::polar (centre, h + 3.0f, a), qmfx::ui::polar (centre, h + 7.5f, a), 1.4f);
            // Pushes a label out by half its width at the sides and by half its 12 high line at
            // the top, blended by the angle, so long labels clear the ticks as well as short ones.
            // THRESHOLD's "0" sits at angle 0 with radius 0 + 32 + 10.5 + 6 = 48.5.
            const float radius = std::abs (std::sin (a)) * font.getStringWidthFloat (label) / 2.0f + h + 10.5f + std::abs (std::cos (a)) * 6.0f;
            const auto at = qmfx::ui::polar (centre, radius, a);
            text (g, label, at.x, at.y, 12.0f, legend, 0.02f);
        }
        // Q has an empty unit and skips this. The unit fits in the 60 degrees the 300 degree scale
        // leaves open at the bottom.
        if (juce::String (s.unit).isNotEmpty())
            text (g, s.unit, s.centreX, s.centreY + h + 9.0f, 12.0f, legend.withAlpha ((juce::uint8) 0xd9), 0.06f);
        text (g, s.title, s.centreX, s.titleY, 13.0f, legend, 0.12f);
    }
};

void fillShadowedRoundedRect (juce::Graphics& g, juce::Rectangle<float> r, float corner, float blur, float opacity, const juce::ColourGradient& fill)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    // The shadow goes down before the fill, which then hides the part of it under the shape. Its
    // offset grows with the blur: a blur of 4 gives 1.6.
    qmfx::ui::drawPathShadow (g, p, 0.0f, 0.4f * blur, blur, opacity);
    g.setGradientFill (fill);
    g.fillPath (p);
}
} // namespace

Faceplate::Faceplate (int mode) : channelMode (mode)
{
    // The second false rules out child components too, so the artwork cannot swallow clicks meant
    // for controls behind it.
    setInterceptsMouseClicks (false, false);
}

Faceplate::~Faceplate() = default;

void Faceplate::paint (juce::Graphics& g)
{
    // Anything drawn in render() is frozen into the cached picture, so nothing that changes while
    // the panel is open belongs there.
    cache.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& ig, float scale) { render (ig, scale); });
}

const std::vector<Faceplate::KnobScale>& Faceplate::knobScales()
{
    // Built on the first call and kept until exit, so the returned reference stays valid. Entries
    // follow the field order of KnobScale. Logarithmic entries need a minimum above zero, and
    // every entry needs a maximum different from its minimum because the linear case divides by
    // the range.
    static const std::vector<KnobScale> scales {
        { 255, 398, 64, "THRESHOLD", 465, "dB", false, -60, 60, { { -60, "-60" }, { -30, "-30" }, { 0, "0" }, { 30, "+30" }, { 60, "+60" } },
          { -50, -40, -20, -10, 10, 20, 40, 50 } },
        { 375, 398, 64, "REDUCTION", 465, "dB", false, 0, 50, { { 0, "0" }, { 10, "10" }, { 20, "20" }, { 30, "30" }, { 40, "40" }, { 50, "50" } },
          { 5, 15, 25, 35, 45 } },
        { 478, 398, 50, "ATTACK", 465, "ms", true, 0.01, 1000,
          { { 0.01, ".01" }, { 0.1, ".1" }, { 1, "1" }, { 10, "10" }, { 100, "100" }, { 1000, "1k" } }, {} },
        { 572, 398, 50, "RELEASE", 465, "ms", true, 0.01, 5000,
          { { 0.01, ".01" }, { 0.1, ".1" }, { 1, "1" }, { 10, "10" }, { 100, "100" }, { 1000, "1k" }, { 5000, "5k" } }, {} },
        { 666, 398, 50, "TRANSIENTS", 465, "dB", false, 0, 30, { { 0, "OFF" }, { 10, "10" }, { 20, "20" }, { 30, "30" } }, { 5, 15, 25 } },
        { 760, 398, 50, "KNEE", 465, "%", false, 0, 100, { { 0, "0" }, { 25, "25" }, { 50, "50" }, { 75, "75" }, { 100, "100" } }, {} },
        { 800, 534, 50, "FREQ", 589, "Hz", true, 30, 22016,
          { { 30, "30" }, { 100, "100" }, { 300, "300" }, { 1000, "1k" }, { 3000, "3k" }, { 10000, "10k" }, { 22016, "22k" } }, {} },
        { 895, 534, 50, "GAIN", 589, "dB", false, -30, 30, { { -30, "-30" }, { -15, "-15" }, { 0, "0" }, { 15, "+15" }, { 30, "+30" } }, {} },
        { 990, 534, 50, "Q", 589, "", true, 0.26, 6.5, { { 0.26, ".26" }, { 0.5, ".5" }, { 1, "1" }, { 2, "2" }, { 4, "4" }, { 6.5, "6.5" } }, {} },
    };
    return scales;
}

double Faceplate::scalePosition (const KnobScale& scale, double value)
{
    // On the linear THRESHOLD scale, -30 gives (-30 + 60) / 120 = 0.25.
    const double t = scale.logarithmic ? logProportion (scale.minimum, scale.maximum, value)
                                       : (value - scale.minimum) / (scale.maximum - scale.minimum);
    // Values outside the scale's range land on its nearest end instead of running into the open
    // gap at the bottom.
    return juce::jlimit (0.0, 1.0, t);
}

float Faceplate::scaleAngle (double position)
{
    // Position 0.25 gives 0.25 * 300 - 150 = -75 degrees, and 0.5 points straight up.
    return juce::degreesToRadians ((float) position * 300.0f - 150.0f);
}

void Faceplate::drawLinearScale (juce::Graphics& g, const KnobScale& scale, juce::Colour legend)
{
    // A check for debug builds. The painter is the same for both kinds of scale; the flag inside
    // the scale selects the mapping, not the choice of function.
    jassert (! scale.logarithmic);
    ScalePainter { g, legend }.draw (scale);
}

void Faceplate::drawLogScale (juce::Graphics& g, const KnobScale& scale, juce::Colour legend)
{
    jassert (scale.logarithmic);
    ScalePainter { g, legend }.draw (scale);
}

float Faceplate::ledScaleY (int decibels)
{
    // One 4 dB segment takes 206 / 15 = 13.73, the pitch LedColumn::paint() gets from a 212 high
    // column. -24 dB gives 287 - 9 * 13.73 = 163.4, the middle of the gap above the ninth segment.
    // The clamp moves the end numbers by 1: 0 dB from 81 to 82 and -60 dB from 287 to 286.
    return juce::jlimit (82.0f, 286.0f, 287.0f - ((float) (decibels + 60) / 4.0f) * (206.0f / 15.0f));
}

void Faceplate::render (juce::Graphics& g, float pixelScale) const
{
    // 1. The satin face.
    const juce::Rectangle<float> face (44.0f, 0.0f, 1112.0f, 606.0f);
    g.setGradientFill (faceGradient());
    g.fillRect (face);
    {
        // A diagonal sheen laid over the base gradient. The zero stops at 0.26 and 0.55 confine
        // the bright band, which peaks at 0.36, near (392, 209); a fainter one follows at 0.84.
        juce::ColourGradient sheen (qmfx::ui::white (0), 72.0f, -60.0f, qmfx::ui::white (0), 960.0f, 686.0f, false);
        sheen.addColour (0.26, qmfx::ui::white (0));
        sheen.addColour (0.36, qmfx::ui::white (qmfx::ui::alphaByte (0.2f)));
        sheen.addColour (0.43, qmfx::ui::white (qmfx::ui::alphaByte (0.1f)));
        sheen.addColour (0.55, qmfx::ui::white (0));
        sheen.addColour (0.84, qmfx::ui::white (qmfx::ui::alphaByte (0.06f)));
        g.setGradientFill (sheen);
        g.fillRect (face);
        const juce::Point<float> middle (600.0f, 333.3f);
        // The distance to the top corners, about 648, so the vignette reaches its full 0.16
        // exactly there. The stop at 0.6 keeps it clear within about 389 of the middle.
        const float reach = middle.getDistanceFrom ({ 44.0f, 0.0f });
        juce::ColourGradient vignette (qmfx::ui::black (0), middle, qmfx::ui::black (qmfx::ui::alphaByte (0.16f)), middle.translated (reach, 0.0f), true);
        vignette.addColour (0.6, qmfx::ui::black (0));
        g.setGradientFill (vignette);
        g.fillRect (face);
    }
    // Edge lines come after the sheen and vignette so that those do not tint them: two light rows
    // at the top, a dark one at the bottom.
    g.setColour (qmfx::ui::white (qmfx::ui::alphaByte (0.65f)));
    g.fillRect (44.0f, 0.0f, 1112.0f, 1.0f);
    g.setColour (qmfx::ui::white (qmfx::ui::alphaByte (0.25f)));
    g.fillRect (44.0f, 1.0f, 1112.0f, 1.0f);
    g.setColour (qmfx::ui::black (qmfx::ui::alphaByte (0.35f)));
    g.fillRect (44.0f, 604.8f, 1112.0f, 1.2f);

    // 2. Side rails with their plates and dark screws.
    for (const bool right : { false, true })
    {
        const float x0 = right ? 1156.0f : 0.0f;
        // Swapping inner and outer mirrors the gradient, so both rails are lighter beside the face
        // and darker towards the panel's outside.
        const float outer = right ? 1200.0f : 0.0f, inner = right ? 1156.0f : 44.0f;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c1d1f), inner, 0.0f, juce::Colour (0xff0a0a0b), outer, 0.0f, false));
        g.fillRect (x0, 0.0f, 44.0f, 606.0f);
        // Both lines stay inside the rail. The dark one covers 42.5..44 on the left and
        // 1156..1157.5 on the right, and the light one touches it on the side away from the face.
        const float edge = right ? inner : inner - 1.5f;
        g.setColour (qmfx::ui::black (200));
        g.fillRect (edge, 0.0f, 1.5f, 606.0f);
        g.setColour (qmfx::ui::white (60));
        g.fillRect (right ? inner + 1.5f : inner - 2.5f, 0.0f, 1.0f, 606.0f);
        const float railCentre = x0 + 22.0f;
        for (const float y : { 40.0f, 566.0f })
        {
            g.setColour (juce::Colour (0xff030303));
            g.fillRoundedRectangle (juce::Rectangle<float> (26.0f, 14.0f).withCentre ({ railCentre, y }), 3.0f);
            // Each screw sits 3 outward of its plate's centre: 19 against 22 on the left, 1181
            // against 1178 on the right.
            const float screwX = right ? 1181.0f : 19.0f;
            // The value after the size comes from the position, 0.92 and 7.758 on the left and 1
            // more on the right, so the screws differ from each other yet come out the same on
            // every render.
            qmfx::ui::drawScrew (g, screwX, y, 6.0f, y * 0.013f + 0.4f + (right ? 1.0f : 0.0f), true);
        }
    }

    // 3. Face screws.
    for (const auto& [x, y] : { std::pair { 62.0f, 16.0f }, std::pair { 1138.0f, 16.0f }, std::pair { 62.0f, 592.0f }, std::pair { 1138.0f, 592.0f } })
        qmfx::ui::drawScrew (g, x, y, 4.6f, x * 0.0031f + 0.35f + y * 0.007f);

    // 4. Maker badge.
    qmfx::ui::drawMarkBadge (g, 600.0f, 21.0f, 34.0f, 21.0f, juce::Colour (0xffb9bec3), pixelScale);

    // 5. Display frame, well and corner screws.
    {
        juce::Path frame;
        frame.addRoundedRectangle (displayFrame, 10.0f);
        qmfx::ui::drawPathShadow (g, frame, 0.0f, 3.0f, 9.0f, 0.45f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d1e20), 0.0f, displayFrame.getY(), juce::Colour (0xff0b0b0c), 0.0f,
                                                 displayFrame.getBottom(), false));
        g.fillPath (frame);
        // The outline runs from light at the top to dark at the bottom, which makes the frame look
        // raised.
        g.setGradientFill (juce::ColourGradient (qmfx::ui::white (70), 0.0f, displayFrame.getY(), qmfx::ui::black (160), 0.0f,
                                                 displayFrame.getBottom(), false));
        g.strokePath (frame, juce::PathStrokeType (1.2f));
        const auto well = displayBounds.expanded (4.0f);
        // Dark above and lighter below, the reverse of the frame, so the well looks sunken. The
        // literal 56 and 318 are the display's top and the well's bottom; they do not follow
        // displayBounds by themselves.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff030303), 0.0f, 56.0f, juce::Colour (0xff3a3c40), 0.0f, 318.0f, false));
        g.fillRoundedRectangle (well, 15.0f);
        const float inset = 7.0f;
        qmfx::ui::drawScrew (g, displayFrame.getX() + inset, displayFrame.getY() + inset, 3.0f, 0.3f, true);
        qmfx::ui::drawScrew (g, displayFrame.getRight() - inset, displayFrame.getY() + inset, 3.0f, 1.2f, true);
        qmfx::ui::drawScrew (g, displayFrame.getX() + inset, displayFrame.getBottom() - inset, 3.0f, 0.9f, true);
        qmfx::ui::drawScrew (g, displayFrame.getRight() - inset, displayFrame.getBottom() - inset, 3.0f, 0.5f, true);
    }

    // 6. LED column well and scale.
    g.setColour (juce::Colour (0xff020202));
    g.fillRect (ledColumnBounds.expanded (2.0f));
    text (g, "NR", 1105.0f, 66.0f, 13.0f, lightLegend, 0.1f);
    // Steps of 12 dB are three segments, so each number lines up with a segment boundary, apart
    // from the clamped ends.
    for (const int n : { 0, -12, -24, -36, -48, -60 })
        text (g, juce::String (n), 1084.0f, ledScaleY (n), 12.0f, lightLegend.withAlpha (qmfx::ui::alphaByte (0.9f)), 0.0f, true);
    text (g, "dB", 1105.0f, 304.0f, 12.0f, lightLegend.withAlpha (qmfx::ui::alphaByte (0.85f)), 0.04f, true);

    // 7. Knob scales.
    for (const auto& s : knobScales())
        (s.logarithmic ? drawLogScale : drawLinearScale) (g, s, legendColour);

    // 8. Selector scales.
    drawSelectorScale (g, { 870.0f, 398.0f }, { "PUNCH", "NORM", "SMOOTH" }, "OPTIMIZE", 465.0f, legendColour);
    // This selector lies inside eqFrame, and its title shares y 589 with the FREQ, GAIN and Q
    // titles.
    drawSelectorScale (g, { 672.0f, 534.0f }, { "LOW", "NOTCH", "BELL", "HIGH" }, "TYPE", 589.0f, legendColour);

    // 9. Lever legends.
    text (g, "AUDIO", 975.0f, 368.0f, 12.0f, legendColour, 0.08f);
    text (g, "DIFF", 975.0f, 428.0f, 12.0f, legendColour, 0.08f);
    text (g, "ON", 1082.0f, 372.0f, 12.0f, legendColour, 0.08f);
    text (g, "OFF", 1062.0f, 428.0f, 12.0f, legendColour, 0.08f);
    text (g, "MONITOR", 975.0f, 465.0f, 13.0f, legendColour, 0.12f);
    text (g, "POWER", 1062.0f, 465.0f, 13.0f, legendColour, 0.12f);

    // 10. Profile group.
    text (g, "NOISE PROFILE", 200.0f, 500.0f, 12.0f, legendColour.withAlpha ((juce::uint8) 0xe6), 0.14f);
    text (g, "LEARN", 128.0f, 589.0f, 13.0f, legendColour, 0.1f);
    text (g, "EXTRACT", 200.0f, 589.0f, 13.0f, legendColour, 0.1f);
    text (g, "ADAPTIVE", 272.0f, 589.0f, 13.0f, legendColour, 0.1f);

    // 11. Profile equalizer panel.
    g.setColour (qmfx::ui::white (0x8c));
    g.drawRoundedRectangle (eqFrame.translated (0.0f, 1.0f), 6.0f, 1.0f);
    g.setColour (legendColour.withAlpha ((juce::uint8) 0x8c));
    g.drawRoundedRectangle (eqFrame, 6.0f, 1.0f);
    // Measured with the font settings used to draw the caption, plus 7 of clearance on each side.
    const float captionWidth = qmfx::ui::familyFont (12.0f, 0.14f).getStringWidthFloat ("PROFILE EQ") + 14.0f;
    // Paints a gap into the outline with the face's own gradient. It has to follow both outline
    // strokes and precede the caption.
    g.setGradientFill (faceGradient());
    // Centred on the frame's top edge, it spans y 484 to 490 and so covers the dark line at 487
    // and the light one at 488.
    g.fillRect (juce::Rectangle<float> (captionWidth, 6.0f).withCentre ({ 450.0f, eqFrame.getY() }));
    text (g, "PROFILE EQ", 450.0f, 487.0f, 12.0f, legendColour, 0.14f);
    text (g, "BAND", 450.0f, 589.0f, 13.0f, legendColour, 0.1f);
    text (g, "ON", 578.0f, 589.0f, 13.0f, legendColour, 0.1f);

    // 12. Nameplate.
    {
        // Its centre is x 1092, which the two text lines below repeat as a literal.
        const juce::Rectangle<float> plate (1046.0f, 502.0f, 92.0f, 64.0f);
        fillShadowedRoundedRect (g, plate, 3.0f, 4.0f, 0.5f,
                                 juce::ColourGradient (juce::Colour (0xff232628), 0.0f, plate.getY(), juce::Colour (0xff0b0c0d), 0.0f,
                                                       plate.getBottom(), false));
        g.setColour (qmfx::ui::white (0x40));
        // The light line lies 1 inside the dark border, with its corner radius cut from 3 to 2 to
        // stay parallel to it.
        g.drawRoundedRectangle (plate.reduced (1.0f), 2.0f, 0.8f);
        g.setColour (qmfx::ui::black (qmfx::ui::alphaByte (0.7f)));
        g.drawRoundedRectangle (plate, 3.0f, 1.0f);
        text (g, "DREMMET", 1092.0f, 525.0f, 19.0f, lightLegend, 0.14f);
        text (g, "NOISE REDUCER", 1092.0f, 548.0f, 12.0f, lightLegend.withAlpha (qmfx::ui::alphaByte (0.92f)), 0.1f);
    }
}
} // namespace dremmet::ui
