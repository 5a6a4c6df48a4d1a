#pragma once

#include "framework/ui/EditorShell.h"

class HarvineAudioProcessor;

/** The equalizer's window: the family shell's preset bar over a 1160 x 610 panel (1160 x 640 in
    all), opened at the processor's scale (0.86 by default). The panel holds the equalizer's
    faceplate and widgets. Message thread. */
class HarvineEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 1160;
    static constexpr int designHeight = 640;
    static constexpr int barHeight = 30;

    static qmfx::ui::ShellSettings shellSettings (const HarvineAudioProcessor& processor);

    explicit HarvineEditor (HarvineAudioProcessor& processor);
    ~HarvineEditor() override;

    HarvineAudioProcessor& getProcessor() noexcept { return processor; }

protected:
    void tick (float dt, bool first) override;

private:
    /** The panel's ground, under everything on the stage. */
    class Panel : public juce::Component
    {
    public:
        Panel();
        void paint (juce::Graphics&) override;
    };

    HarvineAudioProcessor& processor;
    Panel panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarvineEditor)
};
