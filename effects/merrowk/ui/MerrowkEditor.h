#pragma once

#include "effects/merrowk/MerrowkAudioProcessor.h"
#include "effects/merrowk/ui/CreamKnob.h"
#include "effects/merrowk/ui/Faceplate.h"
#include "effects/merrowk/ui/LampButton.h"
#include "effects/merrowk/ui/PowerRocker.h"
#include "effects/merrowk/ui/RadioKey.h"
#include "effects/merrowk/ui/SlideSwitch.h"
#include "effects/merrowk/ui/VuMeter.h"
#include "framework/ui/EditorShell.h"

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
    reduction or output, as the "meter" parameter says) and lights the keys and the lamp button
    with the power state. Message thread only. */
class MerrowkEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 960;
    static constexpr int designHeight = 430;
    static constexpr int barHeight = 30;

    /** The product's colours and titles, for the look-and-feel and the preset bar. */
    static qmfx::ui::BarTheme theme();

    explicit MerrowkEditor (MerrowkAudioProcessor& processor);
    ~MerrowkEditor() override;

    /** The level the meter shows, VU dB. */
    float meterLevel() const;

    /** The meter level of given engine peaks for a meter mode (0 input, 1 GR, 2 output). */
    static float meterLevelOf (int mode, float inputPeak, float outputPeak, float gainReductionPeak) noexcept
    {
        return qmfx::ui::vuMeterLevel (mode, inputPeak, outputPeak, gainReductionPeak);
    }

    juce::Component& getPanel() noexcept { return getStage(); }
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
    /** One frame over dt seconds; the first frame jumps the needle and the backlight. */
    void tick (float dt, bool first) override;
    void addKnob (std::unique_ptr<merrowk::ui::CreamKnob>& knob, const char* id, float cx, float cy, float diameter, float wheelStep);
    juce::RangedAudioParameter& parameter (const char* id);

    MerrowkAudioProcessor& processor;
    merrowk::ui::Faceplate faceplate;
    merrowk::ui::VuMeter meter;
    std::unique_ptr<merrowk::ui::CreamKnob> inputKnob, outputKnob, attackKnob, releaseKnob, mixKnob, trimKnob;
    std::array<std::unique_ptr<merrowk::ui::RadioKey>, 5> ratioKeys;
    std::array<std::unique_ptr<merrowk::ui::RadioKey>, 3> meterKeys;
    std::unique_ptr<merrowk::ui::SlideSwitch> revisionSwitch, humSwitch;
    std::unique_ptr<merrowk::ui::LampButton> compressionButton;
    std::unique_ptr<merrowk::ui::PowerRocker> powerRocker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MerrowkEditor)
};
