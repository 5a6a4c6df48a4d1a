#pragma once

#include "effects/dremmet/ui/BandButton.h"
#include "effects/dremmet/ui/ChromeLever.h"
#include "effects/dremmet/ui/Display.h"
#include "effects/dremmet/ui/Faceplate.h"
#include "effects/dremmet/ui/LabKnob.h"
#include "effects/dremmet/ui/Lamp.h"
#include "effects/dremmet/ui/LedColumn.h"
#include "effects/dremmet/ui/LitButton.h"
#include "effects/dremmet/ui/StepSelector.h"
#include "framework/ui/BarTheme.h"
#include "framework/ui/EditorShell.h"

#include <array>
#include <memory>

class DremmetAudioProcessor;

/** The noise reducer's window: a 1200 x 636 design (preset bar 30, panel 606) scaled as a whole,
    0.86 by default (1032 x 547), between half and twice that size at a fixed aspect, the scale kept
    by the processor and the product's editor settings. The panel holds the faceplate, the noise
    display, the removed-noise LED column, six main knobs, the optimize selector, the monitor and
    power levers with the power lamp, the learn, extract and adaptive buttons, and the profile
    equalizer, which shows the controls of one band page at a time behind five band keys.

    The family's editor shell owns the window, bar, bubble, value entry, sizer and 33 ms frame
    clock. Every frame drains the engine's meters (exchanges), lets the LED and output levels fall
    at 30 dB/s, lights the column, lamp, buttons and keys, ticks the display, and the shell then
    refreshes the preset bar. The blink of the learn and extract buttons (2 Hz) follows the summed
    frame time, so a band change keeps its phase. Message thread only. */
class DremmetEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 1200;
    static constexpr int designHeight = 636;
    static constexpr int barHeight = 30;
    static constexpr int numMainKnobs = 6;
    static constexpr int numBands = 5;
    static const juce::Colour background;

    static qmfx::ui::BarTheme theme();

    explicit DremmetEditor (DremmetAudioProcessor& owner);
    ~DremmetEditor() override;

    /** What one frame drains from the engine's meters: the removed-noise level (dB, -200 when no
        block came) and the output peak of each channel (linear, 0 when none; mono repeats left). */
    struct MeterReading
    {
        float removedDb = -200.0f;
        std::array<float, 2> outputPeak { 0.0f, 0.0f };
    };

    using EditorShell::update;
    /** One frame over dt seconds without advancing the elapsed time (the frame clock adds it):
        drains the meters, then applyFrame. */
    void update (float dt);
    /** The rest of a frame with the meters as read: levels fall at 30 dB/s, holds and the clip
        mark latch, the column, lamp, buttons and keys light by the power, the display ticks. */
    void applyFrame (float dt, const MeterReading& meters);

    /** Shows band page (clamped to 0..4); an entry open on a band knob closes. */
    void selectBand (int page);
    /** Opens the typed entry over a control: 0..5 the main knobs, 6..8 the page's frequency, gain
        and Q knobs (clamped to 0..8). */
    void openEntry (int target);
    void closeEntry();
    /** Clears the LED hold and the clip mark (a click on the display background or the column). */
    void resetMeterHold();

    int getPage() const noexcept { return page; }
    int getEntryTarget() const noexcept { return entryTarget; }
    double getElapsedSeconds() const noexcept { return elapsed; }
    float getLedLevel() const noexcept { return ledLevel; }
    float getLedHold() const noexcept { return ledHold; }
    float getMeterLevel (int channel) const noexcept { return meterLevel[(size_t) (channel & 1)]; }
    bool isClipMarked() const noexcept { return clipMark; }
    /** 1 while the elapsed time modulo 0.5 s is below 0.25 s, else 0.15. */
    float blinkLevel() const noexcept;

    juce::Component& getPanel() noexcept { return getStage(); }
    dremmet::ui::Faceplate& getFaceplate() noexcept { return faceplate; }
    dremmet::ui::Display& getDisplay() noexcept { return display; }
    dremmet::ui::LedColumn& getLedColumn() noexcept { return ledColumn; }
    dremmet::ui::Lamp& getPowerLamp() noexcept { return powerLamp; }
    dremmet::ui::LabKnob& getMainKnob (int i) noexcept { return *mainKnobs[(size_t) i]; }
    dremmet::ui::StepSelector& getOptimizeSelector() noexcept { return *optimizeSelector; }
    dremmet::ui::ChromeLever& getMonitorLever() noexcept { return *monitorLever; }
    dremmet::ui::ChromeLever& getPowerLever() noexcept { return *powerLever; }
    /** 0 learn, 1 extract, 2 adaptive. */
    dremmet::ui::LitButton& getProfileButton (int i) noexcept { return *profileButtons[(size_t) i]; }
    dremmet::ui::BandButton& getBandButton (int band) noexcept { return *bandButtons[(size_t) band]; }
    dremmet::ui::LitButton& getBandOnButton (int band) noexcept { return *bandOnButtons[(size_t) band]; }
    dremmet::ui::StepSelector& getBandTypeSelector (int band) noexcept { return *bandTypeSelectors[(size_t) band]; }
    /** Field 0 frequency, 1 gain, 2 Q. */
    dremmet::ui::LabKnob& getBandKnob (int band, int field) noexcept { return *bandKnobs[(size_t) field][(size_t) band]; }

protected:
    /** The frame clock's tick: the elapsed time grows by dt, then the frame's update. */
    void tick (float dt, bool first) override;

private:
    juce::RangedAudioParameter& parameter (const juce::String& id) const;
    dremmet::ui::LabKnob* entryKnob (int target) noexcept;
    template <typename Widget>
    void place (Widget& widget, juce::Rectangle<float> bounds, bool visible = true);
    static void setButtonLevel (dremmet::ui::LitButton& button, float level);

    DremmetAudioProcessor& processor;
    const int channelMode;
    dremmet::ui::Faceplate faceplate;
    dremmet::ui::Display display;
    dremmet::ui::Lamp powerLamp { 14.0f, juce::Colour (0xffffe2a0), juce::Colour (0xffffb22e), juce::Colour (0xff4a2a08) };
    dremmet::ui::LedColumn ledColumn;
    std::array<std::unique_ptr<dremmet::ui::LabKnob>, numMainKnobs> mainKnobs;
    std::unique_ptr<dremmet::ui::StepSelector> optimizeSelector;
    std::unique_ptr<dremmet::ui::ChromeLever> monitorLever, powerLever;
    std::array<std::unique_ptr<dremmet::ui::LitButton>, 3> profileButtons;
    std::array<std::unique_ptr<dremmet::ui::BandButton>, numBands> bandButtons;
    std::array<std::unique_ptr<dremmet::ui::LitButton>, numBands> bandOnButtons;
    std::array<std::unique_ptr<dremmet::ui::StepSelector>, numBands> bandTypeSelectors;
    std::array<std::array<std::unique_ptr<dremmet::ui::LabKnob>, numBands>, 3> bandKnobs;

    int page = 0;
    int entryTarget = -1;
    float ledLevel = -200.0f, ledHold = -200.0f;
    std::array<float, 2> meterLevel { -150.0f, -150.0f };
    bool clipMark = false;
    double elapsed = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DremmetEditor)
};
