#pragma once

#include "effects/kolvane/ui/AnalyzerBar.h"
#include "effects/kolvane/ui/PlotMapping.h"
#include "effects/kolvane/dsp/Design.h"
#include "effects/kolvane/ui/SpectrumAnalyzer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class KolvaneAudioProcessor;

namespace kolvane::ui
{
/** The dynamic equalizer's graph: a dark panel, the decibel and frequency grid, the live spectrum,
    a filled response per switched-on band, the summed response of bands and filters as a glowing
    curve, eight round handles (bands 1..6, high-pass, low-pass) and a readout of the pointer's
    frequency, note, gain and analyzer level.

    Handles are edited with the mouse: a drag moves frequency and gain (ctrl locks one axis after
    4 px, alt drags the Q over 300 px), shift-click cycles a band's type, a right-button press solos
    the handle while held, a double click switches it on or off. Edits go through the parameters
    with change gestures, so hosts record them. The curves come from the engine's design functions,
    with each band's dynamic gain change (read from the engine every tick) while powered.

    Message thread only; the engine's meters are read as single atomics once per tick. */
class Display : public juce::Component
{
public:
    static constexpr int numHandles = 8;
    static constexpr int highPassHandle = 6;
    static constexpr int lowPassHandle = 7;

    explicit Display (KolvaneAudioProcessor& processor);
    ~Display() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** One editor tick: the engine's dynamic gains, an analyzer step, a repaint. */
    void update (float dtSeconds);

    /** The handle under a point (nearest within 16 px, near-ties to the selected one), or -1. */
    int handleAt (juce::Point<float> point) const;
    juce::Point<float> handlePosition (int index) const;
    double bandResponseDb (int band, double frequency) const;
    double filterResponseDb (int which, double frequency) const;
    double totalResponseDb (double frequency) const;
    /** The readout line for a pointer position (without the analyzer part when it has no level). */
    juce::String readoutText (juce::Point<float> position) const;

    void setSelectedHandle (int index);
    int getSelectedHandle() const noexcept { return selectedHandle; }

    PlotMapping mapping() const noexcept { return { (float) getWidth(), (float) getHeight() }; }
    SpectrumAnalyzer& getAnalyzer() noexcept { return *analyzer; }
    AnalyzerBar& getAnalyzerBar() noexcept { return *analyzerBar; }

    /** The id of a handle's field: "band3_gain", "hpf_freq". */
    static juce::String handleParamId (int handle, const juce::String& field);

    /** Called on a press that hits a handle, with its index. */
    std::function<void (int)> onBandSelected;
    /** False dims the drawing to 35 % and leaves the dynamic gains out of the curves. */
    bool powerOn = true;
    std::array<float, 6> dynamicGainDb {};

private:
    /** The sections of the curves as they stand: a band's section (none when off) and a filter's
        cascade (none when off), designed once per paint. */
    struct Curves
    {
        std::array<bool, 6> bandOn {};
        std::array<dsp::Biquad, 6> bands {};
        std::array<bool, 2> filterOn {};
        std::array<dsp::BiquadCascade, 2> filters {};
        double fs = 48000.0;

        double bandDb (int band, double f) const;
        double filterDb (int which, double f) const;
        double totalDb (double f) const;
    };
    Curves curves() const;

    float plain (int handle, const juce::String& field) const;
    juce::RangedAudioParameter* parameter (int handle, const juce::String& field) const;
    void setPlainValue (juce::RangedAudioParameter* parameter, float plainValue);
    void setAsGesture (juce::RangedAudioParameter* parameter, float plainValue);
    double sampleRate() const noexcept;

    KolvaneAudioProcessor& processor;
    std::unique_ptr<SpectrumAnalyzer> analyzer;
    std::unique_ptr<AnalyzerBar> analyzerBar;
    int selectedHandle = 0, hoverHandle = -1, dragHandle = -1, axisLock = 0;
    bool qDrag = false, soloLatched = false;
    juce::Point<float> mouseDownPos, hoverPos;
    float freqAtDown = 0.0f, gainAtDown = 0.0f, qAtDown = 0.0f;
};
} // namespace kolvane::ui
