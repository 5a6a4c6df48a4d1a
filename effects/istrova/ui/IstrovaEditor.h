#pragma once

#include "effects/istrova/IstrovaAudioProcessor.h"
#include "effects/istrova/ui/BrassWheel.h"
#include "effects/istrova/ui/Faceplate.h"
#include "effects/istrova/ui/HangingMeter.h"
#include "effects/istrova/ui/Levers.h"
#include "framework/MeterHandOver.h"
#include "framework/ui/BarTheme.h"
#include "framework/ui/EditorSizer.h"
#include "framework/ui/FamilyLookAndFeel.h"
#include "framework/ui/FrameTick.h"
#include "framework/ui/PresetBar.h"
#include "framework/ui/ValueBubble.h"
#include "framework/ui/ValueEntry.h"

#include <memory>

/** The console compressor's window: the preset bar over a 960 x 400 teal rack panel with the
    hanging meter, eight brass wheels, four levers and the power lever, at one design size scaled
    as a whole. Every 33 ms the frame tick moves the meter (input, gain reduction or output, as
    "meter" says), latches its clip lamp on a full-scale output while powered, repaints the power
    lever and refreshes the preset bar. Message thread only. */
class IstrovaEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 960;
    static constexpr int designHeight = 430;
    static constexpr int barHeight = 30;

    static qmfx::ui::BarTheme theme();

    explicit IstrovaEditor (IstrovaAudioProcessor& processor);
    ~IstrovaEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void update (float seconds, bool first);

    /** What the needle shows, VU dB, from the largest block meters since the last frame (taken
        here: one call per frame); a frame's output peak at full scale latches the clip light. */
    float meterReading (float seconds = 0.0f);
    static float meterReadingOf (int mode, float inputPeak, float outputPeak, float gainReductionDb) noexcept;

    juce::Component& getContent() noexcept { return content; }
    juce::Component& getStage() noexcept { return stage; }
    qmfx::ui::PresetBar& getPresetBar() noexcept { return presetBar; }
    qmfx::ui::ValueEntry& getValueEntry() noexcept { return valueEntry; }
    istrova::ui::HangingMeter& getMeter() noexcept { return meter; }
    istrova::ui::BrassWheel& getWheel (const juce::String& id);
    istrova::ui::LeverSwitch& getLever (const juce::String& id);
    istrova::ui::PowerLever& getPowerLever() noexcept { return *powerLever; }

private:
    void addBrassWheel (std::unique_ptr<istrova::ui::BrassWheel>& wheel, const char* id, float cx, float cy, float diameter, int steps,
                        float wheelStep);
    void addLeverSwitch (std::unique_ptr<istrova::ui::LeverSwitch>& lever, const char* id, float cx, float cy, float onValue);
    juce::RangedAudioParameter& parameter (const char* id);

    IstrovaAudioProcessor& processor;
    qmfx::ui::FamilyLookAndFeel lookAndFeel;
    juce::Component content;
    juce::Component stage;
    qmfx::ui::PresetBar presetBar;
    istrova::ui::Faceplate faceplate;
    qmfx::ui::ValueBubble valueBubble;
    qmfx::ui::ValueEntry valueEntry;
    istrova::ui::HangingMeter meter;
    qmfx::DynamicsMeterReading meterValues;
    std::unique_ptr<istrova::ui::BrassWheel> inputWheel, outputWheel, ratioWheel, compReleaseWheel, limitLevelWheel, limitReleaseWheel,
        analogWheel, meterWheel;
    std::unique_ptr<istrova::ui::LeverSwitch> compressLever, deEsserLever, limiterLever, limitAttackLever;
    std::unique_ptr<istrova::ui::PowerLever> powerLever;
    qmfx::ui::EditorSizer sizer;
    qmfx::ui::FrameTick frameTick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IstrovaEditor)
};
