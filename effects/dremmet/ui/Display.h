#pragma once

#include "effects/dremmet/dsp/Engine.h"
#include "effects/dremmet/dsp/EngineSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class DremmetAudioProcessor;

namespace dremmet::ui
{
/** The noise reducer's screen: over a logarithmic axis from 20 Hz to 20 kHz the input and output
    spectra and the reduction threshold the engine computes, the profile equalizer's response as a
    dotted curve with a handle per band, a status line, a legend, the output level columns with a
    clip lamp, and a glass finish. The grid with its labels and the per-pixel sheen are cached in
    two images per device pixel scale.

    The handles edit the band parameters through the processor's tree with change gestures: a drag
    moves frequency and gain, the wheel changes Q, a double-click switches the band, a ctrl- or
    alt-click resets frequency and gain. The curves are copied from the engine under a lock that
    neither side waits on; everything else runs on the message thread. The glow and the vignette,
    full-screen radial gradients, are kept as pictures beside the two layers. */
class Display : public juce::Component
{
public:
    static constexpr int numPoints = dsp::Engine::displayPoints;
    static constexpr float left = 46.0f, right = 64.0f, top = 28.0f, bottom = 24.0f;

    explicit Display (DremmetAudioProcessor& processor);
    ~Display() override;

    /** A press on a handle, with its band 0..4. */
    std::function<void (int band)> onBandPicked;
    /** A press that hits no handle. */
    std::function<void()> onBackgroundClick;

    /** A tick: new settings and curves (spectra falling at 40 dB/s; dt 0 drops them 40 dB at
        once), the equalizer curve, the fade (in over 0.3 s, out over 0.35 s), then a repaint. */
    void update (float dtSeconds);

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // Mappings in component coordinates.
    juce::Rectangle<float> plotArea() const noexcept;
    float frequencyToX (double hz) const noexcept;
    double xToFrequency (float x) const noexcept;
    float gainToY (double db) const noexcept;
    double yToGain (float y) const noexcept;
    float levelToY (double db) const noexcept;
    juce::Point<float> handlePosition (int band) const noexcept;
    /** The band whose handle lies nearest within 13 px (ties to the lower band), or -1. */
    int bandAt (juce::Point<float> p) const noexcept;
    /** Where the selected band's values go beside its handle: right of it, or left of it and
        right-aligned (`rightAligned`) when they would pass the plot's right edge. */
    juce::Rectangle<float> valueTextBox (int band, bool& rightAligned) const noexcept;
    /** The status line: the profile state, the optimize mode and the monitor. */
    juce::String statusText() const;
    /** The selected band's values beside its handle: "B  1.70k  +3.0". */
    static juce::String bandValueText (const dsp::BandPoint& band);
    /** The frequency of curve point i (20 Hz to 20 kHz, log spaced). */
    static double pointFrequency (int i) noexcept;

    // State set by the editor every tick.
    std::array<float, 2> outputLevelDb { -150.0f, -150.0f };
    bool powerOn = true;
    bool clipLit = false;
    int selectedBand = 0;

    // Read by tests and the render items.
    dsp::EngineSettings settings;
    std::array<float, numPoints> inputCurve {}, outputCurve {}, thresholdCurve {}, eqCurve {};
    bool hasCurves = false;
    float fade = 1.0f;
    int dragBand = -1;
    int hoverBand = -1;
    float getCacheScale() const noexcept { return cacheScale; }

private:
    juce::RangedAudioParameter* bandParameter (int band, const char* field) const;
    void renderCache (float scale);
    void renderGrid (juce::Graphics& g) const;
    void renderSheen();
    juce::Path curvePath (const std::array<float, numPoints>& values, bool gainCurve) const;
    void paintHandles (juce::Graphics& g) const;
    void paintStatusAndLegend (juce::Graphics& g) const;
    void paintMeters (juce::Graphics& g) const;

    DremmetAudioProcessor& processor;
    dsp::Engine::DisplayCurves curveData;
    juce::Image gridImage, sheenImage, glowImage, vignetteImage;
    bool eqCurveValid = false;
    double eqCurveRate = 0.0;
    std::array<dsp::BandPoint, dsp::numBands> eqCurveBands {};
    float cacheScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Display)
};
} // namespace dremmet::ui
