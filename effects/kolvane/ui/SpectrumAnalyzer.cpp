/*
 * Turns the processor's recent audio into a smoothed spectrum and draws it. Each update copies a
 * window from the ring, transforms it, and builds a running sum of bin powers from which the curve
 * points and the bars are both read. Ballistics then blend those readings into fast, slow and held
 * values, kept as power until they are drawn. Painting and levelDbAt read these arrays without a
 * lock, so they belong on the thread that calls update.
 */
#include "effects/kolvane/ui/SpectrumAnalyzer.h"

#include "effects/kolvane/KolvaneAudioProcessor.h"
#include "framework/ui/FamilyFont.h"

namespace kolvane::ui
{
namespace
{
constexpr int bandsPerOctave[] = { 24, 12, 6, 3, 1 };
constexpr double averagingSeconds[] = { 0.1, 0.3, 1.0, 3.0 };
const juce::Colour spectrumColour { 0xff7fb6c0 };
const juce::Colour averageColour { 0xff9fe8c4 };
const juce::Colour maximumColour { 0xffe6ac5c };

// The floor keeps silence finite: a power of 0 becomes -200 dB.
double toDb (double power) { return 10.0 * std::log10 (std::max (1.0e-20, power)); }

int bandsPerOctaveOf (int banding) { return bandsPerOctave[juce::jlimit (0, 4, banding)]; }
} // namespace

SpectrumAnalyzer::SpectrumAnalyzer (KolvaneAudioProcessor& owner) : processor (owner)
{
    // Logarithmic spacing matches PlotMapping, so neighbouring points lie equally far apart on
    // screen.
    for (int i = 0; i < curvePoints; ++i)
        curveFrequencies[(size_t) i] = 16.0 * std::pow (1000.0, (double) i / (curvePoints - 1));
    // Counts this analyzer as a user for its whole life, even while switched off; the destructor
    // takes it back.
    processor.getAnalyzerUsers().fetch_add (1);
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    processor.getAnalyzerUsers().fetch_sub (1);
}

void SpectrumAnalyzer::prepare (double rate)
{
    sampleRate = rate;
    // The longer transform at higher rates keeps the resolution: 48000 / 16384 and 96000 / 32768
    // both give bins of about 2.93 Hz.
    order = rate <= 50000.0 ? 14 : 15;
    size = 1 << order;
    fft = std::make_unique<juce::dsp::FFT> (order);
    window.assign ((size_t) size, 0.0f);
    double sumSquares = 0.0;
    for (int i = 0; i < size; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / size);
        window[(size_t) i] = (float) w;
        sumSquares += w * w;
    }
    // Scaled so that a full-scale sine's bins sum to a power of 1 (0 dB).
    const auto scale = (float) std::sqrt (4.0 / (size * sumSquares));
    // The non-negative bins of a windowed unit sine hold about size * sumSquares / 4 in power,
    // which the squared scale cancels.
    for (auto& w : window)
        w *= scale;
    timeLeft.assign ((size_t) size, 0.0f);
    timeRight.assign ((size_t) size, 0.0f);
    // JUCE's real transform works in place and needs twice the transform size.
    work.assign ((size_t) (2 * size), 0.0f);
    // There are size / 2 + 1 bins, plus a leading zero for the running sum.
    cumulativePower.assign ((size_t) (size / 2 + 2), 0.0);
    binWidth = rate / size;
    lastPosition = 0;
    // No valid settings give a key of -1, so the next update sees a change. The bands themselves
    // do not depend on the sample rate and are kept.
    settingsKey = -1;
    resetBallistics = true;
}

void SpectrumAnalyzer::buildBands (int banding, int slope)
{
    const int b = bandsPerOctaveOf (banding);
    // Half a band as a ratio, so neighbours share an edge. With 3 bands per octave it is 1.122,
    // and the 1 kHz band runs from 891 to 1122 Hz.
    const double c = std::pow (2.0, 0.5 / b);
    bands.clear();
    // Picks the centres from 16 Hz to 16 kHz, counted from 1 kHz. With 3 per octave i runs from
    // -17 (19.7 Hz) to 12, giving 30 bands.
    for (int i = (int) std::ceil (b * std::log2 (0.016)); i <= 4 * b; ++i)
    {
        const double g = 1000.0 * std::pow (2.0, (double) i / b);
        bands.push_back ({ g / c, g, g * c });
    }
    bandInput.assign (bands.size(), 0.0);
    bandFast.assign (bands.size(), 0.0);
    bandSlow.assign (bands.size(), 0.0);
    bandHeld.assign (bands.size(), 0.0);
    bandingInUse = banding;
    slopeInUse = slope;
    resetBallistics = true;
}

