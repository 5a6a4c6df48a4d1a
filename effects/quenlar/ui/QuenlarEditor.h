#pragma once

#include "effects/quenlar/QuenlarAudioProcessor.h"
#include "effects/quenlar/ui/Faceplate.h"
#include "effects/quenlar/ui/Knob.h"
#include "effects/quenlar/ui/LitButton.h"
#include "effects/quenlar/ui/Toggle.h"
#include "effects/quenlar/ui/VuMeter.h"
#include "framework/ui/EditorShell.h"

#include <memory>
#include <vector>

/** The equalizer's window, one class for both builds: the preset bar over a 1080 x 400 panel with
    the faceplate, twelve knobs, five lit buttons, the clip and power lamps, the analog and power
    toggles and one VU meter per channel. Every 33 ms the frame tick moves the needles towards the
    engine's output levels, lights the lamps and gives the buttons their powered look (the shell
    then refreshes the preset bar). Message thread; reads the engine's meters (atomics) only. */
class QuenlarEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 1080;
    static constexpr int designHeight = 430;
    static constexpr int barHeight = 30;

    static qmfx::ui::ShellSettings shellSettings (const QuenlarAudioProcessor& processor);
    /** VU dB of an rms level: 20 log10 (rms x sqrt 2) + 18 above 1e-7, else -140. */
    static float levelToVu (float rms) noexcept;

    explicit QuenlarEditor (QuenlarAudioProcessor& processor);
    ~QuenlarEditor() override;

    int getChannelCount() const noexcept { return channelCount; }
    quenlar::ui::Faceplate& getFaceplate() noexcept { return faceplate; }
    quenlar::ui::VuMeter& getMeter (int i) noexcept { return *meters[(size_t) i]; }
    int getNumMeters() const noexcept { return (int) meters.size(); }
    quenlar::ui::Lamp& getClipLamp() noexcept { return clipLamp; }
    quenlar::ui::Lamp& getPowerLamp() noexcept { return powerLamp; }
    quenlar::ui::Knob& getKnob (int i) noexcept { return *knobs[(size_t) i]; }
    int getNumKnobs() const noexcept { return (int) knobs.size(); }
    quenlar::ui::LitButton& getButton (int i) noexcept { return *buttons[(size_t) i]; }
    int getNumButtons() const noexcept { return (int) buttons.size(); }
    quenlar::ui::Toggle& getAnalogToggle() noexcept { return *analogToggle; }
    quenlar::ui::Toggle& getPowerToggle() noexcept { return *powerToggle; }

protected:
    void tick (float seconds, bool snap) override;

private:
    void addKnob (const char* id, float x, float y, float diameter, juce::uint32 colour);
    void addLitButton (const char* id, float x, float y, const juce::String& caption);

    QuenlarAudioProcessor& processor;
    const int channelCount;
    quenlar::ui::Faceplate faceplate;
    std::vector<std::unique_ptr<quenlar::ui::VuMeter>> meters;
    quenlar::ui::Lamp clipLamp { juce::Colour (0xffb5362a), false };
    quenlar::ui::Lamp powerLamp { juce::Colour (0xffffb238), true };
    std::vector<std::unique_ptr<quenlar::ui::Knob>> knobs;
    std::vector<std::unique_ptr<quenlar::ui::LitButton>> buttons;
    std::unique_ptr<quenlar::ui::Toggle> analogToggle, powerToggle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuenlarEditor)
};
