/*
 * Paints the fixed artwork behind the controls: paint() hands render() to the image cache, and
 * render() draws back to front in a 1200 x 626 space with literal positions. Panel and shading
 * come first, then the title row, the display well, four band strips 222 wide and the global
 * column on the right. The dB scales drawn here span the same 80 and 60 dB as the mappings in the
 * meters, so a scale and its meter have to be changed together.
 */
#include "effects/tavrik/ui/Faceplate.h"

#include "effects/tavrik/ui/ChromeDrawing.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/MakerMark.h"

#include <array>

namespace tavrik::ui
{
namespace
{
const juce::Colour legendA (0xff2b3034), legendB (0xff5d656b);
// Indexed by band from low to high, like bandNames; the strip loop reads both with one index, so
// their order has to agree.
const std::array<juce::Colour, 4> bandColours { juce::Colour (0xffffad33), juce::Colour (0xff5fdc78), juce::Colour (0xff57c8f2),
                                                juce::Colour (0xffc39cf6) };
const std::array<const char*, 4> bandNames { "LOW", "LOW MID", "HIGH MID", "HIGH" };

// Lets centred text be aligned to an edge: callers add half this width to a left edge or subtract
// it from a right one. Height and kerning must equal those passed to legend(), or the edge shifts.
float textWidth (const juce::String& text, float height, float kerning)
{
    return qmfx::ui::familyFont (height, kerning).getStringWidthFloat (text);
}

void legend (juce::Graphics& g, const juce::String& text, float x, float y, float height, juce::Colour colour, float kerning)
{
    qmfx::ui::drawCentredText (g, text, x, y, height, colour, kerning);
}
} // namespace

Faceplate::Faceplate (int mode) : channelMode (mode)
{
    // Both flags are off, so neither this component nor a child of it takes clicks.
    setInterceptsMouseClicks (false, false);
    // Every pixel is painted: nothing behind it needs painting, and the cached picture is copied.
    setOpaque (true);
    image.setOpaque (true);
}

void Faceplate::paint (juce::Graphics& g)
{
    image.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& ig, float scale) { render (ig, scale); });
}

