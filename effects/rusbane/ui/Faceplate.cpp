/*
 * Draws the fixed front panel that the live controls sit on, from the copper plate up to the
 * printed texts. paint hands render to the cache, which calls it when it needs a new image. render
 * works in fixed coordinates on the 880 x 500 panel and paints back to front. drawKnobScale and
 * outputScaleY place the numbers of the knob and output scales, and the variant changes only some
 * texts and the position of the output scale.
 */
#include "effects/rusbane/ui/Faceplate.h"

#include "effects/rusbane/ui/Chrome.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/LitPlate.h"
#include "framework/ui/MakerMark.h"

namespace rusbane::ui
{
using qmfx::ui::alphaByte;
using qmfx::ui::polar;

namespace
{
const juce::Colour outside { 0xff17110e };
const juce::Colour shadowInk { 0xff4c1e12 };
const juce::Colour legend { 0xfff4e7cc };
const juce::Colour secondary { 0xffe2cfaa };
const juce::Colour recess { 0xff4a2014 };
} // namespace

Faceplate::Faceplate (int v) : variant (v)
{
    // With both flags off, neither the panel nor a child of it takes the mouse, so clicks pass on
    // to what lies behind.
    setInterceptsMouseClicks (false, false);
    artwork.setOpaque (true);
}

Faceplate::~Faceplate() = default;

void Faceplate::paint (juce::Graphics& g)
{
    artwork.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& ag, float p) { render (ag, p); });
}

float outputScaleY (float db) noexcept
{
    // y falls as db rises: -20 gives 394. 0 would give 336 and -40 would give 452, so the clamp
    // pulls these two end numbers inwards to 341 and 447.
    return juce::jlimit (341.0f, 447.0f, 452.0f - (db + 40.0f) / 40.0f * 116.0f);
}

void drawKnobScale (juce::Graphics& g, float cx, float cy)
{
    for (int k = 0; k <= 10; ++k)
    {
        // The constants are 300 and 150 degrees in radians. Each k adds 30 degrees, and k = 5
        // points straight up.
        const float a = (float) k / 10.0f * 5.2359877f - 2.6179938f;
        const bool even = k % 2 == 0;
        const auto from = polar (cx, cy, 50.0f, a), to = polar (cx, cy, even ? 57.0f : 54.0f, a);
        const juce::Point<float> drop (0.5f, 0.7f);
        // The shadow is drawn first, shifted and slightly wider, so it shows beside the tick as it
        // does on the engraved texts.
        g.setColour (shadowInk.withAlpha ((juce::uint8) 153));
        g.drawLine ({ from + drop, to + drop }, even ? 1.8f : 1.2f);
        g.setColour (legend);
        g.drawLine ({ from, to }, even ? 1.6f : 1.0f);
        if (even)
        {
            const auto at = polar (cx, cy, 68.0f, a);
            drawEngravedText (g, juce::String (10 * k), at.x, at.y, 12.0f, 0.0f, secondary);
        }
    }
}

