/*
 * Paints the fixed picture behind the editor's controls. setSelectedBand stores the selection and
 * drops the cached picture, paint hands paintArtwork to the cache, and paintArtwork builds the
 * picture from back to front with the free drawing helpers. Parameters are read for their value
 * ranges alone, so printed numbers sit where the range puts them, whatever the current values are.
 * Positions are fixed panel units that the editor repeats when it places its controls, so a
 * control and its print have to move together.
 */
#include "effects/kolvane/ui/Faceplate.h"

#include "effects/kolvane/ui/ControlDrawing.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/PresetBarDrawing.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace kolvane::ui
{
namespace
{
const juce::Colour mainLabel { 0xfff3ead6 };
const juce::Colour optionLabel { 0xffe0d8c4 };
const juce::Colour chromeMid { 0xffc9d0d6 };
const juce::Colour chromeDark { 0xff4f585f };
// Indexed by selection: 0..5 bands, 6 high-pass, 7 low-pass. The editor's pageColours holds the
// same eight values, so a header matches its key only while both lists agree.
const std::array<juce::Colour, 8> headerColours { juce::Colour (0xffb5793f), juce::Colour (0xffe8463c), juce::Colour (0xfff28c2a),
                                                  juce::Colour (0xfff2d03a), juce::Colour (0xff4fc463), juce::Colour (0xff4f8ff0),
                                                  juce::Colour (0xffeeeeee), juce::Colour (0xffeeeeee) };

void label (juce::Graphics& g, const juce::String& text, float x, float y, juce::Colour colour = mainLabel)
{
    qmfx::ui::drawCentredText (g, text, x, y, 24.0f, colour, 0.08f, false);
}

using qmfx::ui::textWidth;
} // namespace

void drawNamePlate (juce::Graphics& g, float x, float y, const juce::String& text)
{
    // Measured with the same font settings that draw the text below; changing one alone would
    // upset the 16 unit margin on each side.
    const float w = textWidth (qmfx::ui::familyFont (24.0f, 0.08f, false), text) + 32.0f;
    const float left = x - w / 2, top = y - 13.0f;
    // The cast selects the overload that takes 0..255, since the float one takes 0..1. 0x59 is 89
    // of 255, about 35 % opaque.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.fillRoundedRectangle (left + 0.8f, top + 1.6f, w, 26.0f, 3.0f);
    juce::ColourGradient plate (juce::Colours::white, 0.0f, top, chromeDark, 0.0f, top + 26.0f, false);
    plate.addColour (0.5, chromeMid);
    g.setGradientFill (plate);
    g.fillRoundedRectangle (left, top, w, 26.0f, 3.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.drawRoundedRectangle (left, top, w, 26.0f, 3.0f, 0.7f);
    g.setColour (juce::Colour (0xff12204a));
    g.fillRoundedRectangle (left + 3.0f, top + 3.0f, std::max (0.0f, w - 6.0f), 20.0f, 2.0f);
    qmfx::ui::drawCentredText (g, text, left + w / 2, top + 13.5f, 24.0f, mainLabel, 0.08f, false);
}

void drawKnobScale (juce::Graphics& g, const juce::RangedAudioParameter* parameter, float cx, float cy, float r,
                    const std::vector<std::pair<float, juce::String>>& entries, bool ticks, float gap)
{
    if (parameter == nullptr)
        return;
    const auto font = qmfx::ui::familyFont (24.0f, 0.02f, false);
    g.setFont (font);
    const auto& range = parameter->getNormalisableRange();
    for (const auto& [value, text] : entries)
    {
        // The parameter's own mapping places the label, so a skewed range spaces its labels
        // unevenly. A value beyond the range ends up at the nearer end of the sweep.
        const float t = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue (value)));
        // The sweep is 300 degrees in radians, less 150: t = 0 gives -150 degrees, 0.5 points
        // straight up and 1 gives +150. The angle runs clockwise from the top, hence sine for x
        // and minus cosine for y.
        const float theta = t * 5.2359877f - 2.6179938f;
        const float s = std::sin (theta), c = std::cos (theta);
        if (ticks)
        {
            g.setColour (optionLabel.withAlpha ((juce::uint8) 0xd9));
            g.drawLine (cx + (r + 5) * s, cy - (r + 5) * c, cx + (r + 9) * s, cy - (r + 9) * c, 1.2f);
        }
        const float v = textWidth (font, text);
        // Keeps the gap between knob and text even around the sweep, by adding half the text's
        // width at the sides and 8.4 units at the top. With r = 40.95, gap = 13 and a text 30
        // wide, the centre lies 62.35 from the knob's centre at the top and 68.95 at the side.
        const float d = r + gap + std::abs (s) * v / 2 + std::abs (c) * 8.4f;
        g.setColour (mainLabel.withAlpha ((juce::uint8) 0xeb));
        g.drawText (text, juce::Rectangle<float> (cx + d * s - v / 2 - 2, cy - d * c - 14, v + 4, 28), juce::Justification::centred, false);
    }
}

