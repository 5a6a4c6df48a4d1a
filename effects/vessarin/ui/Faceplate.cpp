/*
 * Paints the printed background of the panel into a cached image: `paint` hands the cache a
 * callback to `drawArtwork`, and `resized` drops the cached image so the next paint renders again.
 * `drawArtwork` lays the layers from back to front, with the cheeks and panel first, then the
 * display bezel, the section frames, the scales and finally the lettering. Knob scales come from
 * the shared `knobLayout` rows, while the time scale and the type names are read from the
 * parameter tree. Horizontal positions are fixed for a 1200-wide canvas, and the component's
 * height sets how far the panel, cheeks and lower screws reach.
 */
#include "effects/vessarin/ui/Faceplate.h"

#include "framework/ui/ArtworkCache.h"
#include "effects/vessarin/ui/KnobLayout.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace vessarin::ui
{
namespace
{
const juce::Colour legendInk (0xff3a2e22);
const juce::Colour cream (0xfff1e9d6);
const juce::Colour detentRed (0xffa8412b);
const juce::Colour chromeLight (0xfff6f8fa);
const juce::Colour chromeMiddle (0xffc6ccd2);
const juce::Colour chromeDark (0xff6f777f);

constexpr float canvasWidth = 1200.0f;
// Angles here are radians clockwise from twelve o'clock, so a start of -2.618 is 150 degrees to
// the left and start plus sweep ends 150 degrees to the right.
constexpr float knobSweep = 5.236f;     // the knobs' 300 degrees
constexpr float knobStart = -2.618f;
// A narrower sweep of 240 degrees, from -120 to +120, for the small selector's seven digits.
constexpr float decorrelationSweep = 4.188f;
constexpr float decorrelationStart = -2.094f;

struct Section
{
    const char* title;
    juce::Rectangle<float> bounds;
};

// Frames sit 8 units apart and run from x 60 to 1140, the same left and right edges as the display
// bezel.
const Section sections[] = {
    { "TYPE", { 60.0f, 288.0f, 210.0f, 252.0f } },
    { "SPACE", { 278.0f, 288.0f, 246.0f, 252.0f } },
    { "DAMPING", { 532.0f, 288.0f, 150.0f, 252.0f } },
    { "EQ", { 690.0f, 288.0f, 150.0f, 252.0f } },
    { "LEVELS", { 848.0f, 288.0f, 150.0f, 252.0f } },
    { "OUTPUT", { 1006.0f, 288.0f, 134.0f, 252.0f } },
};

// These centres must match the middle of the selector bounds set in PanelControls: 114 + 102 / 2 =
// 165 and 349 + 102 / 2 = 400 for the type, 1025 + 42 / 2 = 1046 and 473 + 42 / 2 = 494 for the
// decorrelation.
const juce::Point<float> typeSelectorCentre (165.0f, 400.0f);
const juce::Point<float> decorrelationCentre (1046.0f, 494.0f);
constexpr float timeScaleValues[] = { 0.1f, 0.3f, 1.0f, 3.0f, 10.0f, 20.0f };

// Sine drives x and the cosine is subtracted from y because y grows downwards: angle 0 lands
// straight above the centre, and a quarter turn (1.571) lands to its right.
juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// `from` and `to` are distances from the centre, not from the knob's rim, so callers add the knob
// radius themselves.
void radialTick (juce::Graphics& g, juce::Point<float> centre, float angle, float from, float to, float thickness)
{
    juce::Path p;
    p.startNewSubPath (polar (centre, from, angle));
    p.lineTo (polar (centre, to, angle));
    g.strokePath (p, juce::PathStrokeType (thickness));
}

void boxedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, float height, float kerning)
{
    g.setColour (legendInk);
    g.setFont (qmfx::ui::familyFont (height, kerning));
    g.drawText (text, box, juce::Justification::centred, false);
}

// `x` is the cheek's left edge. At 44 wide, the right cheek drawn at 1156 ends exactly at 1200.
void drawCheek (juce::Graphics& g, float x, float H)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2622), x, 0.0f, juce::Colour (0xff141210), x + 44.0f, 0.0f, false));
    g.fillRect (x, 0.0f, 44.0f, H);

    for (const float y : { 40.0f, 520.0f })
    {
        g.setColour (juce::Colour (0xff050505));
        g.fillRoundedRectangle (x + 15.0f, y - 12.0f, 14.0f, 24.0f, 7.0f);
        // The faint white outline lies 0.8 lower than the dark slot, which leaves a lit lower lip
        // and makes the slot look sunk.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x14));
        g.drawRoundedRectangle (x + 15.0f, y - 11.2f, 14.0f, 24.0f, 7.0f, 0.8f);
    }
}

