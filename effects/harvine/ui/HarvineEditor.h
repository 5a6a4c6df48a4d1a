#pragma once

#include "effects/harvine/ui/Buttons.h"
#include "effects/harvine/ui/Display.h"
#include "effects/harvine/ui/EdgeMeter.h"
#include "effects/harvine/ui/Faceplate.h"
#include "effects/harvine/ui/PointerKnob.h"
#include "effects/harvine/ui/Readouts.h"
#include "effects/harvine/ui/TypingField.h"
#include "framework/ui/EditorShell.h"

#include <array>
#include <memory>

class HarvineAudioProcessor;

/** The equalizer's window: the family shell's preset bar over a 1160 x 610 panel (1160 x 640 in
    all), opened at the processor's scale (0.86 by default). The panel holds the faceplate, the
    response display, six strips of band controls per channel page (two pages in the stereo
    build, chosen with L and R), the output section with its edge meters, peak and trim counters,
    the analyzer, link, trim and power controls and the lamp. The frame runs every 16 ms while the
    editor is visible and advances by 1/60 s; the display moves on every second frame, the preset
    bar on every sixth. Arrow keys nudge the selected field; knobs and readouts open the typing
    field. Message thread. */
class HarvineEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 1160;
    static constexpr int designHeight = 640;
    static constexpr int barHeight = 30;
    static constexpr int frameMs = 16;
    static constexpr float frameSeconds = 1.0f / 60.0f;

    static qmfx::ui::ShellSettings shellSettings (const HarvineAudioProcessor& processor);

    explicit HarvineEditor (HarvineAudioProcessor& processor);
    ~HarvineEditor() override;

    HarvineAudioProcessor& getProcessor() noexcept { return processor; }

    /** The strip controls of a page and band, in field order: on, type, gain, freq and q knobs,
        then the gain, freq and q readouts. */
    struct Strip
    {
        std::unique_ptr<harvine::ui::LitToggle> on;
        std::unique_ptr<harvine::ui::TypeSelector> type;
        std::array<std::unique_ptr<harvine::ui::PointerKnob>, 3> knobs;         // gain, freq, q
        std::array<std::unique_ptr<harvine::ui::ValueWindow>, 3> readouts;      // gain, freq, q
    };

    void selectChannel (int page);
    void selectBand (int band, int field);
    /** The periodic update over dt seconds; `force` snaps meters, lamp and display. */
    void refresh (float dt, bool force);
    void nudge (int direction, bool frequencyOnly);
    bool isLinked() const;

    void openTypingField (juce::RangedAudioParameter& parameter, juce::Rectangle<float> readout, int channel, int band, int field);
    void commitTypedValue();
    void closeTypingField();
    void setBandValue (juce::RangedAudioParameter& parameter, int channel, int band, int field, float plain);
    void resetToDefault (juce::RangedAudioParameter& parameter, int channel, int band, int field);

    /** The readout rectangle of a knob field (2 gain, 3 freq, 4 q) of a band. */
    static juce::Rectangle<float> readoutBounds (int band, int field);
    /** A level's peak text: "--.-" at or below 1e-6, else the dB with one decimal ("+" from 0.05). */
    static juce::String levelText (float peak);

    bool keyPressed (const juce::KeyPress&) override;

    int getPage() const noexcept { return page; }
    int getSelectedBand() const noexcept { return selectedBand; }
    int getSelectedField() const noexcept { return selectedField; }
    Strip& getStrip (int stripPage, int band) noexcept { return strips[(size_t) stripPage][(size_t) band]; }
    harvine::ui::PointerKnob& getOutputKnob (int channel) noexcept { return *outputKnobs[(size_t) channel]; }
    harvine::ui::ValueWindow& getOutputReadout (int channel) noexcept { return *outputReadouts[(size_t) channel]; }
    harvine::ui::Display& getDisplay() noexcept { return display; }
    harvine::ui::Faceplate& getFaceplate() noexcept { return faceplate; }
    harvine::ui::EdgeMeter& getMeter (int channel) noexcept { return meters[(size_t) channel]; }
    harvine::ui::DrumCounter& getPeakCounter (int channel) noexcept { return peakCounters[(size_t) channel]; }
    harvine::ui::DrumCounter& getTrimCounter() noexcept { return trimCounter; }
    harvine::ui::LitToggle& getAnalyzerToggle() noexcept { return *analyzerToggle; }
    harvine::ui::LitToggle* getLinkToggle() noexcept { return linkToggle.get(); }
    harvine::ui::PowerLever& getPowerLever() noexcept { return *powerLever; }
    harvine::ui::ActionButton& getLeftButton() noexcept { return leftButton; }
    harvine::ui::ActionButton& getRightButton() noexcept { return rightButton; }
    harvine::ui::ActionButton& getTrimButton() noexcept { return trimButton; }
    harvine::ui::UmbrelLamp& getLamp() noexcept { return umbrelLamp; }
    harvine::ui::Led& getClipLed() noexcept { return clipLed; }
    harvine::ui::Led& getBandLed (int band) noexcept { return *bandLeds[(size_t) band]; }
    harvine::ui::TypingField& getTypingField() noexcept { return typingField; }
    juce::RangedAudioParameter* getTypedParameter() const noexcept { return typedParameter; }

protected:
    void tick (float dt, bool first) override;

private:
    juce::RangedAudioParameter& parameter (const juce::String& id) const;
    void buildStrip (int stripPage, int band);
    void buildOutput (int channel);
    void clearMeters();

    HarvineAudioProcessor& processor;
    const int channelMode;
    juce::Component& panel;
    harvine::ui::Faceplate faceplate;
    harvine::ui::Display display;
    qmfx::ui::ValueBubble detachedBubble { juce::Colour (0xffffe2a0) };
    std::array<std::array<Strip, 6>, 2> strips;
    std::array<std::unique_ptr<harvine::ui::PointerKnob>, 2> outputKnobs;
    std::array<std::unique_ptr<harvine::ui::ValueWindow>, 2> outputReadouts;
    std::unique_ptr<harvine::ui::LitToggle> analyzerToggle, linkToggle;
    std::unique_ptr<harvine::ui::PowerLever> powerLever;
    harvine::ui::ActionButton leftButton, rightButton, trimButton;
    harvine::ui::UmbrelLamp umbrelLamp;
    harvine::ui::Led clipLed;
    std::array<std::unique_ptr<harvine::ui::Led>, 6> bandLeds;
    std::array<harvine::ui::EdgeMeter, 2> meters;
    std::array<harvine::ui::DrumCounter, 2> peakCounters;
    harvine::ui::DrumCounter trimCounter;
    harvine::ui::TypingField typingField;

    juce::RangedAudioParameter* typedParameter = nullptr;
    int typedChannel = 0, typedBand = -1, typedField = -1;
    std::atomic<float>* powerValue = nullptr;
    std::atomic<float>* linkValue = nullptr;
    int page = 0;
    int selectedBand = 1;
    int selectedField = 2;
    bool lastPower = true;
    int tickCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarvineEditor)
};