double SpectrumAnalyzer::bandPower (double lo, double hi) const noexcept
{
    // Bands narrower than four bins are read over four bins around their centre.
    if (hi - lo < 4.0 * binWidth)
    {
        // Four bins is the width of the Hann window's main lobe, so a tone at the centre still
        // reads its full level even where a band is under 1 Hz wide.
        const double centre = (lo + hi) / 2.0;
        lo = centre - 2.0 * binWidth;
        hi = centre + 2.0 * binWidth;
    }
    const int last = size / 2;
    const auto at = [this, last] (double edge)
    {
        // Bin k covers half a bin either side of its centre, hence the 0.5. Edges at 1.5 and 5.5
        // bin widths give 2 and 6, the sum of bins 2 to 5; edges inside a bin take a proportional
        // share. Clamping k to the last bin keeps k + 1 inside the array.
        const double q = std::clamp (edge / binWidth + 0.5, 0.0, (double) last + 1.0);
        const int k = std::clamp ((int) std::floor (q), 0, last);
        return cumulativePower[(size_t) k] + (q - k) * (cumulativePower[(size_t) k + 1] - cumulativePower[(size_t) k]);
    };
    return std::max (0.0, at (hi) - at (lo));
}

void SpectrumAnalyzer::update (double dt)
{
    auto& settings = processor.getAnalyzerSettings();
    if (settings.get (analyzerOn) == 0)
    {
        // Switching back on then starts from fresh readings and latches the tap position again.
        resetBallistics = true;
        latchedPoint = -1;
        return;
    }

    auto& ring = processor.getAnalyzerRing();
    if (fft == nullptr || ring.getSampleRate() != sampleRate)
        prepare (ring.getSampleRate());

    const int point = settings.get (analyzerPoint);
    const int source = settings.get (analyzerSource);
    const int banding = settings.get (analyzerBanding);
    const int slope = settings.get (analyzerSlope);
    // Packs the settings into one number, unique while point, source and banding stay below 8: 1,
    // 2, 3 and 1 give 1 + 16 + 192 + 512 = 721.
    const int key = point + 8 * source + 64 * banding + 512 * slope;
    if (key != settingsKey)
    {
        settingsKey = key;
        // A new point or source only restarts the ballistics; the bands are rebuilt for banding or
        // slope.
        if (banding != bandingInUse || slope != slopeInUse)
            buildBands (banding, slope);
        resetBallistics = true;
    }
    if (point != latchedPoint)
    {
        latchedPoint = point;
        pointStart = ring.getWritePosition();
    }
    const bool maxOn = settings.get (analyzerMax) != 0;

    const auto o = ring.getWritePosition();
    // Skips the transform when nothing new was written, when less than a window exists, or when
    // the window would exceed the ring.
    if (o == lastPosition || o < (std::uint64_t) size || size > AnalyzerRing::size)
        return;
    std::uint64_t windowEnd = 0;
    // A failed read leaves lastPosition alone, so the next update tries again.
    if (! ring.readWindow (size, timeLeft.data(), timeRight.data(), windowEnd))
        return;
    lastPosition = windowEnd;
    // A new tap shows nothing until a whole window of it has arrived.
    if (windowEnd < pointStart + (std::uint64_t) size)
        return;

    // The source choice counts only in channel mode 2; otherwise the left channel is analysed.
    const int s = processor.getChannelMode() == 2 ? source : 0;
    for (int i = 0; i < size; ++i)
    {
        const float l = timeLeft[(size_t) i], r = timeRight[(size_t) i];
        const float x = s == 0 ? l : (s == 1 ? r : (s == 2 ? (l + r) * 0.5f : (l - r) * 0.5f));
        work[(size_t) i] = x * window[(size_t) i];
    }
    // The second half still holds leftovers from the previous transform.
    std::fill (work.begin() + size, work.end(), 0.0f);
    fft->performFrequencyOnlyForwardTransform (work.data());

    cumulativePower[0] = 0.0;
    // With the running sum, each band costs two lookups however many bins it spans.
    for (int k = 0; k <= size / 2; ++k)
        cumulativePower[(size_t) k + 1] = cumulativePower[(size_t) k] + (double) work[(size_t) k] * work[(size_t) k];

    const bool white = slope == 1;
    const double c = std::pow (2.0, 0.5 / bandsPerOctaveOf (banding));
    for (int i = 0; i < curvePoints; ++i)
    {
        const double f = curveFrequencies[(size_t) i];
        // Bands of constant relative width collect more white noise as they rise, 3 dB per octave.
        // The factor cancels that and is 1 at 1 kHz: 0.5 at 2 kHz, 10 at 100 Hz.
        curveInput[(size_t) i] = bandPower (f / c, f * c) * (white ? 1000.0 / f : 1.0);
    }
    for (size_t j = 0; j < bands.size(); ++j)
        bandInput[j] = bandPower (bands[j].low, bands[j].high) * (white ? 1000.0 / bands[j].centre : 1.0);

    const double t = averagingSeconds[juce::jlimit (0, 3, settings.get (analyzerAveraging))];
    const double d = std::clamp (dt, 0.001, 0.5);
    // The share of power kept per step. For 0.3 s and a 1/30 s step it is about 0.895, a fall of
    // 0.48 dB.
    const double a = std::exp (-d / t);
    // The slow average takes at least 3 s: the four settings give 3, 3, 4 and 12 s.
    const double slowStep = 1.0 - std::exp (-d / std::max (4.0 * t, 3.0));
    const bool peak = settings.get (analyzerResponse) == 0;
    // Requires the maximum to have been on at the previous analysis too, so switching it on starts
    // from the current level.
    const bool hold = maxOn && heldBefore;
    const auto ballistics = [&] (double input, double& fast, double& slow, double& held)
    {
        if (resetBallistics)
        {
            fast = slow = held = input;
            return;
        }
        // Response 0 jumps up at once and decays; otherwise rise and fall share the same
        // smoothing.
        fast = peak ? std::max (input, a * fast) : fast + (input - fast) * (1.0 - a);
        slow += (input - slow) * slowStep;
        held = hold ? std::max (held, fast) : fast;
    };
    for (size_t i = 0; i < (size_t) curvePoints; ++i)
        ballistics (curveInput[i], curveFast[i], curveSlow[i], curveHeld[i]);
    for (size_t j = 0; j < bands.size(); ++j)
        ballistics (bandInput[j], bandFast[j], bandSlow[j], bandHeld[j]);

    ++analysisCount;
    heldBefore = maxOn;
    // Cleared only after both loops, because the lambda reads the flag by reference and the bars
    // must restart along with the curve.
    resetBallistics = false;
}

