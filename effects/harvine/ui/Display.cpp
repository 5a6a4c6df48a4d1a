/*
 * Turns the bands' parameters into a response curve, a spectrum and draggable handles, and turns
 * mouse gestures back into parameter changes. advance has to be called periodically: it recomputes
 * the curves, steps the analyzer, moves the fade and light levels, marks the cached strokes stale
 * when needed and requests a repaint. paint then composes the layers from that state and rebuilds
 * the strokes if they are stale. The mouse handlers never touch the curves. They write parameters
 * inside change gestures, handles are placed from the parameters at the next paint, and the curve
 * follows at the next advance. All drawing and hit testing share one coordinate mapping built on
 * plotArea.
 */
#include "effects/harvine/ui/Display.h"

#include "effects/harvine/HarvineAudioProcessor.h"
#include "effects/harvine/Parameters.h"
#include "effects/harvine/dsp/BandDesigns.h"
#include "effects/harvine/ui/Style.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>
#include <cstring>

namespace harvine::ui
{
namespace
{
const juce::Colour screenBackground { 0xff0b0906 };
const juce::Colour screenGlow { 0xff1c140a };
const juce::Colour amberLight { 0xffffb43c };
const juce::Colour lightAmber { 0xffffe2a0 };
const juce::Colour sheen { 0xffeaf3ff };
const juce::Colour handleInk { 0xff140d05 };
constexpr float left = 24.0f, top = 17.0f;

juce::Colour withAlpha (juce::Colour c, float a)
{
    return c.withAlpha (alphaOf (a));
}

/** The fields a drag holds a gesture on: Q alone, or frequency then gain. */
std::vector<int> dragFields (bool q)
{
    return q ? std::vector<int> { fieldQ } : std::vector<int> { fieldFreq, fieldGain };
}

juce::Font screenFont (float height, float kerning)
{
    return qmfx::ui::familyFont (height, kerning, true);
}

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Font font, juce::Colour colour,
                juce::Justification justification = juce::Justification::centred)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, box, justification, false);
}

// Evaluates one second-order section at z1, which stands for z^-1 on the unit circle. The leading
// denominator coefficient is taken as 1, so the section must already be normalised by a0.
std::complex<double> sectionResponse (const dsp::Biquad& s, std::complex<double> z1)
{
    const auto z2 = z1 * z1;
    const auto num = s.b0 + s.b1 * z1 + s.b2 * z2;
    const auto den = 1.0 + s.a1 * z1 + s.a2 * z2;
    // A zero or non-finite denominator gives NaN on purpose: it passes through the product in
    // computeResponse, and curvePath then leaves a gap at that point instead of drawing a spike.
    if (! std::isfinite (den.real()) || ! std::isfinite (den.imag()) || (den.real() == 0.0 && den.imag() == 0.0))
        return { std::nan (""), std::nan ("") };
    // The division in the form that divides by the larger part of the denominator.
    if (std::abs (den.real()) >= std::abs (den.imag()))
    {
        // Scaling by the ratio of the smaller to the larger part avoids squaring the denominator,
        // which could overflow or underflow. For (1 + 2i) / (2 + 1i), r = 0.5 and d = 2.5, giving
        // 2 / 2.5 = 0.8 and 1.5 / 2.5 = 0.6.
        const double r = den.imag() / den.real(), d = den.real() + r * den.imag();
        return { (num.real() + r * num.imag()) / d, (num.imag() - r * num.real()) / d };
    }
    // The same division with the roles swapped. The imaginary part cannot be zero here, because it
    // is larger in magnitude than the real part.
    const double r = den.real() / den.imag(), d = den.imag() + r * den.real();
    return { (num.real() * r + num.imag()) / d, (num.imag() * r - num.real()) / d };
}
} // namespace

// Looks up every parameter once, so later reads and edits go through cached pointers. A parameter
// that is missing or of another type stays null, and bandValue then reads 0 for it. The second
// channel's slots stay null in channel mode 1.
Display::Display (HarvineAudioProcessor& p)
    : processor (p), numChannels (p.getChannelMode() == 1 ? 1 : 2), timeBuffer ((size_t) fftSize), fftBuffer ((size_t) fftSize),
      window ((size_t) fftSize), powerSpectrum ((size_t) fftSize / 2 + 1)
{
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    auto& tree = processor.getParameters();
    for (int c = 0; c < numChannels; ++c)
        for (int band = 0; band < 6; ++band)
            for (int field = 0; field < 5; ++field)
                parameters[(size_t) c][(size_t) band][(size_t) field] =
                    dynamic_cast<juce::RangedAudioParameter*> (tree.getParameter (bandParamId (band, field, c == 1)));
    linkValue = tree.getRawParameterValue ("link");
    analyzerValue = tree.getRawParameterValue ("analyzer");

    // Points are evenly spaced in log frequency: each is about 1.8 % above the one before, from 16
    // Hz at i = 0 to 21357 Hz at i = 399.
    for (int i = 0; i < numPoints; ++i)
        displayFrequencies[(size_t) i] = lowHz * std::pow (axisRatio, (double) i / (numPoints - 1));
    fft.prepare (fftSize);
    // A periodic Hann window: dividing by fftSize rather than fftSize - 1 makes its sum fftSize /
    // 2, which the power scaling in updateAnalyzer relies on.
    for (int n = 0; n < fftSize; ++n)
        window[(size_t) n] = 0.5f - 0.5f * std::cos (6.2831855f * (float) n / (float) fftSize);
    // Starts at the same floor updateAnalyzer uses for silence, so the spectrum rises from below
    // the plot instead of dropping from 0 dB.
    analyzerLevels.fill (-100.0f);
}

