#pragma once

#include "effects/cobrevin/CobrevinAudioProcessor.h"
#include "effects/cobrevin/ui/Controls.h"
#include "effects/cobrevin/ui/Display.h"
#include "effects/cobrevin/ui/Faceplate.h"
#include "effects/cobrevin/ui/MeterRow.h"
#include "framework/ui/EditorShell.h"

#include <array>
#include <memory>

/** The imager's editor: the stereo field, four cream knobs, the input-mode and power levers, the
    meter-view lever, swap and polarity buttons, two output meter rows with peak readouts, clip and
    power lamps, on the family's editor shell (preset bar, sizer, bubble, value entry, frame clock).
    Each tick takes the processor's output peaks and clip flags by exchange, runs the meter
    ballistics (instant rise, 24 dB/s fall), holds and clip latches, and repaints the display only
    when the settings changed. Message thread. */
class CobrevinEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 1040;
    static constexpr int designHeight = 630;
    static constexpr int barHeight = 30;
    static constexpr float fallDbPerSecond = 24.0f;

    explicit CobrevinEditor (CobrevinAudioProcessor& processor);
    ~CobrevinEditor() override;

    static qmfx::ui::BarTheme theme();

    /** Opens the value entry over knob 0..3 (width, rotation, asymmetry, gain). */
    void openEntry (int index);
    /** Clears the four holds and both clip latches. */
    void resetPeakHolds();

    // For tests and renders.
    cobrevin::ui::CreamKnob& getKnob (int index) { return *knobs[(size_t) juce::jlimit (0, 3, index)]; }
    cobrevin::ui::ChromeLever& getInputModeLever() { return *inputModeLever; }
    cobrevin::ui::ChromeLever& getPowerLever() { return *powerLever; }
    cobrevin::ui::LitButton& getButton (int index) { return *buttons[(size_t) juce::jlimit (0, 2, index)]; }
    cobrevin::ui::PlainLever& getMeterModeLever() { return meterModeLever; }
    cobrevin::ui::Lamp& getPowerLamp() { return powerLamp; }
    cobrevin::ui::Lamp& getClipLamp (int index) { return *clipLamps[(size_t) juce::jlimit (0, 1, index)]; }
    cobrevin::ui::MeterRow& getMeterRow (int index) { return meterRows[(size_t) juce::jlimit (0, 1, index)]; }
    cobrevin::ui::Display& getDisplay() { return display; }
    cobrevin::ui::Faceplate& getFaceplate() { return faceplate; }
    float getMeterLevel (int channel) const { return meterLevels[(size_t) channel]; }
    float getMeterHold (int channel) const { return meterHolds[(size_t) channel]; }
    bool isClipLatched (int index) const { return clipLatched[(size_t) index]; }
    int getDisplayRepaints() const noexcept { return displayRepaints; }

protected:
    void tick (float dt, bool first) override;

private:
    /** The settings as text: any setting or the power changing changes it. */
    juce::String displayKey() const;

    CobrevinAudioProcessor& processor;
    cobrevin::ui::Faceplate faceplate;
    cobrevin::ui::Display display;
    std::array<std::unique_ptr<cobrevin::ui::CreamKnob>, 4> knobs;
    std::unique_ptr<cobrevin::ui::ChromeLever> inputModeLever, powerLever;
    std::array<std::unique_ptr<cobrevin::ui::LitButton>, 3> buttons;
    cobrevin::ui::PlainLever meterModeLever;
    cobrevin::ui::Lamp powerLamp;
    std::array<std::unique_ptr<cobrevin::ui::Lamp>, 2> clipLamps;
    std::array<cobrevin::ui::MeterRow, 2> meterRows;

    std::array<float, 4> meterLevels { -150.0f, -150.0f, -150.0f, -150.0f };
    std::array<float, 4> meterHolds { -150.0f, -150.0f, -150.0f, -150.0f };
    std::array<bool, 2> clipLatched { false, false };
    juce::String lastDisplayKey;
    int displayRepaints = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CobrevinEditor)
};
