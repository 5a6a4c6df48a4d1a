#pragma once

#include "effects/yolvet/YolvetAudioProcessor.h"
#include "effects/yolvet/ui/Controls.h"
#include "effects/yolvet/ui/Display.h"
#include "effects/yolvet/ui/Faceplate.h"
#include "effects/yolvet/ui/Meters.h"
#include "framework/ui/EditorShell.h"

#include <array>
#include <memory>

/** The de-esser's window: the preset bar over a 1200 x 510 panel with the response display, the
    frequency, threshold and range knobs, the filter, mode and power levers, the listen button,
    the reduction and output edge meters, the power and clip lamps and the output peak counter.
    The preset bar, bubble, value entry, sizer and frame clock are the framework's editor shell.

    Every frame takes the engine's reduction and output peaks (exchanged with 0): the display's
    reduction jumps up and falls at 50 dB/s, the holds (reduction, level, a signal seen, a clip)
    keep their values until the display, a meter, the clip lamp or the counter is clicked. Message
    thread only; reads the processor's atomics alone. */
class YolvetEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 1200;
    static constexpr int designHeight = 540;
    static constexpr float fallDbPerSecond = 50.0f;

    explicit YolvetEditor (YolvetAudioProcessor& processor);
    ~YolvetEditor() override;

    static qmfx::ui::BarTheme theme();
    /** Opens the typed value entry over a knob (index clamped to 0..2). */
    void openEntry (int knobIndex);
    /** Clears the reduction and level holds and the signal and clip flags. */
    void resetPeakHolds();

    // For tests and the render tool.
    yolvet::ui::Faceplate& getFaceplate() noexcept { return faceplate; }
    yolvet::ui::Display& getDisplay() noexcept { return display; }
    yolvet::ui::SteelKnob& getKnob (int i) noexcept { return *knobs[(size_t) juce::jlimit (0, 2, i)]; }
    yolvet::ui::ChromeLever& getFilterLever() noexcept { return *filterLever; }
    yolvet::ui::ChromeLever& getModeLever() noexcept { return *modeLever; }
    yolvet::ui::ChromeLever& getPowerLever() noexcept { return *powerLever; }
    yolvet::ui::ListenButton& getListenButton() noexcept { return *listenButton; }
    yolvet::ui::EdgeMeter& getReductionMeter() noexcept { return reductionMeter; }
    yolvet::ui::EdgeMeter& getOutputMeter() noexcept { return outputMeter; }
    yolvet::ui::Lamp& getPowerLamp() noexcept { return powerLamp; }
    yolvet::ui::Lamp& getClipLamp() noexcept { return clipLamp; }
    yolvet::ui::ReelCounter& getPeakCounter() noexcept { return peakCounter; }
    float getReductionFall() const noexcept { return reductionFall; }
    float getLevelDb() const noexcept { return levelDb; }
    float getReductionHold() const noexcept { return reductionHold; }
    float getLevelHold() const noexcept { return levelHold; }
    bool isSignalSeen() const noexcept { return signalSeen; }
    bool isClipSeen() const noexcept { return clipSeen; }
    double getElapsedTime() const noexcept { return elapsedTime; }

protected:
    void tick (float elapsedSeconds, bool first) override;

private:
    YolvetAudioProcessor& processor;
    yolvet::ui::Faceplate faceplate;
    yolvet::ui::Display display;
    std::array<std::unique_ptr<yolvet::ui::SteelKnob>, 3> knobs;
    std::unique_ptr<yolvet::ui::ChromeLever> filterLever, modeLever, powerLever;
    std::unique_ptr<yolvet::ui::ListenButton> listenButton;
    yolvet::ui::EdgeMeter reductionMeter { 0 }, outputMeter { 1 };
    yolvet::ui::Lamp powerLamp, clipLamp;
    yolvet::ui::ReelCounter peakCounter;

    qmfx::PeakReading reductionReading, outputReading;
    float reductionFall = 0.0f;
    float levelDb = -150.0f;
    float reductionHold = 0.0f;
    float levelHold = -150.0f;
    bool signalSeen = false;
    bool clipSeen = false;
    double elapsedTime = 0.0;
};