Display::~Display() = default;

// Does not call onBandSelected, so a listener may call this from its callback without looping.
// mouseDown stores the band first, and such a call then returns early.
void Display::setSelectedBand (int band)
{
    const int b = juce::jlimit (0, 5, band);
    if (b == selectedBand)
        return;
    selectedBand = b;
    repaint();
}

// With one channel the page stays 0 whatever is asked for, which keeps channelPage a valid index
// into parameters and curves.
void Display::setChannel (int channel)
{
    const int c = numChannels == 2 ? juce::jlimit (0, 1, channel) : 0;
    if (c == channelPage)
        return;
    channelPage = c;
    // advance compares curve values, not the page, so it would not notice that the solid and
    // dashed curves have changed places.
    strokes.valid = false;
    repaint();
}

// Leaves 24 px at each side and 17 px above and below, so a 648 x 434 component has a 600 x 400
// plot. On a component smaller than the margins the size becomes 0, never negative. Callers that
// divide by it must check for 0.
juce::Rectangle<float> Display::plotArea() const noexcept
{
    const float w = std::max (0.0f, std::max (0.0f, (float) getWidth() - left) - left);
    const float h = std::max (0.0f, std::max (0.0f, (float) getHeight() - top) - top);
    return { left, top, w, h };
}

// Logarithmic position with f held to the axis range, so out-of-range values land on an edge. The
// middle of the plot is the geometric mean of the two ends, about 585 Hz.
float Display::frequencyToX (double f) const noexcept
{
    return left + plotArea().getWidth() * (float) (std::log (juce::jlimit (lowHz, highHz, f) / lowHz) / std::log (axisRatio));
}

// Inverse of frequencyToX. A position outside the plot gives the nearer end of the axis, and a
// zero-width plot gives lowHz instead of dividing by zero.
double Display::xToFrequency (float x) const noexcept
{
    const float w = plotArea().getWidth();
    return lowHz * std::pow (axisRatio, w > 0.0f ? juce::jlimit (0.0, 1.0, (double) ((x - left) / w)) : 0.0);
}

// Half the plot height stands for 20 dB, with 0 dB in the middle and positive gain upward. The
// result is not clamped: callers limit the value or rely on the clip region.
float Display::gainToY (double gain) const noexcept
{
    const float half = plotArea().getHeight() / 2;
    return top + half - (float) gain * half / 20.0f;
}

// All three indices are clamped, so a bad index returns a neighbouring parameter rather than
// reading outside the array. The result can still be null.
juce::RangedAudioParameter* Display::bandParameter (int band, int field, int channel) const
{
    return parameters[(size_t) juce::jlimit (0, numChannels - 1, channel)][(size_t) juce::jlimit (0, 5, band)][(size_t) juce::jlimit (0, 4, field)];
}

float Display::bandValue (int band, int field, int channel) const
{
    const auto* parameter = bandParameter (band, field, channel);
    return parameter != nullptr ? plainValueOf (*parameter) : 0.0f;
}

// The parameter holds a choice index whose meaning depends on the band, so it is rounded to an
// integer and mapped through bandTypeForChoice. Compare types with this result, not with the raw
// choice.
int Display::bandType (int band, int channel) const
{
    return bandTypeForChoice (band, (int) std::lround (bandValue (band, fieldType, channel)));
}

// The parameter a drag writes to. While linkedEdit is set, an edit made on the second channel's
// page goes to the first channel's parameter.
juce::RangedAudioParameter* Display::editParameter (int band, int field) const
{
    return bandParameter (band, field, linkedEdit ? 0 : channelPage);
}

// Recognises only "link"; any other id reads the analyzer switch. A new id needs its own branch
// here.
float Display::rawValue (const char* id) const
{
    const auto* v = std::strcmp (id, "link") == 0 ? linkValue : analyzerValue;
    return v != nullptr ? v->load() : 0.0f;
}

// Takes a plain value, limits it to the range, snaps it to a legal step and sends the normalised
// result to the host. It opens no gesture itself: the callers here bracket it with
// beginChangeGesture and endChangeGesture. Null is ignored.
void Display::setParameterClamped (juce::RangedAudioParameter* parameter, float plain)
{
    if (parameter == nullptr)
        return;
    const auto& range = parameter->getNormalisableRange();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (juce::jlimit (range.start, range.end, plain))));
}

