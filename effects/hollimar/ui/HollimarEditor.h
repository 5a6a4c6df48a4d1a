#pragma once

#include "effects/hollimar/HollimarAudioProcessor.h"
#include "effects/hollimar/ui/Controls.h"
#include "effects/hollimar/ui/Faceplate.h"
#include "effects/hollimar/ui/VuMeter.h"
#include "framework/MeterHandOver.h"
#include "framework/ui/BarTheme.h"
#include "framework/ui/EditorSizer.h"
#include "framework/ui/FamilyLookAndFeel.h"
#include "framework/ui/FrameTick.h"
#include "framework/ui/PresetBar.h"
#include "framework/ui/ValueBubble.h"
#include "framework/ui/ValueEntry.h"

#include <array>
#include <memory>

/** The Hollimar compressor's window: the preset bar over a 960 × 400 gold panel with the
    faceplate, the VU meter, three meter keys, five knobs, the mode rocker, the hum switch and the
    power button, all at one design size scaled as a whole. Every 33 ms the frame tick reads the
    engine's block meters (input, gain reduction or output, as the "meter" parameter says), lights
    the keys with the power state and refreshes the preset bar. Message thread only. */
class HollimarEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 960;
    static constexpr int designHeight = 430;
    static constexpr int barHeight = 30;

    static qmfx::ui::BarTheme theme();

    explicit HollimarEditor (HollimarAudioProcessor& processor);
    ~HollimarEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** One frame over dt seconds; the first frame jumps the needle and the lamp. */
    void update (float dt, bool first);

    /** The level the meter shows, VU dB, from the largest block meters since the last frame
        (taken here: one call per frame). */
    float meterLevel (float dt = 0.0f);

    juce::Component& getContent() noexcept { return content; }
    qmfx::ui::PresetBar& getPresetBar() noexcept { return presetBar; }
    qmfx::ui::ValueEntry& getValueEntry() noexcept { return valueEntry; }
    qmfx::ui::EditorSizer& getSizer() noexcept { return sizer; }
    hollimar::ui::VuMeter& getMeter() noexcept { return meter; }
    hollimar::ui::Knob& getKnob (const juce::String& id);
    hollimar::ui::MeterButton& getMeterKey (int i) { return *meterKeys[(size_t) i]; }
    hollimar::ui::Rocker& getModeRocker() noexcept { return *modeRocker; }
    hollimar::ui::SlideSwitch& getHumSwitch() noexcept { return *humSwitch; }
    hollimar::ui::PowerButton& getPowerButton() noexcept { return *powerButton; }

private:
    std::unique_ptr<hollimar::ui::Knob> addKnob (const char* id, float anchorX, float anchorY, float diameter, float wheelStep,
                                                 juce::Rectangle<float> bounds);
    juce::RangedAudioParameter& parameter (const char* id);

    HollimarAudioProcessor& processor;
    qmfx::ui::FamilyLookAndFeel lookAndFeel;
    juce::Component content;
    juce::Component panel;
    qmfx::ui::PresetBar presetBar;
    hollimar::ui::Faceplate faceplate;
    qmfx::ui::ValueBubble bubble;
    qmfx::ui::ValueEntry valueEntry;
    hollimar::ui::VuMeter meter;
    qmfx::DynamicsMeterReading meterReading;
    std::unique_ptr<hollimar::ui::Knob> peakKnob, gainKnob, emphasisKnob, mixKnob, trimKnob;
    std::unique_ptr<hollimar::ui::Rocker> modeRocker;
    std::unique_ptr<hollimar::ui::SlideSwitch> humSwitch;
    std::array<std::unique_ptr<hollimar::ui::MeterButton>, 3> meterKeys;
    std::unique_ptr<hollimar::ui::PowerButton> powerButton;
    qmfx::ui::EditorSizer sizer;
    qmfx::ui::FrameTick frameTick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HollimarEditor)
};
