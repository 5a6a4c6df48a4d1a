/*
 * Collects the input and the removed signal into 20 ms frames, analyses each one and paints the
 * recent past as a scrolling picture. pushSamples fills two frame buffers, and analyseFrame turns
 * a full pair into one record of a 500-slot ring and one entry of a shorter peak ring. A new
 * sample rate has to go through prepareAnalysis before any frame is analysed, since that sizes the
 * buffers, the window and the transform. paint reads the ring oldest first through historyRecord
 * and lays it over a cached background. There is no locking, so feeding and painting must stay on
 * the same thread.
 */
#include "effects/ostrel/ui/Display.h"

#include "effects/ostrel/OstrelAudioProcessor.h"
#include "framework/ParameterText.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace ostrel::ui
{
namespace
{
const juce::Colour body { 0xff0a0705 }, amber { 0xffffb53a }, pale { 0xffffe6b0 }, grid { 0xff7a5520 };
constexpr float dimmedFactor = 0.38f;
// The span is the ratio of the top edge to the bottom one: 300 Hz * 200 / 3 = 20000 Hz.
constexpr double lowestBandHz = 300.0, bandSpan = 200.0 / 3.0;
} // namespace

Display::Display (OstrelAudioProcessor& p) : processor (p), history ((size_t) historySize)
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
    resetHistory();
}

Display::~Display() = default;

// Edges are spaced evenly in log frequency, each about 1.162 times the one before; edge 14 of 28
// falls at the geometric middle, about 2449 Hz.
double Display::bandEdgeFrequency (int i) noexcept
{
    return lowestBandHz * std::pow (bandSpan, (double) i / bandCount);
}

float Display::levelToIntensity (float db) noexcept
{
    // Maps -92 dB to 0 and -62 dB to 1, linearly between, so -77 dB gives 0.5.
    return juce::jlimit (0.0f, 1.0f, (db + 92.0f) / 30.0f);
}

// The margins and the 0.46 split are repeated in spectrumArea, paintBackground and paint, and must
// change in all of them together. With a height of 262 the waveform gets 92 px and the spectrum
// 108, with a 12 px gap between.
juce::Rectangle<float> Display::waveformArea() const noexcept
{
    const float w = (float) getWidth(), h = (float) getHeight();
    return { 46.0f, 26.0f, w - 60.0f, (h - 62.0f) * 0.46f };
}

juce::Rectangle<float> Display::spectrumArea() const noexcept
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float top = 38.0f + (h - 62.0f) * 0.46f;
    return { 46.0f, top, w - 60.0f, h - 24.0f - top };
}

// Index 0 is the oldest record and filled - 1 the newest. Out-of-range indices are clamped, and an
// empty history yields slot 0 with its reset values.
const HistoryRecord& Display::historyRecord (int k) const noexcept
{
    k = juce::jlimit (0, juce::jmax (filled - 1, 0), k);
    // Adding historySize keeps the dividend from going negative: with 500 records and writeIndex 3
    // the oldest is slot 3, the next to be overwritten.
    const int oldest = (writeIndex - filled + historySize) % historySize;
    return history[(size_t) ((oldest + k) % historySize)];
}

void Display::prepareAnalysis (double rate)
{
    preparedRate = rate;
    frameLength = juce::jmax (16, (int) std::lround (rate / 50.0));
    int order = 4;
    // Finds the smallest power of two that holds a frame: 48 kHz gives 960 samples and a
    // 1024-point transform.
    while ((1 << order) < frameLength)
        ++order;
    fft = std::make_unique<juce::dsp::FFT> (order);
    const int size = 1 << order;
    // JUCE's frequency-only transform works in place and needs room for twice the transform size.
    fftBuffer.assign ((size_t) (2 * size), 0.0f);
    // A Hann window sampled at half steps, which makes it symmetric about the middle of the frame.
    window.resize ((size_t) frameLength);
    for (int i = 0; i < frameLength; ++i)
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos ((i + 0.5) * 2.0 * juce::MathConstants<double>::pi / frameLength));
    for (int i = 0; i <= bandCount; ++i)
    {
        // Converts an edge to its nearest bin: 300 Hz at 48 kHz is 300 / 48000 * 1024 = 6.4, so
        // bin 6. The limits keep DC out and stop at the Nyquist bin, which matters at rates too
        // low to reach 20 kHz.
        const int e = (int) std::lround (bandEdgeFrequency (i) / rate * size);
        bandEdges[(size_t) i] = e > 0 ? juce::jmin (e, size / 2) : 1;
    }
    audioFrame.assign ((size_t) frameLength, 0.0f);
    removedFrame.assign ((size_t) frameLength, 0.0f);
    framePos = 0;
}

