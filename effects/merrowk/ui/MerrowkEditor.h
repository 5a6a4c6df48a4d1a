#pragma once

#include "effects/merrowk/MerrowkAudioProcessor.h"
#include "effects/merrowk/ui/CreamKnob.h"
#include "effects/merrowk/ui/Faceplate.h"
#include "effects/merrowk/ui/LampButton.h"
#include "effects/merrowk/ui/PowerRocker.h"
#include "effects/merrowk/ui/RadioKey.h"
#include "effects/merrowk/ui/SlideSwitch.h"
#include "effects/merrowk/ui/VuMeter.h"
#include "framework/ui/BarTheme.h"
#include "framework/ui/EditorSizer.h"
#include "framework/ui/FamilyLookAndFeel.h"
#include "framework/ui/FrameTick.h"
#include "framework/ui/PresetBar.h"
#include "framework/ui/ValueBubble.h"
#include "framework/ui/ValueEntry.h"

#include <array>
#include <memory>

namespace merrowk
{
/** 20·log10(gain) above 1e-7, else -140 (the framework's meter rule). */
using qmfx::ui::gainToDecibels;
} // namespace merrowk

/** The FET compressor's window: the preset bar over a 960 × 400 rack panel with the faceplate,
    the backlit VU meter, six cream knobs, the ratio and meter keys, two slide switches, the
    compression lamp button and the power rocker, all at one design size scaled as a whole.
    Every 33 ms the frame tick reads the engine's block peaks for the meter (input, gain
    reduction or output, as the "meter" parameter says), lights the keys and the lamp button
    with the power state and refreshes the preset bar. Message thread only. */
class MerrowkEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 960;
    static constexpr int designHeight = 430;
    static constexpr int barHeight = 30;

    /** The product's colours and titles, for the look-and-feel and the preset bar. */
    static qmfx::ui::BarTheme theme();

    explicit MerrowkEditor (MerrowkAudioProcessor& processor);
    ~MerrowkEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** One frame over dt seconds; the first frame jumps the needle and the backlight. */
    void update (float dt, bool first);

    /** The level the meter shows, VU dB. */
    float meterLevel() const;

    /** The meter level of given engine peaks for a meter mode (0 input, 1 GR, 2 output). */
    static float meterLevelOf (int mode, float inputPeak, float outputPeak, float gainReductionPeak) noexcept
    {
        return qmfx::ui::vuMeterLevel (mode, inputPeak, outputPeak, gainReductionPeak);
    }

    juce::Component& getContent() noexcept { return content; }
    juce::Component& getPanel() noexcept { return panel; }
    qmfx::ui::PresetBar& getPresetBar() noexcept { return presetBar; }
    qmfx::ui::ValueBubble& getBubble() noexcept { return bubble; }
    qmfx::ui::ValueEntry& getValueEntry() noexcept { return valueEntry; }
    qmfx::ui::EditorSizer& getSizer() noexcept { return sizer; }
    merrowk::ui::VuMeter& getMeter() noexcept { return meter; }
    merrowk::ui::Faceplate& getFaceplate() noexcept { return faceplate; }
    merrowk::ui::CreamKnob& getKnob (const juce::String& id);
    merrowk::ui::RadioKey& getRatioKey (int i) { return *ratioKeys[(size_t) i]; }
    merrowk::ui::RadioKey& getMeterKey (int i) { return *meterKeys[(size_t) i]; }
    merrowk::ui::SlideSwitch& getRevisionSwitch() noexcept { return *revisionSwitch; }
    merrowk::ui::SlideSwitch& getHumSwitch() noexcept { return *humSwitch; }
    merrowk::ui::LampButton& getCompressionButton() noexcept { return *compressionButton; }
    merrowk::ui::PowerRocker& getPowerRocker() noexcept { return *powerRocker; }

private:
    void addKnob (std::unique_ptr<merrowk::ui::CreamKnob>& knob, const char* id, float cx, float cy, float diameter, float wheelStep);
    juce::RangedAudioParameter& parameter (const char* id);

    MerrowkAudioProcessor& processor;
    qmfx::ui::FamilyLookAndFeel lookAndFeel;
    juce::Component content;
    juce::Component panel;
    qmfx::ui::PresetBar presetBar;
    merrowk::ui::Faceplate faceplate;
    qmfx::ui::ValueBubble bubble;
    qmfx::ui::ValueEntry valueEntry;
    merrowk::ui::VuMeter meter;
    std::unique_ptr<merrowk::ui::CreamKnob> inputKnob, outputKnob, attackKnob, releaseKnob, mixKnob, trimKnob;
    std::array<std::unique_ptr<merrowk::ui::RadioKey>, 5> ratioKeys;
    std::array<std::unique_ptr<merrowk::ui::RadioKey>, 3> meterKeys;
    std::unique_ptr<merrowk::ui::SlideSwitch> revisionSwitch, humSwitch;
    std::unique_ptr<merrowk::ui::LampButton> compressionButton;
    std::unique_ptr<merrowk::ui::PowerRocker> powerRocker;
    qmfx::ui::EditorSizer sizer;
    qmfx::ui::FrameTick frameTick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MerrowkEditor)
};
