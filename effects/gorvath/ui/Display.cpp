/*
 * Plots the filter's response on a logarithmic frequency axis and lets the mouse edit the
 * parameters behind it. settings() asks the processor for the current values at each use, and the
 * frequency and decibel mappings with their inverses serve painting, hit testing and dragging
 * alike. The grid and the glass are cached layers, with the curve, markers and readouts drawn live
 * between them. mouseDown() picks the target and opens its gestures, mouseDrag() works from the
 * stored start values, and mouseUp() closes the same gestures before clearing the target.
 */
#include "effects/gorvath/ui/Display.h"

#include "effects/gorvath/GorvathAudioProcessor.h"
#include "effects/gorvath/ui/BankResponse.h"
#include "framework/ui/FamilyFont.h"

#include <algorithm>
#include <cmath>

namespace gorvath::ui
{
namespace
{
const juce::Colour green (0xff63ff8c);
const juce::Colour pale (0xffd2ffdc);
const juce::Colour grid (0xff2f7a45);
} // namespace

Display::Display (GorvathAudioProcessor& p) : processor (p) {}

Display::~Display() = default;

void Display::setActive (bool isActive)
{
    if (isActive != active)
    {
        active = isActive;
        // Both layers have alpha() painted into them, so a repaint alone would show the old
        // brightness.
        screenCache.invalidate();
        glassCache.invalidate();
        repaint();
    }
}

void Display::resized()
{
    screenCache.invalidate();
    glassCache.invalidate();
}

dsp::HumSettings Display::settings() const { return processor.makeEngineSettings(); }

juce::RangedAudioParameter& Display::parameter (const juce::String& id) const
{
    // The id must name an existing parameter, because the result is dereferenced.
    return *processor.getParameters().getParameter (id);
}

double Display::sampleRate() const { return processor.getSampleRateForDisplay(); }

float Display::frequencyToX (double f) const
{
    // The axis spans 10 to 4000 Hz, a ratio of 400, to the right of a 38 px margin. 200 Hz lands
    // in the middle: log 20 / log 400 = 0.5.
    return 38.0f + (float) (std::log (f / 10.0) / std::log (400.0)) * plotWidth();
}

double Display::xToFrequency (float x) const
{
    return 10.0 * std::pow (400.0, (double) ((x - 38.0f) / plotWidth()));
}

float Display::decibelsToY (double db) const
{
    // +6 dB is at y = 26 and -60 dB lies one plot height lower, 66 dB in all; -27 dB is halfway.
    // yToDecibels() must stay the exact inverse, or a marker would jump when a drag starts.
    return 26.0f + (float) ((6.0 - db) / 66.0) * plotHeight();
}

double Display::yToDecibels (float y) const
{
    return 6.0 - (double) ((y - 26.0f) / plotHeight()) * 66.0;
}

bool Display::harmonicVisible (int index) const
{
    return (index + 1) * settings().humFreq <= 4000.0;
}

juce::Point<float> Display::harmonicPoint (int index) const
{
    const auto s = settings();
    // The marker shows the setting, not the curve: cutDb is a positive depth and is plotted
    // downwards even in inverse mode, and the output gain does not move it.
    return { frequencyToX ((index + 1) * s.humFreq), decibelsToY (-s.cutDb[index]) };
}

juce::Point<float> Display::highPassPoint() const
{
    // The height is fixed near the bottom edge, so only the horizontal position carries a value.
    return { frequencyToX (settings().highPassFreq), (float) getHeight() - 28.0f };
}

int Display::hitHarmonic (juce::Point<float> p) const
{
    int best = -1;
    // Starting at 12 makes this the grab radius as well as the distance to beat. The nearest
    // marker wins, a tie keeps the lower harmonic, and -1 means none is in reach.
    float bestDistance = 12.0f;
    for (int i = 0; i < 8; ++i)
    {
        if (! harmonicVisible (i))
            continue;
        const auto d = harmonicPoint (i).getDistanceFrom (p);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

bool Display::hitHighPass (juce::Point<float> p) const
{
    // The handle is drawn only while the high-pass is on, so it can be grabbed only then.
    return settings().highPassOn && highPassPoint().getDistanceFrom (p) < 11.0f;
}

std::vector<double> Display::curveFrequencies() const
{
    const auto s = settings();
    // About one sample per pixel; the minimum of 2 keeps the division by n valid in a very narrow
    // component.
    const auto n = std::max (2, (int) plotWidth());
    std::vector<double> f;
    f.reserve ((size_t) n + 100);
    for (int j = 0; j <= n; ++j)
        f.push_back (10.0 * std::pow (400.0, (double) j / n));
    const auto qe = dsp::HumFilterBank::effectiveQ (s);
    for (int k = 1; k <= 8; ++k)
    {
        const auto h = k * s.humFreq;
        if (! (s.cutDb[k - 1] > 0.0) || h > 4000.0)
            continue;
        f.push_back (h);
        // A narrow notch can fall between two pixel samples, so extra points are placed at
        // multiples of its bandwidth. For h = 50 and qe = 10 the bandwidth is 5 Hz: 0.05 adds
        // 49.75 and 50.25, and 2.0 adds 40 and 60.
        for (double l : { 0.05, 0.12, 0.25, 0.5, 1.0, 2.0 })
        {
            f.push_back (h + h * l / qe);
            f.push_back (h - h * l / qe);
        }
    }
    // paint() joins the points in this order, so unsorted ones would make the curve run back and
    // forth.
    std::sort (f.begin(), f.end());
    return f;
}

void Display::setParameterValue (juce::RangedAudioParameter& p, float plainValue)
{
    const auto& range = p.getNormalisableRange();
    // The host takes normalised values, so the plain value is first snapped to a legal step and
    // then converted. The callers open a change gesture beforehand.
    p.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
}

void Display::paintScreen (juce::Graphics& g) const
{
    const auto A = alpha();
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto plotW = plotWidth();

    g.setColour (juce::Colour (0xff040a06).withMultipliedAlpha (A));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 12.0f);
    g.setGradientFill (juce::ColourGradient (green.withAlpha (0.06f * A), W / 2.0f, H / 2.0f, green.withAlpha (0.0f),
                                             W / 2.0f + 0.55f * W, H / 2.0f, true));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 12.0f);

    {
        juce::Graphics::ScopedSaveState save (g);
        // The extra pixel above and below keeps the grid lines at the top and bottom edges from
        // being clipped. The saved state ends with this block, because the labels lie outside the
        // plot.
        g.reduceClipRegion (juce::Rectangle<float> (38.0f, 25.0f, plotW, plotHeight() + 2.0f).getSmallestIntegerContainer());
        if (H - 22.0f > 26.0f)
            for (double decade : { 10.0, 100.0, 1000.0 })
                for (int m = 1; m <= 9; ++m)
                {
                    const auto f = m * decade;
                    // The last decade would run on to 9000 Hz; lines beyond 4000 are dropped.
                    if (f < 10.0 || f > 4000.0)
                        continue;
                    g.setColour (grid.withAlpha ((m == 1 ? 0.55f : 0.22f) * A));
                    // Rounding puts the 1 px line on a whole coordinate, so it is not smeared over
                    // two columns at scale 1.
                    g.fillRect (std::round (frequencyToX (f)), 26.0f, 1.0f, H - 48.0f);
                }
        if (W - 14.0f > 38.0f)
            for (int db = 6; db >= -60; db -= 6)
            {
                // Three strengths: 0 dB is the brightest, other multiples of 12 are medium, and
                // the steps between, such as 6 and -6, are faint.
                g.setColour (grid.withAlpha ((db == 0 ? 0.75f : db % 12 == 0 ? 0.40f : 0.16f) * A));
                g.fillRect (38.0f, std::round (decibelsToY (db)), plotW, 1.0f);
            }
    }

    g.setFont (qmfx::ui::familyFont (12.0f, 0.0f));
    g.setColour (green.withAlpha (0.7f * A));
    const std::pair<double, const char*> labels[] = { { 10, "10" },   { 20, "20" },   { 50, "50" },
                                                      { 100, "100" }, { 200, "200" }, { 500, "500" },
                                                      { 1000, "1k" }, { 2000, "2k" }, { 4000, "4k" } };
    for (auto& [f, text] : labels)
    {
        // The limits keep the end labels inside the screen: 10 Hz belongs at x = 38 but is written
        // at 46.
        const auto x = juce::jlimit (46.0f, W - 22.0f, frequencyToX (f));
        g.drawText (text, juce::Rectangle<float> (x - 30.0f, H - 22.0f, 60.0f, 24.0f), juce::Justification::centred, false);
    }
    for (int v : { 0, -12, -24, -36, -48, -60 })
        qmfx::ui::drawCentredText (g, juce::String (v), 19.0f, decibelsToY (v), 12.0f, green.withAlpha (0.7f * A), 0.0f);
    // The unit takes the place of the +6 dB label, which is why the list above starts at 0.
    qmfx::ui::drawCentredText (g, "dB", 19.0f, 26.0f, 12.0f, green.withAlpha (0.55f * A), 0.0f);
}

void Display::paintGlass (juce::Graphics& g) const
{
    const auto A = alpha();
    const auto W = (float) getWidth(), H = (float) getHeight();
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (13.0f / 255.0f * A), 0.0f, 0.0f,
                                             juce::Colours::white.withAlpha (0.0f), 0.0f, 0.45f * H, false));
    g.fillRoundedRectangle (2.0f, 2.0f, W - 4.0f, H - 4.0f, 12.0f);
    g.setColour (juce::Colours::black.withAlpha (0.8f * A));
    g.drawRoundedRectangle (0.5f, 0.5f, W - 1.0f, H - 1.0f, 12.0f, 1.0f);
}

