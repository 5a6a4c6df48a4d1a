#pragma once

#include "effects/gorvath/ui/BakeliteKnob.h"
#include "effects/gorvath/ui/ChromeFader.h"
#include "effects/gorvath/ui/ChromeLever.h"
#include "effects/gorvath/ui/Display.h"
#include "effects/gorvath/ui/Faceplate.h"
#include "effects/gorvath/ui/Lamp.h"
#include "effects/gorvath/ui/LedBar.h"
#include "effects/gorvath/ui/LitButton.h"
#include "effects/gorvath/ui/StepSelector.h"
#include "framework/ui/EditorShell.h"

#include <array>
#include <memory>

class GorvathAudioProcessor;

/** The hum remover's editor: the preset bar over a 1160 x 600 panel with the faceplate, the
    response display, four knobs, eight cut faders, the link selector, three levers, the monitor
    button, power and clip lamps and the output meters. A 33 ms frame tick takes the engine's meters,
    keeps the lamps, meters and dimming in step with the power lever, repaints the display only
    when its curve or readouts would change and refreshes the preset bar. Message thread only. */
class GorvathEditor : public qmfx::ui::EditorShell
{
public:
    explicit GorvathEditor (GorvathAudioProcessor& processor);
    ~GorvathEditor() override;

    static constexpr int designWidth = 1160;
    static constexpr int designHeight = 630;
    static constexpr int barHeight = 30;
    static constexpr int numEntries = 12;

    static qmfx::ui::BarTheme theme();

    /** Opens the value entry over control `index` (0..3 knobs freq, q, hp_freq, input_gain;
        4..11 faders 1..8; clamped). */
    void openEntry (int index);
    void clearClipLatch();

    // For tests and the render tool.
    gorvath::ui::Display& getDisplay() noexcept { return display; }
    gorvath::ui::Faceplate& getFaceplate() noexcept { return faceplate; }
    gorvath::ui::BakeliteKnob& getKnob (int i) noexcept { return *knobs[(size_t) i]; }
    gorvath::ui::ChromeFader& getFader (int i) noexcept { return *faders[(size_t) i]; }
    gorvath::ui::StepSelector& getLinkSelector() noexcept { return *linkSelector; }
    gorvath::ui::ChromeLever& getPowerLever() noexcept { return *powerLever; }
    gorvath::ui::LitButton& getMonitorButton() noexcept { return *monitorButton; }
    gorvath::ui::Lamp& getPowerLamp() noexcept { return powerLamp; }
    gorvath::ui::Lamp& getClipLamp() noexcept { return clipLamp; }
    gorvath::ui::LedBar& getMeter (int channel) noexcept { return channel == 0 ? meterLeft : meterRight; }
    float getMeterDb (int channel) const noexcept { return channel == 0 ? meterDbLeft : meterDbRight; }
    bool isClipLatched() const noexcept { return clipLatched; }
    int getDisplayRepaints() const noexcept { return displayRepaints; }

private:
    /** The per-frame refresh; dt is the time since the previous tick in seconds. */
    void tick (float dt, bool first) override;
    void makeKnob (const char* id, float cx, float cy, float diameter, int entryIndex);
    std::unique_ptr<gorvath::ui::ChromeLever> makeLever (const juce::String& id, float x);
    juce::RangedAudioParameter& parameter (const juce::String& id) const;
    juce::String makeDisplayKey() const;

    GorvathAudioProcessor& processor;
    const int channelMode;
    gorvath::ui::Faceplate faceplate;
    gorvath::ui::Display display;
    std::vector<std::unique_ptr<gorvath::ui::BakeliteKnob>> knobs;
    std::vector<std::unique_ptr<gorvath::ui::ChromeFader>> faders;
    std::unique_ptr<gorvath::ui::StepSelector> linkSelector;
    std::unique_ptr<gorvath::ui::ChromeLever> hpLever, slopeLever, powerLever;
    std::unique_ptr<gorvath::ui::LitButton> monitorButton;
    gorvath::ui::Lamp powerLamp, clipLamp;
    gorvath::ui::LedBar meterLeft, meterRight;
    float meterDbLeft = -150.0f, meterDbRight = -150.0f;
    bool clipLatched = false;
    juce::String displayKey;
    int displayRepaints = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GorvathEditor)
};
