/*
 * Paints a fixed page of style samples and places live widgets on top of it. The constructor sizes
 * the sheet, then sets up two buttons, a value entry and a value bubble at fixed coordinates.
 * paint draws the plate, the sample sections and the captions at coordinates chosen to match those
 * widgets, so moving a widget means moving its caption or backdrop too. The look-and-feel is a
 * member shared with the child widgets, and the destructor detaches it before it goes away.
 */
#include "tools/render/SampleSheet.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace qmrender
{
namespace
{
const juce::Colour ink (0xfff1e9d6);
const juce::Colour accent (0xffffb22e);
const juce::Colour highlight (0xffffe2a0);
const juce::Colour legend (0xff9aa0a8);

qmfx::ui::BarTheme sheetTheme()
{
    return { ink, accent, highlight, "FAMILY SAMPLE  MONO", "FAMILY SAMPLE  STEREO" };
}

// y is the middle of the text line, not its top: the text box runs from y - 10 to y + 10, and the
// rule sits at y + 9, just inside its lower edge.
void sectionTitle (juce::Graphics& g, const juce::String& title, float x, float y)
{
    g.setColour (legend);
    g.setFont (qmfx::ui::familyFont (13.0f, 0.12f));
    g.drawText (title, juce::Rectangle<float> (x, y - 10.0f, 400.0f, 20.0f), juce::Justification::centredLeft, false);
    g.setColour (legend.withAlpha ((juce::uint8) 0x40));
    g.fillRect (x, y + 9.0f, 420.0f, 1.0f);
}

void caption (juce::Graphics& g, const juce::String& text, float cx, float cy,
              juce::Colour colour = legend)
{
    qmfx::ui::drawCentredText (g, text, cx, cy, 12.0f, colour, 0.04f);
}

// The gradient runs between two corners of r in absolute coordinates, so a shape elsewhere needs a
// gradient of its own to show the full sweep.
juce::ColourGradient metal (juce::Rectangle<float> r)
{
    juce::ColourGradient grad (juce::Colour (0xffd9dde2), r.getX(), r.getY(),
                               juce::Colour (0xff7d838a), r.getRight(), r.getBottom(), false);
    grad.addColour (0.5, juce::Colour (0xffb3b8bf));
    return grad;
}
} // namespace

// demoParameter belongs to no processor. It only gives the entry something to edit, with 250 shown
// as "250 ms". It is declared before the entry in the class, so it is destroyed after it.
SampleSheet::SampleSheet()
    : lookAndFeel (sheetTheme()),
      demoParameter (juce::ParameterID { "predelay", 1 }, "Predelay", juce::NormalisableRange<float> (0.0f, 500.0f),
                     250.0f, juce::AudioParameterFloatAttributes().withStringFromValueFunction ([] (float v, int) {
                         return juce::String (juce::roundToInt (v)) + " ms";
                     })),
      bubble (highlight)
{
    // The size has to be set before getLocalBounds is used for the bubble below.
    setSize (width, height);
    // Children without a look-and-feel of their own inherit this one from the sheet.
    setLookAndFeel (&lookAndFeel);

    plainButton.setBounds (520, 566, 90, 34);
    litButton.setBounds (620, 566, 90, 34);
    litButton.setToggleState (true, juce::dontSendNotification);
    litButton.setClickingTogglesState (true);
    addAndMakeVisible (plainButton);
    addAndMakeVisible (litButton);

    // addChildComponent does not make the entry visible, so showing it is left to showFor.
    addChildComponent (entry);
    entry.showFor (demoParameter, { 800.0f, 470.0f }, 70.0f, 22.0f);

    // Added last, the bubble lies in front of the other children. Its bounds equal the sheet's, so
    // its anchor uses sheet coordinates: x 640 is the centre of the painted knob and y 432 is 16
    // above the knob's top at 448.
    addAndMakeVisible (bubble);
    bubble.setBounds (getLocalBounds());
    bubble.show ("-12.0 dB", { 640.0f, 432.0f });
}

SampleSheet::~SampleSheet()
{
    // The component base outlives the members, so the pointer must be cleared while lookAndFeel
    // still exists.
    setLookAndFeel (nullptr);
}

// Child components are drawn after this returns, so what is painted here lies beneath the buttons,
// the entry and the bubble.
void SampleSheet::paint (juce::Graphics& g)
{
    using namespace qmfx::ui;
    const float pi = juce::MathConstants<float>::pi;
    const float scale = devicePixelScale (g);

    // Faceplate.
    const auto area = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2e3034), 0.0f, 0.0f,
                                             juce::Colour (0xff161719), 0.0f, area.getBottom(), false));
    g.fillAll();
    const auto plate = area.reduced (14.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.drawRoundedRectangle (plate, 6.0f, 1.2f);
    // A faint light line one pixel below the dark one makes the plate's edge look engraved.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x14));
    g.drawRoundedRectangle (plate.translated (0.0f, 1.0f), 6.0f, 0.8f);

    // The angle depends on x alone, so the two left screws match at 0.65 and the two right ones at
    // 9.65.
    for (const auto corner : { juce::Point<float> (30, 30), juce::Point<float> (area.getRight() - 30, 30),
                               juce::Point<float> (30, area.getBottom() - 30),
                               juce::Point<float> (area.getRight() - 30, area.getBottom() - 30) })
        drawScrew (g, corner.x, corner.y, 7.0f, 0.35f + corner.x * 0.01f);

    drawCentredText (g, "QUILLMOOR  FAMILY SAMPLE SHEET", area.getCentreX(), 40.0f, 23.0f, ink, 0.12f);
    drawCentredText (g, "drawn at " + juce::String (scale, 2) + " device pixels per logical pixel",
                     area.getCentreX(), 64.0f, 12.5f, legend, 0.04f);

    // Screws of every size the faceplates use.
    sectionTitle (g, "SCREWS", 50.0f, 100.0f);
    const float screwRadii[] = { 2.0f, 4.0f, 6.0f, 9.0f, 14.0f, 20.0f };
    const float screwAngles[] = { 0.0f, 0.3f, pi / 4.0f, -0.4f, 1.1f, 0.15f };
    for (int i = 0; i < 6; ++i)
    {
        const float cx = 75.0f + (float) i * 72.0f;
        drawScrew (g, cx, 150.0f, screwRadii[i], screwAngles[i]);
        caption (g, "r " + juce::String (screwRadii[i], 0), cx, 190.0f);
    }

    // Mark badges, on a plate so their translucent bodies show.
    sectionTitle (g, "MAKER MARK", 50.0f, 225.0f);
    const juce::Rectangle<float> badgePlate (50.0f, 245.0f, 430.0f, 110.0f);
    juce::Path badgePlatePath;
    badgePlatePath.addRoundedRectangle (badgePlate, 4.0f);
    drawPathShadow (g, badgePlatePath, 1.2f, 2.0f, 2.5f, 0.45f);
    g.setGradientFill (metal (badgePlate));
    g.fillRoundedRectangle (badgePlate, 4.0f);
    const juce::Colour plateInk (0xff2a2c30);
    const struct { float diameter, markHeight; juce::Colour colour; } badges[] = {
        { 24.0f, 12.0f, ink }, { 40.0f, 21.0f, accent }, { 64.0f, 34.0f, ink }, { 80.0f, 44.0f, juce::Colour (0xffcfe6ff) }
    };
    // Each step adds the badge's own radius plus 62, which puts the centres at 85, 159, 241 and
    // 335. The last badge ends at 375, clear of the separate one whose left edge is at 420.
    float bx = 85.0f;
    for (const auto& b : badges)
    {
        drawMarkBadge (g, bx, 292.0f, b.diameter, b.markHeight, b.colour, scale);
        caption (g, juce::String (b.diameter, 0) + " px", bx, 341.0f, plateInk);
        bx += b.diameter * 0.5f + 62.0f;
    }
    // The explicit empty path replaces the default mark, leaving the badge body alone.
    drawMarkBadge (g, 440.0f, 292.0f, 40.0f, 21.0f, ink, scale, juce::Path());
    caption (g, "no mark", 440.0f, 341.0f, plateInk);

    // Shadows at growing blur.
    sectionTitle (g, "SHADOWS", 50.0f, 390.0f);
    const struct { float dx, dy, blur, opacity; } shadows[] = {
        { 1.0f, 1.5f, 1.0f, 0.5f }, { 1.2f, 2.0f, 2.5f, 0.45f }, { 2.0f, 3.0f, 3.5f, 0.6f }, { 3.0f, 5.0f, 8.0f, 0.7f }
    };
    float sx = 60.0f;
    for (const auto& s : shadows)
    {
        const juce::Rectangle<float> r (sx, 415.0f, 80.0f, 48.0f);
        juce::Path p;
        p.addRoundedRectangle (r, 5.0f);
        // The shadow goes down before the body, which then covers the part beneath it.
        drawPathShadow (g, p, s.dx, s.dy, s.blur, s.opacity);
        g.setGradientFill (metal (r));
        g.fillPath (p);
        caption (g, "blur " + juce::String (s.blur, 1), r.getCentreX(), 486.0f);
        sx += 105.0f;
    }

    // A knob-like disc under the bubble, so the overlay reads in context.
    sectionTitle (g, "VALUE BUBBLE AND VALUE ENTRY", 520.0f, 390.0f);
    juce::Path knob;
    knob.addEllipse (616.0f, 448.0f, 48.0f, 48.0f);
    drawPathShadow (g, knob, 1.5f, 3.0f, 4.0f, 0.6f);
    // The last argument makes the gradient radial, centred up and left of the knob's middle, so
    // the light seems to come from there.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c3f44), 624.0f, 452.0f,
                                             juce::Colour (0xff0e0f10), 660.0f, 494.0f, true));
    g.fillPath (knob);
    g.setColour (ink);
    // The pointer is 17 long and leans 0.7 radians to the left of straight up, ending near (629,
    // 459).
    g.drawLine (640.0f, 472.0f, 640.0f - 17.0f * std::sin (0.7f), 472.0f - 17.0f * std::cos (0.7f), 2.0f);
    caption (g, "hovered knob", 640.0f, 512.0f);
    caption (g, "typed entry", 800.0f, 512.0f);

    // The two faces at the family sizes.
    sectionTitle (g, "FAMILY FACES", 520.0f, 100.0f);
    const float sizes[] = { 12.0f, 12.5f, 13.0f, 17.0f, 23.0f };
    float y = 122.0f;
    for (const bool regular : { false, true })
    {
        for (const float size : sizes)
        {
            g.setColour (regular ? legend : ink);
            g.setFont (familyFont (size, 0.04f, regular));
            // Only 12.5 gets a decimal, the other sizes are whole numbers.
            g.drawText ((regular ? "Regular " : "SemiBold ") + juce::String (size, size < 13.0f && size != 12.0f ? 1 : 0)
                            + " px  PRESET  -12.5 dB  250 ms  4.7 kHz",
                        juce::Rectangle<float> (520.0f, y, 420.0f, size + 6.0f), juce::Justification::centredLeft, false);
            // The five rows of a face take 112.5 in height, so with the extra gap of 6 the second
            // face starts at 240.5 and ends above the next section.
            y += size + 7.0f;
        }
        y += 6.0f;
    }
    caption (g, "text buttons under the family look-and-feel", 615.0f, 620.0f);
}
} // namespace qmrender
