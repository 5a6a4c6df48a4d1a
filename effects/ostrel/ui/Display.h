#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class OstrelAudioProcessor;

namespace ostrel::ui
{
/** One analysed 20 ms frame: sample extremes of the input and of the removed part, and the
    removed part's level in 28 bands from 300 Hz to 20 kHz (dB, band 0 the lowest). */
struct HistoryRecord
{
    float audioMin, audioMax, removedMin, removedMax;
    float bandLevels[28];
};

/** The crackle remover's history window: ten seconds of the programme's min/max envelope with
    the removed part drawn over it as bars, a 28-band dot map of the removed part, a status line
    of the controls and the removed part's peak over the last second.

    The editor's tick drains the processor's display queues into pushSamples; the analysis (one
    20 ms frame at a time, one real transform each) and the painting run on the message thread.
    The history is allocated once; a change of the sample rate re-prepares and empties it. */
class Display : public juce::Component
{
public:
    static constexpr int historySize = 500;
    static constexpr int bandCount = 28;
    static constexpr int peakFrames = 50;

    explicit Display (OstrelAudioProcessor& processor);
    ~Display() override;

    void pushSamples (const float* audio, const float* removed, int count, double sampleRate);
    void paint (juce::Graphics&) override;
    void resized() override { background.invalidate(); }

    /** Written by the editor: true while power is on; off dims the drawing to 0.38. */
    bool active = true;

    // Read-only views for tests.
    int getFilled() const noexcept { return filled; }
    int getFrameLength() const noexcept { return frameLength; }
    int getFftSize() const noexcept { return fft != nullptr ? fft->getSize() : 0; }
    int getBandEdge (int i) const noexcept { return bandEdges[(size_t) i]; }
    float getRemovedPeakDb() const noexcept { return removedPeakDb; }
    const HistoryRecord& historyRecord (int k) const noexcept;
    juce::String statusText() const;
    juce::String peakReadout() const;

    static double bandEdgeFrequency (int i) noexcept;
    static float levelToIntensity (float db) noexcept;
    juce::Rectangle<float> waveformArea() const noexcept;
    juce::Rectangle<float> spectrumArea() const noexcept;

private:
    void prepareAnalysis (double rate);
    void resetHistory();
    void analyseFrame();
    /** Body, glow, grids and labels: everything that moves only with power and size. */
    void paintBackground (juce::Graphics& g, float dim) const;

    OstrelAudioProcessor& processor;
    std::vector<HistoryRecord> history;
    int writeIndex = 0, filled = 0;
    double preparedRate = 0.0;
    int frameLength = 960, framePos = 0;
    std::vector<float> audioFrame, removedFrame, fftBuffer, window;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::array<int, bandCount + 1> bandEdges {};
    float removedPeakDb = -150.0f;
    std::array<float, peakFrames> peakRing {};
    int peakIndex = 0;
    qmfx::ui::ArtworkCache background;
    bool backgroundActive = true;
};
} // namespace ostrel::ui
