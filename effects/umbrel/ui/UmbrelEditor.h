#pragma once

#include "effects/umbrel/UmbrelAudioProcessor.h"
#include "effects/umbrel/ui/Controls.h"
#include "effects/umbrel/ui/Faceplate.h"
#include "effects/umbrel/ui/JewelLamp.h"
#include "effects/umbrel/ui/UmbrelKnob.h"
#include "effects/umbrel/ui/VuMeter.h"
#include "framework/MeterHandOver.h"
#include "framework/ui/EditorShell.h"

#include <array>
#include <memory>

/** The VCA compressor's window, one class for both builds: the preset bar over a panel with the
    faceplate and, per channel, five knobs, the sidechain slide switch and the BELOW/ABOVE lamps;
    a VU meter per channel with its calibration trim and source buttons; the noise knob, the power
    lever and lamp and, in stereo, the stereo-mode and monitor buttons. COLLAPSE shrinks the window
    to the first channel strip and its meter at the same scale; the flag lives in the processor
    (and the host state), and the editor follows it on every tick. The right channel's knobs edit
    through the stereo link. Every 33 ms the frame tick follows the processor's collapsed flag,
    moves the needles and lamps and gives the buttons their powered look (the family shell then
    refreshes the preset bar). Message thread; reads the engine's meters (atomics) only. */
class UmbrelEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 960;
    static constexpr int barHeight = 30;

    static qmfx::ui::ShellSettings shellSettings (const UmbrelAudioProcessor& processor);
    /** The unscaled height of a view: 315 collapsed, else 430 (mono) or 560 (stereo). */
    static int designHeight (int channelCount, bool collapsed) noexcept;

    explicit UmbrelEditor (UmbrelAudioProcessor& processor);
    ~UmbrelEditor() override;

    /** What meter `channel` shows, VU dB, for the "meter" source, from the last frame's readings. */
    float meterValue (int channel) const;
    /** Whether the last frame saw channel `channel` over its threshold. */
    bool isOverThreshold (int channel) const noexcept { return readings[(size_t) channel].over.value() > 0.5f; }
    void updateLayout();
    void toggleCollapsed();
    void setCollapsed (bool collapsed);
    void requestClipReset();

    struct ChannelControls
    {
        std::unique_ptr<umbrel::ui::UmbrelKnob> thresholdKnob, compressionKnob, outputKnob, inputKnob, mixKnob;
        std::unique_ptr<umbrel::ui::SlideSwitch> scFilter;
        std::unique_ptr<umbrel::ui::JewelLamp> belowLamp, aboveLamp;

        std::array<umbrel::ui::UmbrelKnob*, 5> knobs() const;
        std::array<juce::Component*, 8> all() const;
    };

    int getChannelCount() const noexcept { return channelCount; }
    bool isCollapsed() const noexcept { return collapsed; }
    umbrel::ui::Faceplate& getFaceplate() noexcept { return faceplate; }
    umbrel::ui::VuMeter* getMeter (int i) noexcept { return meters[(size_t) i].get(); }
    const ChannelControls& getChannel (int i) const noexcept { return channels[(size_t) i]; }
    umbrel::ui::ScrewTrim& getMeterCal() noexcept { return *meterCal; }
    umbrel::ui::LitButton& getMeterButton (int i) noexcept { return *meterButtons[(size_t) i]; }
    umbrel::ui::LitButton* getStereoModeButton (int i) noexcept { return stereoModeButtons[(size_t) i].get(); }
    umbrel::ui::LitButton* getMonitorButton (int i) noexcept { return monitorButtons[(size_t) i].get(); }
    umbrel::ui::UmbrelKnob& getNoiseKnob() noexcept { return *noiseKnob; }
    umbrel::ui::PlainButton& getCollapseButton() noexcept { return collapseButton; }
    umbrel::ui::LeverSwitch& getPowerLever() noexcept { return *powerLever; }
    umbrel::ui::JewelLamp& getPowerLamp() noexcept { return powerLamp; }

protected:
    /** One frame over `seconds` (the shell's clock); `first` (at opening) snaps the needles and
        lamps to their readings. */
    void tick (float seconds, bool first) override;

private:
    juce::RangedAudioParameter& parameter (const juce::String& id);
    std::unique_ptr<umbrel::ui::UmbrelKnob> makeKnob (int channel, const char* id, float x, float diameter, float wheelStep, int index);
    void buildChannel (int channel);

    UmbrelAudioProcessor& processor;
    const int channelCount;
    umbrel::ui::Faceplate faceplate;
    std::array<std::unique_ptr<umbrel::ui::VuMeter>, 2> meters;
    std::array<ChannelControls, 2> channels;
    std::unique_ptr<umbrel::ui::ScrewTrim> meterCal;
    std::array<std::unique_ptr<umbrel::ui::LitButton>, 3> meterButtons;
    std::array<std::unique_ptr<umbrel::ui::LitButton>, 3> stereoModeButtons;
    std::array<std::unique_ptr<umbrel::ui::LitButton>, 4> monitorButtons;
    std::unique_ptr<umbrel::ui::UmbrelKnob> noiseKnob;
    umbrel::ui::PlainButton collapseButton { "COLLAPSE" };
    std::unique_ptr<umbrel::ui::LeverSwitch> powerLever;
    umbrel::ui::JewelLamp powerLamp { juce::Colour (0xff55e46a), 14.0f };
    bool collapsed = false;

    /** One channel's frame readings: the largest of every block since the last frame. */
    struct ChannelReadings
    {
        qmfx::PeakReading input { silentDb }, output { silentDb }, reduction { 0.0f }, over { 0.0f };
    };
    static constexpr float silentDb = -120.0f;
    std::array<ChannelReadings, 2> readings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UmbrelEditor)
};
