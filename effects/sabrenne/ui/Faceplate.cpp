/*
 * Draws the fixed artwork behind the controls in one back-to-front pass. paint() goes through the
 * cache, which calls render() with a graphics context and a scale, and render() lays down metal,
 * dividers, scales, captions, bezel, wells and title plate with the helpers of PanelDrawing. The
 * coordinates are absolute on a 1080 x 430 panel and the component's size is not consulted.
 * Besides its arguments, render() depends only on the constant channelCount, so a cached picture
 * cannot go stale; anything that changes at run time belongs in a widget instead.
 */
#include "effects/sabrenne/ui/Faceplate.h"

#include "effects/sabrenne/ui/PanelDrawing.h"
#include "framework/ParameterText.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/MakerMark.h"

namespace sabrenne::ui
{
using namespace palette;
using qmfx::ui::black;
using qmfx::ui::white;

namespace
{
std::function<float (float)> logMapping (float low, float high)
{
    // The range is captured by value, so the returned function stays valid after this call ends.
    return [range = qmfx::logRange (low, high)] (float v) { return range.convertTo0to1 (v); };
}

std::vector<std::pair<float, const char*>> percentMajors() { return { { 0, "0" }, { 25, "25" }, { 50, "50" }, { 75, "75" }, { 100, "100" } }; }

// Every multiple of 5 between the ends except 25, 50 and 75, which already carry a labelled tick:
// 16 values.
std::vector<float> percentMinors()
{
    std::vector<float> minors;
    for (int v = 5; v < 100; v += 5)
        if (v % 25 != 0)
            minors.push_back ((float) v);
    return minors;
}

void fillRect (juce::Graphics& g, juce::Colour c, float x, float y, float w, float h)
{
    g.setColour (c);
    g.fillRect (x, y, w, h);
}
} // namespace

Faceplate::Faceplate (int channels) : channelCount (channels)
{
    // Neither the panel nor any child takes the mouse, so clicks reach what lies beneath.
    setInterceptsMouseClicks (false, false);
}

void Faceplate::paint (juce::Graphics& g)
{
    cache.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& ig, float scale) { render (ig, scale); });
}

