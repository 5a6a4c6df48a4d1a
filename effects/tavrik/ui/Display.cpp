/*
 * Shows the four-band response curve over frequency and lets the user drag bands and crossovers on
 * it. Drawing and hit testing read the parameters through plain() and share the same handle
 * positions; the mouse handlers write back through setParameterPlain inside change gestures.
 * updateResponses stores each band's complex response on a fixed frequency grid, and paint and
 * responseAt only weight and sum what is stored, so it has to run again after a crossover, Q or
 * sample rate change. dragBand and dragCrossover carry a drag from mouseDown to mouseUp, with at
 * most one of them set.
 */
#include "effects/tavrik/ui/Display.h"

#include "effects/tavrik/Parameters.h"
#include "effects/tavrik/TavrikAudioProcessor.h"
#include "effects/tavrik/dsp/Settings.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace tavrik::ui
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr float left = 44.0f, top = 14.0f, right = 14.0f, bottom = 44.0f;
constexpr float bandHitRadius = 12.0f, rowHitHeight = 12.0f, crossoverHitWidth = 10.0f;

const std::array<juce::Colour, 4> bandColours { juce::Colour (0xffffad33), juce::Colour (0xff5fdc78),
                                                juce::Colour (0xff57c8f2), juce::Colour (0xffc39cf6) };
const juce::Colour gridColour (0xff2a3a40), labelColour (0xff8fa7ad), curveColour (0xfffff2d8), ink (0xff07090b);
const std::array<const char*, 3> crossoverIds { "low_crossover", "mid_crossover", "high_crossover" };

