/*
 * Shows spectrum curves, an equalizer response with draggable band handles, status text and output
 * meters. update copies the settings and the engine's curves into members, smooths them and asks
 * for a repaint; paint and the hit tests then work from those copies. The costly backgrounds live
 * in four images that paint renders again when the framework reports that the size or pixel scale
 * no longer fits. Mouse edits go the other way, to the host parameters inside change gestures, and
 * come back through the settings. The coordinate functions are shared by drawing and hit testing,
 * so the two must change together.
 */
#include "effects/dremmet/ui/Display.h"

#include "effects/dremmet/DremmetAudioProcessor.h"
#include "effects/dremmet/ParameterTable.h"
#include "effects/dremmet/dsp/NoiseProfile.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/ParamControl.h"

#include <cmath>
#include <vector>

namespace dremmet::ui
{
namespace
{
const juce::Colour screen (0xff0b0906), glow (0xff1c140a), amber (0xffffb43c), accent (0xffffe2a0), lamp (0xffe5332a),
    sheen (0xffeaf3ff);

juce::Colour at (juce::Colour c, float opacity) { return c.withAlpha (qmfx::ui::alphaByte (opacity)); }

// The result is the outline of the dashes with the stroke width already in it, so callers fill it;
// stroking it would draw around each dash.
juce::Path dashed (const juce::Path& path, float dash, float gap, const juce::PathStrokeType& stroke)
{
    const float lengths[] = { dash, gap };
    juce::Path result;
    stroke.createDashedStroke (result, path, lengths, 2);
    return result;
}

const juce::PathStrokeType thresholdStroke (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
const juce::PathStrokeType eqStroke (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

/** Sets a normalised value (clamped to 0..1) as one complete host gesture. */
void setAsGesture (juce::RangedAudioParameter& p, float normalised)
{
    p.beginChangeGesture();
    p.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
    p.endChangeGesture();
}
} // namespace

Display::Display (DremmetAudioProcessor& owner) : processor (owner)
{
    // -150 dB lies below the plot's floor of -120, so the level curves hold no visible value
    // before the first data arrive. The equalizer curve starts flat at 0 dB.
    inputCurve.fill (-150.0f);
    outputCurve.fill (-150.0f);
    thresholdCurve.fill (-150.0f);
    eqCurve.fill (0.0f);
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

Display::~Display() = default;

double Display::pointFrequency (int i) noexcept
{
    // The table is built once, on the first call. Its points are evenly spaced in pitch: the first
    // is 20 Hz, the halfway position is about 632 Hz and the last is 20000 Hz. An index out of
    // range is limited to the nearest end.
    static const auto table = []
    {
        std::array<double, numPoints> f {};
        for (int k = 0; k < numPoints; ++k)
            f[(size_t) k] = 20.0 * std::pow (1000.0, (double) k / (double) (numPoints - 1));
        return f;
    }();
    return table[(size_t) juce::jlimit (0, numPoints - 1, i)];
}

juce::Rectangle<float> Display::plotArea() const noexcept
{
    // The margins come off one at a time with a stop at zero, so a component smaller than its
    // margins gives an empty plot, never a negative size.
    const float w = std::max (0.0f, std::max (0.0f, (float) getWidth() - left) - right);
    const float h = std::max (0.0f, std::max (0.0f, (float) getHeight() - top) - bottom);
    return { left, top, w, h };
}

float Display::frequencyToX (double hz) const noexcept
{
    // The three decades get equal widths: 200 Hz lands at log 10 / log 1000, one third of the way
    // across. Frequencies beyond the range stick to the edges, which also keeps zero out of the
    // logarithm.
    return left + plotArea().getWidth() * (float) (std::log (juce::jlimit (20.0, 20000.0, hz) / 20.0) / std::log (1000.0));
}

double Display::xToFrequency (float x) const noexcept
{
    const float w = plotArea().getWidth();
    // This is the inverse of frequencyToX. A plot without width would divide by zero, so it
    // answers with the left end, 20 Hz.
    const double t = w > 0.0f ? juce::jlimit (0.0, 1.0, (double) ((x - left) / w)) : 0.0;
    return 20.0 * std::pow (1000.0, t);
}

float Display::gainToY (double db) const noexcept
{
    const float half = plotArea().getHeight() / 2.0f;
    // 0 dB is the middle of the plot and 30 dB either way reaches an edge, so +15 dB lies a
    // quarter of the height below the top. Values beyond that are not limited here; callers that
    // need it do so first.
    return top + half - (float) (db / 30.0) * half;
}

double Display::yToGain (float y) const noexcept
{
    const float half = plotArea().getHeight() / 2.0f;
    // Written as a negated comparison, so a NaN height also takes this exit instead of reaching
    // the division.
    if (! (half > 0.0f))
        return 0.0;
    return juce::jlimit (-30.0, 30.0, (double) ((top + half - y) / half) * 30.0);
}

float Display::levelToY (double db) const noexcept
{
    // Levels use the full height, with 0 dB at the top and -120 dB at the bottom; -30 dB lies a
    // quarter of the way down. Like gainToY, it lets values run past the plot.
    return top + plotArea().getHeight() * (float) (-db / 120.0);
}

juce::Point<float> Display::handlePosition (int band) const noexcept
{
    // The position comes from the settings copy, not from the parameters, so a handle moves only
    // after update or mouseDrag has refreshed that copy.
    const auto& b = settings.bands[(size_t) juce::jlimit (0, dsp::numBands - 1, band)];
    return { frequencyToX (b.freq), gainToY (b.gain) };
}

int Display::bandAt (juce::Point<float> p) const noexcept
{
    // The nearest handle within 13 pixels wins, a little more than the drawn radius of 8 or 10,
    // which makes small handles easier to catch. The strict comparison gives a tie to the lower
    // band number, and -1 means that none is near.
    float best = 13.0f;
    int result = -1;
    for (int k = 0; k < dsp::numBands; ++k)
    {
        const float d = p.getDistanceFrom (handlePosition (k));
        if (d < best)
        {
            best = d;
            result = k;
        }
    }
    return result;
}

juce::String Display::statusText() const
{
    juce::String text;
    // The order sets the priority: extracting hides learning, and both hide the adaptive text.
    // Only when none of them is on does the engine's stored profile decide the words.
    if (settings.extract)
        text = "EXTRACTING PROFILE";
    else if (settings.learn)
        text = "LEARNING PROFILE";
    else if (settings.adaptive)
        text = "ADAPTIVE PROFILE";
    else
        text = processor.getEngine().isGridDefault() ? "DEFAULT PROFILE" : "LEARNED PROFILE";
    // Modes 0 and 2 have their own words; any other value reads as NORM.
    text << "   " << (settings.optimize == 0 ? "PUNCH" : settings.optimize == 2 ? "SMOOTH" : "NORM");
    if (settings.monitorDifference)
        text << "   MONITOR: DIFFERENCE";
    return text;
}

juce::String Display::bandValueText (const dsp::BandPoint& band)
{
    static const char* const types[] = { "LS", "N", "B", "HS" };
    const juce::String frequency = band.freq >= 1000.0 ? juce::String (band.freq / 1000.0, 2) + "k" : juce::String (juce::roundToInt (band.freq));
    // Type 1 at 2500 Hz and 3 dB gives "N  2.50k  +3.0". Negative numbers bring their own sign, so
    // only the others get a plus. The type is limited to the four table entries.
    return juce::String (types[juce::jlimit (0, 3, band.type)]) + "  " + frequency + "  " + (band.gain >= 0.0 ? "+" : "")
           + juce::String (band.gain, 1);
}

juce::RangedAudioParameter* Display::bandParameter (int band, const char* field) const
{
    // Bands count from 0 here but from 1 in the parameter ids. Callers test the result for null
    // before using it.
    return processor.getParameters().getParameter (dremmet::bandParamId (band + 1, field));
}

void Display::update (float dtSeconds)
{
    // The copy is taken first because the response below, the handles and the status text are
    // worked out from it.
    settings = processor.makeEngineSettings();

    // Without a successful copy, or before the engine has shown a frame, the curves keep their
    // last values and do not fall.
    if (processor.getEngine().copyDisplayCurves (curveData) && curveData.lastShownFrame >= 0)
    {
        // The curves fall at 40 dB per second, 2 dB for a tick of 0.05 s. A time step of zero or
        // less allows a fall of 40 dB at once.
        const float fall = dtSeconds > 0.0f ? 40.0f * dtSeconds : 40.0f;
        for (size_t i = 0; i < (size_t) numPoints; ++i)
        {
            if (hasCurves)
            {
                // Rises show at once and falls are limited: a point at -40 dB with new data at -80
                // dB goes to -42 dB after 0.05 s. The threshold below is copied without this
                // smoothing.
                inputCurve[i] = std::max (inputCurve[i] - fall, curveData.in[i]);
                outputCurve[i] = std::max (outputCurve[i] - fall, curveData.out[i]);
            }
            else
            {
                inputCurve[i] = curveData.in[i];
                outputCurve[i] = curveData.out[i];
            }
            thresholdCurve[i] = curveData.threshold[i];
        }
        // Set only after the loop, because the loop reads it to tell the first copy from later
        // ones; paint also waits for it before drawing the level curves.
        hasCurves = true;
    }

    // The response only changes with the bands or the rate.
    const double fs = processor.getEngine().getSampleRate();
    if (! eqCurveValid || fs != eqCurveRate || settings.bands != eqCurveBands)
    {
        // Points above half the sample rate have no response of their own, so they are held just
        // below it. At 32 kHz the points above 15996.8 Hz repeat the value found there.
        for (int i = 0; i < numPoints; ++i)
            eqCurve[(size_t) i] = (float) dsp::profileEqResponseDb (std::min (pointFrequency (i), 0.4999 * fs), fs, settings.bands);
        // The rate and bands are stored with the curve as its key; leaving one out would compute
        // the response on every tick or miss a change.
        eqCurveValid = true;
        eqCurveRate = fs;
        eqCurveBands = settings.bands;
    }

    // Power fades in over 0.3 s and out over 0.35 s, whatever the tick length: a 0.03 s tick adds
    // 0.1. The limits stop it exactly at 0 and 1, and paint relies on the 0 to skip the contents.
    fade = powerOn ? std::min (1.0f, fade + dtSeconds / 0.3f) : std::max (0.0f, fade - dtSeconds / 0.35f);
    repaint();
}

// Cache ----------------------------------------------------------------------------------------

void Display::renderCache (float scale)
{
    // Stored before drawing because renderSheen reads it, and paint later compares it with the
    // current scale.
    cacheScale = scale;
    const float w = (float) getWidth(), h = (float) getHeight();
    gridImage = qmfx::ui::makeArtworkImage (w, h, scale);
    {
        juce::Graphics g (gridImage);
        // The images hold device pixels; this transform lets renderGrid use the same coordinates
        // as paint.
        g.addTransform (juce::AffineTransform::scale (scale));
        renderGrid (g);
    }
    sheenImage = qmfx::ui::makeArtworkImage (w, h, scale);
    renderSheen();

    // The glow behind the grid and the vignette over everything are the same on every paint but
    // for the glow's opacity; a radial gradient across the whole screen costs more per paint than
    // the picture of it, so both are kept with the other two layers.
    glowImage = qmfx::ui::makeArtworkImage (w, h, scale);
    {
        juce::Graphics g (glowImage);
        g.addTransform (juce::AffineTransform::scale (scale));
        // The gradient's radius reaches from the centre to a corner, so the glow fades out exactly
        // at the corners.
        g.setGradientFill (juce::ColourGradient (glow, w / 2.0f, h / 2.0f, glow.withAlpha ((juce::uint8) 0), w, h, true));
        g.fillRect (0.0f, 0.0f, w, h);
    }
    vignetteImage = qmfx::ui::makeArtworkImage (w, h, scale);
    {
        juce::Graphics g (vignetteImage);
        g.addTransform (juce::AffineTransform::scale (scale));
        juce::ColourGradient vignette (qmfx::ui::black (0), w / 2.0f, h / 2.0f, qmfx::ui::black (140), 0.0f, 0.0f, true);
        // The picture stays clear up to 62 percent of the distance to a corner, and the darkening
        // happens in the rest.
        vignette.addColour (0.62, qmfx::ui::black (0));
        g.setGradientFill (vignette);
        g.fillRect (0.0f, 0.0f, w, h);
    }
}

void Display::renderGrid (juce::Graphics& g) const
{
    const auto plot = plotArea();
    const float W = plot.getWidth(), H = plot.getHeight();

    for (double decade = 10.0; decade <= 10000.0; decade *= 10.0)
        for (int j = 1; j <= 9; ++j)
        {
            const double f = j * decade;
            // The loops run from 10 Hz to 90 kHz, so this drops the 10 Hz line and those from 30
            // kHz up.
            if (f < 20.0 || f > 20000.0)
                continue;
            // Multiples of 1, 2 and 5 are brighter, the same ones that get a printed frequency
            // below.
            g.setColour (at (amber, (j == 1 || j == 2 || j == 5) ? 0.15f : 0.06f));
            g.fillRect (juce::Rectangle<float> (frequencyToX (f) - 0.35f, top, 0.7f, H));
        }
    for (int db = 0; db >= -120; db -= 10)
    {
        g.setColour (at (amber, db % 20 == 0 ? 0.14f : 0.06f));
        g.fillRect (juce::Rectangle<float> (left, levelToY (db) - 0.35f, W, 0.7f));
    }

    juce::Path zero;
    // This marks 0 dB on the gain scale at the right; on the level scale at the left the same
    // height is -60 dB.
    zero.startNewSubPath (left, top + H / 2.0f);
    zero.lineTo (left + W, top + H / 2.0f);
    g.setColour (amber.withAlpha ((juce::uint8) 71));
    g.fillPath (dashed (zero, 2.0f, 4.0f, juce::PathStrokeType (0.8f)));

    g.setColour (at (amber, 0.22f));
    g.drawRect (plot, 0.7f);

    const float labelY = top + H + 12.0f;
    const std::pair<double, const char*> frequencies[] = { { 20, "20" },    { 50, "50" },    { 100, "100" }, { 200, "200" }, { 500, "500" },
                                                           { 1000, "1k" }, { 2000, "2k" }, { 5000, "5k" }, { 10000, "10k" }, { 20000, "20k" } };
    // The limits keep the 20 Hz label clear of the "Hz" at x = 26 and the last one inside the
    // plot. The inner maximum keeps the limits in order when the plot is very narrow.
    for (const auto& [f, label] : frequencies)
        qmfx::ui::drawCentredText (g, label, juce::jlimit (56.0f, std::max (56.0f, left + W - 10.0f), frequencyToX (f)), labelY, 12.0f,
                                   at (amber, 0.88f), 0.02f, true);

    // The end labels would stand half outside the plot, so they are pulled in; the maximum again
    // guards the order of the limits in a low plot.
    const auto clampRow = [H] (float y) { return juce::jlimit (34.0f, std::max (34.0f, top + H - 6.0f), y); };
    for (int db = 0; db >= -120; db -= 20)
        qmfx::ui::drawCentredText (g, juce::String (db), 26.0f, clampRow (levelToY (db)), 12.0f, amber.withAlpha ((juce::uint8) 178), 0.0f, true);
    // A twelfth of the height is the -10 dB line, which puts the unit between the labels 0 and
    // -20.
    qmfx::ui::drawCentredText (g, "dB", 26.0f, top + H / 12.0f, 12.0f, amber.withAlpha ((juce::uint8) 178), 0.04f, true);
    for (const int db : { 30, 15, 0, -15, -30 })
        qmfx::ui::drawCentredText (g, (db > 0 ? "+" : "") + juce::String (db), left + W + 16.0f, clampRow (gainToY (db)), 12.0f,
                                   amber.withAlpha ((juce::uint8) 204), 0.0f, true);
    qmfx::ui::drawCentredText (g, "EQ", left + W + 16.0f, labelY, 12.0f, amber.withAlpha ((juce::uint8) 178), 0.04f, true);
    qmfx::ui::drawCentredText (g, "Hz", 26.0f, labelY, 12.0f, amber.withAlpha ((juce::uint8) 178), 0.04f, true);
}

void Display::renderSheen()
{
    const float s = cacheScale, w = (float) getWidth(), h = (float) getHeight();
    // The formulas below divide by the width and height, so an empty component leaves the image as
    // it was made.
    if (! (w > 0.0f && h > 0.0f))
        return;
    // The pixels are written directly, without the transform of the other layers, so the loops
    // turn each pixel's centre back into component coordinates by dividing by the scale.
    juce::Image::BitmapData pixels (sheenImage, juce::Image::BitmapData::writeOnly);
    const float sqrt2 = std::sqrt (2.0f);
    // The edge depends on the column only.
    std::vector<float> edges ((size_t) pixels.width);
    for (int c = 0; c < pixels.width; ++c)
    {
        const float x = ((float) c + 0.5f) / s;
        // The edge falls in a curve from half the height at the left to zero at three quarters of
        // the width. Halfway along, at 0.375 of the width, it is about 0.19 of the height.
        edges[(size_t) c] = (h / 2.0f) * std::pow (juce::jlimit (0.0f, 1.0f, 1.0f - x / (0.75f * w)), 1.4f);
    }
    for (int r = 0; r < pixels.height; ++r)
    {
        const float y = ((float) r + 0.5f) / s;
        for (int c = 0; c < pixels.width; ++c)
        {
            const float x = ((float) c + 0.5f) / s;
            const float edge = edges[(size_t) c];
            // The error function softens the edge over a few pixels: the result is near 1 well
            // above it, 0.5 on it and near 0 well below.
            const float band = (std::erf ((edge - y) / (1.6f * sqrt2)) + 1.0f) / 2.0f;
            const float ramp = std::pow (juce::jlimit (0.0f, 1.0f, 1.0f - (1.1f * x / w + y / h)), 1.3f);
            // The ramp is 1 at the top left corner and falls to the right and down, so the opacity
            // stays below about 0.095.
            const float alpha = juce::jlimit (0.0f, 1.0f, (0.025f + 0.07f * ramp) * band);
            pixels.setPixelColour (c, r, at (sheen, alpha));
        }
    }
}

// Painting -------------------------------------------------------------------------------------

juce::Path Display::curvePath (const std::array<float, numPoints>& values, bool gainCurve) const
{
    juce::Path p;
    for (int i = 0; i < numPoints; ++i)
    {
        const float v = values[(size_t) i];
        // The limits lie outside the visible ranges of 30 dB either way and -120 to 0 dB. A curve
        // therefore leaves the plot and is cut by the clip instead of running along its edge,
        // while extreme values stay at modest coordinates.
        const float y = gainCurve ? gainToY (juce::jlimit (-40.0f, 40.0f, v)) : levelToY (juce::jlimit (-140.0f, 20.0f, v));
        // The points stand evenly on the logarithmic axis: frequencyToX (pointFrequency (i)).
        const juce::Point<float> point (left + plotArea().getWidth() * (float) i / (float) (numPoints - 1), y);
        if (i == 0)
            p.startNewSubPath (point);
        else
            p.lineTo (point);
    }
    return p;
}

void Display::paint (juce::Graphics& g)
{
    const float s = qmfx::ui::devicePixelScale (g);
    // The scale is known only while painting, so the layers are made here, on the first paint and
    // whenever the framework finds the stored image unfit.
    if (qmfx::ui::artworkNeedsRender (gridImage, cacheScale, s))
        renderCache (s);

    const float w = (float) getWidth(), h = (float) getHeight();
    const auto plot = plotArea();
    const float W = plot.getWidth(), H = plot.getHeight();

    {
        // The scoped state ends the rounded clip with this block; the rim at the end is drawn
        // after it so that the clip does not cut its stroke.
        juce::Graphics::ScopedSaveState panelClip (g);
        juce::Path panel;
        panel.addRoundedRectangle (0.0f, 0.0f, w, h, 12.0f);
        g.reduceClipRegion (panel);

        g.fillAll (screen);
        // With the power off the glow keeps 35 percent, so the screen darkens without going blank.
        g.setOpacity (0.35f + 0.65f * fade);
        qmfx::ui::drawArtworkImage (g, glowImage, cacheScale);
        g.setOpacity (1.0f);

        // Once the fade has reached 0, the grid, curves, handles, text and meters are skipped
        // altogether.
        if (fade > 0.0f)
        {
            g.setOpacity (fade);
            qmfx::ui::drawArtworkImage (g, gridImage, cacheScale);
            g.setOpacity (1.0f);

            {
                juce::Graphics::ScopedSaveState plotClip (g);
                // Curves may run outside the plot, so they are clipped to it; handles, text and
                // meters come after this clip because they may cross the border.
                g.reduceClipRegion (plot.getSmallestIntegerContainer());
                if (hasCurves)
                {
                    auto input = curvePath (inputCurve, false);
                    auto area = input;
                    // The closing line runs 4 pixels below the plot, outside the clip, so the
                    // filled area shows no bottom edge.
                    area.lineTo (left + W, top + H + 4.0f);
                    area.lineTo (left, top + H + 4.0f);
                    area.closeSubPath();
                    g.setColour (at (amber, 0.07f * fade));
                    g.fillPath (area);
                    g.setColour (at (amber, 0.5f * fade));
                    g.strokePath (input, juce::PathStrokeType (0.9f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

                    g.setColour (at (amber, 0.85f * fade));
                    g.fillPath (dashed (curvePath (thresholdCurve, false), 7.0f, 4.0f, thresholdStroke));

                    const auto output = curvePath (outputCurve, false);
                    const auto round = [] (float width) { return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };
                    // Three strokes of the same path, wide and faint to narrow and bright, make
                    // the glow; the narrow one must come last to stay on top.
                    g.setColour (at (amber, 0.1f * fade));
                    g.strokePath (output, round (6.0f));
                    g.setColour (at (amber, 0.28f * fade));
                    g.strokePath (output, round (3.0f));
                    g.setColour (at (accent, fade));
                    g.strokePath (output, round (1.4f));
                }
                // The response needs no engine data, only the settings, so it is drawn even while
                // there are no level curves.
                g.setColour (at (accent, 0.8f * fade));
                g.fillPath (dashed (curvePath (eqCurve, true), 1.6f, 3.0f, eqStroke));
            }

            paintHandles (g);
            paintStatusAndLegend (g);
            paintMeters (g);
        }

        qmfx::ui::drawArtworkImage (g, vignetteImage, cacheScale);

        g.setOpacity (0.85f + 0.15f * fade);
        qmfx::ui::drawArtworkImage (g, sheenImage, cacheScale);
        g.setOpacity (1.0f);

        g.setGradientFill (juce::ColourGradient (qmfx::ui::black (128), 0.0f, 0.0f, qmfx::ui::black (0), 0.0f, 10.0f, false));
        g.fillRect (0.0f, 0.0f, w, 10.0f);
    }

    g.setGradientFill (juce::ColourGradient (sheen.withAlpha ((juce::uint8) 66), 0.0f, 0.0f, qmfx::ui::black (115), 0.0f, h, false));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 12.0f, 0.8f);
}

juce::Rectangle<float> Display::valueTextBox (int band, bool& rightAligned) const noexcept
{
    const auto plot = plotArea();
    const auto p = handlePosition (band);
    const float r = band == selectedBand ? 10.0f : 8.0f;
    // The text follows the handle's height but stays inside the plot for bands near the top or
    // bottom.
    const float boxTop = juce::jlimit (30.0f, std::max (30.0f, top + plot.getHeight() - 16.0f), p.y - 7.0f);
    // The text needs 100 pixels after a gap of 6 from the handle. If that would pass the plot's
    // right edge, the box moves to the left side with the same gap and aligns right, so the text
    // still touches its handle.
    rightAligned = p.x + r + 6.0f > left + plot.getWidth() - 100.0f;
    return { rightAligned ? p.x - r - 106.0f : p.x + r + 6.0f, boxTop, 100.0f, 14.0f };
}

void Display::paintHandles (juce::Graphics& g) const
{
    for (int k = 0; k < dsp::numBands; ++k)
    {
        const auto& band = settings.bands[(size_t) k];
        const auto p = handlePosition (k);
        const bool selected = k == selectedBand;
        const float r = selected ? 10.0f : 8.0f;
        const auto body = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (p);
        // A band that is on gets a halo and a bright body with a dark number; one that is off is a
        // dark disc with an amber number, so both stay readable.
        if (band.on)
        {
            g.setColour (at (amber, 0.25f * fade));
            g.fillEllipse (body.expanded (3.0f));
            g.setColour (at (accent, 0.95f * fade));
        }
        else
        {
            g.setColour (at (screen, 0.85f));
        }
        g.fillEllipse (body);
        // The selected, hovered or dragged handle gets the full outline, the others three quarters
        // of it.
        const float emphasis = (selected || k == hoverBand || k == dragBand) ? 1.0f : 0.75f;
        g.setColour (at (band.on ? accent : amber, emphasis * fade));
        g.drawEllipse (body, selected ? 1.6f : 1.1f);
        qmfx::ui::drawCentredText (g, juce::String (k + 1), p.x, p.y + 0.5f, 12.0f, band.on ? screen : at (amber, fade), 0.0f);

        if (selected)
        {
            bool rightAligned = false;
            const auto box = valueTextBox (k, rightAligned);
            g.setFont (qmfx::ui::familyFont (12.0f, 0.04f, true));
            g.setColour (at (accent, 0.9f * fade));
            g.drawText (bandValueText (band), box, rightAligned ? juce::Justification::centredRight : juce::Justification::centredLeft, false);
        }
    }
}

void Display::paintStatusAndLegend (juce::Graphics& g) const
{
    const auto font = qmfx::ui::familyFont (12.0f, 0.06f, true);
    g.setFont (font);
    g.setColour (at (settings.learn || settings.extract ? accent : amber, 0.95f * fade));
    g.drawText (statusText(), juce::Rectangle<float> (46.0f, 6.0f, 420.0f, 16.0f), juce::Justification::centredLeft, false);

    // Four entries of 113 pixels make 452, so the legend ends at the plot's right edge. A change
    // to the spacing below must change this number too.
    const float x0 = left + plotArea().getWidth() - 452.0f;
    const char* const labels[] = { "INPUT", "OUTPUT", "THRESHOLD", "EQ" };
    for (int i = 0; i < 4; ++i)
    {
        const float x = x0 + 113.0f * (float) i;
        juce::Path sample;
        sample.startNewSubPath (x, 14.0f);
        sample.lineTo (x + 24.0f, 14.0f);
        // The samples repeat the widths, colours and dashes of the curves in paint and must be
        // changed with them. The bytes 217 and 204 are the 0.85 and 0.8 used there.
        switch (i)
        {
            case 0:
                g.setColour (at (amber, 0.5f * fade));
                g.strokePath (sample, juce::PathStrokeType (0.9f));
                break;
            case 1:
                g.setColour (at (amber, 0.28f * fade));
                g.strokePath (sample, juce::PathStrokeType (3.0f));
                g.setColour (at (accent, fade));
                g.strokePath (sample, juce::PathStrokeType (1.4f));
                break;
            case 2:
                g.setColour (amber.withAlpha ((juce::uint8) juce::roundToInt (217.0f * fade)));
                g.fillPath (dashed (sample, 7.0f, 4.0f, thresholdStroke));
                break;
            default:
                g.setColour (accent.withAlpha ((juce::uint8) juce::roundToInt (204.0f * fade)));
                g.fillPath (dashed (sample, 1.6f, 3.0f, eqStroke));
                break;
        }
        g.setFont (font);
        g.setColour (at (amber, 0.85f * fade));
        g.drawText (labels[i], juce::Rectangle<float> (x + 30.0f, 6.0f, 84.0f, 16.0f), juce::Justification::centredLeft, false);
    }
}

void Display::paintMeters (juce::Graphics& g) const
{
    const float w = (float) getWidth();
    const float plotBottom = top + plotArea().getHeight();
    const float length = plotBottom - 42.0f;
    const int columns = processor.getChannelMode() == 1 ? 1 : 2;
    for (int i = 0; i < columns; ++i)
    {
        // Two bars 4 pixels wide start 18 and 11 pixels from the right edge; a single one starts
        // at 14.5. Both layouts are centred 12.5 pixels from the edge, in line with the lamp and
        // the caption.
        const float x = columns == 1 ? w - 14.5f : w - 18.0f + 7.0f * (float) i;
        g.setColour (at (amber, 0.12f * fade));
        g.fillRect (juce::Rectangle<float> (x, 42.0f, 4.0f, std::max (0.0f, length)));
        // The bar covers -60 to 0 dB evenly, so -15 dB fills three quarters; levels outside stop
        // at the ends.
        const float v = juce::jlimit (0.0f, 1.0f, (outputLevelDb[(size_t) i] + 60.0f) / 60.0f);
        if (powerOn && v > 0.0f)
        {
            g.setColour (at (accent, 0.9f * fade));
            g.fillRect (juce::Rectangle<float> (x, plotBottom - v * length, 4.0f, v * length));
        }
    }

    const auto lampColour = clipLit && powerOn ? lamp : lamp.darker (2.2f);
    // While the other contents fade, the lamp keeps at least 40 percent.
    g.setColour (at (lampColour, std::max (fade, 0.4f)));
    g.fillEllipse (w - 16.0f, 29.0f, 7.0f, 7.0f);
    qmfx::ui::drawCentredText (g, "OUT", w - 12.5f, plotBottom + 12.0f, 12.0f, at (amber, 0.7f * fade), 0.04f, true);
}

// Mouse ----------------------------------------------------------------------------------------

void Display::mouseMove (const juce::MouseEvent& e)
{
    const int k = bandAt (e.position);
    // The cursor and picture change only when the pointer moves onto or off a handle, so plain
    // movement costs no repaint.
    if (k != hoverBand)
    {
        hoverBand = k;
        setMouseCursor (k >= 0 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void Display::mouseDown (const juce::MouseEvent& e)
{
    dragBand = bandAt (e.position);
    if (dragBand < 0)
    {
        if (onBackgroundClick != nullptr)
            onBackgroundClick();
        return;
    }
    const int band = dragBand;
    // The band is announced before any parameter changes, so a reset click selects its band too.
    if (onBandPicked != nullptr)
        onBandPicked (band);
    if (e.mods.isCtrlDown() || e.mods.isAltDown())
    {
        for (const char* field : { "freq", "gain" })
            if (auto* p = bandParameter (band, field))
                setAsGesture (*p, p->getDefaultValue());
        // The reset has closed its own gestures. Clearing the band makes the drag and release that
        // follow do nothing; otherwise mouseUp would end gestures that were never begun.
        dragBand = -1;
        return;
    }
    // Both gestures stay open until mouseUp, so the host sees the whole drag as one change per
    // parameter.
    for (const char* field : { "freq", "gain" })
        if (auto* p = bandParameter (band, field))
            p->beginChangeGesture();
}

void Display::mouseDrag (const juce::MouseEvent& e)
{
    const auto plot = plotArea();
    const float W = plot.getWidth(), H = plot.getHeight();
    // A plot of no size maps every point to nothing: the drag leaves the band alone.
    if (dragBand < 0 || ! (W > 0.0f && H > 0.0f))
        return;
    // The pointer is held inside the plot, so a drag beyond the border keeps the band at the
    // nearest end of the range.
    const float x = juce::jlimit (left, left + W, e.position.x);
    const float y = juce::jlimit (top, top + H, e.position.y);
    const double frequency = 20.0 * std::pow (1000.0, juce::jlimit (0.0, 1.0, (double) ((x - left) / W)));
    const double gain = juce::jlimit (-30.0, 30.0, (double) ((top + H / 2.0f - y) / (H / 2.0f)) * 30.0);
    for (const auto& [field, plain] : { std::pair { "freq", frequency }, std::pair { "gain", gain } })
        if (auto* p = bandParameter (dragBand, field))
        {
            const auto& range = p->getNormalisableRange();
            // The value is snapped in plain units before it is normalised, so the host receives a
            // step the parameter allows.
            p->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float) plain)));
        }
    // Reading the settings back here moves the handle with the pointer at once instead of at the
    // next update.
    settings = processor.makeEngineSettings();
    repaint();
}

void Display::mouseUp (const juce::MouseEvent&)
{
    if (dragBand < 0)
        return;
    // These close the gestures mouseDown opened, so the band is cleared only afterwards; clearing
    // it first would lose the parameters to close.
    for (const char* field : { "freq", "gain" })
        if (auto* p = bandParameter (dragBand, field))
            p->endChangeGesture();
    dragBand = -1;
}

void Display::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int k = bandAt (e.position);
    if (k < 0)
        return;
    // The switch is read as on above 0.5 and set to the opposite end.
    if (auto* on = bandParameter (k, "on"))
        setAsGesture (*on, on->getValue() > 0.5f ? 0.0f : 1.0f);
}

void Display::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int k = bandAt (e.position);
    if (k < 0)
        return;
    const float signedDelta = qmfx::ui::wheelDelta (wheel);
    if (signedDelta == 0.0f)
        return;
    // Only the wheel's direction counts: each event moves the value by 1/80 of its normalised
    // range, 0.5 to 0.5125 for example, and setAsGesture stops it at the ends. The band under the
    // pointer changes, which need not be the selected one.
    if (auto* q = bandParameter (k, "q"))
        setAsGesture (*q, q->getValue() + (signedDelta > 0.0f ? 1.0f : -1.0f) / 80.0f);
}
} // namespace dremmet::ui
