/*
 * Shows the equalizer's response as an editable graph: one handle per band and per cut filter,
 * over a spectrum analyzer. The parameters are the single source of truth: handle positions and
 * curves are worked out from them on each use, so changes made elsewhere appear at the next
 * repaint. update must be called regularly, as it copies the engine's dynamic gains, advances the
 * analyzer and repaints. Dragging writes back to the parameters: mouseDown opens the host
 * gestures, mouseDrag sets values relative to the press, and mouseUp closes the same gestures.
 */
#include "effects/kolvane/ui/Display.h"

#include "effects/kolvane/KolvaneAudioProcessor.h"
#include "effects/kolvane/dsp/Design.h"
#include "framework/ui/FamilyFont.h"

namespace kolvane::ui
{
namespace
{
const juce::Colour panelColour { 0xff05080a };
const juce::Colour gridColour { 0xff1f3438 };
const juce::Colour labelColour { 0xff86a6a8 };
const juce::Colour highlightColour { 0xfffff1d6 };
// Indexed by handle: the six bands first, then the two cut filters, which share one colour.
const std::array<juce::Colour, Display::numHandles> handleColours { juce::Colour (0xffb5793f), juce::Colour (0xffe8463c),
                                                                    juce::Colour (0xfff28c2a), juce::Colour (0xfff2d03a),
                                                                    juce::Colour (0xff4fc463), juce::Colour (0xff4f8ff0),
                                                                    juce::Colour (0xffeeeeee), juce::Colour (0xffeeeeee) };
const juce::Colour labelOnColour { 0xff0c1016 };
const juce::Colour labelOffColour { 0xff8a9096 };

// The floor turns a magnitude of 0 into -180 dB. Without it the logarithm would give minus
// infinity, which would spoil the sums and the drawn paths.
double toDb (double magnitude) { return 20.0 * std::log10 (std::max (magnitude, 1.0e-9)); }

bool isBand (int handle) { return handle >= 0 && handle < 6; }
} // namespace

// The bar receives the channel mode as it stands at construction, whereas paint asks the processor
// for it each time.
Display::Display (KolvaneAudioProcessor& owner)
    : processor (owner),
      analyzer (std::make_unique<SpectrumAnalyzer> (owner)),
      analyzerBar (std::make_unique<AnalyzerBar> (owner, owner.getChannelMode() == 2))
{
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    analyzerBar->onChange = [this] { repaint(); };
    addAndMakeVisible (*analyzerBar);
}

// The bar goes first, while the rest of the object is still whole, because its onChange holds a
// pointer to this display.
Display::~Display()
{
    analyzerBar.reset();
    analyzer.reset();
    onBandSelected = nullptr;
}

// Handles count from 0 and band ids from 1, so handle 0 asks for band 1. Whatever is neither a
// band nor highPassHandle ends up as the low pass, including -1, so callers rule out a missing
// handle beforehand.
juce::String Display::handleParamId (int handle, const juce::String& field)
{
    if (isBand (handle))
        return bandParamId (handle + 1, field);
    return filterParamId (handle == highPassHandle ? "hpf" : "lpf", field);
}

juce::RangedAudioParameter* Display::parameter (int handle, const juce::String& field) const
{
    return processor.getParameters().getParameter (handleParamId (handle, field));
}

// Gives the value in the parameter's own units, or 0 when no parameter has that id.
float Display::plain (int handle, const juce::String& field) const
{
    const auto* p = parameter (handle, field);
    return p != nullptr ? p->convertFrom0to1 (p->getValue()) : 0.0f;
}

// Snaps to the range's legal steps before comparing, so the many drag events that land on the same
// step do not notify the host again. It opens no gesture; that is up to the caller.
void Display::setPlainValue (juce::RangedAudioParameter* p, float plainValue)
{
    if (p == nullptr)
        return;
    const float normalised = p->convertTo0to1 (p->getNormalisableRange().snapToLegalValue (plainValue));
    if (normalised != p->getValue())
        p->setValueNotifyingHost (normalised);
}

// For single changes such as a toggle. Parameters held by a running drag go through setPlainValue
// instead, because mouseDown has already opened their gestures.
void Display::setAsGesture (juce::RangedAudioParameter* p, float plainValue)
{
    if (p == nullptr)
        return;
    p->beginChangeGesture();
    setPlainValue (p, plainValue);
    p->endChangeGesture();
}

// Falls back to 48000 until the ring has a positive rate, since curves divides by the result.
double Display::sampleRate() const noexcept
{
    // The ring keeps the host's rate as an atomic; the host writes it in prepare.
    const double rate = processor.getAnalyzerRing().getSampleRate();
    return rate > 0.0 ? rate : 48000.0;
}

void Display::resized()
{
    analyzerBar->setBounds (8, 3, juce::roundToInt ((float) getWidth() - 14.0f), 29);
}

void Display::update (float dtSeconds)
{
    for (size_t i = 0; i < dynamicGainDb.size(); ++i)
        dynamicGainDb[i] = processor.getEngine().bandGainDb[i].load();
    analyzer->update (dtSeconds);
    repaint();
}

// Does not call onBandSelected, so an owner can set the selection from that callback without
// starting a loop.
void Display::setSelectedHandle (int index)
{
    if (index == selectedHandle)
        return;
    selectedHandle = index;
    repaint();
}

// Works out the filter designs once, so that they can then be evaluated at many frequencies.
// Entries that are switched off keep their default coefficients, and bandDb and filterDb check the
// on flags before reading them.
Display::Curves Display::curves() const
{
    Curves c;
    c.fs = sampleRate();
    for (int band = 0; band < 6; ++band)
    {
        c.bandOn[(size_t) band] = plain (band, "on") >= 0.5f;
        if (! c.bandOn[(size_t) band])
            continue;
        const double freq = plain (band, "freq");
        // With the power off the engine's dynamic gain is left out and the curve shows the set
        // gain alone.
        const double d = powerOn ? (double) dynamicGainDb[(size_t) band] : 0.0;
        // The division by 40 gives the square root of the linear gain, the amplitude that the RBJ
        // formulas expect. For 12 dB it is about 1.995, whose square 3.98 is 12 dB again.
        c.bands[(size_t) band] = dsp::rbjCoefficients (
            juce::roundToInt (plain (band, "type")), std::pow (10.0, (plain (band, "gain") + d) / 40.0),
            std::cos (2.0 * juce::MathConstants<double>::pi * dsp::limitedFrequency (freq, c.fs) / c.fs),
            dsp::edgeMatchedAlpha (freq, plain (band, "q"), c.fs));
    }
    for (int which = 0; which < 2; ++which)
    {
        const int handle = which == 0 ? highPassHandle : lowPassHandle;
        c.filterOn[(size_t) which] = plain (handle, "on") >= 0.5f;
        // The slope parameter counts from 0 and the design's first argument from 1, so a slope of
        // 3 passes 4. The last argument is true for the high pass.
        if (c.filterOn[(size_t) which])
            c.filters[(size_t) which] = dsp::designButterworth (juce::roundToInt (plain (handle, "slope")) + 1, plain (handle, "freq"), c.fs, which == 0);
    }
    return c;
}

// A band that is off counts as 0 dB, which leaves the total unchanged.
double Display::Curves::bandDb (int band, double f) const
{
    return bandOn[(size_t) band] ? toDb (dsp::magnitudeAt (bands[(size_t) band], f, fs)) : 0.0;
}

double Display::Curves::filterDb (int which, double f) const
{
    return filterOn[(size_t) which] ? toDb (dsp::magnitudeAt (filters[(size_t) which], f, fs)) : 0.0;
}

// Adding decibels equals multiplying magnitudes, so this is the response of all stages in series.
double Display::Curves::totalDb (double f) const
{
    double total = filterDb (0, f) + filterDb (1, f);
    for (int band = 0; band < 6; ++band)
        total += bandDb (band, f);
    return total;
}

// Builds a full set of designs for one frequency. Code that needs many points should keep one
// Curves object, as paint does.
double Display::bandResponseDb (int band, double f) const
{
    return curves().bandDb (band, f);
}

double Display::filterResponseDb (int which, double f) const
{
    return curves().filterDb (which, f);
}

double Display::totalResponseDb (double f) const
{
    return curves().totalDb (f);
}

// Uses the set gain without the dynamic part, so a handle stays put while its curve moves. The
// filters have no gain and sit on the 0 dB line.
juce::Point<float> Display::handlePosition (int index) const
{
    const auto m = mapping();
    const float x = m.frequencyToX (plain (index, "freq"));
    return { x, m.gainToY (isBand (index) ? plain (index, "gain") : 0.0) };
}

// Finds the nearest handle closer than 16 px, or returns -1. When two handles lie on the same spot
// the selected one wins whichever comes first in the loop, which matches paint, where it is drawn
// on top.
int Display::handleAt (juce::Point<float> point) const
{
    float best = 16.0f;
    int result = -1;
    for (int k = 0; k < numHandles; ++k)
    {
        const float d = handlePosition (k).getDistanceFrom (point);
        if (d < best || (d <= best + 0.01f && k == selectedHandle))
        {
            result = k;
            best = d;
        }
    }
    return result;
}

juce::String Display::readoutText (juce::Point<float> position) const
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const auto m = mapping();
    const double f = m.xToFrequency (position.x);
    const double g = m.yToGain (position.y);
    // Converts to a MIDI note number, where 440 Hz is 69 and a semitone is 1. For 450 Hz the
    // result is 69.39, so n is 69, cents 39 and octave 4, and the text reads A4 +39 ct.
    const double note = 12.0 * std::log2 (f / 440.0) + 69.0;
    const int n = juce::roundToInt (note);
    const int cents = juce::roundToInt ((note - n) * 100.0);
    const int octave = n / 12 - 1;
    const juce::String frequency = f >= 1000.0 ? juce::String (f / 1000.0, 2) + " kHz" : juce::String (juce::roundToInt (f)) + " Hz";
    // The double modulo keeps the index within 0 to 11 for negative note numbers too: -1 becomes
    // 11, a B.
    auto line = frequency + "   " + names[((n % 12) + 12) % 12] + juce::String (octave) + " " + (cents >= 0 ? "+" : "")
                + juce::String (cents) + " ct   " + (g >= 0.0 ? "+" : "") + juce::String (g, 1) + " dB";
    const double level = analyzer->levelDbAt (f);
    // Levels at or below -199 dB are left out of the line.
    if (level > -199.0)
        line += "   RTA " + juce::String (level, 1) + " dB";
    return line;
}