/** Each of red, green and blue moved towards white: 255 - (255 - c) * keep. */
juce::Colour lightened (juce::Colour c, float keep)
{
    const auto channel = [keep] (juce::uint8 v) { return (juce::uint8) (255 - (int) ((255 - v) * keep)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

juce::String bandId (int band0, const char* suffix)
{
    return tavrik::bandParameterId (band0 + 1, suffix);
}
} // namespace

// z is the unit delay e^(-jw), as updateResponses passes it, so the coefficients read as plain
// polynomials in z, with a0 taken as 1.
std::complex<double> Biquad::at (std::complex<double> z) const noexcept
{
    return (b0 + z * (b1 + z * b2)) / (1.0 + z * (a1 + z * a2));
}

// Designs a second-order low-pass by the bilinear transform, and an all-pass with the same
// denominator. k shifts the corner so that the low-pass is 3 dB down at fc whatever the q, and its
// square 6 dB down. For q = 0.6, d is 0.778 and k is 0.827; for q = 1 / sqrt (2), d is 0 and k is
// 1. fc must lie between 0 and half the sample rate, and q above 0.
CrossoverSection designCrossoverSection (double fc, double q, double sampleRate)
{
    const double d = 1.0 / (q * q) - 2.0;
    const double k = std::sqrt ((std::sqrt (d * d + 4.0) - d) / 2.0);
    const double m = 1.0 / std::tan (pi * fc / sampleRate);
    const double o = m * k / q, n = (m * k) * (m * k), r = o + n + 1.0;
    CrossoverSection s;
    s.lowPass = { 1.0 / r, 2.0 / r, 1.0 / r, (2.0 - 2.0 * n) / r, (n - o + 1.0) / r };
    // The numerator is the denominator reversed, which gives magnitude 1 at every frequency and
    // leaves only a phase shift.
    s.allPass = { s.lowPass.a2, s.lowPass.a1, 1.0, s.lowPass.a1, s.lowPass.a2 };
    return s;
}

Display::Display (TavrikAudioProcessor& p) : processor (p)
{
    for (int i = 0; i < gridSize; ++i)
        gridFrequencies.push_back (16.0 * std::pow (1000.0, i / (double) (gridSize - 1)));
    updateResponses();
}

float Display::plain (const juce::String& id) const
{
    if (auto* param = processor.getParameters().getParameter (id))
        return param->convertFrom0to1 (param->getValue());
    return 0.0f;
}

bool Display::anySolo() const
{
    for (int b = 0; b < 4; ++b)
        if (plain (bandId (b, "solo")) > 0.5f)
            return true;
    return false;
}

bool Display::bandIn (int band) const
{
    return plain (bandId (band, "in")) > 0.5f;
}

// Without a solo all four bands show; with one, only soloed bands do. Weights, drawing and hit
// testing all ask here, so a band that is not drawn cannot be grabbed either.
bool Display::bandShown (int band) const
{
    return ! anySolo() || plain (bandId (band, "solo")) > 0.5f;
}

// Passes the parameters through the engine's own ordering, so the edges on screen do not cross
// even where the raw parameter values do.
std::array<double, 3> Display::orderedCrossovers() const
{
    const auto c = tavrik::dsp::orderCrossovers (plain ("low_crossover"), plain ("mid_crossover"), plain ("high_crossover"));
    return { c.low, c.mid, c.high };
}

float Display::plotWidth() const noexcept
{
    return std::max (std::max ((float) getWidth() - left, 0.0f) - right, 0.0f);
}

float Display::plotHeight() const noexcept
{
    return std::max (std::max ((float) getHeight() - top, 0.0f) - bottom, 0.0f);
}

float Display::frequencyToX (double f) const noexcept
{
    // Logarithmic axis: 16 Hz at the left edge, about 506 Hz in the middle, 16 kHz at the right.
    // Limiting first keeps the logarithm away from zero and negative input.
    return left + plotWidth() * (float) (std::log (juce::jlimit (16.0, 16000.0, f) / 16.0) / std::log (1000.0));
}

double Display::xToFrequency (float x) const noexcept
{
    const float w = plotWidth();
    // A plot without width maps every x to 16 Hz instead of dividing by zero. The result is at
    // least 16, so mouseDrag can divide by it.
    return 16.0 * std::pow (1000.0, juce::jlimit (0.0, 1.0, w > 0 ? (double) (x - left) / w : 0.0));
}

float Display::gainToY (float db) const noexcept
{
    const float ph = plotHeight();
    // 18 dB fills half the height, but values are held only from 20 dB on, so a curve that goes
    // too high runs off the plot instead of flattening on its edge. With a plot 180 px high, 0 dB
    // lies at y = 104, +18 dB at 14 and +20 dB at 4.
    return (top + ph / 2.0f) - (juce::jlimit (-20.0f, 20.0f, db) / 18.0f) * ph / 2.0f;
}

void Display::updateResponses()
{
    const auto c = orderedCrossovers();
    const double q = plain ("crossover_q");
    const double rate = processor.getEngine().getSampleRate();
    if (c[0] == cachedLow && c[1] == cachedMid && c[2] == cachedHigh && q == cachedQ && rate == cachedRate)
        return;
    cachedLow = c[0];
    cachedMid = c[1];
    cachedHigh = c[2];
    cachedQ = q;
    cachedRate = rate;

    const auto low = designCrossoverSection (c[0], q, rate), mid = designCrossoverSection (c[1], q, rate),
               high = designCrossoverSection (c[2], q, rate);
    for (auto& r : bandResponse)
        r.resize ((size_t) gridSize);
    for (size_t i = 0; i < (size_t) gridSize; ++i)
    {
        // At low sample rates the top of the grid lies above half the rate; those points are held
        // just below it, as a digital filter's response only repeats beyond.
        const double w = std::min (gridFrequencies[i], 0.4999 * rate) * 2.0 * pi / rate;
        const auto z = std::polar (1.0, -w);
        const auto square = [] (std::complex<double> v) { return v * v; };
        const auto lLow = square (low.lowPass.at (z)), lMid = square (mid.lowPass.at (z)), lHigh = square (high.lowPass.at (z));
        const auto aLow = low.allPass.at (z), aMid = mid.allPass.at (z), aHigh = high.allPass.at (z);
        // Each split yields a squared low-pass and, as its upper half, the all-pass minus that, so
        // the two halves add up to the all-pass. The extra all-pass factors give a band the phase
        // of a split it did not go through. Bands 0 and 1 add to aLow * lMid * aHigh, bands 2 and
        // 3 to (aMid - lMid) * aHigh * aLow; all four give aLow * aMid * aHigh, which is magnitude
        // 1 when the weights are 1.
        bandResponse[0][i] = lLow * lMid * aHigh;
        bandResponse[1][i] = (aLow - lLow) * lMid * aHigh;
        bandResponse[2][i] = (aMid - lMid) * lHigh * aLow;
        bandResponse[3][i] = (aHigh - lHigh) * (aMid - lMid) * aLow;
    }
}

std::array<double, 4> Display::bandWeights() const
{
    // A band that does not take part (another is soloed) weighs 0; an out band passes at 1.
    std::array<double, 4> weights {};
    for (int b = 0; b < 4; ++b)
        if (bandShown (b))
            weights[(size_t) b] = bandIn (b) ? std::pow (10.0, (plain (bandId (b, "gain")) + bandReduction[(size_t) b]) / 20.0) : 1.0;
    return weights;
}

double Display::responseAtIndex (size_t i, const std::array<double, 4>& weights) const
{
    std::complex<double> sum;
    for (size_t b = 0; b < 4; ++b)
        if (weights[b] != 0.0)
            sum += bandResponse[b][i] * weights[b];
    // The sum is complex because the bands' phases matter where they overlap. The floor of 1e-9
    // reads as -180 dB and keeps log10 away from 0 when no band contributes.
    return 20.0 * std::log10 (std::max (std::abs (sum), 1e-9));
}

double Display::responseAt (double f) const
{
    // Takes the grid point at or just below f, without interpolating; a frequency under the first
    // point uses the first, one past the end the last.
    const auto above = std::upper_bound (gridFrequencies.begin(), gridFrequencies.end(), f);
    const size_t i = above == gridFrequencies.begin() ? 0 : (size_t) (above - gridFrequencies.begin()) - 1;
    return responseAtIndex (i, bandWeights());
}

juce::Point<float> Display::bandHandlePosition (int band) const
{
    const auto c = orderedCrossovers();
    // The outer bands have a crossover on one side only, so 25.6 Hz and 12.8 kHz serve as their
    // other edge. The geometric mean is the middle on a logarithmic axis: with the low crossover
    // at 92 Hz, band 0 sits at sqrt (25.6 * 92), about 48.5 Hz.
    const std::array<double, 5> edges { 25.6, c[0], c[1], c[2], 12800.0 };
    const double centre = std::sqrt (edges[(size_t) band] * edges[(size_t) band + 1]);
    return { frequencyToX (centre), gainToY (plain (bandId (band, "gain"))) };
}

juce::Point<float> Display::crossoverHandlePosition (int index) const
{
    return { frequencyToX (orderedCrossovers()[(size_t) index]), handleRowY() };
}

int Display::bandHandleAt (juce::Point<float> p) const
{
    // Searches from the last band down because paint draws them in rising order: where two handles
    // overlap, the one on top wins.
    for (int b = 3; b >= 0; --b)
        if (bandShown (b) && bandHandlePosition (b).getDistanceFrom (p) <= bandHitRadius)
            return b;
    return -1;
}

int Display::crossoverHandleAt (juce::Point<float> p) const
{
    if (std::abs (p.y - handleRowY()) > rowHitHeight)
        return -1;
    int best = -1;
    float bestDistance = 0;
    for (int i = 0; i < 3; ++i)
    {
        const float dx = std::abs (crossoverHandlePosition (i).x - p.x);
        // The comparison is strict, so crossovers at the same place resolve to the lowest index.
        if (dx <= crossoverHitWidth && (best < 0 || dx < bestDistance))
            best = i, bestDistance = dx;
    }
    return best;
}

void Display::setParameterPlain (const juce::String& id, float value)
{
    auto* param = processor.getParameters().getParameter (id);
    if (param == nullptr)
        return;
    const float proportion = param->convertTo0to1 (param->getNormalisableRange().snapToLegalValue (value));
    // Compared after snapping, so drag events that land on the same legal value do not notify the
    // host again.
    if (proportion != param->getValue())
        param->setValueNotifyingHost (proportion);
}

// Holds one crossover to its own limits and pushes the others along to keep low <= mid <= high.
// Moving low to 200 Hz with mid at 150 raises mid to 200; moving high to 1000 with mid at 4000
// lowers mid to 1000.
void Display::setCrossover (int index, double hz)
{
    double low = plain ("low_crossover"), mid = plain ("mid_crossover"), high = plain ("high_crossover");
    if (index == 0)
    {
        low = juce::jlimit (40.0, 250.0, hz);
        mid = std::max (low, mid);
        high = std::max (mid, high);
    }
    else if (index == 1)
    {
        mid = juce::jlimit (100.0, 6000.0, hz);
        high = std::max (mid, high);
        low = std::min (mid, low);
    }
    else
    {
        high = juce::jlimit (1000.0, 16000.0, hz);
        mid = std::min (high, mid);
        low = std::min (mid, low);
    }
    setParameterPlain ("low_crossover", (float) low);
    setParameterPlain ("mid_crossover", (float) mid);
    setParameterPlain ("high_crossover", (float) high);
}

void Display::beginGesture (const juce::String& id)
{
    if (auto* param = processor.getParameters().getParameter (id))
        param->beginChangeGesture();
}

void Display::endGesture (const juce::String& id)
{
    if (auto* param = processor.getParameters().getParameter (id))
        param->endChangeGesture();
}

// Has to give the same list at mouseDown and mouseUp, so that each gesture begun is also ended.
// All three crossovers are in it even when one handle is held, since setCrossover can write each
// of them; a band drag may change gain, range or crossovers as its direction changes.
juce::StringArray Display::gestureIds() const
{
    juce::StringArray ids { crossoverIds[0], crossoverIds[1], crossoverIds[2] };
    if (dragBand >= 0)
        ids.addArray ({ bandId (dragBand, "gain"), bandId (dragBand, "range") });
    return ids;
}

void Display::mouseMove (const juce::MouseEvent& e)
{
    const int band = bandHandleAt (e.position);
    const int crossover = band >= 0 ? -1 : crossoverHandleAt (e.position);
    if (band == hoverBand && crossover == hoverCrossover)
        return;
    hoverBand = band;
    hoverCrossover = crossover;
    setMouseCursor (band >= 0 ? juce::MouseCursor::DraggingHandCursor
                              : (crossover >= 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor));
    repaint();
}

void Display::mouseDown (const juce::MouseEvent& e)
{
    downPoint = e.position;
    dragBand = bandHandleAt (e.position);
    dragCrossover = dragBand >= 0 ? -1 : crossoverHandleAt (e.position);
    // Read only at the press, so letting go of alt mid-drag does not switch from range to gain.
    dragRange = e.mods.isAltDown();
    if (dragBand < 0 && dragCrossover < 0)
        return;
    if (dragBand >= 0)
    {
        gainAtDown = plain (bandId (dragBand, "gain"));
        rangeAtDown = plain (bandId (dragBand, "range"));
        const auto c = orderedCrossovers();
        const std::array<std::pair<double, double>, 4> edges { { { c[0], c[0] }, { c[0], c[1] }, { c[1], c[2] }, { c[2], c[2] } } };
        lowerEdgeAtDown = edges[(size_t) dragBand].first;
        upperEdgeAtDown = edges[(size_t) dragBand].second;
    }
    for (const auto& id : gestureIds())
        beginGesture (id);
}

void Display::mouseDrag (const juce::MouseEvent& e)
{
    if (dragCrossover >= 0)
    {
        setCrossover (dragCrossover, xToFrequency (e.position.x));
        return;
    }
    if (dragBand < 0)
        return;

    const float dx = e.position.x - downPoint.x, dy = e.position.y - downPoint.y;
    // The larger distance from the press point picks the axis, decided anew at every event.
    // Changes are worked out from the values stored at the press, so rounding does not build up;
    // what was already set on one axis stays when the drag swings to the other.
    if (std::abs (dy) >= std::abs (dx))
    {
        const float ph = plotHeight();
        // 36 dB over the plot height matches gainToY, so the handle keeps up with the pointer. dy
        // is positive downwards, hence the subtraction below: 45 px down on a 180 px plot lowers
        // the value by 9 dB.
        const float change = ph > 0 ? 36.0f / ph * dy : 0.0f;
        if (dragRange)
            setParameterPlain (bandId (dragBand, "range"), rangeAtDown - change);
        else
            setParameterPlain (bandId (dragBand, "gain"), gainAtDown - change);
        return;
    }

    // A ratio rather than a difference in Hz, so that both edges of an inner band move equally far
    // on the logarithmic axis until a limit stops one.
    const double ratio = xToFrequency (e.position.x) / xToFrequency (downPoint.x);
    switch (dragBand)
    {
        case 0: setCrossover (0, ratio * lowerEdgeAtDown); break;
        case 3: setCrossover (2, ratio * upperEdgeAtDown); break;
        default:
        {
            // The upper edge first when moving up, so ordering never pushes the other edge.
            const int lower = dragBand - 1, upper = dragBand;
            if (ratio > 1)
            {
                setCrossover (upper, ratio * upperEdgeAtDown);
                setCrossover (lower, ratio * lowerEdgeAtDown);
            }
            else
            {
                setCrossover (lower, ratio * lowerEdgeAtDown);
                setCrossover (upper, ratio * upperEdgeAtDown);
            }
        }
    }
}

void Display::mouseUp (const juce::MouseEvent&)
{
    // The gestures end before dragBand is cleared, as gestureIds depends on it.
    if (dragBand >= 0 || dragCrossover >= 0)
        for (const auto& id : gestureIds())
            endGesture (id);
    dragBand = -1;
    dragCrossover = -1;
    repaint();
}

void Display::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (onOpenEntry == nullptr)
        return;
    if (const int band = bandHandleAt (e.position); band >= 0)
    {
        const auto p = bandHandlePosition (band);
        onOpenEntry (bandId (band, "gain"), { p.x, p.y - 24.0f });
    }
    else if (const int crossover = crossoverHandleAt (e.position); crossover >= 0)
    {
        const auto p = crossoverHandlePosition (crossover);
        onOpenEntry (crossoverIds[(size_t) crossover], { p.x, p.y - 22.0f });
    }
}

// Draws only what follows from the size. Anything tied to parameters, hover or fade belongs in
// paint.
void Display::renderBackground (juce::Graphics& g, float w, float h) const
{
    const float pw = plotWidth(), ph = plotHeight();
    juce::Path frame;
    frame.addRoundedRectangle (0.0f, 0.0f, w, h, 10.0f);
    g.reduceClipRegion (frame);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0e1418), w / 2, h / 2, juce::Colour (0xff07090b), 0, 0, true));
    g.fillPath (frame);

    // Lines at 20 to 90, 100 to 900, 1000 to 9000 and 10000 Hz. The first decade starts at 20,
    // since 10 Hz lies below the axis and would be held onto its left edge.
    for (int decade = 10; decade <= 10000; decade *= 10)
        for (int step = decade == 10 ? 2 : 1; step <= 9; ++step)
        {
            const int f = decade * step;
            if (f > 10000)
                break;
            const bool major = step == 1 || step == 2 || step == 5;
            g.setColour (gridColour.withAlpha (major ? 0.9f : 0.45f));
            const float x = frequencyToX (f);
            g.drawLine (x, top, x, top + ph, major ? 1.0f : 0.6f);
        }

    for (int db = -18; db <= 18; db += 6)
    {
        const float y = gainToY ((float) db);
        if (db == 0)
        {
            g.setColour (lightened (gridColour, 0.625f));
            g.drawLine (left, y, left + pw, y, 1.2f);
        }
        else
        {
            g.setColour (gridColour.withAlpha (0.7f));
            g.drawLine (left, y, left + pw, y, 0.7f);
        }
        qmfx::ui::drawCentredText (g, (db > 0 ? "+" : "") + juce::String (db), 24.0f, y, 12.0f, labelColour, 0.02f);
    }

    const std::array<std::pair<double, const char*>, 9> labels {
        { { 20, "20" }, { 50, "50" }, { 100, "100" }, { 200, "200" }, { 500, "500" }, { 1000, "1k" }, { 2000, "2k" }, { 5000, "5k" }, { 10000, "10k" } }
    };
    for (const auto& [f, text] : labels)
        qmfx::ui::drawCentredText (g, text, frequencyToX (f), top + ph + 10.0f, 12.0f, labelColour, 0.02f);

    g.setColour (lightened (gridColour, 0.71428573f));
    g.drawRect (juce::Rectangle<float> (left, top, pw, ph), 0.8f);
}

