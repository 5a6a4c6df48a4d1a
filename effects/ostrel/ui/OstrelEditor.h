#pragma once

#include "effects/ostrel/ui/ChromeLever.h"
#include "effects/ostrel/ui/CopperKnob.h"
#include "effects/ostrel/ui/Display.h"
#include "effects/ostrel/ui/Faceplate.h"
#include "effects/ostrel/ui/Indicators.h"
#include "effects/ostrel/ui/LitSquare.h"
#include "framework/ui/EditorShell.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

class OstrelAudioProcessor;

/** The crackle remover's editor: on a 1160 x 630 canvas the shared preset bar above a panel with
    the faceplate, the history display, the threshold and reduction knobs, the monitor square, the
    power lever and lamp, the arc of activity lamps and one output bar per channel. The frame tick
    drains the processor's display queue, takes its peaks and refreshes lamps, bars and the bar.
    Message thread only. */
class OstrelEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 1160, designHeight = 630, barHeight = 30;

    explicit OstrelEditor (OstrelAudioProcessor& processor);
    ~OstrelEditor() override;


    /** Moves every waiting display sample into the display; false when none waited. */
    bool drainDisplayQueues();
    /** Opens the typed value entry over the threshold (0) or reduction (1) knob. */
    void openEntry (int index);
    /** Both held output peaks back to -150 dB; the click of either output bar. */
    void resetPeakHold();

    static qmfx::ui::BarTheme theme();

    // Views for tests and the render tool.
    ostrel::ui::Display& getDisplay() noexcept { return display; }
    ostrel::ui::CopperKnob& getKnob (int index) noexcept { return index == 0 ? *thresholdKnob : *reductionKnob; }
    ostrel::ui::LitSquare& getMonitorSquare() noexcept { return *monitorSquare; }
    ostrel::ui::ChromeLever& getPowerLever() noexcept { return *powerLever; }
    ostrel::ui::Lamp& getPowerLamp() noexcept { return powerLamp; }
    ostrel::ui::ArcLamps& getArcLamps() noexcept { return arcLamps; }
    ostrel::ui::OutputBar& getOutputBar (int index) noexcept { return outputBars[(size_t) (index & 1)]; }
    float getRemovedLevelDb() const noexcept { return removedLevelDb; }
    float getOutputLevelDb (int c) const noexcept { return outputLevelDb[(size_t) (c & 1)]; }
    float getOutputPeakDb (int c) const noexcept { return outputPeakDb[(size_t) (c & 1)]; }

private:
    /** The per-frame refresh, `seconds` since the previous tick (0..0.2); the first is no different. */
    void tick (float seconds, bool first) override;
    std::unique_ptr<ostrel::ui::CopperKnob> makeKnob (const char* id, float centreX, int entryIndex);

    OstrelAudioProcessor& processor;
    const int channelMode;
    ostrel::ui::Faceplate faceplate;
    ostrel::ui::Display display;
    std::unique_ptr<ostrel::ui::CopperKnob> thresholdKnob, reductionKnob;
    std::unique_ptr<ostrel::ui::LitSquare> monitorSquare;
    std::unique_ptr<ostrel::ui::ChromeLever> powerLever;
    ostrel::ui::Lamp powerLamp { 13.0f };
    ostrel::ui::ArcLamps arcLamps;
    std::array<ostrel::ui::OutputBar, 2> outputBars;
    std::vector<float> audioScratch, removedScratch;
    float removedLevelDb = -150.0f;
    std::array<float, 2> outputLevelDb { -150.0f, -150.0f }, outputPeakDb { -150.0f, -150.0f };
    juce::String displayKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelEditor)
};

namespace ostrel
{
/** 20 log10 x above 1e-8, else -160. */
float gainToDecibels (float x) noexcept;
} // namespace ostrel