// The scale a knob's pointer sweeps: eleven ticks every 30 degrees, the ends and middle longer.
void drawKnobTicks (juce::Graphics& g, juce::Point<float> centre, float r)
{
    for (int i = 0; i <= 10; ++i)
    {
        // With i = 5 the angle is 5.236 * 0.5 - 2.618 = 0, so the long middle tick stands at
        // twelve o'clock, where the detent marks are printed.
        const float a = knobSweep * (float) i / 10.0f + knobStart;
        if (i == 0 || i == 5 || i == 10)
        {
            g.setColour (legendInk.withAlpha ((juce::uint8) 0xd9));
            radialTick (g, centre, a, r + 3.5f, r + 9.0f, 1.2f);
        }
        else
        {
            g.setColour (legendInk.withAlpha ((juce::uint8) 0x80));
            radialTick (g, centre, a, r + 3.5f, r + 7.0f, 0.8f);
        }
    }
}

// Prints the labelled marks of the time knob on top of its plain ticks. A null parameter leaves
// only the plain ticks.
void drawTimeScale (juce::Graphics& g, juce::Point<float> centre, float r, const juce::RangedAudioParameter* time)
{
    // The labels sit where the knob points for those values, so they follow the parameter's range.
    if (time == nullptr)
        return;
    const auto& range = time->getNormalisableRange();
    for (const float v : timeScaleValues)
    {
        // Snapping comes first so that the mark lands on a value the parameter can really take;
        // the clamp then keeps the angle within the knob's sweep.
        const float p = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue (v)));
        const float a = p * knobSweep + knobStart;
        // Values below one keep a decimal ("0.3"), the others print as whole numbers ("10").
        const juce::String text = v < 1.0f ? juce::String (v, 1) : juce::String ((int) v);
        const auto at = polar (centre, r + 16.0f, a);
        qmfx::ui::drawCentredText (g, text, at.x, at.y, 12.0f, legendInk, 0.0f);
        g.setColour (legendInk);
        radialTick (g, centre, a, r + 3.5f, r + 10.0f, 1.6f);
    }
}
} // namespace

// Strokes an open outline whose two ends stop either side of the title, so the panel shows through
// behind the text and no patch has to be painted over the line.
void drawSectionFrame (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& title)
{
    const float x = bounds.getX();
    const float y = bounds.getY();
    // Measured with the same height and kerning (13, 0.12) as the title drawn below; change both
    // together or the gap no longer fits. The extra 14 leaves 7 units of air on each side.
    const float gap = qmfx::ui::familyFont (13.0f, 0.12f).getStringWidthFloat (title) + 14.0f;
    // The top edge runs 12 below the bounds, which leaves room for the upper half of the title
    // centred on that line.
    const float top = y + 12.0f;
    const float bottom = y + bounds.getHeight();
    const float right = x + bounds.getWidth();
    const float cx = x + bounds.getWidth() / 2.0f;

    juce::Path frame;
    // The path runs from the left end of the gap anticlockwise round the frame to its right end.
    // It must stay unclosed, since closing it would draw a line through the title.
    frame.startNewSubPath (cx - gap / 2.0f, top);
    frame.lineTo (x + 6.0f, top);
    frame.quadraticTo (x, top, x, top + 6.0f);
    frame.lineTo (x, bottom - 6.0f);
    frame.quadraticTo (x, bottom, x + 6.0f, bottom);
    frame.lineTo (right - 6.0f, bottom);
    frame.quadraticTo (right, bottom, right, bottom - 6.0f);
    frame.lineTo (right, top + 6.0f);
    frame.quadraticTo (right, top, right - 6.0f, top);
    frame.lineTo (cx + gap / 2.0f, top);

    // The pale copy, shifted down and right, goes first so that the dark line covers most of it
    // and only a thin highlight remains, which gives the engraved look.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x8c));
    g.strokePath (frame, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.6f, 0.8f));
    g.setColour (legendInk.withAlpha ((juce::uint8) 0xbf));
    g.strokePath (frame, juce::PathStrokeType (1.0f));

    qmfx::ui::drawCentredText (g, title, cx, top, 13.0f, legendInk, 0.12f);
}

