#pragma once

#include "effects/kolvane/ui/PlotMapping.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KolvaneAudioProcessor;

namespace kolvane::ui
{
/** The live spectrum behind the dynamic equalizer's curves.

    On every editor tick it takes the newest window from the processor's analyzer ring (16384
    samples up to 50 kHz, 32768 above), Hann-windows it (scaled so a full-scale sine reads 0 dB),
    and integrates the bin powers through one prefix sum into fractional-octave bands on the 1 kHz
    grid (1/24 octave to octave: 240..10 bands up to 16 kHz) and onto a 380-point curve from 16 Hz
    to 16 kHz. Peak or RMS ballistics follow, with a slow average and a held maximum; "WHITE"
    weights each power by 1000/f so white noise reads flat ("PINK": pink noise reads flat).

    While it exists the processor feeds the ring (its analyzer count is raised). Message thread only;
    the ring is read lock-free and the settings are the processor's. */
class SpectrumAnalyzer
{
public:
    static constexpr int curvePoints = 380;

    explicit SpectrumAnalyzer (KolvaneAudioProcessor& processor);
    ~SpectrumAnalyzer();

    /** One analysis step after `dt` seconds (the editor's tick, 1/30 s). */
    void update (double dt);

    /** Draws the level scale and the spectrum into a display of the mapping's size; dimmed when
        the effect is not powered. Nothing while the analyzer is off. */
    void paint (juce::Graphics& g, const PlotMapping& mapping, bool powered) const;

    /** The main curve's level (dB) at a frequency; -200 while off or before the first analysis. */
    double levelDbAt (double frequency) const noexcept;

    /** The vertical position of a level (dB) in a mapping: 0 dB at the +18 dB line, -90 dB at the
        -18 dB line, clamped to -90..+4. */
    static float levelToY (double levelDb, const PlotMapping& mapping) noexcept;

    struct Band
    {
        double low, centre, high;
    };

    int getFftSize() const noexcept { return size; }
    double getBinWidth() const noexcept { return binWidth; }
    int getAnalysisCount() const noexcept { return analysisCount; }
    const std::vector<Band>& getBands() const noexcept { return bands; }
    const std::vector<double>& getBandFast() const noexcept { return bandFast; }
    const std::vector<double>& getBandSlow() const noexcept { return bandSlow; }
    const std::vector<double>& getBandHeld() const noexcept { return bandHeld; }
    const std::array<double, curvePoints>& getCurveFast() const noexcept { return curveFast; }
    const std::array<double, curvePoints>& getCurveFrequencies() const noexcept { return curveFrequencies; }

private:
    void prepare (double rate);
    void buildBands (int banding, int slope);
    double bandPower (double lo, double hi) const noexcept;

    KolvaneAudioProcessor& processor;
    double sampleRate = 0.0;
    int order = 0, size = 0;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> window, timeLeft, timeRight, work;
    std::vector<double> cumulativePower;
    double binWidth = 1.0;
    std::uint64_t lastPosition = 0, pointStart = 0;
    int latchedPoint = -1, bandingInUse = -1, slopeInUse = -1, settingsKey = -1;
    std::array<double, curvePoints> curveFrequencies {}, curveInput {}, curveFast {}, curveSlow {}, curveHeld {};
    std::vector<Band> bands;
    std::vector<double> bandInput, bandFast, bandSlow, bandHeld;
    bool resetBallistics = true;
    bool heldBefore = false;
    int analysisCount = 0;
};
} // namespace kolvane::ui