void Display::resetHistory()
{
    for (auto& r : history)
    {
        r = {};
        // A zeroed record would mean 0 dB in each band, which levelToIntensity shows at full
        // brightness, so the levels are set far below its -92 dB floor.
        std::fill (std::begin (r.bandLevels), std::end (r.bandLevels), -132.0f);
    }
    writeIndex = filled = framePos = 0;
    // -150 stands for no peak yet; it lies under the -120 dB limit, so the readout shows dashes.
    removedPeakDb = -150.0f;
    peakRing.fill (-150.0f);
    peakIndex = 0;
}

void Display::pushSamples (const float* audio, const float* removed, int count, double sampleRate)
{
    // Written as a negated comparison so that a NaN rate is turned away along with zero and
    // negative ones.
    if (! (sampleRate > 0.0))
        return;
    // preparedRate starts at 0, so the first block at an ordinary audio rate also takes this
    // branch and sizes the buffers before they are written.
    if (std::abs (sampleRate - preparedRate) > 0.5)
    {
        prepareAnalysis (sampleRate);
        resetHistory();
    }
    for (int i = 0; i < count; ++i)
    {
        audioFrame[(size_t) framePos] = audio[i];
        removedFrame[(size_t) framePos] = removed[i];
        // A partial frame is carried over to the next call: 2000 samples at 48 kHz, starting
        // empty, make two frames and leave 80 waiting.
        if (++framePos == frameLength)
        {
            analyseFrame();
            framePos = 0;
        }
    }
}

void Display::analyseFrame()
{
    // The reference stays valid after writeIndex moves on, because the ring is never resized here;
    // the peak code below still reads it.
    auto& r = history[(size_t) writeIndex];
    const auto [aMin, aMax] = std::minmax_element (audioFrame.begin(), audioFrame.end());
    const auto [rMin, rMax] = std::minmax_element (removedFrame.begin(), removedFrame.end());
    r.audioMin = *aMin;
    r.audioMax = *aMax;
    r.removedMin = *rMin;
    r.removedMax = *rMax;

    const int size = fft->getSize();
    // Clears the previous transform's output and leaves zeros after the frame, padding it to the
    // transform size.
    std::fill (fftBuffer.begin(), fftBuffer.end(), 0.0f);
    for (int i = 0; i < frameLength; ++i)
        fftBuffer[(size_t) i] = removedFrame[(size_t) i] * window[(size_t) i];
    fft->performFrequencyOnlyForwardTransform (fftBuffer.data(), true);
    // This is (N / 2) squared, the peak power of an unwindowed full-scale sine: 480 squared =
    // 230400 for 960 samples. The Hann window halves the magnitude, so such a sine on a bin centre
    // reads about -6 dB in a one-bin band.
    const double reference = 0.25 * (double) frameLength * frameLength;
    for (int b = 0; b < bandCount; ++b)
    {
        const int lo = bandEdges[(size_t) b];
        // Keeps at least one bin per band when neighbouring edges coincide, as they do once a low
        // sample rate clamps several to the Nyquist bin.
        const int hi = juce::jmax (bandEdges[(size_t) b + 1], lo + 1);
        double sum = 0.0;
        int m = 0;
        for (int k = lo; k < hi && k <= size / 2; ++k, ++m)
            sum += (double) fftBuffer[(size_t) k] * fftBuffer[(size_t) k];
        // Averaging the power keeps the wide upper bands from reading higher merely because they
        // hold more bins.
        const double mean = m >= 2 ? sum / m : sum;
        // The tiny addend turns silence into -300 dB instead of minus infinity.
        r.bandLevels[b] = (float) (10.0 * std::log10 (mean / reference + 1e-30));
    }
    writeIndex = (writeIndex + 1) % historySize;
    filled = juce::jmin (historySize, filled + 1);

    const float p = juce::jmax (std::abs (r.removedMin), std::abs (r.removedMax));
    // The guard keeps zero out of the logarithm; a peak of 0.5 gives about -6 dB.
    peakRing[(size_t) peakIndex] = p > 1e-8f ? 20.0f * std::log10 (p) : -150.0f;
    peakIndex = (peakIndex + 1) % peakFrames;
    // Takes the maximum over 50 frames of 20 ms, so a click holds the readout for one second and
    // then drops out.
    removedPeakDb = *std::max_element (peakRing.begin(), peakRing.end());
}