void Faceplate::render (juce::Graphics& g, float p) const
{
    // Covers the margin the plate leaves bare, 8 units at the sides and 6 at top and bottom. The
    // artwork is declared opaque, so no pixel may stay unpainted.
    g.fillAll (outside);

    // The corners of both light bands lie at y = 6 and y = 494, the plate's top and bottom. If the
    // plate moves or changes height, they have to follow.
    qmfx::ui::drawLitPlate (g, { 8.0f, 6.0f, 864.0f, 488.0f },
                            { juce::Colour (0xffd27a5a), 0.35, juce::Colour (0xffb86146), 0.7, juce::Colour (0xffa04e34),
                              juce::Colour (0xff7e3825) },
                            { { { { 148.0f, 6.0f }, { 428.0f, 6.0f }, { 128.0f, 494.0f }, { -152.0f, 494.0f } } },
                              -52.0f,
                              308.0f,
                              juce::Colours::white.withAlpha (alphaByte (0.1f)),
                              { { { 612.0f, 6.0f }, { 702.0f, 6.0f }, { 542.0f, 494.0f }, { 452.0f, 494.0f } } },
                              juce::Colours::white.withAlpha (alphaByte (0.045f)) },
                            juce::Colours::white.withAlpha (alphaByte (0.45f)), recess);

    for (const auto& s : { juce::Point<float> (22, 20), juce::Point<float> (858, 20), juce::Point<float> (22, 480),
                           juce::Point<float> (858, 480) })
    {
        g.setColour (recess.withAlpha (alphaByte (0.55f)));
        g.fillEllipse (s.x - 7.0f, s.y - 7.0f, 14.0f, 14.0f);
        qmfx::ui::drawScrew (g, s.x, s.y, 5.4f, 0.7f);
    }

    juce::Path plate;
    plate.addRoundedRectangle (34.0f, 12.0f, 196.0f, 46.0f, 5.0f);
    // Darker at the top than at the bottom. Together with the dark line along the top and the
    // light one along the bottom, this makes the name plate look pressed into the panel.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff642c1d), 0.0f, 12.0f, juce::Colour (0xff783523), 0.0f, 58.0f, false));
    g.fillPath (plate);
    g.setColour (shadowInk.withAlpha ((juce::uint8) 204));
    g.drawLine (38.0f, 12.6f, 226.0f, 12.6f, 1.2f);
    g.setColour (juce::Colour (0xffd27a5a).withAlpha ((juce::uint8) 178));
    g.drawLine (38.0f, 58.4f, 226.0f, 58.4f, 1.0f);

    drawEngravedText (g, "RUSBANE", 132.0f, 29.0f, 25.0f, 0.3f, legend);
    drawEngravedText (g, "CLICK REMOVER", 132.0f, 48.5f, 13.0f, 0.26f, secondary);
    // The one place where the pixel scale p is used; everything else here is given in design units
    // alone.
    qmfx::ui::drawMarkBadge (g, 440.0f, 35.0f, 34.0f, 21.0f, juce::Colour (0xffe2cd9c), p);
    drawEngravedText (g, variant == 1 ? "MONO" : "STEREO", 748.0f, 29.0f, 14.0f, 0.3f, legend);
    drawEngravedText (g, "QUILLMOOR", 748.0f, 45.0f, 12.0f, 0.22f, secondary);

    juce::Path bezel;
    bezel.addRoundedRectangle (displayBezel, 9.0f);
    qmfx::ui::drawPathShadow (g, bezel, 1.0f, 2.5f, 4.0f, 0.55f);
    // 68 and 292 are the top and bottom of displayBezel, 80 - 12 and 280 + 12. They are written
    // out, so they need changing along with displayArea.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2422), 0.0f, 68.0f, juce::Colour (0xff0a0807), 0.0f, 292.0f, false));
    g.fillPath (bezel);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 41));
    g.strokePath (bezel, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::black);
    // The black reaches 2 units past the display window, so no bezel colour shows at its edge.
    g.fillRoundedRectangle (displayArea.expanded (2.0f), 5.0f);

    // These are the scale centres. The THRESHOLD and SHAPE legends repeat the x values, and the
    // knobs have to be centred here to match their scales.
    drawKnobScale (g, 238.0f, 398.0f);
    drawKnobScale (g, 606.0f, 398.0f);

    struct Legend
    {
        const char* text;
        float x, y, height, kerning;
        bool main;
    };
    // x and y are text centres. main selects the brighter colour, used for the names of controls
    // and meters; the labels of switch positions take the secondary one.
    const Legend legends[] = {
        { "THRESHOLD", 238, 478, 14, 0.16f, true }, { "SHAPE", 606, 478, 14, 0.16f, true },
        { "AUDIO", 86, 354, 12, 0.1f, false },      { "DIFFERENCE", 86, 442, 12, 0.1f, false },
        { "MONITOR", 86, 478, 14, 0.16f, true },    { "ON", 716, 354, 12, 0.1f, false },
        { "OFF", 716, 442, 12, 0.1f, false },       { "POWER", 716, 478, 14, 0.16f, true },
        { "REMOVED", 422, 478, 14, 0.16f, true },   { "OUTPUT", 810, 478, 14, 0.16f, true },
    };
    for (const auto& l : legends)
        drawEngravedText (g, l.text, l.x, l.y, l.height, l.kerning, l.main ? legend : secondary);

    // Stereo sets the numbers 18 units further left. L and R at 790 and 830 lie evenly about 810,
    // the x of the OUTPUT legend.
    const float scaleX = variant == 1 ? 780.0f : 762.0f;
    for (const int db : { 0, -6, -12, -20, -30, -40 })
        drawEngravedText (g, juce::String (db), scaleX, outputScaleY ((float) db), 12.0f, 0.0f, secondary);
    if (variant != 1)
    {
        drawEngravedText (g, "L", 790.0f, 463.0f, 12.0f, 0.0f, secondary);
        drawEngravedText (g, "R", 830.0f, 463.0f, 12.0f, 0.0f, secondary);
    }
}
} // namespace rusbane::ui