// Paints from back to front: panel, grid, analyzer, band curves, total, handles, readout. The
// order matters because the later layers have to stay readable over the earlier ones.
void Display::paint (juce::Graphics& g)
{
    const auto m = mapping();
    const float w = m.width, h = m.height;
    const float dim = powerOn ? 1.0f : 0.35f;

    g.setColour (panelColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);

    g.setFont (qmfx::ui::familyFont (27.0f, 0.04f, true));
    for (const int gain : { -18, -12, -6, 0, 6, 12, 18 })
    {
        const float y = m.gainToY (gain);
        g.setColour (gridColour.withMultipliedBrightness (gain == 0 ? 1.6f : 1.0f).withMultipliedAlpha (dim));
        // Skips the line when the display is too narrow to leave any width beside the labels.
        // Rounding y keeps the 1 px line on whole units.
        if (w - 6.0f > 50.0f)
            g.fillRect (juce::Rectangle<float> (50.0f, std::round (y), w - 6.0f - 50.0f, 1.0f));
        g.setColour (labelColour.withMultipliedAlpha (0.8f * dim));
        g.drawText ((gain > 0 ? "+" : "") + juce::String (gain), juce::Rectangle<float> (1.0f, y - 15.0f, 44.0f, 30.0f),
                    juce::Justification::centredRight, true);
    }
    for (const int f : { 20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 2000, 3000, 4000, 5000,
                         6000, 7000, 8000, 9000, 10000 })
    {
        // The major lines are drawn at full strength and labelled, apart from 20. The others get
        // half the opacity and no text.
        const bool major = f == 20 || f == 50 || f == 100 || f == 200 || f == 500 || f == 1000 || f == 2000 || f == 5000 || f == 10000;
        const float x = std::round (m.frequencyToX (f));
        g.setColour (gridColour.withMultipliedAlpha ((major ? 1.0f : 0.5f) * dim));
        g.fillRect (juce::Rectangle<float> (x, m.gainToY (19.0), 1.0f, m.gainToY (-19.0) - m.gainToY (19.0)));
        if (major && f > 20)
        {
            g.setColour (labelColour.withMultipliedAlpha (0.8f * dim));
            const juce::String text = f < 1000 ? juce::String (f) : juce::String (f / 1000) + "k";
            g.drawSingleLineText (text, (int) x, juce::roundToInt (h - 4.0f), juce::Justification::horizontallyCentred);
        }
    }

    analyzer->paint (g, m, powerOn);

    // One curve point for about every two pixels, between margins of 6 px: a width of 800 gives
    // 400 segments from 6 to 794. The minimum of 1 protects xAt from dividing by 0.
    const int n = juce::jmax (1, (int) w / 2);
    const auto xAt = [&] (int k) { return 6.0f + (float) k / (float) n * (w - 12.0f); };
    const auto designs = curves();
    for (int band = 0; band < 6; ++band)
    {
        if (! designs.bandOn[(size_t) band])
            continue;
        juce::Path p;
        // Starting and ending on the 0 dB line makes the fill cover just the area between the
        // curve and that line, above it for a boost and below it for a cut.
        p.startNewSubPath (6.0f, m.zeroY());
        for (int k = 0; k <= n; ++k)
            p.lineTo (xAt (k), m.gainToY (designs.bandDb (band, m.xToFrequency (xAt (k)))));
        p.lineTo (w - 6.0f, m.zeroY());
        p.closeSubPath();
        const bool selected = band == selectedHandle;
        const auto colour = handleColours[(size_t) band];
        g.setColour (colour.withAlpha ((selected ? 0.3f : 0.16f) * dim));
        g.fillPath (p);
        g.setColour (colour.withAlpha ((selected ? 0.85f : 0.45f) * dim));
        g.strokePath (p, juce::PathStrokeType (selected ? 1.3f : 0.9f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    juce::Path sum;
    for (int k = 0; k <= n; ++k)
    {
        const juce::Point<float> at (xAt (k), m.gainToY (designs.totalDb (m.xToFrequency (xAt (k)))));
        if (k == 0)
            sum.startNewSubPath (at);
        else
            sum.lineTo (at);
    }
    // A wide, faint stroke under a narrow, bright one gives the total curve its glow.
    g.setColour (highlightColour.withAlpha (0.22f * dim));
    g.strokePath (sum, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (highlightColour.withMultipliedAlpha (dim));
    g.strokePath (sum, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const bool stereo = processor.getChannelMode() == 2;
    const auto drawHandle = [&] (int k)
    {
        const auto at = handlePosition (k);
        const bool on = plain (k, "on") > 0.5f;
        const bool selected = k == selectedHandle;
        const float r = selected ? 14.5f : 13.0f;
        const auto colour = handleColours[(size_t) k];
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
        g.fillEllipse (at.x - r - 1.5f, at.y - r - 1.5f, 2 * r + 3, 2 * r + 3);
        // An inactive handle has a fixed low alpha that does not depend on the power state; an
        // active one is dimmed with the rest.
        g.setColour (on ? colour.withMultipliedAlpha (dim) : colour.withAlpha ((juce::uint8) 0x40));
        g.fillEllipse (at.x - r, at.y - r, 2 * r, 2 * r);
        if (selected || k == hoverHandle)
        {
            g.setColour (highlightColour.withMultipliedAlpha (dim));
            g.drawEllipse (at.x - r - 2.5f, at.y - r - 2.5f, 2 * r + 5, 2 * r + 5, 1.2f);
        }
        const juce::String label = isBand (k) ? juce::String (k + 1) : (k == highPassHandle ? "HP" : "LP");
        qmfx::ui::drawCentredText (g, label, at.x, at.y - 0.5f, isBand (k) ? 24.0f : 15.0f, on ? labelOnColour : labelOffColour, 0.0f);
        if (stereo)
        {
            // The mark appears only in stereo and only for modes other than 0: M for 1, S for the
            // rest.
            const int mode = juce::roundToInt (plain (k, "mode"));
            if (mode != 0)
                qmfx::ui::drawCentredText (g, mode == 1 ? "M" : "S", at.x + r + 6.0f, at.y - r - 2.0f, 12.0f, colour.withMultipliedAlpha (dim), 0.0f);
        }
    };
    // The selected handle is drawn last so that it covers its neighbours. The range check also
    // covers having no selection.
    for (int k = 0; k < numHandles; ++k)
        if (k != selectedHandle)
            drawHandle (k);
    if (selectedHandle >= 0 && selectedHandle < numHandles)
        drawHandle (selectedHandle);

    // The origin stands for no pointer, and mouseExit resets hoverPos to it.
    if (hoverPos != juce::Point<float>())
    {
        g.setFont (qmfx::ui::familyFont (27.0f, 0.04f, false));
        g.setColour (labelColour.withMultipliedAlpha (dim));
        g.drawText (readoutText (hoverPos), juce::Rectangle<float> (w - 900.0f, 40.0f + m.plotHeight() - 32.0f, 840.0f, 30.0f),
                    juce::Justification::centredRight, true);
    }
}

// JUCE sends mouseDrag instead of this while a button is held, so hoverPos and hoverHandle keep
// their last values during a drag.
void Display::mouseMove (const juce::MouseEvent& e)
{
    hoverPos = e.position;
    hoverHandle = handleAt (e.position);
    setMouseCursor (hoverHandle >= 0 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::CrosshairCursor);
    repaint();
}

void Display::mouseExit (const juce::MouseEvent&)
{
    hoverHandle = -1;
    hoverPos = {};
    repaint();
}

// Selects the handle under the pointer, then either cycles its type or starts a drag. The gestures
// opened here stay open until mouseUp, which relies on dragHandle to close the same ones.
void Display::mouseDown (const juce::MouseEvent& e)
{
    dragHandle = handleAt (e.position);
    if (dragHandle < 0)
        return;
    if (onBandSelected != nullptr)
        onBandSelected (dragHandle);
    selectedHandle = dragHandle;
    mouseDownPos = e.position;
    axisLock = 0;
    qDrag = e.mods.isAltDown() && isBand (dragHandle);

    // Shift steps a band's type through 0, 1, 2 and back to 0. Clearing dragHandle before any
    // gesture is opened makes the following mouseDrag and mouseUp do nothing.
    if (e.mods.isShiftDown() && ! e.mods.isRightButtonDown() && isBand (dragHandle))
    {
        setAsGesture (parameter (dragHandle, "type"), (float) ((juce::roundToInt (plain (dragHandle, "type")) + 1) % 3));
        dragHandle = -1;
        repaint();
        return;
    }

    if (auto* freq = parameter (dragHandle, "freq"))
    {
        // freqAtDown and qAtDown are normalised values, while gainAtDown is in decibels; mouseDrag
        // depends on this difference.
        freqAtDown = freq->getValue();
        freq->beginChangeGesture();
    }
    if (isBand (dragHandle))
    {
        gainAtDown = plain (dragHandle, "gain");
        auto* q = parameter (dragHandle, "q");
        qAtDown = q != nullptr ? q->getValue() : 0.0f;
        for (auto* p : { parameter (dragHandle, "gain"), q })
            if (p != nullptr)
                p->beginChangeGesture();
    }
    // The right button solos the handle for as long as it is held, alongside the normal drag.
    // soloLatched tells mouseUp to switch it off again.
    if (e.mods.isRightButtonDown())
    {
        setAsGesture (parameter (dragHandle, "solo"), 1.0f);
        soloLatched = true;
    }
    repaint();
}

void Display::mouseDrag (const juce::MouseEvent& e)
{
    if (dragHandle < 0)
        return;
    // Movement is measured from the press rather than from the last event, so snapping errors do
    // not build up and returning to the start restores the values.
    const auto delta = e.position - mouseDownPos;
    // Ctrl locks the drag to one axis once the pointer is more than 4 px away: an offset of 5
    // across and 3 down locks to 1, frequency only, and 2 means gain only. Up to then both axes
    // move, and releasing Ctrl clears the lock.
    if (e.mods.isCtrlDown())
    {
        if (axisLock == 0 && std::hypot (delta.x, delta.y) > 4.0f)
            axisLock = std::abs (delta.x) >= std::abs (delta.y) ? 1 : 2;
    }
    else
    {
        axisLock = 0;
    }

    // Horizontal movement alone sets the Q here, with 300 px for the full range: from 0.5, a drag
    // of 60 px to the right gives 0.7. Frequency and gain stay as they are.
    if (qDrag)
    {
        if (auto* q = parameter (dragHandle, "q"))
        {
            const float normalised = juce::jlimit (0.0f, 1.0f, qAtDown + delta.x / 300.0f);
            setPlainValue (q, q->getNormalisableRange().snapToLegalValue (q->convertFrom0to1 (normalised)));
        }
        return;
    }
    const auto m = mapping();
    if (axisLock != 2)
        if (auto* freq = parameter (dragHandle, "freq"))
            setPlainValue (freq, (float) m.xToFrequency (m.frequencyToX (freq->convertFrom0to1 (freqAtDown)) + delta.x));
    if (isBand (dragHandle) && axisLock != 1)
    {
        // Subtracting the gain at the press point cancels the grab offset. A handle at 6 dB
        // grabbed at 5 dB and pulled to 8 dB ends at 9 dB.
        const double gain = gainAtDown + m.yToGain (mouseDownPos.y + delta.y) - m.yToGain (mouseDownPos.y);
        setPlainValue (parameter (dragHandle, "gain"), (float) juce::jlimit (-18.0, 18.0, gain));
    }
}

// Closes exactly the gestures that mouseDown opened, whether or not their values moved. dragHandle
// is cleared last because each parameter lookup above still needs it.
void Display::mouseUp (const juce::MouseEvent&)
{
    if (dragHandle < 0)
        return;
    if (auto* freq = parameter (dragHandle, "freq"))
        freq->endChangeGesture();
    if (isBand (dragHandle))
        for (auto* p : { parameter (dragHandle, "gain"), parameter (dragHandle, "q") })
            if (p != nullptr)
                p->endChangeGesture();
    if (soloLatched)
    {
        setAsGesture (parameter (dragHandle, "solo"), 0.0f);
        soloLatched = false;
    }
    dragHandle = -1;
}

// Switches the band or filter on or off. JUCE calls this after mouseUp, which has already cleared
// dragHandle, so the handle is looked up again.
void Display::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int handle = handleAt (e.position);
    if (handle < 0)
        return;
    setAsGesture (parameter (handle, "on"), plain (handle, "on") > 0.5f ? 0.0f : 1.0f);
}
} // namespace kolvane::ui