juce::String Display::statusText() const
{
    const float threshold = juce::jlimit (0.0f, 100.0f, processor.rawValue (OstrelAudioProcessor::rawThreshold));
    const float reduction = juce::jlimit (0.0f, 100.0f, processor.rawValue (OstrelAudioProcessor::rawReduction));
    auto text = "THRESHOLD " + qmfx::roundedText (threshold, 1, {}) + "    REDUCTION " + qmfx::roundedText (reduction, 1, {});
    if (processor.rawValue (OstrelAudioProcessor::rawMonitor) > 0.5f)
        text += "    DIFFERENCE: LISTEN TO WHAT IS REMOVED";
    return text;
}

juce::String Display::peakReadout() const
{
    // paint repeats this condition to choose the text's brightness, so the two tests must stay the
    // same.
    if (removedPeakDb > -120.0f && active)
        return "REMOVED  PEAK " + qmfx::roundedText (removedPeakDb, 1, {}) + " dBFS";
    return "REMOVED  --";
}

void Display::paintBackground (juce::Graphics& g, float b) const
{
    const float W = (float) getWidth(), H = (float) getHeight();
    // Dimming scales the alpha of what is drawn over the opaque body, so the picture fades towards
    // the body colour.
    auto alpha = [b] (juce::Colour c, float a) { return c.withAlpha (juce::jlimit (0.0f, 1.0f, a * b)); };

    g.setColour (body);
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 12.0f);
    g.setGradientFill (juce::ColourGradient (alpha (amber, 0.05f), 0.5f * W, 0.5f * H, amber.withAlpha (0.0f), 1.05f * W, 0.5f * H, true));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 12.0f);

    const float P = W - 60.0f, U = (H - 62.0f) * 0.46f, C = 26.0f + 0.5f * U;
    const float L = 38.0f + U, Q = H - 24.0f - L, B = L + Q;
    // Places a frequency on a log axis: 300 Hz at the pane's bottom B, 20 kHz at its top L, and
    // about 2449 Hz halfway.
    auto yf = [&] (double f) { return B - (float) (std::log (f / lowestBandHz) / std::log (bandSpan)) * Q; };
    auto r = [] (float v) { return (float) std::lround (v); };

    // Eleven lines mark ten one-second steps, with those at both ends and the middle stronger. The
    // height checks matter when the component is 62 px high or less, where U and Q are no longer
    // positive.
    for (int i = 0; i <= 10; ++i)
    {
        const float gx = r (46.0f + (float) i * P / 10.0f);
        g.setColour (alpha (grid, i % 5 == 0 ? 0.55f : 0.22f));
        if (U > 0.0f)
            g.fillRect (gx, 26.0f, 1.0f, U);
        if (Q > 0.0f)
            g.fillRect (gx, L, 1.0f, Q);
    }
    g.setColour (alpha (grid, 0.55f));
    g.fillRect (46.0f, r (C), P, 1.0f);
    g.setColour (alpha (grid, 0.2f));
    for (const float d : { 0.5f, -0.5f })
        g.fillRect (46.0f, r (C - U * d / 2.0f), P, 1.0f);
    g.setColour (alpha (grid, 0.28f));
    for (const double f : { 500.0, 1000.0, 2000.0, 5000.0, 10000.0 })
        g.fillRect (46.0f, r (yf (f)), P, 1.0f);

    // The labels sit outside the panes, so drawing them under the history changes nothing.
    auto centred = [&] (const juce::String& text, float cx, float cy, float height, float kerning, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (qmfx::ui::familyFont (height, kerning));
        g.drawText (text, juce::Rectangle<float> (cx - 300.0f, cy - 12.0f, 600.0f, 24.0f), juce::Justification::centred, false);
    };
    for (const int t : { 10, 8, 6, 4, 2, 0 })
    {
        // Holds the outer labels inside the pane: "-10 s" would be centred on x = 46 and is moved
        // to 64.
        const float tx = juce::jlimit (64.0f, 46.0f + P - 16.0f, 46.0f + (1.0f - (float) t / 10.0f) * P);
        centred (t > 0 ? "-" + juce::String (t) + " s" : juce::String ("NOW"), tx, H - 12.0f, 12.0f, 0.02f, alpha (amber, 0.7f));
    }
    const std::pair<double, const char*> freqLabels[] = { { 500.0, "500" }, { 1000.0, "1k" }, { 2000.0, "2k" }, { 5000.0, "5k" }, { 10000.0, "10k" } };
    // The inner jmax keeps the upper limit from falling below the lower one when the spectrum pane
    // is shorter than 12 px.
    for (const auto& [f, label] : freqLabels)
        centred (label, 23.0f, juce::jlimit (L + 6.0f, juce::jmax (L + 6.0f, B - 6.0f), yf (f)), 12.0f, 0.0f, alpha (amber, 0.7f));
    centred ("Hz", 23.0f, L - 6.0f, 12.0f, 0.0f, alpha (amber, 0.5f));
    centred ("IN", 23.0f, C, 12.0f, 0.04f, alpha (amber, 0.6f));
}