void drawGainScale (juce::Graphics& g, const juce::RangedAudioParameter* parameter, float cx, float cy, float r)
{
    drawKnobScale (g, parameter, cx, cy, r, { { -18.0f, "-18" }, { -6.0f, "-6" }, { 0.0f, "0" }, { 6.0f, "+6" }, { 18.0f, "+18" } }, true, 13.0f);
}

void drawFrequencyScale (juce::Graphics& g, const juce::RangedAudioParameter* parameter, float cx, float cy, float r)
{
    drawKnobScale (g, parameter, cx, cy, r, { { 20.0f, "20" }, { 200.0f, "200" }, { 500.0f, "500" }, { 2000.0f, "2k" }, { 20000.0f, "20k" } },
                   true, 13.0f);
}

Faceplate::Faceplate (int mode, juce::AudioProcessorValueTreeState& tree) : channelMode (mode), parameters (tree)
{
    setInterceptsMouseClicks (false, false);
    // Opaque means that every pixel gets covered, which paintArtwork ensures with its first
    // fillAll. JUCE then skips painting what lies behind.
    setOpaque (true);
    cache.setOpaque (true);
}

const juce::RangedAudioParameter* Faceplate::bandParameter (const juce::String& field) const
{
    return parameters.getParameter ("band1_" + field);
}

juce::String Faceplate::headerText (int selected)
{
    if (selected == 6)
        return "HIGH-PASS";
    if (selected == 7)
        return "LOW-PASS";
    // Selections count from 0 and the printed numbers from 1, so 2 gives "BAND 3". Other values
    // are clamped to a band: -1 gives "BAND 1" and 8 gives "BAND 6".
    return "BAND " + juce::String (juce::jlimit (0, 5, selected) + 1);
}

void Faceplate::setSelectedBand (int selected)
{
    // Selecting the same page again keeps the cached picture. On a change the cache has to be
    // invalidated as well, because a repaint alone would draw the old page's labels again.
    if (selected == selectedBand)
        return;
    selectedBand = selected;
    cache.invalidate();
    repaint();
}

void Faceplate::paint (juce::Graphics& g)
{
    cache.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& artwork, float) { paintArtwork (artwork); });
}

