#pragma once

#include "effects/tavrik/TavrikAudioProcessor.h"
#include "effects/tavrik/ui/AnoKnob.h"
#include "effects/tavrik/ui/Display.h"
#include "effects/tavrik/ui/Faceplate.h"
#include "effects/tavrik/ui/Meters.h"
#include "effects/tavrik/ui/Switches.h"
#include "framework/ui/EditorShell.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

/** The multiband compressor's window: preset bar over a 1200 x 626 panel (faceplate, band display,
    band strips with knobs, meters and SOLO / IN buttons, the ALL BANDS rockers, global knobs,
    levers, power lamp and output meter), laid out once at design size and scaled as a whole.

    A 33 ms frame tick drives meter ballistics, the power lighting, the display's fade and
    smoothed reductions, and the preset bar. Message thread only; the engine's meters are read
    with atomic loads, the held-peak reset is an atomic store. */
class TavrikEditor : public qmfx::ui::EditorShell
{
public:
    explicit TavrikEditor (TavrikAudioProcessor& processor);
    ~TavrikEditor() override;

    static constexpr int designWidth = 1200, designHeight = 656, barHeight = 30;
    static qmfx::ui::BarTheme theme();

    /** Moves one setting of all four bands together by the largest step all of them can take:
        kind 0 threshold (1 dB), 1 gain, 2 range (0.5 dB), 3 attack, 4 release (x 1.12). */
    void stepAllBands (int kind, int direction);
    void openValueEntry (const juce::String& id, juce::Point<float> position);
    void resetOutputPeak();

    // For tests and the render tool.
    tavrik::ui::Display& getDisplay() noexcept { return display; }
    tavrik::ui::OutputMeter& getOutputMeter() noexcept { return outputMeter; }
    tavrik::ui::BandMeter& getBandMeter (int band) noexcept { return *bandMeters[(size_t) band]; }
    tavrik::ui::Rocker& getRocker (int kind) noexcept { return *rockers[(size_t) kind]; }
    tavrik::ui::Lamp& getPowerLamp() noexcept { return powerLamp; }
    const std::vector<std::unique_ptr<tavrik::ui::AnoKnob>>& getKnobs() const noexcept { return knobs; }

private:
    /** One frame: dt seconds since the previous one (0..0.2); the first is no different. */
    void tick (float dt, bool first) override;
    juce::RangedAudioParameter& parameter (const juce::String& id) const;
    tavrik::ui::AnoKnob& addKnob (const juce::String& id, float cx, float cy, float diameter, juce::Colour colour);

    TavrikAudioProcessor& processor;
    const int channelMode;
    tavrik::ui::Faceplate faceplate;
    tavrik::ui::Display display;
    std::vector<std::unique_ptr<tavrik::ui::AnoKnob>> knobs;
    std::array<std::unique_ptr<tavrik::ui::BandMeter>, 4> bandMeters;
    std::array<std::unique_ptr<tavrik::ui::LitButton>, 4> soloButtons, inButtons;
    std::array<std::unique_ptr<tavrik::ui::Rocker>, 5> rockers;
    std::unique_ptr<tavrik::ui::ChromeLever> releaseModeLever, behaviorLever, powerLever;
    tavrik::ui::Lamp powerLamp;
    tavrik::ui::OutputMeter outputMeter;

    std::array<float, 4> bandShown { -120.0f, -120.0f, -120.0f, -120.0f };
    float outLeftShown = -120.0f, outRightShown = -120.0f, peakShown = -120.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrikEditor)
};
