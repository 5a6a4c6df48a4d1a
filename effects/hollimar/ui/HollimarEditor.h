#pragma once

#include "effects/hollimar/HollimarAudioProcessor.h"
#include "effects/hollimar/ui/Controls.h"
#include "effects/hollimar/ui/Faceplate.h"
#include "effects/hollimar/ui/VuMeter.h"
#include "framework/ui/EditorShell.h"

#include <array>
#include <memory>

/** The Hollimar compressor's window: the preset bar over a 960 × 400 gold panel with the
    faceplate, the VU meter, three meter keys, five knobs, the mode rocker, the hum switch and the
    power button, all at one design size scaled as a whole. Every 33 ms the frame tick reads the
    engine's block meters (input, gain reduction or output, as the "meter" parameter says), lights
    the keys with the power state. Message thread only. */
class HollimarEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 960;
    static constexpr int designHeight = 430;
    static constexpr int barHeight = 30;

    static qmfx::ui::BarTheme theme();

    explicit HollimarEditor (HollimarAudioProcessor& processor);
    ~HollimarEditor() override;

    /** The level the meter shows, VU dB. */
    float meterLevel() const;

    hollimar::ui::VuMeter& getMeter() noexcept { return meter; }
    hollimar::ui::Knob& getKnob (const juce::String& id);
    hollimar::ui::MeterButton& getMeterKey (int i) { return *meterKeys[(size_t) i]; }
    hollimar::ui::Rocker& getModeRocker() noexcept { return *modeRocker; }
    hollimar::ui::SlideSwitch& getHumSwitch() noexcept { return *humSwitch; }
    hollimar::ui::PowerButton& getPowerButton() noexcept { return *powerButton; }

private:
    /** One frame over dt seconds; the first frame jumps the needle and the lamp. */
    void tick (float dt, bool first) override;
    std::unique_ptr<hollimar::ui::Knob> addKnob (const char* id, float anchorX, float anchorY, float diameter, float wheelStep,
                                                 juce::Rectangle<float> bounds);
    juce::RangedAudioParameter& parameter (const char* id);

    HollimarAudioProcessor& processor;
    hollimar::ui::Faceplate faceplate;
    hollimar::ui::VuMeter meter;
    std::unique_ptr<hollimar::ui::Knob> peakKnob, gainKnob, emphasisKnob, mixKnob, trimKnob;
    std::unique_ptr<hollimar::ui::Rocker> modeRocker;
    std::unique_ptr<hollimar::ui::SlideSwitch> humSwitch;
    std::array<std::unique_ptr<hollimar::ui::MeterButton>, 3> meterKeys;
    std::unique_ptr<hollimar::ui::PowerButton> powerButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HollimarEditor)
};
