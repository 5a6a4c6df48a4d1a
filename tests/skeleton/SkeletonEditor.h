#pragma once

#include "framework/ui/EditorSizer.h"
#include "framework/ui/FamilyLookAndFeel.h"
#include "framework/ui/PresetBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

class SkeletonAudioProcessor;

/** The test effect's editor: the framework preset bar over a plain faceplate that prints the
    three parameters, scaled as a whole by the editor sizer. Exercises the editor road every
    product takes (look-and-feel, bar, sizer, 33 ms refresh). */
class SkeletonEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    static constexpr int baseWidth = 900;
    static constexpr int baseHeight = 360;
    static constexpr int barHeight = 30;

    static qmfx::ui::BarTheme theme();

    explicit SkeletonEditor (SkeletonAudioProcessor& processor);
    ~SkeletonEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    qmfx::ui::PresetBar& getPresetBar() noexcept { return presetBar; }
    qmfx::ui::EditorSizer& getSizer() noexcept { return sizer; }

private:
    /** The area below the bar: parameter readouts in the family font. */
    class Faceplate : public juce::Component
    {
    public:
        Faceplate (juce::AudioProcessorValueTreeState& parameters, const qmfx::ui::BarTheme& theme);
        void paint (juce::Graphics&) override;
        /** Repaints when a shown value moved. */
        void update();

    private:
        juce::AudioProcessorValueTreeState& parameters;
        qmfx::ui::BarTheme theme;
        juce::StringArray shown;
    };

    void timerCallback() override;

    SkeletonAudioProcessor& processor;
    qmfx::ui::FamilyLookAndFeel lookAndFeel;
    juce::Component root;
    qmfx::ui::PresetBar presetBar;
    Faceplate faceplate;
    qmfx::ui::EditorSizer sizer;
};