// Designs each enabled band once, then multiplies the section responses at every display frequency
// and converts the magnitude to dB. Bands that are off or come out as identity are dropped first,
// so they cost nothing in the inner loop.
void Display::computeResponse (int channel, std::array<float, numPoints>& curve) const
{
    const double fs = processor.getEngine().getSampleRate();
    std::array<dsp::BiquadPair, 6> designs;
    int count = 0;
    for (int band = 0; band < 6; ++band)
    {
        if (bandValue (band, fieldOn, channel) <= 0.5f)
            continue;
        const int type = bandType (band, channel);
        double f = std::max ((double) bandValue (band, fieldFreq, channel), 1.0);
        // Keeps the design frequency below Nyquist. At a 32 kHz sample rate a band set to 20 kHz
        // is drawn as if it were at 15680 Hz.
        f = std::min (f, 0.49 * fs);
        const auto design = dsp::designBand (type, bandValue (band, fieldGain, channel), f, bandValue (band, fieldQ, channel), fs);
        if (! dsp::isIdentity (design))
            designs[(size_t) count++] = design;
    }

    for (int i = 0; i < numPoints; ++i)
    {
        if (count == 0)
        {
            curve[(size_t) i] = 0.0f;
            continue;
        }
        // Display points above Nyquist are evaluated just under it, so at low sample rates the
        // curve runs on level to the right edge.
        const double w = 2.0 * M_PI * std::min (displayFrequencies[(size_t) i], 0.4999 * fs) / fs;
        const auto z1 = std::polar (1.0, -w);
        std::complex<double> h (1.0, 0.0);
        for (int k = 0; k < count; ++k)
            h *= sectionResponse (designs[(size_t) k].first, z1) * sectionResponse (designs[(size_t) k].second, z1);
        // The floor of 1e-9 limits the curve to -180 dB and avoids log10 of 0. The argument order
        // matters: std::max returns its first argument when the comparison with NaN fails, so a
        // NaN point stays NaN and curvePath can break the line there.
        curve[(size_t) i] = (float) (20.0 * std::log10 (std::max (std::abs (h), 1e-9)));
    }
}

// Cut bands sit on the 0 dB line, since their gain is not used for the position. Whether the band
// is on plays no part, so a band that is off keeps a handle that can be clicked to switch it on
// again.
juce::Point<float> Display::handlePosition (int band) const
{
    const float x = frequencyToX (bandValue (band, fieldFreq, channelPage));
    const bool cut = isCut (bandType (band, channelPage));
    return { x, gainToY (cut ? 0.0 : bandValue (band, fieldGain, channelPage)) };
}

// Returns the nearest handle closer than 11 px, or -1. The selected band gets a 2 px advantage, so
// it is caught within 13 px and wins close overlaps: at 6 px it counts as 4 and beats another
// handle at 5 px. On an exact tie the lower band number wins.
int Display::findHandle (juce::Point<float> p) const
{
    float best = 11.0f;
    int result = -1;
    for (int band = 0; band < 6; ++band)
    {
        const float d = p.getDistanceFrom (handlePosition (band)) - (band == selectedBand ? 2.0f : 0.0f);
        if (d < best)
        {
            best = d;
            result = band;
        }
    }
    return result;
}

// Converts to a fractional note number with A4 = 440 Hz = 69, then splits it into the nearest note
// and the remainder in cents. For 450 Hz, n is about 69.39, giving note 69, +39 cents, index 69 %
// 12 = 9 and octave 5 - 1 = 4: "450 Hz  A4 +39 c". f must be positive.
juce::String Display::frequencyNoteText (double f)
{
    static const char* names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const double n = 12.0 * std::log2 (f / 440.0) + 69.0;
    const int note = (int) std::lround (n);
    const int cents = (int) std::lround ((n - note) * 100.0);
    const int octave = (int) std::floor (note / 12.0) - 1;
    // The double modulo keeps the index within 0..11 for negative note numbers too, where % alone
    // would give a negative result.
    return juce::String ((int) std::lround (f)) + " Hz  " + names[((note % 12) + 12) % 12] + juce::String (octave) + " "
           + (cents > 0 ? "+" : "") + juce::String (cents) + " c";
}

juce::String Display::readoutText() const
{
    if (dragBand >= 0)
    {
        const int c = channelPage;
        auto text = "BAND " + juce::String (dragBand + 1) + "  " + freqToText (bandValue (dragBand, fieldFreq, c));
        if (! isCut (bandType (dragBand, c)))
            text += "  " + gainToText (bandValue (dragBand, fieldGain, c));
        const auto* q = bandParameter (dragBand, fieldQ, c);
        return text + "  Q " + (q != nullptr ? q->getCurrentValueAsText() : juce::String());
    }
    return hovering ? frequencyNoteText (hoverFrequency) : juce::String();
}

juce::Path Display::curvePath (const std::array<float, numPoints>& curve, float limit) const
{
    juce::Path p;
    bool open = false;
    for (int i = 0; i < numPoints; ++i)
    {
        const float v = curve[(size_t) i];
        if (! std::isfinite (v))
        {
            open = false;
            continue;
        }
        // Clamping keeps extreme values from producing far-off coordinates, while the shape within
        // the limit is unchanged.
        const juce::Point<float> q (frequencyToX (displayFrequencies[(size_t) i]), gainToY (juce::jlimit (-limit, limit, v)));
        if (open)
            p.lineTo (q);
        else
            p.startNewSubPath (q);
        open = true;
    }
    return p;
}