void Display::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float b = active ? 1.0f : dimmedFactor;
    auto alpha = [b] (juce::Colour c, float a) { return c.withAlpha (juce::jlimit (0.0f, 1.0f, a * b)); };

    // The dimming is baked into the cached background, so a change of power has to discard it;
    // resized does the same for size.
    if (backgroundActive != active)
    {
        backgroundActive = active;
        background.invalidate();
    }
    background.draw (g, W, H, [this, b] (juce::Graphics& bg, float) { paintBackground (bg, b); });

    const float P = W - 60.0f, U = (H - 62.0f) * 0.46f, C = 26.0f + 0.5f * U;
    const float L = 38.0f + U, Q = H - 24.0f - L, B = L + Q, w = P / historySize;
    // Records are aligned to the right: with 100 of 500 filled, k = 0 lands in column 400 and the
    // newest in column 499, so history grows in from the NOW edge.
    auto x = [&] (int k) { return 46.0f + ((float) (k + historySize - filled) + 0.5f) * w; };
    auto y = [&] (float v) { return C - 0.5f * U * juce::jlimit (-1.0f, 1.0f, v); };

    if (filled > 0)
    {
        // One closed outline, running along the maxima from old to new and back along the minima.
        juce::Path envelope;
        envelope.startNewSubPath (x (0), y (historyRecord (0).audioMax));
        for (int k = 1; k < filled; ++k)
            envelope.lineTo (x (k), y (historyRecord (k).audioMax));
        for (int k = filled - 1; k >= 0; --k)
            envelope.lineTo (x (k), y (historyRecord (k).audioMin));
        envelope.closeSubPath();
        g.setColour (alpha (amber, 0.3f));
        g.fillPath (envelope);
        g.setColour (alpha (amber, 0.75f));
        g.strokePath (envelope, juce::PathStrokeType (0.8f));

        // Bars and dots are gathered into a few paths (one per colour and alpha step) and
        // filled once each: thousands of separate small fills cost a frame's budget.
        const float barWidth = juce::jmax (0.8f * w, 1.2f);
        juce::Path bars;
        for (int k = 0; k < filled; ++k)
        {
            const auto& rec = historyRecord (k);
            // Frames whose removed part spans less than 0.00001 get no bar; otherwise the minimum
            // bar width would draw specks on silence.
            if (rec.removedMax - rec.removedMin >= 0.00001f)
            {
                const float top = y (rec.removedMax), bottom = y (rec.removedMin);
                bars.addRectangle (x (k) - 0.5f * barWidth, top, barWidth, juce::jmax (bottom - top, 0.0f));
            }
        }
        g.setColour (alpha (pale, 0.8f));
        g.fillPath (bars);

        constexpr int alphaSteps = 64;
        // The dots are 1.6 x 2.6 px at scale 1 with a 0.7 px corner; drawn as plain rectangles
        // they look the same and cost a fraction of rounded paths.
        std::array<juce::RectangleList<float>, 2 * alphaSteps> dots;
        const float dw = juce::jmax (0.85f * w, 1.4f), dh = juce::jmax (0.7f * Q / bandCount, 1.6f);
        for (int k = 0; k < filled; ++k)
        {
            const auto& rec = historyRecord (k);
            for (int m = 0; m < bandCount; ++m)
            {
                const float intensity = levelToIntensity (rec.bandLevels[m]);
                if (intensity <= 0.02f)
                    continue;
                // Intensity 0.5 gives 0.625 * 63 = 39.4, so step 39 and an alpha of about 0.62.
                // The 0.25 offset keeps faint dots visible.
                const int step = juce::jlimit (0, alphaSteps - 1, (int) std::lround ((0.75f * intensity + 0.25f) * (alphaSteps - 1)));
                const float cy = B - ((float) m + 0.5f) * Q / bandCount;
                // The first 64 lists are amber and the next 64 pale, for intensities above 0.75.
                // Skipping the merge avoids comparing each new dot with those already in the list.
                dots[(size_t) ((intensity > 0.75f ? alphaSteps : 0) + step)].addWithoutMerging ({ x (k) - 0.5f * dw, cy - 0.5f * dh, dw, dh });
            }
        }
        for (int i = 0; i < 2 * alphaSteps; ++i)
        {
            if (dots[(size_t) i].isEmpty())
                continue;
            g.setColour (alpha (i >= alphaSteps ? pale : amber, (float) (i % alphaSteps) / (alphaSteps - 1)));
            g.fillRectList (dots[(size_t) i]);
        }
    }

    const bool listening = processor.rawValue (OstrelAudioProcessor::rawMonitor) > 0.5f;
    g.setFont (qmfx::ui::familyFont (13.0f, 0.06f));
    g.setColour (alpha (listening ? pale : amber, 0.9f));
    g.drawText (statusText(), juce::Rectangle<float> (46.0f, 4.0f, 640.0f, 18.0f), juce::Justification::centredLeft, false);
    const bool showPeak = removedPeakDb > -120.0f && active;
    g.setColour (alpha (amber, showPeak ? 0.9f : 0.5f));
    g.drawText (peakReadout(), juce::Rectangle<float> (W - 314.0f, 4.0f, 300.0f, 18.0f), juce::Justification::centredRight, false);

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (13.0f / 255.0f), 0.0f, 0.0f,
                                             juce::Colours::white.withAlpha (0.0f), 0.0f, 0.45f * H, false));
    g.fillRoundedRectangle (2.0f, 2.0f, juce::jmax (W - 4.0f, 0.0f), juce::jmax (H - 4.0f, 0.0f), 12.0f);
    // The half-pixel inset keeps the 1 px outline wholly inside the component.
    g.setColour (juce::Colours::black.withAlpha (204.0f / 255.0f));
    g.drawRoundedRectangle (0.5f, 0.5f, W - 1.0f, H - 1.0f, 12.0f, 1.0f);
}
} // namespace ostrel::ui