void Faceplate::paintArtwork (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    juce::ColourGradient panel (juce::Colour (0xff1f3f8f), 0.0f, 0.0f, juce::Colour (0xff10245a), 0.0f, h, false);
    panel.addColour (0.18, juce::Colour (0xff1f3f8f).brighter (0.12f));
    g.setGradientFill (panel);
    g.fillAll();
    // Both ends are transparent and gradients extend their end colours, so filling the whole panel
    // tints only the strip from 5 % to 42 % of the height. The peak lies at 0.05 + 0.45 * 0.37,
    // about 22 % down.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha ((juce::uint8) 0), 0.0f, 0.05f * h, juce::Colours::white.withAlpha ((juce::uint8) 0),
                                0.0f, 0.42f * h, false);
    sheen.addColour (0.45, juce::Colours::white.withAlpha ((juce::uint8) 0x12));
    g.setGradientFill (sheen);
    g.fillAll();
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x38));
    g.fillRect (juce::Rectangle<float> (0.0f, 1.0f, w, 1.0f));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.fillRect (juce::Rectangle<float> (0.0f, h - 1.0f, w, 1.0f));
    for (const auto& at : { juce::Point<float> (12, 12), { w - 12, 12 }, { 12, h - 12 }, { w - 12, h - 12 } })
        qmfx::ui::drawScrew (g, at.x, at.y, 5.0f, 0.6f);

    drawNamePlate (g, 350.0f, 16.0f, "KOLVANE");
    drawNamePlate (g, 1050.0f, 16.0f, "DYNAMIC EQUALIZER");
    qmfx::ui::drawMarkBadge (g, 700.0f, 16.0f, 30.0f, 19.0f, chromeMid, std::max (0.25f, qmfx::ui::devicePixelScale (g)));

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.fillRoundedRectangle (17.5f, 35.0f, 1324.0f, 288.0f, 12.0f);
    juce::ColourGradient frame (juce::Colours::white, 0.0f, 32.0f, chromeDark, 0.0f, 320.0f, false);
    frame.addColour (0.12, chromeMid);
    frame.addColour (0.88, chromeMid.darker (0.25f));
    g.setGradientFill (frame);
    g.fillRoundedRectangle (16.0f, 32.0f, 1324.0f, 288.0f, 12.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.drawRoundedRectangle (16.0f, 32.0f, 1324.0f, 288.0f, 12.0f, 0.8f);
    g.setColour (juce::Colours::black);
    // The black window leaves 8 units of chrome at the sides and 5 above and below. The editor
    // puts the display at (26, 39) with size 1304 x 274, which leaves a 2 unit black rim all
    // round.
    g.fillRoundedRectangle (24.0f, 37.0f, 1308.0f, 278.0f, 10.0f);

    // setSelectedBand stores its argument unclamped, so the clamp here is what keeps the colour
    // index within the eight entries.
    const int selected = juce::jlimit (0, 7, selectedBand);
    g.setColour (headerColours[(size_t) selected].withMultipliedBrightness (0.85f));
    g.fillRoundedRectangle (231.0f, 324.0f, 170.0f, 30.0f, 3.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
    g.drawRoundedRectangle (231.0f, 324.0f, 170.0f, 30.0f, 3.0f, 0.7f);
    qmfx::ui::drawCentredText (g, headerText (selected), 316.0f, 339.5f, 24.0f, juce::Colour (0xff0d1220), 0.12f, false);

    const bool stereo = channelMode == 2;
    if (selected < 6)
    {
        label (g, "TYPE", 80, 362);
        if (stereo)
            label (g, "MODE", 80, 500);
        // The x positions are the knob centres from the editor's buildBandPage.
        const std::pair<const char*, float> knobs[] = { { "FREQ", 240 },     { "Q", 383 },      { "GAIN", 526 },   { "THRESHOLD", 692 },
                                                        { "RANGE", 858 },    { "ATTACK", 1001 }, { "RELEASE", 1140 } };
        for (const auto& [text, x] : knobs)
            label (g, text, x, 567);
        label (g, "SC SOURCE", 1300, 362);
        label (g, "SC MODE", 1300, 485);
        label (g, "INT", 1300, 391, optionLabel);
        label (g, "EXT", 1300, 451, optionLabel);
        label (g, "SPLIT", 1300, 514, optionLabel);
        label (g, "WIDE", 1300, 574, optionLabel);
        // The radius is half the diameter the editor gives the knob here: 81.9 / 2 = 40.95.
        drawFrequencyScale (g, bandParameter ("freq"), 240, 455, 40.95f);
        drawKnobScale (g, bandParameter ("q"), 383, 455, 36.036f, { { 0.4f, "0.4" }, { 2.0f, "2" }, { 5.0f, "5" }, { 10.0f, "10" }, { 60.0f, "60" } },
                       true, 13.0f);
        drawGainScale (g, bandParameter ("gain"), 526, 455, 40.95f);
        // The radius is the knob's 52.416 plus 15, because the lamp ring surrounds this knob. Its
        // square reaches 82.416 from the centre, while a label at the top is centred at 67.416 +
        // 12.2588 + 8.4, about 88.07. Ticks would fall at 72.4 to 76.4, within that square.
        drawKnobScale (g, bandParameter ("threshold"), 692, 455, 67.416f,
                       { { -60.0f, "-60" }, { -40.0f, "-40" }, { -30.0f, "-30" }, { -20.0f, "-20" }, { 0.0f, "0" } }, false, 12.2588f);
        drawGainScale (g, bandParameter ("range"), 858, 455, 40.95f);
        drawKnobScale (g, bandParameter ("attack"), 1001, 455, 36.036f,
                       { { 0.5f, "0.5" }, { 5.0f, "5" }, { 16.0f, "16" }, { 50.0f, "50" }, { 500.0f, "500" } }, true, 13.0f);
        drawKnobScale (g, bandParameter ("release"), 1140, 455, 36.036f,
                       { { 5.0f, "5" }, { 50.0f, "50" }, { 160.0f, "160" }, { 500.0f, "500" }, { 5000.0f, "5k" } }, true, 13.0f);
    }
    else
    {
        label (g, "SLOPE", 80, 354);
        if (stereo)
            label (g, "MODE", 80, 500);
        label (g, "FREQ", 240, 567);
        // Each filter's scale uses its own parameter's range, unlike the band scales, which all go
        // through band 1.
        drawFrequencyScale (g, parameters.getParameter (selected == 6 ? "hpf_freq" : "lpf_freq"), 240, 455, 40.95f);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, 622.5f, chromeDark, 0.0f, 625.5f, false));
    g.fillRect (juce::Rectangle<float> (16.0f, 622.5f, 1368.0f, 3.0f));
    label (g, "ALL", 70, 656, optionLabel);
    label (g, "BANDS", 70, 682, optionLabel);
    // From here on the print is the same for every selection. These columns are 88 apart, as are
    // the editor's rockers, and follow the field order of nudgeAllBands.
    const std::pair<const char*, float> lower[] = { { "GAIN", 160 }, { "RANGE", 248 }, { "THRESH", 336 }, { "ATTACK", 424 }, { "RELEASE", 512 } };
    for (const auto& [text, x] : lower)
        label (g, text, x, 717);
    label (g, "MIX", 762, 665);
    label (g, "OUTPUT", 1030, 665);
    drawKnobScale (g, parameters.getParameter ("mix"), 632, 686, 31.122f,
                   { { 0.0f, "0" }, { 30.0f, "30" }, { 50.0f, "50" }, { 70.0f, "70" }, { 100.0f, "100" } }, true, 13.0f);
    drawGainScale (g, parameters.getParameter ("output_gain"), 900, 686, 31.122f);
    label (g, "AUTO", 1196, 656, optionLabel);
    label (g, "MANUAL", 1196, 716, optionLabel);
    label (g, "RELEASE", 1130, 674);
    label (g, "MODE", 1130, 698);
    label (g, "POWER", 1254, 686);
    label (g, "OUT", 1370, 308);
}
} // namespace kolvane::ui
