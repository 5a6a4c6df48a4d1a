#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CobrevinAudioProcessor;

namespace cobrevin::ui
{
/** The stereo field: a half disc whose angle is an output's left/right balance and whose radius its
    level (-30 dB at the base point, +6 dB on the rim). It draws where the current settings' matrix
    sends a left-only, a centred and a right-only input, the mono-safe diagonals and two readouts.
    Dragging sets rotation (400 units across) and gain (240 up); with alt asymmetry and width (300
    up); shift makes moves five times finer. Only the half disc takes the mouse. Message thread. */
class Display : public juce::Component
{
public:
    static constexpr float fieldRadius = 250.0f;

    explicit Display (CobrevinAudioProcessor& processor);
    ~Display() override;

    struct FieldPoint
    {
        float x = 0.0f, y = 0.0f;
        double angle = 0.0, level = -200.0;
    };
    /** Where an output pair (left, right amplitudes for a unit input) lies in the field. */
    static FieldPoint fieldPoint (double outL, double outR, float centreX, float bottom);

    /** Sets the powered look (the field at 0.35 when off), repainting when it changes. */
    void setPowered (bool isPowered);
    bool isPowered() const noexcept { return powered; }

    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void renderGrid (juce::Graphics& g) const;
    void renderOverlay (juce::Graphics& g) const;

    CobrevinAudioProcessor& processor;
    bool powered = true;
    bool altDrag = false;
    juce::Point<float> dragStart;
    float startX = 0.0f, startY = 0.0f;
    juce::RangedAudioParameter* xParam = nullptr;
    juce::RangedAudioParameter* yParam = nullptr;
    qmfx::ui::ArtworkCache gridArt, overlayArt;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Display)
};
} // namespace cobrevin::ui
