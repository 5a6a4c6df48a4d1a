#pragma once

#include "effects/istrova/IstrovaAudioProcessor.h"
#include "effects/istrova/ui/BrassWheel.h"
#include "effects/istrova/ui/Faceplate.h"
#include "effects/istrova/ui/HangingMeter.h"
#include "effects/istrova/ui/Levers.h"
#include "framework/ui/EditorShell.h"

#include <memory>

/** The console compressor's window: the preset bar over a 960 x 400 teal rack panel with the
    hanging meter, eight brass wheels, four levers and the power lever, at one design size scaled
    as a whole. Every 33 ms the frame tick moves the meter (input, gain reduction or output, as
    "meter" says), latches its clip lamp on a full-scale output while powered, repaints the power
    lever. Message thread only. */
class IstrovaEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 960;
    static constexpr int designHeight = 430;
    static constexpr int barHeight = 30;

    static qmfx::ui::BarTheme theme();

    explicit IstrovaEditor (IstrovaAudioProcessor& processor);
    ~IstrovaEditor() override;

    /** What the needle shows, VU dB. */
    float meterReading() const;
    static float meterReadingOf (int mode, float inputPeak, float outputPeak, float gainReductionDb) noexcept;

    istrova::ui::HangingMeter& getMeter() noexcept { return meter; }
    istrova::ui::BrassWheel& getWheel (const juce::String& id);
    istrova::ui::LeverSwitch& getLever (const juce::String& id);
    istrova::ui::PowerLever& getPowerLever() noexcept { return *powerLever; }

private:
    void tick (float seconds, bool first) override;
    void addBrassWheel (std::unique_ptr<istrova::ui::BrassWheel>& wheel, const char* id, float cx, float cy, float diameter, int steps,
                        float wheelStep);
    void addLeverSwitch (std::unique_ptr<istrova::ui::LeverSwitch>& lever, const char* id, float cx, float cy, float onValue);
    juce::RangedAudioParameter& parameter (const char* id);

    IstrovaAudioProcessor& processor;
    istrova::ui::Faceplate faceplate;
    istrova::ui::HangingMeter meter;
    std::unique_ptr<istrova::ui::BrassWheel> inputWheel, outputWheel, ratioWheel, compReleaseWheel, limitLevelWheel, limitReleaseWheel,
        analogWheel, meterWheel;
    std::unique_ptr<istrova::ui::LeverSwitch> compressLever, deEsserLever, limiterLever, limitAttackLever;
    std::unique_ptr<istrova::ui::PowerLever> powerLever;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IstrovaEditor)
};