double SpectrumAnalyzer::levelDbAt (double frequency) const noexcept
{
    if (processor.getAnalyzerSettings().get (analyzerOn) == 0 || analysisCount == 0)
        return -200.0;
    // Inverts the spacing of curveFrequencies: 16 Hz gives 0 and 16 kHz the last point. The index
    // stops one short of the end so that its right-hand neighbour exists.
    const double pos = std::log (std::clamp (frequency, 16.0, 16000.0) / 16.0) / std::log (1000.0) * (curvePoints - 1);
    const int i = std::clamp ((int) std::floor (pos), 0, curvePoints - 2);
    const double v = curveFast[(size_t) i] + (pos - i) * (curveFast[(size_t) i + 1] - curveFast[(size_t) i]);
    return toDb (v);
}

// Places 0 dB on the +18 dB gain line and -90 dB on the -18 dB line, so -45 dB falls on the 0 dB
// gain line. Levels up to 4 dB rise above the plot; lower ones rest on the bottom.
float SpectrumAnalyzer::levelToY (double levelDb, const PlotMapping& m) noexcept
{
    const float top = m.gainToY (18.0), bottom = m.gainToY (-18.0);
    return top + (float) ((0.0 - std::clamp (levelDb, -90.0, 4.0)) / 90.0) * (bottom - top);
}

