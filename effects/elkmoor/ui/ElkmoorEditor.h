#pragma once

#include "effects/elkmoor/ui/ChartSnapshot.h"
#include "effects/elkmoor/ui/DomeKnob.h"
#include "effects/elkmoor/ui/Faceplate.h"
#include "effects/elkmoor/ui/FlameMeter.h"
#include "effects/elkmoor/ui/Lamp.h"
#include "effects/elkmoor/ui/LitButton.h"
#include "effects/elkmoor/ui/NickelLever.h"
#include "effects/elkmoor/ui/Readout.h"
#include "effects/elkmoor/ui/SliderWord.h"
#include "effects/elkmoor/ui/StripChart.h"
#include "effects/elkmoor/ui/ThresholdSlider.h"
#include "framework/ui/EditorShell.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ElkmoorAudioProcessor;

/** The breath remover's editor: preset bar over the brass panel with the BREATH and ENERGY strip
    charts and their threshold sliders, three dome knobs, the monitor and power levers, the room
    tone button, two lamps, the reduction readout and the flame meter; the whole 960 x 550 canvas
    is scaled by the editor sizer. Every 33 ms it copies the engine's chart columns, runs the
    reduction ballistics (jump down at once, recover at 40 dB per second), follows the power
    state and refreshes the preset bar. Message thread. */
class ElkmoorEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int baseWidth = 960;
    static constexpr int baseHeight = 550;
    static constexpr int barHeight = 30;
    static constexpr float recoveryDbPerSecond = 40.0f;

    static qmfx::ui::BarTheme theme();

    explicit ElkmoorEditor (ElkmoorAudioProcessor& processor);
    ~ElkmoorEditor() override;

    /** Opens the typed value entry over slider 0, 1 or knob 2, 3, 4 (index clamped). */
    void openValueEntry (int index);

    // For tests and the render tool.
    float getReductionDb() const noexcept { return reductionDb; }
    const elkmoor::ui::Readout& getReadout() const noexcept { return readout; }
    const elkmoor::ui::FlameMeter& getFlameMeter() const noexcept { return flameMeter; }
    const elkmoor::ui::StripChart& getChart (int mode) const noexcept { return mode == 0 ? breathChart : energyChart; }
    const elkmoor::ui::Lamp& getLamp (int which) const noexcept { return which == 0 ? monitorLamp : powerLamp; }
    qmfx::ui::ValueEntry& getEntry() noexcept { return valueEntry; }
    juce::Component& getPanel() noexcept { return getStage(); }

private:
    /** The per-tick refresh (seconds since the previous tick); the first is no different. */
    void tick (float dt, bool first) override;

    ElkmoorAudioProcessor& processor;
    elkmoor::ui::Faceplate faceplate;
    elkmoor::ui::ChartSnapshot chartSnapshot;
    elkmoor::ui::StripChart breathChart, energyChart;
    elkmoor::ui::SliderWord breathWord, energyWord;
    std::unique_ptr<elkmoor::ui::ThresholdSlider> breathSlider, energySlider;
    std::unique_ptr<elkmoor::ui::DomeKnob> reductionKnob, fadeOutKnob, fadeInKnob;
    std::unique_ptr<elkmoor::ui::NickelLever> monitorLever, powerLever;
    std::unique_ptr<elkmoor::ui::LitButton> roomToneButton;
    elkmoor::ui::Lamp monitorLamp, powerLamp;
    elkmoor::ui::FlameMeter flameMeter;
    elkmoor::ui::Readout readout;
    float reductionDb = 0.0f;
};
