#pragma once

#include "effects/zendrak/ZendrakAudioProcessor.h"
#include "effects/zendrak/ui/Controls.h"
#include "effects/zendrak/ui/Panel.h"
#include "framework/ui/EditorShell.h"

#include <array>
#include <memory>

/** The bass channel strip's window: the preset bar over a 960 × 400 plum panel with the input
    sensitivity and output knobs, six stage knobs with their colour selectors, the balance knob
    (Stereo build), two bulb meters, the sensitivity jewel and the power button. Every 33 ms the
    tick takes the largest block peaks since the last frame and reads the clip flags into the
    bulbs, clip lamps and the jewel, and lights the selectors with the power state. Message thread
    only. */
class ZendrakEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 960;
    static constexpr int designHeight = 430;
    static constexpr int barHeight = 30;

    static qmfx::ui::BarTheme theme();

    explicit ZendrakEditor (ZendrakAudioProcessor& processor);
    ~ZendrakEditor() override;

    /** The x of stage i's centre. */
    static float stageX (int i) noexcept { return 272.0f + 86.0f * (float) i; }

    juce::Component& getPanel() noexcept { return getStage(); }
    zendrak::ui::Faceplate& getFaceplate() noexcept { return faceplate; }
    zendrak::ui::GoldKnob* getKnob (const juce::String& id);
    zendrak::ui::LampSelector& getSelector (int index) { return *selectors[(size_t) index]; }
    zendrak::ui::BulbMeter& getInputMeter() noexcept { return inputMeter; }
    zendrak::ui::BulbMeter& getOutputMeter() noexcept { return outputMeter; }
    zendrak::ui::SensJewel& getJewel() noexcept { return jewel; }
    zendrak::ui::PowerButton& getPowerButton() noexcept { return *powerButton; }
    float getJewelLevel() const noexcept { return jewelLevel; }

private:
    void tick (float dt, bool first) override;
    std::unique_ptr<zendrak::ui::GoldKnob> makeKnob (const char* id, float cx, float cy, float diameter);
    juce::RangedAudioParameter& parameter (const char* id);

    ZendrakAudioProcessor& processor;
    zendrak::ui::Faceplate faceplate;
    std::unique_ptr<zendrak::ui::GoldKnob> inputSensKnob, outputKnob, balanceKnob;
    std::array<std::unique_ptr<zendrak::ui::GoldKnob>, 6> stageKnobs;
    std::array<std::unique_ptr<zendrak::ui::LampSelector>, 6> selectors;
    zendrak::ui::BulbMeter inputMeter { "IN" }, outputMeter { "OUT" };
    zendrak::ui::SensJewel jewel { 28.0f };
    std::unique_ptr<zendrak::ui::PowerButton> powerButton;
    float jewelLevel = 0.0f;
    qmfx::PeakReading inputReadings[2], outputReadings[2];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZendrakEditor)
};
