#pragma once

#include "framework/dsp/Fft.h"
#include "framework/ui/ArtworkCache.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

class HarvineAudioProcessor;

namespace harvine::ui
{
/** The response screen: the summed response of one channel's six bands over 16 Hz..21357 Hz and
    +-20 dB, a handle per band, the other channel's curve dashed when it differs, a spectrum of the
    output (a 4096-point FFT of the engine's analyzer ring, +3 dB per octave) and a readout line.
    Dragging a handle moves frequency and gain (Alt: Q; Ctrl locks an axis), a right click steps
    the type, a double click switches the band. The grid and the glass are cached per pixel
    scale; everything inside the screen dims with litLevel. Message thread only. */
class Display : public juce::Component
{
public:
    static constexpr int numPoints = 400;
    static constexpr int fftSize = 4096;
    static constexpr double lowHz = 16.0, axisRatio = 1334.8125, highHz = 21357.0;

    explicit Display (HarvineAudioProcessor& processor);
    ~Display() override;

    std::function<void (int)> onBandSelected;

    void setSelectedBand (int band);
    int getSelectedBand() const noexcept { return selectedBand; }
    void setChannel (int channel);
    int getChannel() const noexcept { return channelPage; }

    /** The periodic update: both curves, the analyzer and its fade, the light. */
    void advance (float dt);

    bool powered = true;
    float litLevel = 1.0f;

    juce::Rectangle<float> plotArea() const noexcept;
    float frequencyToX (double f) const noexcept;
    double xToFrequency (float x) const noexcept;
    float gainToY (double gain) const noexcept;

    /** A band parameter's snapped plain value (fields 0 on, 1 type, 2 gain, 3 freq, 4 q). */
    float bandValue (int band, int field, int channel) const;
    juce::RangedAudioParameter* bandParameter (int band, int field, int channel) const;
    int bandType (int band, int channel) const;

    void computeResponse (int channel, std::array<float, numPoints>& curve) const;
    juce::Point<float> handlePosition (int band) const;
    int findHandle (juce::Point<float> p) const;

    /** The readout line: the dragged band's values, else the note under the pointer, else "". */
    juce::String readoutText() const;
    static juce::String frequencyNoteText (double f);

    /** Path through the curve (clamped to +-limit dB); a non-finite point breaks it. */
    juce::Path curvePath (const std::array<float, numPoints>& curve, float limit) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** One analyzer step (fetch, spectrum when new audio came, smoothing). */
    void updateAnalyzer();

    const std::array<double, numPoints>& getDisplayFrequencies() const noexcept { return displayFrequencies; }
    const std::array<float, numPoints>& getCurve (int channel) const noexcept { return curves[(size_t) channel]; }
    const std::array<float, numPoints>& getAnalyzerLevels() const noexcept { return analyzerLevels; }
    float getAnalyzerFade() const noexcept { return analyzerFade; }
    bool doChannelsDiffer() const noexcept { return channelsDiffer; }
    int getDragBand() const noexcept { return dragBand; }
    int getAxisLock() const noexcept { return axisLock; }
    const qmfx::ui::ArtworkCache& getBackgroundCache() const noexcept { return backgroundImage; }

private:
    juce::RangedAudioParameter* editParameter (int band, int field) const;
    void setParameterClamped (juce::RangedAudioParameter* parameter, float plain);
    float rawValue (const char* id) const;
    void drawBackground (juce::Graphics& g) const;
    void drawFrequencyLine (juce::Graphics& g, double frequency, float alpha) const;
    void paintHandles (juce::Graphics& g, float lit) const;

    HarvineAudioProcessor& processor;
    const int numChannels;
    std::array<std::array<std::array<juce::RangedAudioParameter*, 5>, 6>, 2> parameters {};
    std::atomic<float>* linkValue = nullptr;
    std::atomic<float>* analyzerValue = nullptr;

    int channelPage = 0;
    int selectedBand = 1;
    std::array<double, numPoints> displayFrequencies {};
    std::array<std::array<float, numPoints>, 2> curves {};
    bool channelsDiffer = false;

    std::vector<float> timeBuffer;
    std::vector<std::complex<float>> fftBuffer;
    std::vector<float> window;
    std::vector<float> powerSpectrum;
    std::array<float, numPoints> analyzerLevels {};
    std::uint64_t lastWriteCount = 0;
    float analyzerFade = 0.0f;
    qmfx::dsp::Fft<float> fft;

    bool hovering = false;
    float hoverFrequency = 1000.0f;
    int dragBand = -1;
    bool qDrag = false;
    int axisLock = 0;
    juce::Point<float> dragStart;
    float startFrequency = 1000.0f, startGain = 0.0f, startQ = 1.0f;
    bool linkedEdit = false;

    qmfx::ui::ArtworkCache backgroundImage, glassImage;
    // Layers that only change with the size: the centre glow at full strength (drawn at the
    // light's opacity) and the vignette.
    qmfx::ui::ArtworkCache glowImage, vignetteImage;

    /** The curve strokes, made again only when a curve, the page or the size changed. */
    struct CurveStrokes
    {
        juce::Path dashed, glow, halo, core;
        bool valid = false;
    };
    CurveStrokes strokes;
    void makeStrokes();
};
} // namespace harvine::ui
