#pragma once

#include "effects/yolvet/dsp/FilterDesign.h"
#include "effects/yolvet/dsp/Settings.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/ClickableIndicator.h"

#include <array>
#include <complex>
#include <vector>

class YolvetAudioProcessor;

namespace yolvet::ui
{
/** The display's model of the de-esser's filters: the engine's own designs at the settings'
    frequency and Q and the engine's rate. */
struct DisplayFilters
{
    dsp::FilterDesign design;
    double sampleRate = 48000.0;
};

DisplayFilters designDisplayFilters (const dsp::Settings& settings, double sampleRate);
/** One section's response at f Hz; NaN parts when its denominator is zero or not finite. */
std::complex<double> biquadResponse (const qmfx::dsp::Biquad& b, double frequency, double sampleRate);
/** The de-esser's response in dB at f with a cut of `cutDb`: flat in Wideband; in Split the band
    (around the centre, or above the crossover) scaled by the cut and the rest passed. */
double cutResponseDecibels (const DisplayFilters& filters, const dsp::Settings& settings, double cutDb, double frequency);
/** The detector's sensitivity in dB at f: the band through the detector's high-passes. */
double detectorResponseDecibels (const DisplayFilters& filters, const dsp::Settings& settings, double frequency);

/** The response window: over 200 Hz..20 kHz and +3..-51 dB, the gain curve of the current
    reduction, the detector's sensitivity, the hatched deepest cut, the -6 dB edges of a full cut
    and the frequency marker, with a status line, the peak readout and a legend. All of it fades
    out while power is off. Curves are computed every frame from the processor's settings; grid
    and glass are cached artwork. A click calls onClick. Message thread. */
class Display : public qmfx::ui::ClickableIndicator
{
public:
    static constexpr int points = 640;

    explicit Display (YolvetAudioProcessor& processor);

    float reductionHold = 0.0f;
    bool signalSeen = false;
    bool powerOn = true;

    /** One frame: settings and rate from the processor, curves, band edges, fade. */
    void update (float dt, float reductionFall);

    float frequencyToX (double hz) const noexcept;
    float decibelsToY (double db) const noexcept;
    float curveY (double db) const noexcept;
    juce::Rectangle<float> plotArea() const noexcept;
    juce::String peakText() const;
    juce::String statusText() const;

    const dsp::Settings& getSettings() const noexcept { return settings; }
    const std::array<float, points>& getGainCurve() const noexcept { return gainCurve; }
    const std::array<float, points>& getDetectorCurve() const noexcept { return detectorCurve; }
    const std::array<float, points>& getRangeCurve() const noexcept { return rangeCurve; }
    const std::vector<double>& getBandEdges() const noexcept { return bandEdges; }
    double getFrequency (int i) const noexcept { return frequencies[(size_t) i]; }
    float getFade() const noexcept { return fade; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Path curvePath (const std::array<float, points>& curve) const;
    void renderGrid (juce::Graphics& g) const;
    void renderGlass (juce::Graphics& g, float scale) const;

    YolvetAudioProcessor& processor;
    dsp::Settings settings;
    std::array<double, points> frequencies {};
    std::array<float, points> gainCurve {}, detectorCurve {}, rangeCurve {};
    std::vector<double> bandEdges;
    float reductionFall = 0.0f;
    float fade = 1.0f;
    qmfx::ui::ArtworkCache grid, backdrop, overlay; // overlay: the vignette and the glass's glare
    float pictureFade = -1.0f;                       // the fade the backdrop and overlay show
};
} // namespace yolvet::ui