Faceplate::Faceplate (juce::AudioProcessorValueTreeState& parameters, int mode)
    : parameterState (parameters),
      channelMode (mode)
{
    // Neither the faceplate nor any child takes clicks, so a press on the artwork passes through
    // it.
    setInterceptsMouseClicks (false, false);
}

Faceplate::~Faceplate() = default;

void Faceplate::resized()
{
    // The cheeks, panel and lower screws follow the height: a new size needs a new render.
    artwork.invalidate();
}

void Faceplate::paint (juce::Graphics& g)
{
    // The callback draws in component units; `pixelScale` is handed on for the maker badge, the
    // one element here that asks for it.
    artwork.draw (g, (float) getWidth(), (float) getHeight(),
                  [this] (juce::Graphics& art, float pixelScale) { drawArtwork (art, pixelScale); });
}

void Faceplate::drawArtwork (juce::Graphics& g, float pixelScale) const
{
    const float H = (float) getHeight();

    drawCheek (g, 0.0f, H);
    drawCheek (g, 1156.0f, H);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe6dfcc), 0.0f, 0.0f, juce::Colour (0xffd2c9b2), 0.0f, H, false));
    g.fillRect (44.0f, 0.0f, 1112.0f, H);

    // A diagonal band of light: fully transparent at both ends and brightest halfway, laid over
    // the panel's vertical gradient.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha ((juce::uint8) 0), 244.16f, 0.0f,
                                juce::Colours::white.withAlpha ((juce::uint8) 0), 733.44f, H, false);
    sheen.addColour (0.5, juce::Colours::white.withAlpha ((juce::uint8) 0x29));
    g.setGradientFill (sheen);
    g.fillRect (44.0f, 0.0f, 1112.0f, H);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xa6));
    g.fillRect (44.0f, 0.0f, 1112.0f, 1.2f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
    g.fillRect (44.0f, H - 1.5f, 1112.0f, 1.5f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.fillRect (44.0f, 0.0f, 1.0f, H);
    g.fillRect (1155.0f, 0.0f, 1.0f, H);

    // The upper pair is fixed, while the lower pair is measured from the bottom edge and moves
    // with the height.
    for (const auto& screw : { juce::Point<float> (58.0f, 14.0f), juce::Point<float> (1142.0f, 14.0f),
                               juce::Point<float> (58.0f, H - 12.0f), juce::Point<float> (1142.0f, H - 12.0f) })
        qmfx::ui::drawScrew (g, screw.x, screw.y, 5.5f, 0.6f);

    qmfx::ui::drawMarkBadge (g, canvasWidth / 2.0f, 20.0f, 34.0f, 21.0f, chromeMiddle, pixelScale);

    // The recess covers x 60 to 1140 and y 40 to 272; the editor's display and the view keys both
    // lie inside it.
    juce::Path bezel;
    bezel.addRoundedRectangle (60.0f, 40.0f, 1080.0f, 232.0f, 10.0f);
    qmfx::ui::drawPathShadow (g, bezel, 2.0f, 3.0f, 5.0f, 0.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff22323c), 60.0f, 40.0f, juce::Colour (0xff12202a), 60.0f, 272.0f, false));
    g.fillPath (bezel);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
    g.drawRoundedRectangle (61.0f, 41.5f, 1078.0f, 230.0f, 9.0f, 0.8f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
    g.strokePath (bezel, juce::PathStrokeType (1.0f));

    // Centred on the column of view keys, which start at x 1038 and are 90 wide: 1038 + 45 = 1083.
    qmfx::ui::drawCentredText (g, "VIEW", 1083.0f, 52.0f, 12.0f, cream.withAlpha ((juce::uint8) 0xbf), 0.14f);

    for (const auto& section : sections)
        drawSectionFrame (g, section.bounds, section.title);

    const auto* time = parameterState.getParameter ("time");
    for (const auto& knob : knobLayout)
    {
        const juce::Point<float> centre (knob.centreX, knob.centreY);
        const float r = knob.diameter / 2.0f;
        drawKnobTicks (g, centre, r);

        // NaN marks a row without a detent, and it has to be tested with `isnan` because NaN
        // compares unequal to everything. A detent of 0 prints "0", and any other value prints
        // "1x".
        if (! std::isnan (knob.detent))
            qmfx::ui::drawCentredText (g, knob.detent == 0.0f ? "0" : "1x", centre.x, centre.y - r - 16.0f,
                                       12.0f, detentRed, 0.02f);

        // The id is wrapped in a `juce::String` so that the text is compared; comparing two `const
        // char*` would compare addresses.
        if (juce::String (knob.parameterId) == "time")
        {
            drawTimeScale (g, centre, r, time);
            // This legend sits lower than the others to clear the scale: the knob's radius is 36,
            // so the end labels at radius 52 and 150 degrees reach about 45 below the centre, and
            // the legend goes at 68.
            qmfx::ui::drawCentredText (g, "TIME  s", centre.x, centre.y + r + 32.0f, 13.0f, legendInk, 0.1f);
        }
        else
        {
            // The fixed 38 suits the 44-wide knobs: 22 of radius plus 16 of clearance.
            qmfx::ui::drawCentredText (g, knob.legend, centre.x, centre.y + 38.0f, 13.0f, legendInk, 0.08f);
        }
    }

    // The type names are the "type" parameter's own choice names, in index order.
    juce::StringArray typeNames;
    // If the parameter is missing or is not a choice, the list stays empty; `StringArray` returns
    // an empty string for an index out of range, so the ticks are still drawn without names.
    if (auto* type = dynamic_cast<juce::AudioParameterChoice*> (parameterState.getParameter ("type")))
        typeNames = type->choices;
    for (int i = 0; i < 12; ++i)
    {
        // Twelve positions have eleven steps between them, about 27 degrees each, so the first and
        // last names fall on the ends of the sweep.
        const float a = knobSweep * (float) i / 11.0f + knobStart;
        g.setColour (legendInk.withAlpha ((juce::uint8) 0xcc));
        radialTick (g, typeSelectorCentre, a, 43.0f, 49.0f, 1.1f);
        const auto at = polar (typeSelectorCentre, 80.0f, a);
        qmfx::ui::drawCentredText (g, typeNames[i], at.x, at.y, 12.0f, legendInk, 0.02f);
    }

    juce::Path nameplate;
    nameplate.addRoundedRectangle (90.0f, 501.0f, 150.0f, 34.0f, 3.0f);
    qmfx::ui::drawPathShadow (g, nameplate, 1.2f, 2.0f, 2.5f, 0.45f);
    juce::ColourGradient plate (chromeLight, 90.0f, 501.0f, chromeDark, 240.0f, 535.0f, false);
    plate.addColour (0.5, chromeMiddle);
    g.setGradientFill (plate);
    g.fillPath (nameplate);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.strokePath (nameplate, juce::PathStrokeType (0.8f));
    // The boxes are far wider than the plate but centred on it, as -135 + 300 = 165 = 90 + 75, so
    // the lettering is placed by its middle and not squeezed.
    boxedText (g, "VESSARIN", { -135.0f, 497.0f, 600.0f, 34.0f }, 17.0f, 0.22f);
    boxedText (g, "REVERB", { -135.0f, 515.0f, 600.0f, 24.0f }, 12.0f, 0.4f);

    // Only the stereo layout has this selector, so its digits and caption are left out for one
    // channel. Seven digits share six steps of 40 degrees, which puts "3" at the top.
    if (channelMode == 2)
    {
        for (int i = 0; i <= 6; ++i)
        {
            const auto at = polar (decorrelationCentre, 22.0f, decorrelationSweep * (float) i / 6.0f + decorrelationStart);
            qmfx::ui::drawCentredText (g, juce::String (i), at.x, at.y, 12.0f, legendInk, 0.0f);
        }
        boxedText (g, "DECORRELATION", { 746.0f, 518.0f, 600.0f, 24.0f }, 12.0f, 0.0f);
    }

    qmfx::ui::drawCentredText (g, "POWER", 1113.0f, 530.0f, 13.0f, legendInk, 0.06f);
}
} // namespace vessarin::ui