void SpectrumAnalyzer::paint (juce::Graphics& g, const PlotMapping& m, bool powered) const
{
    const auto& settings = processor.getAnalyzerSettings();
    if (settings.get (analyzerOn) == 0)
        return;
    const float dim = powered ? 1.0f : 0.35f;

    g.setFont (qmfx::ui::familyFont (27.0f, 0.04f, true));
    g.setColour (spectrumColour.withMultipliedAlpha (0.75f * dim));
    // The scale is drawn before the check for results, so it is visible while the first window is
    // still filling.
    for (int n = 0; n >= -90; n -= 15)
        g.drawText (juce::String (n), juce::Rectangle<float> (m.width - 74.0f, levelToY (n, m) - 15.0f, 48.0f, 30.0f),
                    juce::Justification::centredRight, true);

    if (analysisCount == 0)
        return;

    const float top = m.gainToY (18.0), bottom = m.gainToY (-18.0);
    const auto y = [&m] (double power) { return levelToY (toDb (power), m); };
    const juce::ColourGradient fill (spectrumColour.withMultipliedAlpha (0.34f * dim), 0.0f, top,
                                     spectrumColour.withMultipliedAlpha (0.06f * dim), 0.0f, bottom, false);
    const bool showAverage = settings.get (analyzerMa) != 0;
    const bool showMaximum = settings.get (analyzerMax) != 0;

    if (settings.get (analyzerView) == 0)
    {
        const auto curve = [&] (const std::array<double, curvePoints>& values)
        {
            juce::Path p;
            for (int i = 0; i < curvePoints; ++i)
            {
                const juce::Point<float> at (m.frequencyToX (curveFrequencies[(size_t) i]), y (values[(size_t) i]));
                if (i == 0)
                    p.startNewSubPath (at);
                else
                    p.lineTo (at);
            }
            return p;
        };
        juce::Path area;
        // The area starts and ends on the bottom line to close the fill; the curve is stroked
        // separately, which leaves the sides and base without an outline.
        area.startNewSubPath (m.frequencyToX (16.0), bottom);
        for (int i = 0; i < curvePoints; ++i)
            area.lineTo (m.frequencyToX (curveFrequencies[(size_t) i]), y (curveFast[(size_t) i]));
        area.lineTo (m.frequencyToX (16000.0), bottom);
        area.closeSubPath();
        g.setGradientFill (fill);
        g.fillPath (area);
        g.setColour (spectrumColour.withMultipliedAlpha (0.55f * dim));
        g.strokePath (curve (curveFast), juce::PathStrokeType (1.0f));
        if (showAverage)
        {
            g.setColour (averageColour.withMultipliedAlpha (0.85f * dim));
            g.strokePath (curve (curveSlow), juce::PathStrokeType (1.3f));
        }
        if (showMaximum)
        {
            g.setColour (maximumColour.withMultipliedAlpha (0.8f * dim));
            g.strokePath (curve (curveHeld), juce::PathStrokeType (1.1f));
        }
        return;
    }

    for (size_t j = 0; j < bands.size(); ++j)
    {
        // Clips the outer bars to the plot's range; the one centred on 16 kHz keeps only its lower
        // half.
        const float x0 = m.frequencyToX (std::max (bands[j].low, 16.0));
        const float x1 = m.frequencyToX (std::min (bands[j].high, 16000.0));
        if (x1 - x0 < 0.5f)
            continue;
        // Only bars wider than 4 px give up a pixel for spacing. At 24 per octave on a 1380 px
        // plot a bar is about 5.7 px wide and draws 4.7.
        const float gap = x1 - x0 > 4.0f ? 1.0f : 0.0f;
        const float x = x0 + gap / 2.0f;
        const float w = std::max (x1 - x0 - gap, 0.75f);
        const float yFast = y (bandFast[j]);
        g.setGradientFill (fill);
        g.fillRect (juce::Rectangle<float> (x, yFast, w, std::max (0.0f, bottom - yFast)));
        g.setColour (spectrumColour.withMultipliedAlpha (0.6f * dim));
        g.fillRect (juce::Rectangle<float> (x, yFast, w, 1.0f));
        if (showAverage)
        {
            g.setColour (averageColour.withMultipliedAlpha (0.85f * dim));
            g.fillRect (juce::Rectangle<float> (x, y (bandSlow[j]) - 1.3f, w, 1.3f));
        }
        if (showMaximum)
        {
            g.setColour (maximumColour.withMultipliedAlpha (0.8f * dim));
            g.fillRect (juce::Rectangle<float> (x, y (bandHeld[j]) - 1.1f, w, 1.1f));
        }
    }
}
} // namespace kolvane::ui
