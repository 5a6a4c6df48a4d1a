#pragma once

#include "effects/kolvane/ui/Display.h"
#include "framework/ui/EditorSizer.h"

#include <juce_audio_processors/juce_audio_processors.h>

class KolvaneAudioProcessor;

/** The dynamic equalizer's window at its design size of 1400 x 780, scaled as a whole (0.69 by
    default: 966 x 538) between half and twice that size, the scale kept by the processor and the
    product's editor settings. Below the 32 px bar strip the panel carries the graph display with
    its spectrum and analyzer keys; a 33 ms timer tells the display whether the effect is powered
    and advances it (dynamic gains, one analyzer step at 1/30 s, a repaint). The page keys, page
    controls, rockers, meters and faceplate take their places on the panel. Message thread only. */
class KolvaneEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    static constexpr int designWidth = 1400;
    static constexpr int designHeight = 780;
    static constexpr int barHeight = 32;
    static constexpr int timerMs = 33;
    static constexpr float tickSeconds = 1.0f / 30.0f;
    static const juce::Colour background;

    explicit KolvaneEditor (KolvaneAudioProcessor& owner);
    ~KolvaneEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** One tick of the timer's work. */
    void update();
    /** Shows a page: 0..5 bands 1..6, 6 high-pass, 7 low-pass (the display's handle numbering). */
    void selectBand (int page);
    int getSelectedPage() const noexcept { return selectedPage; }

    juce::Component& getContent() noexcept { return content; }
    juce::Component& getPanel() noexcept { return panel; }
    kolvane::ui::Display& getDisplay() noexcept { return display; }
    qmfx::ui::EditorSizer& getSizer() noexcept { return sizer; }

private:
    void timerCallback() override { update(); }

    KolvaneAudioProcessor& processor;
    juce::Component content, panel;
    kolvane::ui::Display display;
    int selectedPage = 0;
    qmfx::ui::EditorSizer sizer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolvaneEditor)
};
