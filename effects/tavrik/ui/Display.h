#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <complex>
#include <functional>
#include <vector>

class TavrikAudioProcessor;

namespace tavrik::ui
{
/** Biquad coefficients (a0 = 1). */
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    std::complex<double> at (std::complex<double> zInverse) const noexcept;
};

/** One crossover section as the display models it: the low-pass and the all-pass of a
    second-order section whose -3 dB point lies on fc (the engine's state-variable sections, as
    biquads). */
struct CrossoverSection
{
    Biquad lowPass, allPass;
};
CrossoverSection designCrossoverSection (double fc, double q, double sampleRate);

/** The band display: the summed response of the four-band split with each band's gain and
    current reduction, band zones, and handles for band gains (range with alt), crossovers and
    typed entry.

    Reads the parameters and the engine's prepared rate directly; writes through the parameters'
    own gestures. The responses are recomputed only when the crossovers, Q or the rate change.
    Message thread. */
class Display : public juce::Component
{
public:
    explicit Display (TavrikAudioProcessor& processor);

    /** Called with a parameter id and a position (display coordinates) to open the value entry. */
    std::function<void (const juce::String& id, juce::Point<float> position)> onOpenEntry;

    bool powered = true;
    float fade = 1.0f;
    std::array<float, 4> bandReduction {};

    static constexpr int gridSize = 420;

    void updateResponses();
    /** Summed response (dB) at the grid point for f, with band gains, reductions, in and solo. */
    double responseAt (double f) const;

    float frequencyToX (double f) const noexcept;
    double xToFrequency (float x) const noexcept;
    float gainToY (float db) const noexcept;
    float handleRowY() const noexcept { return 14.0f + plotHeight() + 29.0f; }
    float plotWidth() const noexcept;
    float plotHeight() const noexcept;

    juce::Point<float> bandHandlePosition (int band) const;
    juce::Point<float> crossoverHandlePosition (int index) const;
    int bandHandleAt (juce::Point<float> p) const;
    int crossoverHandleAt (juce::Point<float> p) const;

    void setCrossover (int index, double hz);
    void setParameterPlain (const juce::String& id, float value);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The grid frequencies: 16 * 1000^(i / 419). */
    const std::vector<double>& getGridFrequencies() const noexcept { return gridFrequencies; }

private:
    float plain (const juce::String& id) const;
    bool anySolo() const;
    /** Per band the factor its response is summed with: 0 when it does not take part. */
    std::array<double, 4> bandWeights() const;
    double responseAtIndex (size_t i, const std::array<double, 4>& weights) const;
    bool bandIn (int band) const;
    bool bandShown (int band) const;
    std::array<double, 3> orderedCrossovers() const;
    void beginGesture (const juce::String& id);
    void endGesture (const juce::String& id);
    juce::StringArray gestureIds() const;
    void renderBackground (juce::Graphics& g, float w, float h) const;

    TavrikAudioProcessor& processor;
    std::vector<double> gridFrequencies;
    std::array<std::vector<std::complex<double>>, 4> bandResponse;
    double cachedLow = -1, cachedMid = -1, cachedHigh = -1, cachedQ = -1, cachedRate = -1;

    int dragBand = -1, dragCrossover = -1;
    bool dragRange = false;
    juce::Point<float> downPoint;
    float gainAtDown = 0, rangeAtDown = 0;
    double lowerEdgeAtDown = 0, upperEdgeAtDown = 0;
    int hoverCrossover = -1, hoverBand = -1;
    qmfx::ui::ArtworkCache background;
};
} // namespace tavrik::ui
