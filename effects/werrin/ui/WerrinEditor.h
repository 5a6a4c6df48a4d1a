#pragma once

#include "effects/werrin/WerrinAudioProcessor.h"
#include "effects/werrin/ui/Controls.h"
#include "effects/werrin/ui/Faceplate.h"
#include "effects/werrin/ui/VuMeter.h"
#include "framework/MeterHandOver.h"
#include "framework/ui/EditorShell.h"

#include <memory>

/** The compressor's window, one class for both builds: the preset bar over the 960 x 400 panel
    with the peak and gain knobs, the emphasis knob, the meter selector, the mode, hum and power
    levers, the amber jewel and the VU meter. Every 16 ms while visible it hands the meter the
    reading the selector chooses (input or output level + 18 dB, or the reduction as a negative
    number) and moves it by a fixed 1/60 s; the jewel follows the meter's backlight; the preset bar
    refreshes on every sixth tick. Message thread; reads the processor's meters (atomics) only. */
class WerrinEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 960, designHeight = 430, barHeight = 30;
    static constexpr int tickMs = 16, barRefreshTicks = 6;
    static constexpr float meterStepSeconds = 1.0f / 60.0f;

    static qmfx::ui::ShellSettings shellSettings (const WerrinAudioProcessor& processor);

    explicit WerrinEditor (WerrinAudioProcessor& processor);
    ~WerrinEditor() override;

    /** The meter's reading in VU dB for the meter choice: index 0 input + 18, 1 minus the
        reduction, 2 output + 18 (the choice rounded and clamped to 0..2). */
    float meterReading();

    werrin::ui::Faceplate& getFaceplate() noexcept { return faceplate; }
    werrin::ui::VuMeter& getMeter() noexcept { return vuMeter; }
    werrin::ui::JewelLamp& getJewel() noexcept { return jewelLamp; }
    werrin::ui::Knob& getPeakKnob() noexcept { return *peakKnob; }
    werrin::ui::Knob& getGainKnob() noexcept { return *gainKnob; }
    werrin::ui::Knob& getEmphasisKnob() noexcept { return *emphasisKnob; }
    werrin::ui::LeverSwitch& getModeLever() noexcept { return *modeLever; }
    werrin::ui::LeverSwitch& getHumLever() noexcept { return *humLever; }
    werrin::ui::LeverSwitch& getPowerLever() noexcept { return *powerLever; }
    werrin::ui::MeterSelector& getMeterSelector() noexcept { return *meterSelector; }

protected:
    void tick (float dt, bool first) override;

private:
    juce::RangedAudioParameter& parameter (const char* id) { return processor.parameterById (id); }
    std::unique_ptr<werrin::ui::Knob> makeKnob (const char* id, float cx, float cy, float diameter, float halfSweep, float wheelStep,
                                                juce::Point<float> anchor);
    std::unique_ptr<werrin::ui::LeverSwitch> makeLever (const char* id, float cx, std::vector<float> positions);
    bool isPowered() const noexcept;

    WerrinAudioProcessor& processor;
    werrin::ui::Faceplate faceplate;
    werrin::ui::VuMeter vuMeter;
    werrin::ui::JewelLamp jewelLamp;
    std::unique_ptr<werrin::ui::Knob> peakKnob, gainKnob, emphasisKnob;
    std::unique_ptr<werrin::ui::LeverSwitch> modeLever, humLever, powerLever;
    std::unique_ptr<werrin::ui::MeterSelector> meterSelector;
    const std::atomic<float>* meterChoice = nullptr;
    const std::atomic<float>* powerValue = nullptr;
    // The largest block value since the last frame (the family's meter hand-over).
    qmfx::PeakReading inputReading { -120.0f }, outputReading { -120.0f }, reductionReading { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WerrinEditor)
};
