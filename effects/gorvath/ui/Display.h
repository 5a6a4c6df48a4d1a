#pragma once

#include "effects/gorvath/dsp/HumSettings.h"
#include "framework/ui/ArtworkCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

class GorvathAudioProcessor;

namespace gorvath::ui
{
/** The phosphor-green response screen: the analytic magnitude response of the whole chain from
    10 Hz to 4 kHz over +6..-60 dB, a handle on every harmonic (drag: hum frequency and that cut;
    wheel: Q) and a triangle on the high-pass corner (drag: corner). It keeps no copy of the
    parameters: every paint and hit test reads fresh settings from the processor. Message thread. */
class Display : public juce::Component
{
public:
    explicit Display (GorvathAudioProcessor& processor);
    ~Display() override;

    void setActive (bool isActive);
    bool isActive() const { return active; }

    // Geometry of the plot (x 38..W-14, y 26..H-22).
    float frequencyToX (double f) const;
    double xToFrequency (float x) const;
    float decibelsToY (double db) const;
    double yToDecibels (float y) const;
    bool harmonicVisible (int index) const;
    juce::Point<float> harmonicPoint (int index) const;
    juce::Point<float> highPassPoint() const;
    double sampleRate() const;

    int hitHarmonic (juce::Point<float> p) const;
    bool hitHighPass (juce::Point<float> p) const;
    std::vector<double> curveFrequencies() const;

    /** Snaps to the parameter's range, normalises and sets it with host notification. */
    static void setParameterValue (juce::RangedAudioParameter& parameter, float plainValue);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    int getHoverIndex() const { return hoverIndex; }
    int getDragIndex() const { return dragIndex; }

private:
    dsp::HumSettings settings() const;
    juce::RangedAudioParameter& parameter (const juce::String& id) const;
    float plotWidth() const { return (float) getWidth() - 52.0f; }
    float plotHeight() const { return (float) getHeight() - 48.0f; }

    // The static layers, cached per pixel scale and power state: the screen with its glow, grids
    // and scale labels under the curve, and the glass over it.
    void paintScreen (juce::Graphics& g) const;
    void paintGlass (juce::Graphics& g) const;
    float alpha() const { return active ? 1.0f : 0.38f; }

    GorvathAudioProcessor& processor;
    qmfx::ui::ArtworkCache screenCache, glassCache;
    bool active = true;
    int hoverIndex = -1;
    int dragIndex = -1;
    bool draggingHighPass = false;
    juce::Point<float> downPosition;
    float startFrequency = 60.0f;
    float startCut = 0.0f;
    float startHighPass = 20.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Display)
};
} // namespace gorvath::ui
