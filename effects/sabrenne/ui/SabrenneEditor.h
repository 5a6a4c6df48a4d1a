#pragma once

#include "effects/sabrenne/SabrenneAudioProcessor.h"
#include "effects/sabrenne/ui/Eyes.h"
#include "effects/sabrenne/ui/Faceplate.h"
#include "effects/sabrenne/ui/Lamp.h"
#include "effects/sabrenne/ui/NixieGroup.h"
#include "effects/sabrenne/ui/SabrenneKnob.h"
#include "effects/sabrenne/ui/Switches.h"
#include "framework/ui/EditorShell.h"

#include <array>
#include <memory>
#include <vector>

/** The flanger's window: the preset bar over a 1080 x 430 faceplate with seven or eight knobs
    (the stereo knob only with two outputs), nine slide switches, the hold button, the eye window
    and, per output channel, a bar eye, a nixie peak readout and a clip lamp. All of it sits at
    one design size (1080 x 460) scaled as a whole; the preset bar, bubble, value entry, sizer and
    frame clock are the framework's editor shell.

    Every 33 ms the frame tick takes the engine's peaks (read and cleared) and sweep positions:
    levels rise at once and fall at 24 dB/s, peaks are held and a full-scale sample latches the
    clip lamp until any bar eye, readout or clip lamp is clicked. Widgets repaint only when what
    they show moves. Message thread only; reads the processor's atomics alone. */
class SabrenneEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 1080;
    static constexpr int designHeight = 460;
    static constexpr int barHeight = 30;
    static constexpr float fallDbPerSecond = 24.0f;

    explicit SabrenneEditor (SabrenneAudioProcessor& processor);
    ~SabrenneEditor() override;
    /** Opens the typed value entry over a knob (index clamped to the knobs that exist). */
    void openEntry (int knobIndex);
    /** Clears the held peaks, the clip latches and the seen-signal flag of both channels. */
    void resetPeaks();

    static qmfx::ui::BarTheme theme (int inputChannels);

    // For tests and the render tool.
    int getChannelCount() const noexcept { return channelCount; }
    sabrenne::ui::Faceplate& getFaceplate() noexcept { return faceplate; }
    int knobCount() const noexcept { return isStereo ? 8 : 7; }
    sabrenne::ui::SabrenneKnob* getKnob (int index) noexcept { return index >= 0 && index < 8 ? knobs[(size_t) index].get() : nullptr; }
    const std::vector<std::unique_ptr<sabrenne::ui::SlideSwitch>>& getSwitches() const noexcept { return switches; }
    sabrenne::ui::HoldButton& getHoldButton() noexcept { return *holdButton; }
    sabrenne::ui::EyeWindow& getEyeWindow() noexcept { return eyeWindow; }
    sabrenne::ui::BarEye& getBarEye (int c) noexcept { return barEyes[(size_t) (c & 1)]; }
    sabrenne::ui::NixieGroup& getNixie (int c) noexcept { return nixies[(size_t) (c & 1)]; }
    sabrenne::ui::Lamp& getPowerLamp() noexcept { return powerLamp; }
    sabrenne::ui::Lamp* getClipLamp (int c) noexcept { return clipLamps[(size_t) (c & 1)].get(); }
    int getEntryKnob() const noexcept { return entryKnob; }
    float getLevelDb (int c) const noexcept { return levelDb[(size_t) (c & 1)]; }
    float getPeakDb (int c) const noexcept { return peakDb[(size_t) (c & 1)]; }
    bool isClipLatched (int c) const noexcept { return clipLatched[(size_t) (c & 1)]; }

protected:
    /** The meter and state refresh over `elapsedSeconds` (0..0.2); the shell refreshes the
        preset bar after it. */
    void tick (float elapsedSeconds, bool first) override;

private:
    juce::RangedAudioParameter* parameter (const char* id) const;
    sabrenne::ui::SlideSwitch* addSwitch (const char* id, float cx, float cy, const juce::String& off, const juce::String& on, float width,
                                          float height, bool iconStyle);
    bool syncOn() const;

    SabrenneAudioProcessor& processor;
    const int channelCount;
    const bool isStereo;
    sabrenne::ui::Faceplate faceplate;
    std::array<std::unique_ptr<sabrenne::ui::SabrenneKnob>, 8> knobs;
    std::vector<std::unique_ptr<sabrenne::ui::SlideSwitch>> switches;
    sabrenne::ui::SlideSwitch* powerSwitch = nullptr;
    std::unique_ptr<sabrenne::ui::HoldButton> holdButton;
    sabrenne::ui::EyeWindow eyeWindow;
    std::array<sabrenne::ui::BarEye, 2> barEyes;
    std::array<sabrenne::ui::NixieGroup, 2> nixies;
    sabrenne::ui::Lamp powerLamp;
    std::array<std::unique_ptr<sabrenne::ui::Lamp>, 2> clipLamps;
    int entryKnob = -1;
    std::array<float, 2> levelDb { -150.0f, -150.0f };
    std::array<float, 2> peakDb { -150.0f, -150.0f };
    std::array<bool, 2> clipLatched { false, false };
    bool signalSeen = false;
    bool syncShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SabrenneEditor)
};
