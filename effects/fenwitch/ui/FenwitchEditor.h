#pragma once

#include "effects/fenwitch/FenwitchAudioProcessor.h"
#include "effects/fenwitch/ui/Controls.h"
#include "effects/fenwitch/ui/Faceplate.h"
#include "effects/fenwitch/ui/RoundMeter.h"
#include "framework/MeterHandOver.h"
#include "framework/ui/EditorShell.h"

#include <memory>

/** The bus compressor's window: the preset bar over a 1040 x 400 stage with the faceplate, the
    round gain-reduction meter, three ivory knobs, four pointer knobs, two chrome levers, the fade
    button and the power switch, all at one design size scaled as a whole. Every 33 ms the frame
    tick moves the meter towards the engine's reduction and blinks the fade lamp while a fade runs.
    Message thread only; reads the processor's atomics alone. */
class FenwitchEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 1040;
    static constexpr int designHeight = 430;
    static constexpr int barHeight = 30;

    static qmfx::ui::BarTheme theme();

    explicit FenwitchEditor (FenwitchAudioProcessor& processor);
    ~FenwitchEditor() override;

    /** The fade lamp at a time (ms) for a fade level: blinking 1 / 0.12 with a period of 0.8 s while
        fading, else lit exactly while "autofade" is on. */
    static float fadeLamp (double nowMs, bool fading, bool autofadeOn) noexcept;

    fenwitch::ui::RoundMeter& getMeter() noexcept { return meter; }
    fenwitch::ui::IvoryKnob& getThresholdKnob() noexcept { return *thresholdKnob; }
    fenwitch::ui::IvoryKnob& getFadeRateKnob() noexcept { return *fadeRateKnob; }
    fenwitch::ui::PointerKnob& getRatioKnob() noexcept { return *ratioKnob; }
    fenwitch::ui::FadeButton& getFadeButton() noexcept { return *fadeButton; }
    fenwitch::ui::PowerSwitch& getPowerSwitch() noexcept { return *powerSwitch; }

private:
    /** One frame over `seconds`; the first frame places the needle without a swing. */
    void tick (float seconds, bool first) override;
    juce::RangedAudioParameter& parameter (const char* id);
    std::unique_ptr<fenwitch::ui::IvoryKnob> ivory (const char* id, float cx, float cy, float diameter, float wheelStep);
    std::unique_ptr<fenwitch::ui::PointerKnob> pointer (const char* id, float cx, float cy, int positions);
    std::unique_ptr<fenwitch::ui::ChromeLever> lever (const char* id, float cx, float cy);

    FenwitchAudioProcessor& processor;
    fenwitch::ui::Faceplate faceplate;
    fenwitch::ui::RoundMeter meter;
    qmfx::PeakReading reductionReading { 0.0f };
    std::unique_ptr<fenwitch::ui::IvoryKnob> thresholdKnob, makeupKnob, fadeRateKnob;
    std::unique_ptr<fenwitch::ui::PointerKnob> ratioKnob, attackKnob, releaseKnob, scHpfKnob;
    std::unique_ptr<fenwitch::ui::ChromeLever> analogLever, extScLever;
    std::unique_ptr<fenwitch::ui::FadeButton> fadeButton;
    std::unique_ptr<fenwitch::ui::PowerSwitch> powerSwitch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FenwitchEditor)
};