// Order matters throughout, because later shapes cover earlier ones: metal first, then shadows and
// plates, with lettering on top of its plate.
void Faceplate::render (juce::Graphics& g, float pixelScale) const
{
    // Front, sheen and vignette.
    const juce::Rectangle<float> front (44, 0, 992, 430);
    g.setGradientFill (juce::ColourGradient (roseTop, 0, 0, roseBottom, 0, 430, false));
    g.fillRect (front);
    juce::ColourGradient sheen (withAlphaOf (juce::Colour (0xfffff3ee), 0), 129.6f, -40, withAlphaOf (juce::Colour (0xfffff3ee), 0), 864, 490, false);
    for (const auto& [at, alpha] : { std::pair<double, float> { 0.3, 0.03f }, { 0.4, 0.13f }, { 0.46, 0.07f }, { 0.6, 0.0f }, { 0.86, 0.05f } })
        sheen.addColour (at, withAlphaOf (juce::Colour (0xfffff3ee), alpha));
    g.setGradientFill (sheen);
    g.fillRect (front);
    // Radial, from the panel's middle to the corner (44, 0), a radius of about 549. It stays clear
    // up to 62 % of that, about 341 px, and then darkens to 20 % black at the corner.
    juce::ColourGradient vignette (black (0), 540, 236.5f, withAlphaOf (juce::Colours::black, 0.2f), 44, 0, true);
    vignette.addColour (0.62, black (0));
    g.setGradientFill (vignette);
    g.fillRect (front);

    // Chrome bands.
    for (const float y0 : { 0.0f, 424.0f })
    {
        juce::ColourGradient band (juce::Colours::white, 0, y0, steel, 0, y0 + 6, false);
        band.addColour (0.35, chromeMid);
        band.addColour (0.7, scaled (chromeMid, 0.8f));
        g.setGradientFill (band);
        g.fillRect (44.0f, y0, 992.0f, 6.0f);
    }
    // The dark and light hairlines mirror each other: black touches each chrome band at y 6 and
    // 423, white lies one pixel further in.
    fillRect (g, withAlphaOf (juce::Colours::black, 0.45f), 44, 6, 992, 1);
    fillRect (g, withAlphaOf (juce::Colours::black, 0.45f), 44, 423, 992, 1);
    fillRect (g, withAlphaOf (juce::Colours::white, 0.25f), 44, 7, 992, 1);
    fillRect (g, withAlphaOf (juce::Colours::white, 0.25f), 44, 422, 992, 1);

    // Rack cheeks with their brushing, seams, slots and screws.
    for (int k = 0; k < 2; ++k)
    {
        // Each cheek is 44 wide, so 44 + 992 + 44 fills the 1080 of the panel.
        const float x0 = k == 0 ? 0.0f : 1036.0f;
        juce::ColourGradient steelFace (juce::Colour (0xffd8dbde), x0, 0, juce::Colour (0xff8e9398), x0 + 44, 430, false);
        steelFace.addColour (0.45, withAlphaOf (juce::Colour (0xffbfc3c7), 0.6f));
        g.setGradientFill (steelFace);
        g.fillRect (x0, 0.0f, 44.0f, 430.0f);
        // One brush stroke about every 3.07 px, shifted down by up to 2 px. The noise depends only
        // on its seed, so the grain is identical at every rendering. Different multipliers of i
        // keep tone, opacity and shift from following each other. The last stroke ends by 429.5 at
        // the latest, inside the cheek.
        for (int i = 0; i < 140; ++i)
        {
            const auto base = hashNoise (k + 7 * i) > 0.5f ? juce::Colours::white : juce::Colours::black;
            fillRect (g, withAlphaOf (base, 0.03f + 0.05f * hashNoise (k + 13 * i)), x0, (float) i * 430.0f / 140.0f + 2.0f * hashNoise (i + 1000 * k), 44,
                      0.6f);
        }
        // The seam is 1.5 px wide and centred on the joint. Its highlight lies on the front's side
        // of it, which is why the two cheeks use different x values.
        const float e = k == 0 ? 44.0f : 1036.0f;
        fillRect (g, withAlphaOf (juce::Colours::black, 0.6f), e - 0.75f, 0, 1.5f, 430);
        if (k == 0)
            fillRect (g, withAlphaOf (juce::Colours::white, 0.45f), 44.75f, 0, 1, 430);
        else
            fillRect (g, withAlphaOf (juce::Colours::white, 0.15f), 1034.25f, 0, 1, 430);
        const float xc = x0 + 22.0f;
        for (const float y : { 42.0f, 388.0f })
        {
            g.setColour (juce::Colour (0xff0d0c0d));
            g.fillRoundedRectangle (xc - 13.0f, y - 7.0f, 26.0f, 14.0f, 7.0f);
            g.setColour (withAlphaOf (juce::Colours::white, 0.35f));
            g.drawLine (xc - 8.0f, y + 7.6f, xc + 8.0f, y + 7.6f, 0.8f);
            // The screws sit 3 px off the slot's centre towards the panel's outer edge, and the
            // last argument differs for each of the four.
            qmfx::ui::drawScrew (g, k == 0 ? xc - 3.0f : xc + 3.0f, y, 6.0f, 0.013f * y + 0.4f + (float) k);
        }
    }

    for (const float x : { 58.0f, 1022.0f })
        for (const float y : { 22.0f, 408.0f })
            qmfx::ui::drawScrew (g, x, y, 4.4f, 0.0031f * x + 0.35f + 0.007f * y);

    qmfx::ui::drawMarkBadge (g, 540, 31, 34, 21, chromeMid, pixelScale);

    // The dividers stand midway between neighbouring sections, for example 324 between the end of
    // BLEND at 318 and the start of SWEEP at 330.
    for (const float x : { 324.0f, 708.0f, 912.0f })
    {
        fillRect (g, withAlphaOf (maroon, 0.85f), x - 0.6f, 58, 1.2f, 356);
        fillRect (g, withAlphaOf (juce::Colours::white, 0.28f), x + 0.6f, 58, 0.8f, 356);
    }

    // Size and kerning must match those passed to drawDeepEngraving below, because this font
    // measures the name that sets the plate's width.
    const auto plateFont = qmfx::ui::familyFont (13.0f, 0.2f);
    for (const auto& [from, to, name] : { std::tuple<float, float, const char*> { 58, 318, "BLEND" }, { 330, 702, "SWEEP" }, { 714, 906, "MOTION" },
                                          { 918, 1024, "OUTPUT" } })
    {
        // 12 px of metal remain on either side of the name. BLEND is centred at (58 + 318) / 2 =
        // 188, halfway between its two knobs.
        const float mid = (from + to) / 2.0f, width = plateFont.getStringWidthFloat (name) + 24.0f;
        drawChromePlate (g, { mid - width / 2.0f, 58.5f, width, 19.0f }, 3.0f);
        drawDeepEngraving (g, name, mid, 68.5f, 13.0f, 0.2f);
    }

    // Knob scales, centred on the editor's knobs.
    const auto percent = [] (float v) { return v / 100.0f; };
    // Each row gives centre, knob diameter, title and its y, unit, mapping, labelled ticks and
    // plain ticks. A mapping turns a value into 0..1 of the knob's travel and has to agree with
    // the knob's own range, or the ticks point at wrong values. For GAIN, +6 dB gives (6 + 12) /
    // 24 = 0.75. RATE has an empty unit, so none is printed for it.
    std::vector<KnobScale> scales {
        { 126, 158, 64, "MIX", 226, "%", percent, percentMajors(), percentMinors() },
        { 250, 158, 64, "FEEDBACK", 226, "%", percent, percentMajors(), percentMinors() },
        { 634, 158, 66, "DEPTH", 226, "%", percent, percentMajors(), percentMinors() },
        { 398, 158, 66, "DELAY", 226, "ms", logMapping (0.1f, 50.0f), { { 0.1f, "0.1" }, { 0.5f, "0.5" }, { 2, "2" }, { 10, "10" }, { 50, "50" } },
          { 0.2f, 0.3f, 1, 3, 5, 20, 30 } },
        { 516, 158, 66, "RATE", 226, "", logMapping (0.005f, 20.0f), { { 0.005f, "0" }, { 0.1f, "0.1" }, { 1, "1" }, { 10, "10" } },
          { 0.01f, 0.03f, 0.3f, 3, 20 } },
        { 971, 158, 58, "GAIN", 226, "dB", [] (float v) { return (v + 12.0f) / 24.0f; },
          { { -12, "-12" }, { -6, "-6" }, { 0, "0" }, { 6, "+6" }, { 12, "+12" } }, { -10, -8, -4, -2, 2, 4, 8, 10 } },
        { 188, 352, 54, "FREQ", 408, "kHz", logMapping (0.1f, 20.0f), { { 0.1f, "0.1" }, { 0.5f, "0.5" }, { 2, "2" }, { 10, "10" }, { 20, "20" } },
          { 0.2f, 0.3f, 1, 3, 5 } },
    };
    // The degree sign is written as its two UTF-8 bytes, which drawKnobScale decodes. Any channel
    // count other than 2 takes the mono layout here and below.
    if (channelCount == 2)
        scales.push_back ({ 810, 352, 56, "STEREO", 408, "\xc2\xb0", [] (float v) { return v / 180.0f; },
                            { { 0, "0" }, { 45, "45" }, { 90, "90" }, { 135, "135" }, { 180, "180" } }, { 15, 30, 60, 75, 105, 120, 150, 165 } });
    for (const auto& scale : scales)
        drawKnobScale (g, scale);
    if (channelCount != 2)
    {
        // A blank chrome plug where the stereo knob sits in the two-output builds.
        const auto plug = qmfx::ui::circle (810, 352, 18);
        qmfx::ui::drawPathShadow (g, plug, 1.5f, 2.5f, 3.5f, 0.5f);
        g.setGradientFill (chromeGradient (792, 334, 828, 370));
        g.fillPath (plug);
        g.setColour (black (0x80));
        g.strokePath (plug, juce::PathStrokeType (0.7f));
    }

    for (const auto& [caption, x, y, kerning] :
         { std::tuple<const char*, float, float, float> { "WET INVERT", 126, 296, 0.1f }, { "LOOP INVERT", 250, 296, 0.1f }, { "TAPE", 398, 296, 0.12f },
           { "SYNC", 486, 296, 0.12f }, { "LINK", 590, 296, 0.12f }, { "WAVEFORM", 770, 296, 0.1f }, { "HOLD", 850, 296, 0.12f },
           { "FILTER", 98, 408, 0.12f }, { "TYPE", 278, 408, 0.12f }, { "POWER", 986, 408, 0.12f } })
        drawPrintedText (g, caption, x, y, 13.0f, kerning, 1.0f);

    // The link bracket joins the rate and depth knobs to the link switch.
    juce::Path bracket;
    bracket.startNewSubPath (516, 233);
    bracket.lineTo (516, 238);
    bracket.lineTo (634, 238);
    bracket.lineTo (634, 233);
    // A second sub-path, so the stem down to the switch starts from the middle of the bar without
    // a line from the bracket's end.
    bracket.startNewSubPath (590, 238);
    bracket.lineTo (590, 242);
    const juce::PathStrokeType bracketStroke (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (printHighlight.withAlpha ((juce::uint8) 0x80));
    // The pale copy goes first, slightly down and right, so that the ink on top looks pressed into
    // the metal.
    g.strokePath (bracket, bracketStroke, juce::AffineTransform::translation (0.35f, 0.55f));
    g.setColour (ink);
    g.strokePath (bracket, bracketStroke);

    // The eye window's chrome bezel.
    juce::Path bezel;
    bezel.addRoundedRectangle (722, 98, 176, 116, 12);
    qmfx::ui::drawPathShadow (g, bezel, 2, 4, 6, 0.55f);
    juce::ColourGradient bezelFill (juce::Colours::white, 722, 98, steel, 774.8f, 234, false);
    bezelFill.addColour (0.45, chromeMid);
    g.setGradientFill (bezelFill);
    g.fillPath (bezel);
    g.setColour (black (0x8c));
    g.strokePath (bezel, juce::PathStrokeType (0.8f));
    g.setColour (black (0xd9));
    // The black opening leaves a chrome rim of 4.8 px on all sides of the 176 x 116 bezel.
    g.fillRoundedRectangle (726.8f, 102.8f, 166.4f, 106.4f, 9);
    if (channelCount == 2)
    {
        // The letters are 80 px apart, like the eye centres at 42 and 122 inside the window.
        drawPrintedText (g, "L", 770, 222, 12, 0, 1);
        drawPrintedText (g, "R", 850, 222, 12, 0, 1);
    }

    // Meter wells.
    if (channelCount != 2)
    {
        // The single bar well is centred at y 265, midway between the two stereo rows at 256 and
        // 274, and the reading's well keeps the same centre, x 971.
        drawWindowRecess (g, { 929, 257, 78, 16 }, 6);
        drawWindowRecess (g, { 943, 298, 56, 36 }, 4);
        drawPrintedText (g, "PEAK", 971, 340, 12, 0.1f, 1);
    }
    else
    {
        for (const auto& [y, letter] : { std::pair<float, const char*> { 256.0f, "L" }, { 274.0f, "R" } })
        {
            drawWindowRecess (g, { 929, y - 8, 78, 16 }, 6);
            drawPrintedText (g, letter, 923, y, 12, 0, 1);
        }
        // Twice the mono width plus a small gap, 108 against 56, with L and R each 26 px from the
        // centre at 971.
        drawWindowRecess (g, { 917, 298, 108, 36 }, 4);
        drawPrintedText (g, "L", 945, 340, 12, 0, 1);
        drawPrintedText (g, "R", 997, 340, 12, 0, 1);
    }

    // Title plate.
    drawChromePlate (g, { 390, 318, 252, 74 }, 4);
    qmfx::ui::drawScrew (g, 399, 355, 3, 0.7f);
    qmfx::ui::drawScrew (g, 633, 355, 3, 0.7f);
    drawDeepEngraving (g, "SABRENNE", 516, 345, 30, 0.24f);
    // The middle dots are UTF-8 bytes, so the string has to go through fromUTF8 to print
    // correctly.
    drawDeepEngraving (g, juce::String::fromUTF8 ("FLANGER \xc2\xb7 CHORUS \xc2\xb7 PHASER"), 516, 375, 13, 0.22f);
}
} // namespace sabrenne::ui
