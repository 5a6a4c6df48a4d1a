#pragma once

#include "framework/ui/EditorSizer.h"

#include <juce_audio_processors/juce_audio_processors.h>

class KolvaneAudioProcessor;

/** The dynamic equalizer's window at its design size of 1400 x 780, scaled as a whole (0.69 by
    default: 966 x 538) between half and twice that size, the scale kept by the processor and the
    product's editor settings. For now it holds the design canvas and its background only; the
    display, controls and preset bar are placed on the canvas. Message thread only. */
class KolvaneEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 1400;
    static constexpr int designHeight = 780;
    static const juce::Colour background;

    explicit KolvaneEditor (KolvaneAudioProcessor& owner);
    ~KolvaneEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Component& getContent() noexcept { return content; }
    qmfx::ui::EditorSizer& getSizer() noexcept { return sizer; }

private:
    juce::Component content;
    qmfx::ui::EditorSizer sizer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolvaneEditor)
};