// dt is in seconds. It sets the speed of the fades, but not the smoothing inside updateAnalyzer,
// which moves by a fixed share per call.
void Display::advance (float dt)
{
    // A full copy, because computeResponse overwrites the curves in place and the comparison below
    // needs the old values.
    const auto previous = curves;
    const bool differedBefore = channelsDiffer;
    computeResponse (channelPage, curves[(size_t) channelPage]);
    // The channels differ as soon as one point is more than 0.01 dB apart, so rounding noise does
    // not bring up the dashed curve. A NaN point compares false and does not count.
    channelsDiffer = false;
    if (numChannels == 2)
    {
        const int other = 1 - channelPage;
        computeResponse (other, curves[(size_t) other]);
        for (int i = 0; i < numPoints && ! channelsDiffer; ++i)
            channelsDiffer = std::abs (curves[0][(size_t) i] - curves[1][(size_t) i]) > 0.01f;
    }

    // Fades in over 0.15 s and out over 0.25 s. While fading out, the levels are no longer
    // updated, so the last spectrum dims in place.
    if (rawValue ("analyzer") > 0.5f && powered)
    {
        updateAnalyzer();
        analyzerFade = std::min (1.0f, analyzerFade + dt / 0.15f);
    }
    else
    {
        analyzerFade = std::max (0.0f, analyzerFade - 4.0f * dt);
    }

    // Compared bit for bit: a NaN point counts as changed every time, which only costs a stroke.
    if (std::memcmp (previous.data(), curves.data(), sizeof (curves)) != 0 || differedBefore != channelsDiffer)
        strokes.valid = false;

    // A full change takes 0.3 s when powering up and 0.35 s when powering down. paint skips
    // everything that needs light once this reaches 0.
    litLevel = powered ? std::min (1.0f, litLevel + dt / 0.3f) : std::max (0.0f, litLevel - dt / 0.35f);
    repaint();
}

// Builds filled outlines for three widths of the same curve, which paint stacks from wide and
// faint to narrow and bright. Stroking 400 points is the costly part, so the result is kept until
// strokes.valid is cleared.
void Display::makeStrokes()
{
    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;
    // The 21 dB limit lies just past the plot's 20 dB edge, so a curve beyond the range runs out
    // of the clipped area instead of drawing a line along the border.
    const auto curve = curvePath (curves[(size_t) channelPage], 21.0f);
    strokes = {};
    juce::PathStrokeType (6.0f, joint, juce::PathStrokeType::rounded).createStrokedPath (strokes.glow, curve);
    juce::PathStrokeType (3.0f, joint, juce::PathStrokeType::rounded).createStrokedPath (strokes.halo, curve);
    juce::PathStrokeType (1.35f, joint, juce::PathStrokeType::rounded).createStrokedPath (strokes.core, curve);
    // channelsDiffer is only set with two channels, so 1 - channelPage is a valid index here.
    if (channelsDiffer)
    {
        juce::Path dashed;
        const float dashes[] { 4.0f, 3.0f };
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, curvePath (curves[(size_t) (1 - channelPage)], 21.0f), dashes, 2);
        strokes.dashed = dashed;
    }
    strokes.valid = true;
}

