#pragma once

#include "effects/rusbane/RusbaneAudioProcessor.h"
#include "effects/rusbane/ui/Controls.h"
#include "effects/rusbane/ui/Display.h"
#include "effects/rusbane/ui/Faceplate.h"
#include "effects/rusbane/ui/Meters.h"
#include "framework/ui/EditorShell.h"

#include <array>
#include <memory>

/** The click remover's window: the preset bar over an 880 x 500 copper panel with the ten-second
    click history, the threshold and shape knobs, the monitor and power levers with their lamps,
    the "CLICKS" needle meter and the output bars, all at one design size scaled as a whole.

    Every 33 ms the frame takes the engine's click and output peaks (by exchange, so no peak is
    lost or counted twice), lets the needle fall at 24 dB/s and the bars at 30 dB/s, keeps the
    output holds until a click on the display or a meter resets them, lights the lamps, copies the
    history when the engine wrote a new slot and refreshes the preset bar. Message thread only. */
class RusbaneEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 880;
    static constexpr int designHeight = 530;
    static constexpr int barHeight = 30;
    static constexpr float needleFallDbPerSecond = 24.0f;
    static constexpr float barFallDbPerSecond = 30.0f;

    static qmfx::ui::BarTheme theme();

    explicit RusbaneEditor (RusbaneAudioProcessor& processor);
    ~RusbaneEditor() override;

    /** Both output holds back to -150 dBFS. */
    void resetPeakHolds();
    /** Opens the value entry over knob 0 (threshold) or 1 (shape). */
    void openEntry (int index);

    /** Linear peak to dB: 20 log10 x above 1e-8, else -160. */
    static float toDb (float peak) noexcept;

    float getClicksFall() const noexcept { return clicksFall; }
    float getOutLevel (int c) const noexcept { return outLevel[(size_t) (c & 1)]; }
    float getOutHold (int c) const noexcept { return outHold[(size_t) (c & 1)]; }
    rusbane::ui::Faceplate& getFaceplate() noexcept { return faceplate; }
    rusbane::ui::Display& getDisplay() noexcept { return display; }
    rusbane::ui::RubberKnob& getKnob (int index) noexcept { return *knobs[(size_t) (index & 1)]; }
    rusbane::ui::ChromeLever& getMonitorLever() noexcept { return *monitorLever; }
    rusbane::ui::ChromeLever& getPowerLever() noexcept { return *powerLever; }
    rusbane::ui::Lamp& getMonitorLamp() noexcept { return monitorLamp; }
    rusbane::ui::Lamp& getPowerLamp() noexcept { return powerLamp; }
    rusbane::ui::NeedleMeter& getClickMeter() noexcept { return clickMeter; }
    rusbane::ui::OutBars& getOutputBars() noexcept { return outputBars; }
    int getEntryIndex() const noexcept { return entryIndex; }

protected:
    /** One frame of meters, lamps and display after dt seconds (0..0.2). */
    void tick (float dt, bool first) override;

private:
    juce::RangedAudioParameter& parameter (const char* id);

    RusbaneAudioProcessor& processor;
    const int channelMode;
    rusbane::ui::Faceplate faceplate;
    rusbane::ui::Display display;
    std::array<std::unique_ptr<rusbane::ui::RubberKnob>, 2> knobs;
    std::unique_ptr<rusbane::ui::ChromeLever> monitorLever, powerLever;
    rusbane::ui::Lamp monitorLamp;
    rusbane::ui::Lamp powerLamp;
    rusbane::ui::NeedleMeter clickMeter;
    rusbane::ui::OutBars outputBars;
    int entryIndex = -1;
    float clicksFall = -100.0f;
    std::array<float, 2> outLevel { -150.0f, -150.0f };
    std::array<float, 2> outHold { -150.0f, -150.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RusbaneEditor)
};
