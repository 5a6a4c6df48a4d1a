#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/EditorSizer.h"
#include "framework/ui/FamilyLookAndFeel.h"
#include "framework/ui/FrameTick.h"
#include "framework/ui/PresetBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class SkeletonAudioProcessor;

/** The test effect's editor: the framework preset bar over a plain faceplate that prints the
    three parameters and the output peaks, scaled as a whole by the editor sizer. Exercises the
    editor road every product takes: look-and-feel, bar, sizer, the frame tick and cached artwork. */
class SkeletonEditor : public juce::AudioProcessorEditor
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
    /** The area below the bar: cached panel artwork, parameter readouts and peak readouts. */
    class Faceplate : public juce::Component
    {
    public:
        Faceplate (juce::AudioProcessorValueTreeState& parameters, const qmfx::ui::BarTheme& theme);
        void paint (juce::Graphics&) override;
        void resized() override { artwork.invalidate(); }
        /** Repaints when a shown value moved; peaks decay by `seconds` of frame time. */
        void update (float seconds, const std::array<float, 2>& peaks);

    private:
        void drawPanel (juce::Graphics&) const;

        juce::AudioProcessorValueTreeState& parameters;
        qmfx::ui::BarTheme theme;
        qmfx::ui::ArtworkCache artwork;
        juce::StringArray shown;
        std::array<float, 2> peakDb { -100.0f, -100.0f };
    };

    void frame (float seconds);

    SkeletonAudioProcessor& processor;
    qmfx::ui::FamilyLookAndFeel lookAndFeel;
    juce::Component root;
    qmfx::ui::PresetBar presetBar;
    Faceplate faceplate;
    qmfx::ui::EditorSizer sizer;
    qmfx::ui::FrameTick frameTick { [this] (float seconds) { frame (seconds); } };
};