void Display::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight(), pw = plotWidth(), ph = plotHeight();
    background.draw (g, w, h, [this, w, h] (juce::Graphics& gg, float) { renderBackground (gg, w, h); });
    // Maps fade 0..1 to 0.18..1, so the plot dims but stays visible.
    const float m = fade * 0.82f + 0.18f;
    const auto c = orderedCrossovers();
    const std::array<double, 5> drawEdges { 16.0, c[0], c[1], c[2], 16000.0 };

    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (juce::Rectangle<float> (left, top, pw, ph).getSmallestIntegerContainer());

        for (int b = 0; b < 4; ++b)
        {
            if (! bandShown (b))
                continue;
            const bool in = bandIn (b);
            // An out band is drawn flat at 0 dB, matching its weight of 1 in the curve, while its
            // handle stays at the gain setting.
            const float gain = in ? plain (bandId (b, "gain")) : 0.0f, range = in ? plain (bandId (b, "range")) : 0.0f;
            const float x1 = frequencyToX (drawEdges[(size_t) b]), x2 = frequencyToX (drawEdges[(size_t) b + 1]);
            const float yg = gainToY (gain), yr = gainToY (gain + range);
            const auto colour = bandColours[(size_t) b];
            g.setColour (colour.withAlpha ((in ? 0.2f : 0.07f) * m));
            g.fillRect (x1, std::min (yg, yr), x2 - x1, std::max (std::abs (yg - yr), 1.0f));
            g.setColour (colour.withAlpha ((in ? 0.85f : 0.35f) * m));
            g.drawLine (x1, yg, x2, yg, 2.0f);
            const float dashes[] { 4.0f, 3.0f };
            g.setColour (colour.withAlpha (0.5f * m));
            g.drawDashedLine ({ x1, yr, x2, yr }, dashes, 2, 1.0f);
        }

        for (int i = 0; i < 3; ++i)
        {
            const float x = frequencyToX (c[(size_t) i]);
            const float dashes[] { 2.0f, 3.0f };
            const bool active = hoverCrossover == i || dragCrossover == i;
            g.setColour (labelColour.withAlpha ((active ? 0.95f : 0.6f) * m));
            g.drawDashedLine ({ x, top, x, top + ph }, dashes, 2, 1.0f);
        }

        juce::Path curve;
        const auto weights = bandWeights();
        for (int i = 0; i < gridSize; ++i)
        {
            const double f = gridFrequencies[(size_t) i];
            const juce::Point<float> p (frequencyToX (f), gainToY ((float) responseAtIndex ((size_t) i, weights)));
            if (i == 0)
                curve.startNewSubPath (p);
            else
                curve.lineTo (p);
        }
        g.setColour (curveColour.withAlpha (0.16f * m));
        g.strokePath (curve, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (curveColour.withAlpha (0.95f * m));
        g.strokePath (curve, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        for (int i = 0; i < 3; ++i)
        {
            const double f = c[(size_t) i];
            // The formats change where rounding would carry over: 999.6 would print as 1000 Hz and
            // 9996 as 10.00 kHz. So 4000 prints as 4.00 kHz and 11071 as 11.1 kHz.
            const juce::String text = f < 999.5 ? juce::String (juce::roundToInt (f)) + " Hz"
                                                : juce::String (f / 1000.0, f < 9995.0 ? 2 : 1) + " kHz";
            const float half = (qmfx::ui::familyFont (12.0f, 0.0f).getStringWidthFloat (text) + 10.0f) / 2.0f;
            // Keeps the whole label inside the plot. The inner max stops the upper limit from
            // falling below the lower one, which jlimit does not allow, when the plot is narrower
            // than the label.
            const float x = juce::jlimit (left + half + 2.0f, std::max (left + half + 2.0f, left + pw - half - 2.0f), frequencyToX (f));
            const float y = i == 1 ? 42.0f : 24.0f;
            g.setColour (ink.withAlpha ((juce::uint8) 217));
            g.fillRoundedRectangle (x - half, y - 8.0f, 2.0f * half, 16.0f, 3.0f);
            qmfx::ui::drawCentredText (g, text, x, y, 12.0f, lightened (labelColour, 0.71428573f).withAlpha (m), 0.02f);
        }

        for (int b = 0; b < 4; ++b)
        {
            if (! bandShown (b))
                continue;
            const auto p = bandHandlePosition (b);
            const float v = (hoverBand == b || dragBand == b) ? 10.5f : 9.0f;
            const auto colour = bandColours[(size_t) b];
            g.setColour (colour.withAlpha (0.25f * m));
            g.fillEllipse (p.x - v - 4.0f, p.y - v - 4.0f, 2.0f * (v + 4.0f), 2.0f * (v + 4.0f));
            g.setColour (colour.withAlpha (m).interpolatedWith (ink, bandIn (b) ? 0.0f : 0.55f));
            g.fillEllipse (p.x - v, p.y - v, 2.0f * v, 2.0f * v);
            g.setColour (juce::Colours::white.withAlpha (0.5f * m));
            g.drawEllipse (p.x - v, p.y - v, 2.0f * v, 2.0f * v, 0.8f);
            qmfx::ui::drawCentredText (g, juce::String (b + 1), p.x, p.y + 0.5f, 12.0f, juce::Colour (0xff0b0d0f), 0.0f);
        }
    }

    // Drawn after the clip to the plot has ended, so the triangles are not cut at its edge.
    for (int i = 0; i < 3; ++i)
    {
        const auto p = crossoverHandlePosition (i);
        juce::Path triangle;
        triangle.addTriangle (p.x - 7.0f, p.y + 6.0f, p.x + 7.0f, p.y + 6.0f, p.x, p.y - 7.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (m), p.x - 6.0f, p.y - 6.0f,
                                                 juce::Colour (0xff4c555c).withAlpha (m), p.x + 6.0f, p.y + 6.0f, false));
        g.fillPath (triangle);
        const bool active = hoverCrossover == i || dragCrossover == i;
        g.setColour (active ? curveColour.withAlpha (m) : juce::Colours::black.withAlpha ((juce::uint8) juce::roundToInt (153 * m)));
        g.strokePath (triangle, juce::PathStrokeType (0.8f));
    }

    // Painted last, so the sheen lies over everything, handles included.
    juce::Path gloss;
    gloss.addRoundedRectangle (0.0f, 0.0f, w, h, 10.0f);
    juce::ColourGradient sheen (juce::Colours::white.withAlpha ((juce::uint8) 18), 0, 0, juce::Colours::white.withAlpha ((juce::uint8) 0),
                                0.45f * w, h, false);
    sheen.addColour (0.5, juce::Colours::white.withAlpha ((juce::uint8) 5));
    g.setGradientFill (sheen);
    g.fillPath (gloss);
}
} // namespace tavrik::ui