// Each call moves the levels towards a target. Without new audio since the last call the target
// stays at -100 everywhere, so the spectrum sinks away when processing stops instead of freezing.
void Display::updateAnalyzer()
{
    const std::uint64_t previous = lastWriteCount;
    const std::uint64_t count = processor.getEngine().readAnalyzerTail (timeBuffer.data());
    lastWriteCount = count;
    const double fs = processor.getEngine().getSampleRate();
    std::array<float, numPoints> target;
    target.fill (-100.0f);

    if (count != previous)
    {
        // Windowed samples are written straight to their bit-reversed slots, the order
        // transformReordered works from, so no separate reordering pass is needed.
        for (int n = 0; n < fftSize; ++n)
            fftBuffer[(size_t) fft.bitReverse[(size_t) n]] = { timeBuffer[(size_t) n] * window[(size_t) n], 0.0f };
        fft.transformReordered (fftBuffer.data(), false);
        // The Hann window sums to 2048 and a real sine puts half its amplitude in each of two
        // mirrored bins, so a full-scale sine has magnitude 1024 and power 2^20 before scaling.
        // Changing fftSize or the window means changing this factor.
        for (size_t k = 0; k < powerSpectrum.size(); ++k)
            powerSpectrum[k] = std::norm (fftBuffer[k]) * 9.536743e-7f; // 2^-20: a full-scale sine at a bin centre reads 1

        // r is half the ratio step between neighbouring display points, so the bands from f / r to
        // f * r meet without gaps. b is the width of one bin in Hz.
        const double r = std::pow (axisRatio, 0.5 / (numPoints - 1)), b = fs / fftSize;
        const int last = (int) powerSpectrum.size() - 1;
        for (int i = 0; i < numPoints; ++i)
        {
            // Points at or above Nyquist have no bins and keep the -100 target.
            const double f = displayFrequencies[(size_t) i];
            if (f >= fs / 2)
                break;
            // The whole bins inside this point's band. At 48 kHz a bin is 11.72 Hz: a point at
            // 1000 Hz covers bins 85 and 86, which are averaged, while at 100 Hz lo = 9 and hi =
            // 8, meaning no bin falls inside.
            const int lo = (int) std::ceil (f / r / b), hi = (int) std::floor (f * r / b);
            double power = 0.0;
            if (hi < lo)
            {
                // Low points lie closer together than the bins, so the power is interpolated
                // between the two nearest. At 100 Hz and 48 kHz pos is 8.53, taking 0.47 of bin 8
                // and 0.53 of bin 9. Capping j at last - 1 keeps j + 1 in range.
                const double pos = f / b;
                const int j = juce::jlimit (0, last - 1, (int) pos);
                power = (1.0 - (pos - j)) * powerSpectrum[(size_t) j] + (pos - j) * powerSpectrum[(size_t) j + 1];
            }
            else
            {
                for (int k = lo; k <= hi; ++k)
                    power += powerSpectrum[(size_t) juce::jlimit (0, last, k)];
                power /= (double) (hi - lo + 1);
            }
            // The small offset keeps log10 finite for silence. The tilt is 0 at 1 kHz and adds 3
            // dB per octave above it, so pink noise appears roughly level.
            target[(size_t) i] = (float) (10.0 * std::log10 (power + 1e-14) + 3.0 * std::log2 (f / 1000.0));
        }
    }

    for (int i = 0; i < numPoints; ++i)
    {
        const float t = std::max (target[(size_t) i], -100.0f);
        float& level = analyzerLevels[(size_t) i];
        // Rises faster than it falls. From -100 towards -20 one call reaches -56; from -20 towards
        // -100 one call only drops to -34.4. The pace therefore depends on how often advance is
        // called.
        level += (t - level) * (t > level ? 0.55f : 0.18f);
    }
}

//==============================================================================
void Display::mouseMove (const juce::MouseEvent& e)
{
    const bool inside = plotArea().contains (e.position);
    // The first move outside the plot still gets past this test, so that hovering is cleared and
    // the readout disappears. Later moves outside cost no repaint.
    if (! inside && ! hovering)
        return;
    hovering = inside;
    hoverFrequency = (float) xToFrequency (e.position.x);
    repaint();
}

void Display::mouseExit (const juce::MouseEvent&)
{
    hovering = false;
    repaint();
}

// Selects the handle under the pointer, then either steps its type or starts a drag. A press that
// hits no handle changes nothing.
void Display::mouseDown (const juce::MouseEvent& e)
{
    const int band = findHandle (e.position);
    if (band < 0)
        return;
    selectedBand = band;
    if (onBandSelected)
        onBandSelected (band);

    if (e.mods.isPopupMenu())
    {
        if (auto* type = bandParameter (band, fieldType, channelPage))
        {
            const int choices = bandChoiceCount (band);
            // Steps to the next choice and wraps round: with three choices, 2 is followed by 0. It
            // is a complete gesture of its own, and dragBand stays -1, so moving the mouse
            // afterwards does nothing.
            const int next = ((int) std::lround (plainValueOf (*type)) + 1) % choices;
            type->beginChangeGesture();
            setParameterClamped (type, (float) next);
            type->endChangeGesture();
        }
    }
    else
    {
        dragBand = band;
        // The Alt state is fixed for the whole drag. If it were read again later, mouseUp could
        // end gestures on other fields than the ones begun here.
        qDrag = e.mods.isAltDown();
        axisLock = 0;
        dragStart = e.position;
        // Also fixed at the press, so switching the link during a drag cannot move the edit to
        // another channel's parameter. The start values are read from the same channel that will
        // be written.
        linkedEdit = numChannels == 2 && channelPage == 1 && rawValue ("link") > 0.5f;
        const int read = linkedEdit ? 0 : channelPage;
        startFrequency = bandValue (band, fieldFreq, read);
        startGain = bandValue (band, fieldGain, read);
        startQ = bandValue (band, fieldQ, read);
        for (const int field : dragFields (qDrag))
            if (auto* parameter = editParameter (band, field))
                parameter->beginChangeGesture();
    }
    repaint();
}

