/*
 * Draws the panel's fixed artwork into an image and copies that image to the screen on each paint.
 * paint checks whether the stored image still suits the device's pixel scale, has render rebuild
 * it if not, then blits it. render works in 1160 x 600 panel units under a single scale transform
 * and layers from back to front, so a later step covers an earlier one and the order of the steps
 * is part of the look. Many coordinates repeat the positions GorvathEditor gives its controls, so
 * moving a control means moving its scale and legend here as well.
 */
#include "effects/gorvath/ui/Faceplate.h"

#include "effects/gorvath/ui/FaceplateDrawing.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace gorvath::ui
{
namespace
{
const juce::Colour legend (plate::legend);
const juce::Colour caption (plate::caption);
// The plate sits between two cheeks 44 wide: 44 + 1072 = 1116, and 1116 + 44 = 1160, the panel
// width. render repeats 44 and 1116 as literals for the cheeks and edge lines, so these must
// change together.
const juce::Rectangle<float> plateArea (44.0f, 0.0f, 1072.0f, 600.0f);

/** A legend: its text, centre, height, legend (major) or caption colour, kerning. */
struct Legend
{
    const char* text;
    float x, y, height;
    bool major;
    float kerning;
    // Last and defaulted so that table rows can leave it out. The "R" row sets it, and render
    // skips that row unless channelMode is 2.
    bool stereoOnly = false;
};

const Legend legends[] = {
    { "HUM FREQ", 142, 448, 14, true, 0.1f }, { "Hz", 142, 463, 12, false, 0.06f },
    { "Q", 254, 448, 14, true, 0.1f },        { "INPUT", 142, 568, 13, true, 0.1f },
    { "dB", 142, 583, 12, false, 0.06f },     { "LINK", 244, 568, 13, true, 0.1f },
    { "dB", 327, 513, 12, false, 0.06f },     { "FILTER", 746, 448, 13, true, 0.1f },
    { "SLOPE", 810, 448, 13, true, 0.1f },    { "dB/oct", 810, 463, 12, false, 0.06f },
    { "FREQ", 892, 448, 13, true, 0.1f },     { "INVERSE", 994, 358, 12, false, 0.06f },
    { "MONITOR", 994, 448, 13, true, 0.1f },  { "POWER", 1070, 448, 13, true, 0.1f },
    { "L", 725, 507, 12, false, 0.06f },      { "R", 725, 525, 12, false, 0.06f, true },
    { "OUTPUT", 836, 568, 13, true, 0.1f },   { "CLIP", 964, 540, 12, false, 0.06f },
};
} // namespace

Faceplate::Faceplate (int mode) : channelMode (mode)
{
    // The first false lets clicks pass through the artwork itself, the second does the same for
    // child components.
    setInterceptsMouseClicks (false, false);
}

Faceplate::~Faceplate() = default;

// Rendering comes before the clip test, so a paint with an empty clip still brings the image up to
// date and skips just the blit.
void Faceplate::paint (juce::Graphics& g)
{
    const auto s = qmfx::ui::devicePixelScale (g);
    if (qmfx::ui::artworkNeedsRender (image, renderedScale, s))
        render (s);
    if (! g.getClipBounds().isEmpty())
        qmfx::ui::drawArtworkImage (g, image, renderedScale);
}

void Faceplate::render (float s)
{
    // paint hands the scale and the image to the blit as a pair, so they are replaced together.
    renderedScale = s;
    image = qmfx::ui::makeArtworkImage ((float) width, (float) height, s);
    juce::Graphics g (image);
    // From here on coordinates are panel units, not pixels: at s = 2 the plate's left edge at 44
    // lands on pixel 88.
    g.addTransform (juce::AffineTransform::scale (s));

    // 1-2: rack cheeks and their slots.
    for (float x : { 0.0f, 1116.0f })
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4e572c), x, 0.0f, juce::Colour (0xff39401e), x, 600.0f,
                                                 false));
        g.fillRect (x, 0.0f, 44.0f, 600.0f);
        for (float y0 : { 40.0f, 560.0f })
        {
            // Centred across the cheek: 15 + 14 + 15 = 44.
            const juce::Rectangle<float> slot (x + 15.0f, y0 - 12.0f, 14.0f, 24.0f);
            g.setColour (juce::Colour (0xff0b0c08));
            g.fillRoundedRectangle (slot, 7.0f);
            // The light outline is shifted down by 0.8, so it shows as a lit lower rim.
            g.setColour (juce::Colours::white.withAlpha (38.0f / 255.0f));
            g.drawRoundedRectangle (slot.translated (0.0f, 0.8f), 7.0f, 0.8f);
        }
    }

    // 3-5: plate, texture and shade, clipped to the plate.
    {
        // Blobs near the border overhang the plate, and the clip keeps them off the cheeks. The
        // saved state lifts the clip again at the end of this block.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (plateArea.toNearestInt());
        g.setColour (juce::Colour (plate::plate));
        g.fillRect (plateArea);
        // One generator feeds the three layers in turn, and each render starts a new one from the
        // same seed. Reordering the layers, or changing how many numbers one of them draws,
        // therefore alters the pattern of the layers after it.
        TextureGenerator gen;
        blobCounts[0] = scatterBlobs (g, gen, plateArea, 150.0f, 0.82f, 56.0f, 92.0f, 0.42f, 0.68f, 0.5f,
                                      juce::Colour (0xff524a2e));
        blobCounts[1] = scatterBlobs (g, gen, plateArea, 175.0f, 0.68f, 40.0f, 70.0f, 0.45f, 0.72f, 0.55f,
                                      juce::Colour (0xff6d6d45));
        blobCounts[2] = scatterBlobs (g, gen, plateArea, 130.0f, 0.75f, 32.0f, 60.0f, 0.22f, 0.36f, 0.75f,
                                      juce::Colour (0xff343921));
        // Laid over the blobs so that plate and texture are shaded as one surface, lighter at the
        // top and darker at the bottom.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.04f), 0.0f, 0.0f,
                                                 juce::Colours::black.withAlpha (0.12f), 0.0f, 600.0f, false));
        g.fillRect (plateArea);
    }

    // 6: diagonal sheen.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.0f), 224.0f, 0.0f, juce::Colours::white.withAlpha (0.0f),
                                804.0f, 600.0f, false);
    // Confines the sheen to a diagonal band. It is clear up to 0.38 of the way, peaks at 0.5,
    // which is the point (514, 300), and is clear again from 0.62.
    sheen.addColour (0.38, juce::Colours::white.withAlpha (0.0f));
    sheen.addColour (0.5, juce::Colours::white.withAlpha (0.075f));
    sheen.addColour (0.62, juce::Colours::white.withAlpha (0.0f));
    g.setGradientFill (sheen);
    g.fillRect (plateArea);

    // 7: edges.
    g.setColour (juce::Colours::white.withAlpha (0.28f));
    // The line's centre is set in so that its full thickness stays on the panel: 0.8 with a width
    // of 1.4 covers y 0.1 to 1.5.
    g.drawLine (44.0f, 0.8f, 1116.0f, 0.8f, 1.4f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.drawLine (44.0f, 599.2f, 1116.0f, 599.2f, 1.6f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawLine (44.5f, 0.0f, 44.5f, 600.0f, 1.0f);
    g.drawLine (1115.5f, 0.0f, 1115.5f, 600.0f, 1.0f);

    // 8-9: screws and maker mark.
    for (auto [x, y] : { std::pair { 62.0f, 16.0f }, { 1098.0f, 16.0f }, { 62.0f, 584.0f }, { 1098.0f, 584.0f } })
        qmfx::ui::drawScrew (g, x, y, 6.0f, 0.01f * x + 0.6f, false);
    qmfx::ui::drawMarkBadge (g, 580.0f, 21.0f, 34.0f, 21.0f, juce::Colour (0xff8a8a6a), s);

    // 10-11: display bezel and recess.
    juce::Path bezel;
    // The same path serves for shadow and fill. The shadow goes first, so the fill hides the part
    // of it that lies under the bezel.
    bezel.addRoundedRectangle (64.0f, 40.0f, 1032.0f, 246.0f, 16.0f);
    qmfx::ui::drawPathShadow (g, bezel, 2.0f, 4.0f, 7.0f, 0.55f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1b1c1a), 0.0f, 40.0f, juce::Colour (0xff0d0e0c), 0.0f,
                                             286.0f, false));
    g.fillPath (bezel);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (64.6f, 40.6f, 1030.8f, 244.8f, 16.0f, 1.0f);
    g.setColour (juce::Colours::black);
    // The recess spans 76..1084 by 52..274. The editor places the display at 78, 54 with size 1004
    // x 218, which leaves a black margin of 2 on all four sides.
    g.fillRoundedRectangle (76.0f, 52.0f, 1008.0f, 222.0f, 14.0f);

    // 12: knob scales.
    drawKnobScale (g, 142.0f, 386.0f, 72.0f, [] (double v) { return (float) (std::log (v / 20.0) / std::log (20.0)); },
                   { 20, 25, 30, 40, 50, 60, 80, 100, 150, 200, 300, 400 }, { 20, 30, 50, 60, 100, 200, 400 }, { 50, 60 });
    // A linear mapping from 3..60 to 0..1: 30 gives 27 / 57 = 0.474, or about -8 degrees on the
    // -150..+150 sweep. It has to agree with the knob's own travel, or the pointer will not meet
    // the ticks.
    drawKnobScale (g, 254.0f, 386.0f, 52.0f, [] (double v) { return (float) ((v - 3.0) / 57.0); },
                   { 3, 10, 20, 30, 40, 50, 60 }, { 3, 10, 20, 30, 40, 50, 60 }, {});
    // -50 maps to 0 and 0 to 1, so -20 gives 0.6, which is +30 degrees.
    drawKnobScale (g, 142.0f, 516.0f, 46.0f, [] (double v) { return (float) ((v + 50.0) / 50.0); },
                   { -50, -40, -30, -20, -10, 0 }, { -50, -40, -30, -20, -10, 0 }, {});

    // 13: link selector scale.
    const char* linkLabels[] = { "UNLINK", "ODD/EVEN", "LINKED" };
    for (int i = 0; i < 3; ++i)
    {
        // The three positions lie at -60, 0 and +60 degrees, clockwise from twelve o'clock.
        const auto a = juce::degreesToRadians (-60.0f + 60.0f * (float) i);
        drawTick (g, 244.0f, 516.0f, 23.0f, 30.0f, a, 1.6f, legend);
        // The last term pushes the outer words 6 further from the centre. For i = 0 the label
        // lands at x = 244 - 34.6 - 6 = 203.4 and y = 516 - 20 = 496.
        const auto x = 244.0f + 40.0f * std::sin (a) + 6.0f * (float) (i - 1);
        const auto y = 516.0f - 40.0f * std::cos (a);
        drawShadowedText (g, linkLabels[i], x, y, 12.0f, caption, 0.04f);
    }

    // 14-16: harmonic section, numbers and fader scale.
    drawSectionFrame (g, { 314.0f, 304.0f, 384.0f, 282.0f }, "HARMONIC CUT");
    // The pitch of 44 from 352 matches the centres of the editor's faders, so each number stands
    // above its own fader.
    for (int i = 0; i < 8; ++i)
        drawShadowedText (g, juce::String (i + 1), 352.0f + 44.0f * (float) i, 326.0f, 14.0f, legend, 0.0f);
    for (int d = 0; d >= -60; d -= 10)
    {
        // 0 dB sits at y = 344 and -60 dB at 486. As d is negative, subtracting moves the mark
        // down: -30 gives 344 + 71 = 415.
        const auto y = 344.0f - ((float) d / 60.0f) * 142.0f;
        // Holds for 0, -20, -40 and -60, which get a longer tick and a number; the remainder for
        // -10 is -10, not zero.
        const auto major = d % 20 == 0;
        g.setColour (juce::Colour (plate::halo).withAlpha (178.0f / 255.0f));
        g.drawLine (337.2f, y, major ? 346.8f : 343.8f, y, 2.8f);
        g.setColour (caption);
        g.drawLine (338.0f, y, major ? 346.0f : 343.0f, y, 1.0f);
        if (major)
            drawShadowedText (g, juce::String (d), 327.0f, y, 12.0f, caption, 0.0f);
    }

    // 17-18: high-pass section and its knob scale.
    drawSectionFrame (g, { 712.0f, 304.0f, 238.0f, 174.0f }, "HIGH PASS");
    drawKnobScale (g, 892.0f, 386.0f, 52.0f, [] (double v) { return (float) ((v - 4.0) / 96.0); },
                   { 4, 20, 40, 60, 80, 100 }, { 4, 20, 40, 60, 80, 100 }, {});

    // 19: legends, and the position words of the three switch columns.
    for (const auto& l : legends)
        if (! l.stereoOnly || channelMode == 2)
            drawShadowedText (g, l.text, l.x, l.y, l.height, l.major ? legend : caption, l.kerning);
    // The x values are those of the filter, slope and power levers in the editor.
    drawSwitchLegends (g, 746.0f, "ON", "OFF");
    drawSwitchLegends (g, 810.0f, "24", "12");
    drawSwitchLegends (g, 1070.0f, "ON", "OFF");

    // 20: meter scale.
    for (int v : { -30, -20, -10, -6, -3, 0 })
        drawShadowedText (g, juce::String (v), 737.0f + 6.6f * (float) (v + 30), 490.5f, 12.0f, caption, 0.0f);

    // 21-24: nameplate.
    juce::Path name;
    name.addRoundedRectangle (1000.0f, 487.0f, 96.0f, 60.0f, 4.0f);
    qmfx::ui::drawPathShadow (g, name, 1.5f, 2.5f, 3.5f, 0.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff484744), 0.0f, 487.0f, juce::Colour (0xff13120f), 0.0f,
                                             547.0f, false));
    g.fillPath (name);
    g.setColour (juce::Colours::white.withAlpha (36.0f / 255.0f));
    g.drawRoundedRectangle (1000.6f, 487.6f, 94.8f, 58.8f, 4.0f, 0.8f);
    // The screws sit 7 in from the nameplate's edges, for example 1000 + 7 and 547 - 7.
    for (auto [x, y] : { std::pair { 1007.0f, 494.0f }, { 1007.0f, 540.0f }, { 1089.0f, 494.0f }, { 1089.0f, 540.0f } })
        qmfx::ui::drawScrew (g, x, y, 2.6f, 0.4f, true);
    // Plain centred text, without the dark halo that the plate's legends carry.
    qmfx::ui::drawCentredText (g, "GORVATH", 1048.0f, 512.0f, 22.0f, legend, 0.14f);
    qmfx::ui::drawCentredText (g, "HUM REMOVER", 1048.0f, 532.0f, 12.0f, caption, 0.16f);
}
} // namespace gorvath::ui