void Display::paint (juce::Graphics& g)
{
    const auto s = settings();
    const auto fs = sampleRate();
    const auto A = alpha();
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto plotW = plotWidth(), plotH = plotHeight();

    screenCache.draw (g, W, H, [this] (juce::Graphics& cg, float) { paintScreen (cg); });

    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (juce::Rectangle<float> (38.0f, 25.0f, plotW, plotH + 2.0f).getSmallestIntegerContainer());

        if (s.highPassOn)
        {
            const auto x = frequencyToX (s.highPassFreq);
            const float dashes[] = { 5.0f, 4.0f };
            g.setColour (green.withAlpha (0.55f * A));
            g.drawDashedLine ({ x, 26.0f, x, H - 22.0f }, dashes, 2, 1.2f);
        }

        juce::Path curve;
        bool started = false;
        for (auto f : curveFrequencies())
        {
            // Side points of a low or high harmonic can fall outside the axis, and one at or below
            // zero would have no logarithm.
            if (f < 10.0 || f > 4000.0)
                continue;
            // The limits lie 6 dB beyond both ends of the axis, so an extreme curve leaves the
            // plot and is clipped instead of running flat along its edge.
            const auto level = juce::jlimit (-66.0, 12.0, bankResponseDb (s, fs, f));
            const juce::Point<float> p (frequencyToX (f), decibelsToY (level));
            if (started)
                curve.lineTo (p);
            else
                curve.startNewSubPath (p);
            started = true;
        }
        const juce::PathStrokeType wide (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        const juce::PathStrokeType thin (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        // The wide faint stroke goes under the thin bright one and gives the trace its glow.
        g.setColour (green.withAlpha (0.18f * A));
        g.strokePath (curve, wide);
        g.setColour (green.withAlpha (0.95f * A));
        g.strokePath (curve, thin);
    }

    for (int i = 0; i < 8; ++i)
    {
        if (! harmonicVisible (i))
            continue;
        const auto p = harmonicPoint (i);
        const auto cut = s.cutDb[i] > 0.05;
        // Harmonics without a noticeable cut stay visible and can be grabbed, at half strength.
        const auto K = cut ? 1.0f : 0.5f;
        // Testing dragIndex too keeps the ring on the grabbed marker when the pointer runs ahead
        // of it, as in a fine drag or at a limit.
        if (i == hoverIndex || i == dragIndex)
        {
            g.setColour (pale.withAlpha (0.35f * A));
            g.drawEllipse (p.x - 10.0f, p.y - 10.0f, 20.0f, 20.0f, 1.2f);
        }
        g.setColour (green.withAlpha (0.25f * K * A));
        g.drawLine (p.x - 7.0f, p.y, p.x + 7.0f, p.y, 4.0f);
        g.drawLine (p.x, p.y - 7.0f, p.x, p.y + 7.0f, 4.0f);
        g.setColour ((cut ? pale : green).withAlpha (K * A));
        g.drawLine (p.x - 6.0f, p.y, p.x + 6.0f, p.y, 1.8f);
        g.drawLine (p.x, p.y - 6.0f, p.x, p.y + 6.0f, 1.8f);
        qmfx::ui::drawCentredText (g, juce::String (i + 1), p.x + 11.0f, p.y - 10.0f, 12.0f,
                                   green.withAlpha (0.9f * K * A), 0.0f);
    }

    if (s.highPassOn)
    {
        const auto p = highPassPoint();
        juce::Path tri;
        tri.addTriangle (p.x - 6.0f, p.y + 5.0f, p.x + 6.0f, p.y + 5.0f, p.x, p.y - 5.0f);
        g.setColour (green.withAlpha ((draggingHighPass ? 1.0f : 0.8f) * A));
        g.fillPath (tri);
    }

    static const char* linkWords[] = { "UNLINKED", "ODD / EVEN", "LINKED" };
    // The link mode indexes linkWords directly, so it has to be 0, 1 or 2.
    auto readout = "HUM " + juce::String (s.humFreq, 1) + " Hz    Q " + juce::String (s.q, 1) + "    "
                   + linkWords[processor.getLinkMode()];
    if (s.inverse)
        readout += "    INVERSE: LISTEN FOR THE HUM";
    g.setFont (qmfx::ui::familyFont (13.0f, 0.06f));
    g.setColour ((s.inverse ? pale : green).withAlpha (0.9f * A));
    g.drawText (readout, juce::Rectangle<float> (38.0f, 4.0f, 640.0f, 18.0f), juce::Justification::centredLeft, false);
    const auto hp = s.highPassOn ? "HIGH PASS " + juce::String ((int) std::lround (s.highPassFreq)) + " Hz  "
                                       + (s.highPassSteep ? "24" : "12") + " dB/oct"
                                 : juce::String ("HIGH PASS OFF");
    g.setColour (green.withAlpha ((s.highPassOn ? 0.9f : 0.5f) * A));
    g.drawText (hp, juce::Rectangle<float> (W - 314.0f, 4.0f, 300.0f, 18.0f), juce::Justification::centredRight, false);

    // The glass comes last so that its sheen and edge lie over the curve and the text.
    glassCache.draw (g, W, H, [this] (juce::Graphics& cg, float) { paintGlass (cg); });
}

void Display::mouseMove (const juce::MouseEvent& e)
{
    const auto i = hitHarmonic (e.position);
    // A repaint follows only when the hovered marker changes, not at each mouse movement.
    if (i != hoverIndex)
    {
        hoverIndex = i;
        repaint();
    }
    setMouseCursor (i >= 0 || hitHighPass (e.position) ? juce::MouseCursor::DraggingHandCursor
                                                       : juce::MouseCursor::NormalCursor);
}

void Display::mouseDown (const juce::MouseEvent& e)
{
    downPosition = e.position;
    dragIndex = hitHarmonic (e.position);
    // A harmonic takes precedence where both are in reach, so at most one kind of drag is active.
    draggingHighPass = dragIndex < 0 && hitHighPass (e.position);
    const auto s = settings();
    if (dragIndex >= 0)
    {
        startFrequency = (float) s.humFreq;
        // The depth is negated because the cut parameter runs from -60 to 0.
        startCut = (float) -s.cutDb[dragIndex];
        // A harmonic drag changes two parameters, sideways the hum frequency and up or down the
        // cut, so both gestures are opened.
        parameter (ids::humFreq).beginChangeGesture();
        parameter (cutParameterId (dragIndex + 1)).beginChangeGesture();
    }
    else if (draggingHighPass)
    {
        startHighPass = (float) s.highPassFreq;
        parameter (ids::highPassFreq).beginChangeGesture();
    }
    repaint();
}

void Display::mouseDrag (const juce::MouseEvent& e)
{
    // Measured from the press and not from the last event, so rounding and snapping do not add up
    // during the drag.
    const auto d = e.position - downPosition;
    const auto k = e.mods.isShiftDown() ? 0.15f : 1.0f;
    if (dragIndex >= 0)
    {
        const auto n = dragIndex + 1;
        // The grabbed marker moves along the logarithmic axis and the result is divided by its
        // number. With the third harmonic of 50 Hz, a drag from 150 to 180 Hz sets the hum
        // frequency to 60, and the other markers follow.
        const auto f = xToFrequency (frequencyToX ((double) n * startFrequency) + k * d.x) / n;
        setParameterValue (parameter (ids::humFreq), juce::jlimit (20.0f, 400.0f, (float) f));
        const auto c = yToDecibels (decibelsToY (startCut) + k * d.y);
        setParameterValue (parameter (cutParameterId (n)), juce::jlimit (-60.0f, 0.0f, (float) c));
        repaint();
    }
    else if (draggingHighPass)
    {
        // Same steps as for a harmonic, but the vertical movement is ignored.
        const auto f = xToFrequency (frequencyToX (startHighPass) + k * d.x);
        setParameterValue (parameter (ids::highPassFreq), juce::jlimit (4.0f, 100.0f, (float) f));
        repaint();
    }
}

void Display::mouseUp (const juce::MouseEvent&)
{
    if (dragIndex >= 0)
    {
        parameter (ids::humFreq).endChangeGesture();
        parameter (cutParameterId (dragIndex + 1)).endChangeGesture();
    }
    else if (draggingHighPass)
    {
        parameter (ids::highPassFreq).endChangeGesture();
    }
    // Cleared only after the gestures have ended, since these two fields tell which ones were
    // opened.
    dragIndex = -1;
    draggingHighPass = false;
    repaint();
}

void Display::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel changes Q only over a harmonic marker; elsewhere on the screen it does nothing.
    if (hitHarmonic (e.position) < 0)
        return;
    const auto step = (wheel.deltaY > 0.0f ? 1.0f : -1.0f) * (e.mods.isShiftDown() ? 0.1f : 1.0f);
    auto& q = parameter (ids::q);
    // Each wheel event is a complete gesture of its own. From a Q of 10, a notch up gives 11, or
    // 10.1 with shift, before snapping.
    q.beginChangeGesture();
    setParameterValue (q, juce::jlimit (3.0f, 60.0f, (float) settings().q + step));
    q.endChangeGesture();
    repaint();
}
} // namespace gorvath::ui