// Each move computes the value from the start of the drag rather than from the previous move, so
// snapping and range limits do not accumulate errors, and returning the pointer restores the
// starting value.
void Display::mouseDrag (const juce::MouseEvent& e)
{
    if (dragBand < 0)
        return;
    float dx = e.position.x - dragStart.x, dy = e.position.y - dragStart.y;
    const auto plot = plotArea();
    if (qDrag)
    {
        // Exponential, so equal distances multiply Q equally: 100 px up gives 5 times the starting
        // Q, 200 px up gives 25 times.
        setParameterClamped (editParameter (dragBand, fieldQ), startQ * std::pow (25.0f, -dy / 200.0f));
    }
    else
    {
        if (e.mods.isCtrlDown())
        {
            // The axis is chosen once the pointer is more than 4 px away in total, so a tiny first
            // movement does not decide it. 1 keeps frequency moving and 2 keeps gain moving; equal
            // distances choose 1.
            if (axisLock == 0 && std::abs (dx) + std::abs (dy) > 4.0f)
                axisLock = std::abs (dx) < std::abs (dy) ? 2 : 1;
        }
        else
        {
            // Releasing Ctrl frees both axes. The offsets still count from the start of the drag,
            // so the held value then jumps to the pointer.
            axisLock = 0;
        }
        if (axisLock == 1)
            dy = 0.0f;
        else if (axisLock == 2)
            dx = 0.0f;
        // One plot width corresponds to the whole axis ratio, which keeps the handle under the
        // pointer. With a 600 px plot, 60 px to the right multiplies the frequency by about 2.05.
        if (plot.getWidth() > 0.0f)
            setParameterClamped (editParameter (dragBand, fieldFreq), startFrequency * std::pow (2.0f, dx * (float) std::log2 (axisRatio) / plot.getWidth()));
        // The plot height covers 40 dB: at 400 px, 10 px up adds 1 dB.
        if (! isCut (bandType (dragBand, channelPage)) && plot.getHeight() > 0.0f)
            setParameterClamped (editParameter (dragBand, fieldGain), startGain - dy * 40.0f / plot.getHeight());
    }
    repaint();
}

// Ends exactly the gestures mouseDown began. dragBand is cleared last because it selects the
// parameters to close, and the early return covers presses that started no drag.
void Display::mouseUp (const juce::MouseEvent&)
{
    if (dragBand < 0)
        return;
    for (const int field : dragFields (qDrag))
        if (auto* parameter = editParameter (dragBand, field))
            parameter->endChangeGesture();
    dragBand = -1;
    repaint();
}

void Display::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int band = findHandle (e.position);
    if (band < 0 || e.mods.isPopupMenu())
        return;
    if (auto* on = bandParameter (band, fieldOn, channelPage))
    {
        on->beginChangeGesture();
        on->setValueNotifyingHost (on->getValue() > 0.5f ? 0.0f : 1.0f);
        on->endChangeGesture();
    }
    repaint();
}

//==============================================================================
void Display::resized()
{
    backgroundImage.invalidate();
    glassImage.invalidate();
    glowImage.invalidate();
    vignetteImage.invalidate();
    strokes.valid = false;
}

void Display::drawFrequencyLine (juce::Graphics& g, double frequency, float alpha) const
{
    const auto plot = plotArea();
    g.setColour (withAlpha (amberLight, alpha));
    g.fillRect (juce::Rectangle<float> (frequencyToX (frequency) - 0.35f, plot.getY(), 0.7f, plot.getHeight()));
}

// Drawn through backgroundImage, which is only invalidated in resized. Anything added here may
// depend on the size but not on parameters, selection or light, or it would go stale.
void Display::drawBackground (juce::Graphics& g) const
{
    const auto plot = plotArea();
    const float plotW = plot.getWidth(), plotH = plot.getHeight();
    for (int d = 1; d <= 4; ++d)
        for (int k = 2; k <= 9; ++k)
        {
            // Covers 20 to 90, 200 to 900 and so on. The range test drops 30 kHz and above, and
            // the powers of ten are left to the stronger lines below.
            const double f = k * std::pow (10.0, d);
            if (f >= lowHz && f <= highHz)
                drawFrequencyLine (g, f, 0.07f);
        }
    for (const double f : { 100.0, 1000.0, 10000.0 })
        drawFrequencyLine (g, f, 0.2f);
    for (const int gain : { -18, -12, -6, 6, 12, 18 })
    {
        g.setColour (withAlpha (amberLight, 0.12f));
        g.fillRect (juce::Rectangle<float> (left, gainToY (gain) - 0.35f, plotW, 0.7f));
    }
    g.setColour (withAlpha (amberLight, 0.3f));
    g.fillRect (juce::Rectangle<float> (left, gainToY (0) - 0.45f, plotW, 0.9f));
    g.setColour (amberLight.withAlpha ((juce::uint8) 56));
    g.drawRect (plot, 0.7f);

    static const std::pair<double, const char*> frequencies[] { { 20, "20" },     { 50, "50" },   { 100, "100" }, { 200, "200" },
                                                                { 500, "500" },   { 1000, "1k" }, { 2000, "2k" }, { 5000, "5k" },
                                                                { 10000, "10k" }, { 20000, "20k" } };
    // The label boxes are 600 px wide and centred on their anchor, so the text is never squeezed
    // and only the box's centre matters.
    for (const auto& [f, text] : frequencies)
        drawLabel (g, text, { frequencyToX (f) - 300.0f, plotH + 16.0f, 600.0f, 19.0f }, screenFont (9.5f, 0.02f),
                   amberLight.withAlpha ((juce::uint8) 224));
    for (const int gain : { -18, -12, -6, 0, 6, 12, 18 })
        drawLabel (g, gain > 0 ? "+" + juce::String (gain) : juce::String (gain), { -287.5f, gainToY (gain) - 9.5f, 600.0f, 19.0f },
                   screenFont (9.5f, 0.0f), amberLight.withAlpha ((juce::uint8) 224));
    // Spectrum levels share the gain axis through level * 0.4 + 18, so 0, -30, -60 and -90 fall on
    // the +18, +6, -6 and -18 dB grid lines. paint uses the same mapping for the spectrum; change
    // both together.
    for (const int v : { 0, -30, -60, -90 })
        drawLabel (g, juce::String (v), { plotW + 35.5f - 300.0f, gainToY (v * 0.4 + 18.0) - 9.5f, 600.0f, 19.0f }, screenFont (9.5f, 0.0f),
                   amberLight.withAlpha ((juce::uint8) 163));
    drawLabel (g, "dB", { -287.5f, 1.0f, 600.0f, 16.0f }, screenFont (8.0f, 0.06f), amberLight.withAlpha ((juce::uint8) 184));
    drawLabel (g, "dBFS", { plotW + 35.0f - 300.0f, 1.0f, 600.0f, 16.0f }, screenFont (8.0f, 0.06f), amberLight.withAlpha ((juce::uint8) 140));
}