void Faceplate::render (juce::Graphics& g, float pixelScale) const
{
    // Covers the corners outside the rounded panel. The component and its image are declared
    // opaque, so these pixels must be painted too.
    g.setColour (juce::Colour (0xff0c0e10));
    g.fillRect (0, 0, 1200, 626);
    juce::Path panel;
    panel.addRoundedRectangle (1.0f, 1.0f, 1198.0f, 624.0f, 9.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffeef3f6), 0, 0, juce::Colour (0xffd9e1e6), 0, 626, false));
    g.fillPath (panel);
    {
        // Keeps the two full-size fills below inside the rounded panel; the clip ends with this
        // block, before the edge lines and screws.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (panel);
        juce::ColourGradient sheen (juce::Colours::white.withAlpha ((juce::uint8) 0), 60, -60, juce::Colours::white.withAlpha ((juce::uint8) 0), 936,
                                    706, false);
        // Diagonal highlight: alpha is 0 up to 0.24, peaks at 140 of 255 at 0.35, is gone by 0.55
        // and returns faintly (26) at 0.84. The uint8 cast selects the 0 to 255 overload of
        // withAlpha; the float one expects 0 to 1.
        for (const auto& [at, alpha] : { std::pair { 0.24, 0 }, std::pair { 0.35, 140 }, std::pair { 0.42, 56 }, std::pair { 0.55, 0 },
                                         std::pair { 0.84, 26 } })
            sheen.addColour (at, juce::Colours::white.withAlpha ((juce::uint8) alpha));
        g.setGradientFill (sheen);
        g.fillRect (0, 0, 1200, 626);
        // Radial vignette, clear at (600, 344.3). The second point only sets the radius, its
        // distance from the centre, about 692, so the tint is strongest towards the corners.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 0), 600, 344.3f,
                                                 juce::Colour (0xff1d3140).withAlpha ((juce::uint8) 36), 0, 0, true));
        g.fillRect (0, 0, 1200, 626);
    }
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 242));
    g.drawLine (8, 1.8f, 1192, 1.8f, 1.2f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
    g.drawLine (8, 624.4f, 1192, 624.4f, 1.2f);
    for (const auto& [x, y] : { std::pair { 12.0f, 12.0f }, std::pair { 1188.0f, 12.0f }, std::pair { 12.0f, 614.0f }, std::pair { 1188.0f, 614.0f } })
        qmfx::ui::drawScrew (g, x, y, 4.6f, x * 0.001f + 0.6f);

    // The title starts at x = 40 and ends at 40 + tw, so the beam, placed from tw as well, follows
    // the title if its font or kerning changes.
    const float tw = textWidth ("TAVRIK", 21, 0.22f);
    legend (g, "TAVRIK", 40 + tw / 2, 16, 21, legendA, 0.22f);
    legend (g, "MULTIBAND COMPRESSOR", 40 + textWidth ("MULTIBAND COMPRESSOR", 12, 0.16f) / 2, 34, 12, legendB, 0.16f);
    g.setColour (legendA.withAlpha ((juce::uint8) 204));
    g.drawLine (tw + 54, 16, tw + 80, 16, 1.4f);
    for (int i = 0; i < 4; ++i)
    {
        g.setColour (scaled (bandColours[(size_t) i], 0.86956525f));
        // The four rays leave one point and end 4 apart, at y = 10, 14, 18 and 22, centred on the
        // incoming line at y = 16.
        g.drawLine (tw + 80, 16, tw + 118, 10.0f + 4.0f * i, 1.6f);
    }
    qmfx::ui::drawMarkBadge (g, 600, 21, 34, 21, juce::Colour (0xffaeb8bf), pixelScale);
    const juce::String word = channelMode == 1 ? "MONO" : "STEREO";
    // Right-aligned: subtracting half the width puts the end of either word at x = 1160.
    legend (g, word, 1160 - textWidth (word, 12, 0.16f) / 2, 21, 12, legendB, 0.16f);

    juce::Path well;
    well.addRoundedRectangle (24.0f, 42.0f, 1152.0f, 292.0f, 14.0f);
    // The shadow goes down before the well is filled, so that only the part outside the well stays
    // visible.
    qmfx::ui::drawPathShadow (g, well, 0, 3, 6, 0.45f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff23282c), 0, 42, juce::Colour (0xff0b0d0f), 0, 334, false));
    g.fillPath (well);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 153));
    g.drawRoundedRectangle (23.2f, 41.2f, 1153.6f, 293.6f, 14.6f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 31));
    g.drawRoundedRectangle (34.0f, 52.0f, 1132.0f, 272.0f, 12.0f, 1.2f);

    drawChromeBar (g, { 24.0f, 340.0f, 1152.0f, 3.0f }, false);
    // Each bar stands in the gap at the right of its strip: strip 0 starts at 24 and its bar
    // covers 241.5 to 244.5, just before strip 1 at 246.
    for (int j = 0; j < 4; ++j)
        drawChromeBar (g, { 24.0f + 222.0f * j + 217.5f, 348.0f, 3.0f, 268.0f }, true);

    for (int j = 0; j < 4; ++j)
    {
        const float v = 24.0f + 222.0f * j;
        const auto colour = bandColours[(size_t) j];
        const juce::String title = juce::String (j + 1) + "  " + bandNames[(size_t) j];
        legend (g, title, v + 77, 362, 13, legendA, 0.12f);
        // Centre of the colour lamp, 11 left of the title's left edge. It is measured from the
        // text, so the lamp keeps its distance although the band names differ in length.
        const float x0 = v + 77 - textWidth (title, 13, 0.12f) / 2 - 11;
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
        g.fillEllipse (x0 - 5.5f, 357, 11, 11);
        g.setGradientFill (juce::ColourGradient (towardsWhite (colour, 0.6666667f), x0 - 2, 359, scaled (colour, 0.7692308f), x0 + 4, 366, true));
        g.fillEllipse (x0 - 4.5f, 357.5f, 9, 9);

        drawKnobScale (g, v + 70, 416, 36, 40, 9, legendA);
        legend (g, "-80", v + 32, 450, 12, legendB, 0);
        legend (g, "0", v + 106, 450, 12, legendB, 0);
        legend (g, "THRESHOLD", v + 70, 470, 13, legendA, 0.1f);
        const std::array<const char*, 4> names { "GAIN", "RANGE", "ATTACK", "RELEASE" };
        for (int k = 0; k < 4; ++k)
        {
            const float x = v + 30 + 52.0f * k;
            drawKnobScale (g, x, 514, 24, 27, 7, legendA);
            legend (g, names[(size_t) k], x, 548, 13, legendA, 0.06f);
        }
        for (int d = 0; d >= -80; d -= 20)
        {
            // Maps 0 dB to y = 376 and -80 dB to 470; -20 dB gives 376 + 0.25 * 94 = 399.5.
            // Dividing by 80.0f matters, since integer division would put every mark but the last
            // at the top.
            const float y = 376.0f - d / 80.0f * 94.0f;
            g.setColour (legendA.withAlpha ((juce::uint8) 153));
            g.drawLine (v + 190, y, v + 194, y, 1.0f);
            legend (g, juce::String (d), v + 205, y, 12, legendB, 0);
        }
    }

    legend (g, "ALL BANDS", 1016, 362, 13, legendA, 0.14f);
    const std::array<const char*, 5> rockers { "THRESH", "GAIN", "RANGE", "ATTACK", "RELEASE" };
    for (int k = 0; k < 5; ++k)
        legend (g, rockers[(size_t) k], 926.0f + 45.0f * k, 428, 12, legendA, 0.02f);

    drawKnobScale (g, 944, 472, 27, 31, 7, legendA);
    drawKnobScale (g, 1012, 472, 27, 31, 7, legendA);
    drawKnobScale (g, 1088, 472, 29, 33, 9, legendA);
    legend (g, "KNEE", 944, 509, 13, legendA, 0.1f);
    legend (g, "X-OVER Q", 1012, 509, 13, legendA, 0.06f);
    legend (g, "OUTPUT", 1088, 509, 13, legendA, 0.1f);

    struct Lever
    {
        float x;
        const char *title, *upper, *lower;
    };
    // Only the wording is drawn: the space between the upper label at y = 546 and the lower one at
    // 599 is left free.
    for (const Lever& l : { Lever { 944, "RELEASE", "AUTO", "MANUAL" }, Lever { 1012, "BEHAVIOR", "ELECTRO", "OPTO" },
                            Lever { 1080, "POWER", "ON", "OFF" } })
    {
        legend (g, l.title, l.x, 530, 13, legendA, 0.1f);
        legend (g, l.upper, l.x, 546, 12, legendB, 0.04f);
        legend (g, l.lower, l.x, 599, 12, legendB, 0.04f);
    }

    // Same mapping as the bars in OutputMeter::paint, 0 dB at y = 394 and -60 dB at 598, so -20 dB
    // lands on 462 in both.
    for (int d = 0; d >= -60; d -= 20)
        legend (g, juce::String (d), 1180, 394.0f - d / 60.0f * 204.0f, 12, legendB, 0);
    // 1146 and 1160 are the centres of the two output bars, 8 wide from 1142 and 1156. Otherwise
    // both bars show one level and share a single label midway, at 1153.
    if (channelMode == 2)
    {
        legend (g, "L", 1146, 608, 12, legendB, 0);
        legend (g, "R", 1160, 608, 12, legendB, 0);
    }
    else
    {
        legend (g, "OUT", 1153, 608, 12, legendB, 0);
    }
}
} // namespace tavrik::ui
