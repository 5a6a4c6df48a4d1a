#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class KolvaneAudioProcessor;

namespace kolvane::ui
{
/** The strip of soft keys along the top of the display with which the analyzer's ten settings are
    set: each key shows its label and the setting's state; a click steps it forward, a right-click
    back. The settings are the processor's, so they outlive the editor and go into the host state;
    every paint reads them afresh. The mono build has no "SRC" key. Message thread only. */
class AnalyzerBar : public juce::Component
{
public:
    class SoftKey : public juce::Component
    {
    public:
        SoftKey (AnalyzerBar& bar, int setting, juce::String label, juce::StringArray states);

        /** Label + 5 + the widest state + 12, in the bar's font. */
        float preferredWidth() const;

        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        int getSetting() const noexcept { return setting; }
        const juce::String& getLabel() const noexcept { return label; }
        /** The state text shown now (the nearest state for a value out of range). */
        juce::String stateText() const;
        /** Opacity factor: 0.45 when the analyzer is off (but for "RTA"), times 0.45 unpowered. */
        float dimFactor() const;

        int position = 0;

    private:
        AnalyzerBar& bar;
        const int setting;
        const juce::String label;
        const juce::StringArray states;
    };

    AnalyzerBar (KolvaneAudioProcessor& processor, bool stereoBuild);
    ~AnalyzerBar() override;

    void resized() override;

    /** Run after any key changed a setting (the display repaints). */
    std::function<void()> onChange;

    int getNumKeys() const noexcept { return (int) keys.size(); }
    SoftKey& getKey (int index) noexcept { return *keys[(size_t) index]; }
    KolvaneAudioProcessor& getProcessor() noexcept { return processor; }

    /** The keys' font: SemiBold 24 px, kerning 0.02. */
    static juce::Font keyFont();

private:
    KolvaneAudioProcessor& processor;
    std::vector<std::unique_ptr<SoftKey>> keys;
};
} // namespace kolvane::ui