void Display::paintHandles (juce::Graphics& g, float lit) const
{
    // Two passes, with the selected band alone in the second, so its handle is drawn on top of any
    // it overlaps.
    for (int pass = 0; pass < 2; ++pass)
        for (int band = 0; band < 6; ++band)
        {
            if ((band == selectedBand) != (pass == 1))
                continue;
            const auto p = handlePosition (band);
            const auto bright = bandColours (band).second;
            if (band == selectedBand)
            {
                g.setColour (withAlpha (lightAmber, 0.85f * lit));
                g.drawEllipse (p.x - 9.6f, p.y - 9.6f, 19.2f, 19.2f, 1.0f);
            }
            if (bandValue (band, fieldOn, channelPage) > 0.5f)
            {
                g.setColour (withAlpha (bright, 0.22f * lit));
                g.fillEllipse (p.x - 9.1f, p.y - 9.1f, 18.2f, 18.2f);
                g.setColour (withAlpha (bright, lit));
                g.fillEllipse (p.x - 6.6f, p.y - 6.6f, 13.2f, 13.2f);
                g.setColour (withAlpha (juce::Colours::black, 0.55f * lit));
                g.drawEllipse (p.x - 6.6f, p.y - 6.6f, 13.2f, 13.2f, 0.8f);
                qmfx::ui::drawCentredText (g, juce::String (band + 1), p.x, p.y + 0.3f, 10.5f, withAlpha (handleInk, lit), 0.0f);
            }
            else
            {
                g.setColour (withAlpha (juce::Colours::black, 0.7f * lit));
                g.fillEllipse (p.x - 6.6f, p.y - 6.6f, 13.2f, 13.2f);
                g.setColour (withAlpha (bright, 0.55f * lit));
                g.drawEllipse (p.x - 6.0f, p.y - 6.0f, 12.0f, 12.0f, 1.2f);
                qmfx::ui::drawCentredText (g, juce::String (band + 1), p.x, p.y, 10.0f, withAlpha (bright, 0.6f * lit), 0.0f);
            }
        }
}

