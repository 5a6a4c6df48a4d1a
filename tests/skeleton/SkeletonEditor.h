#pragma once

#include "framework/ui/ArtworkCache.h"
#include "framework/ui/EditorShell.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class SkeletonAudioProcessor;

/** The test effect's editor, the worked example of a product editor on the framework's shell
    (look-and-feel, preset bar, stage, bubble, value entry, sizer and frame tick): it owns only its
    faceplate, which prints the three parameters and the output peaks, and its tick. */
class SkeletonEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int baseWidth = 900;
    static constexpr int baseHeight = 360;
    static constexpr int barHeight = 30;

    static qmfx::ui::BarTheme theme();

    explicit SkeletonEditor (SkeletonAudioProcessor& processor);
    ~SkeletonEditor() override;

private:
    /** The stage: cached panel artwork, parameter readouts and peak readouts. */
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

    void tick (float seconds, bool first) override;

    SkeletonAudioProcessor& processor;
    Faceplate faceplate;
};