// Layers go from back to front: glow, grid, spectrum, curves, handles, text, vignette, glass, top
// shadow and bezel. The rounded clip covers all but the bezel, which is stroked along the edge
// afterwards.
void Display::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight(), lit = litLevel;
    const auto plot = plotArea();

    juce::Path screen;
    screen.addRoundedRectangle (0.0f, 0.0f, w, h, 18.0f);
    {
        juce::Graphics::ScopedSaveState outer (g);
        g.reduceClipRegion (screen);
        g.fillAll (screenBackground);
        {
            // The glow's colour is constant and its alpha runs to 0: at the light's opacity the
            // full-strength layer is the glow at (0.35 + 0.65 lit).
            juce::Graphics::ScopedSaveState glow (g);
            g.setOpacity (0.35f + 0.65f * lit);
            glowImage.draw (g, w, h,
                            [w, h] (juce::Graphics& gg, float)
                            {
                                gg.setGradientFill (juce::ColourGradient (screenGlow, w / 2, h / 2, withAlpha (screenGlow, 0.0f), w, h, true));
                                gg.fillRect (0.0f, 0.0f, w, h);
                            });
        }

        if (lit > 0.0f)
        {
            {
                juce::Graphics::ScopedSaveState faded (g);
                g.setOpacity (lit);
                backgroundImage.draw (g, w, h, [this] (juce::Graphics& bg, float) { drawBackground (bg); });
            }
            {
                juce::Graphics::ScopedSaveState clipped (g);
                // Only the spectrum and curves are clipped to the plot. The handles are drawn
                // after this scope ends, so one at the edge of the plot stays whole.
                g.reduceClipRegion (plot.toNearestInt());
                const float bottom = plot.getBottom();
                if (analyzerFade > 0.0f)
                {
                    const float strength = analyzerFade * lit;
                    juce::Path fill, outline;
                    fill.startNewSubPath (left, bottom);
                    for (int i = 0; i < numPoints; ++i)
                    {
                        const float x = frequencyToX (displayFrequencies[(size_t) i]);
                        const float y = gainToY (analyzerLevels[(size_t) i] * 0.4 + 18.0);
                        // The fill stops at the bottom edge, but the outline may go 2 px below it,
                        // where the clip hides it. Without that, silence would draw a line along
                        // the bottom of the plot.
                        fill.lineTo (x, std::min (y, bottom));
                        if (i == 0)
                            outline.startNewSubPath (x, std::min (y, bottom + 2.0f));
                        else
                            outline.lineTo (x, std::min (y, bottom + 2.0f));
                    }
                    fill.lineTo (left + plot.getWidth(), bottom);
                    fill.closeSubPath();
                    g.setGradientFill (juce::ColourGradient (withAlpha (amberLight, 0.3f * strength), 0.0f, top, withAlpha (amberLight, 0.12f * strength),
                                                             0.0f, bottom, false));
                    g.fillPath (fill);
                    g.setColour (withAlpha (amberLight, 0.38f * strength));
                    g.strokePath (outline, juce::PathStrokeType (0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
                }
                // Built here rather than in advance, so several invalidations between two paints
                // cost one rebuild.
                if (! strokes.valid)
                    makeStrokes();
                if (channelsDiffer)
                {
                    g.setColour (withAlpha (amberLight, 0.42f * lit));
                    g.fillPath (strokes.dashed);
                }
                g.setColour (withAlpha (amberLight, 0.09f * lit));
                g.fillPath (strokes.glow);
                g.setColour (withAlpha (amberLight, 0.26f * lit));
                g.fillPath (strokes.halo);
                g.setColour (withAlpha (lightAmber, lit));
                g.fillPath (strokes.core);
            }
            paintHandles (g, lit);

            const auto text = readoutText();
            if (text.isNotEmpty())
            {
                const auto font = screenFont (10.0f, 0.04f);
                // A faint copy 0.7 px to the right of the main text gives it a soft glow. Both are
                // right-aligned, so the boxes' right edges set the offset.
                drawLabel (g, text, { 23.3f, 2.4f, std::max (0.0f, plot.getWidth() - 0.6f), 13.0f }, font, withAlpha (amberLight, 0.3f * lit),
                           juce::Justification::centredRight);
                drawLabel (g, text, { 24.0f, 2.4f, plot.getWidth() - 2.0f, 13.0f }, font, withAlpha (lightAmber, 0.92f * lit),
                           juce::Justification::centredRight);
            }
            if (numChannels == 2)
                drawLabel (g, channelPage == 0 ? "LEFT" : "RIGHT", { 26.0f, 2.4f, 60.0f, 13.0f }, screenFont (10.0f, 0.06f),
                           withAlpha (amberLight, 0.7f * lit), juce::Justification::centredLeft);
        }

        vignetteImage.draw (g, w, h,
                            [w, h] (juce::Graphics& vg, float)
                            {
                                juce::ColourGradient vignette (juce::Colours::transparentBlack, w / 2, h / 2,
                                                               juce::Colours::black.withAlpha ((juce::uint8) 140), 0.0f, 0.0f, true);
                                // Stays clear out to 60 % of the way from the centre to a corner,
                                // so the darkening is confined to the outer part.
                                vignette.addColour (0.6, juce::Colours::transparentBlack);
                                vg.setGradientFill (vignette);
                                vg.fillRect (0.0f, 0.0f, w, h);
                            });

        {
            juce::Graphics::ScopedSaveState glass (g);
            g.setOpacity (0.85f + 0.15f * lit);
            glassImage.draw (g, w, h,
                             [w, h] (juce::Graphics& gg, float s)
                             {
                                 drawUnscaled (gg,
                                               renderSheen (w, h, s, sheen,
                                                            [w, h] (float u, float v)
                                                            {
                                                                // The lower edge of the reflection: 0.48 of the
                                                                // height at the left, curving up to 0 at 90 % of the
                                                                // width. The clamp keeps pow from receiving a
                                                                // negative base further right.
                                                                const float edge = 0.48f * h * std::pow (juce::jlimit (0.0f, 1.0f, 1.0f - u / (0.9f * w)), 1.4f);
                                                                // A soft step across that edge: 0.5 exactly on it,
                                                                // approaching 1 above and 0 below, so the reflection
                                                                // has no hard border.
                                                                const float k = 0.5f * (1.0f + std::erf ((edge - v) / 2.2627418f));
                                                                const float base = std::pow (juce::jlimit (0.0f, 1.0f, 1.0f - (0.9f * u / w + v / h)), 1.3f);
                                                                return (base * 0.07f + 0.025f) * k;
                                                            }),
                                               s);
                             });
        }
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 128), 0.0f, 0.0f, juce::Colours::transparentBlack, 0.0f, 12.0f,
                                                 false));
        g.fillRect (0.0f, 0.0f, w, 12.0f);
    }

    juce::Path bezel;
    bezel.addRoundedRectangle (0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), 18.0f);
    g.setGradientFill (juce::ColourGradient (sheen.withAlpha ((juce::uint8) 66), 0.0f, 0.0f, juce::Colours::black.withAlpha ((juce::uint8) 115), 0.0f, h, false));
    g.strokePath (bezel, juce::PathStrokeType (0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace harvine::ui
