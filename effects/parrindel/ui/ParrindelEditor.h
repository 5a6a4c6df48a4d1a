#pragma once

#include "effects/parrindel/ParrindelAudioProcessor.h"
#include "effects/parrindel/ui/AmberLamp.h"
#include "effects/parrindel/ui/Faceplate.h"
#include "effects/parrindel/ui/HalfMoonMeter.h"
#include "effects/parrindel/ui/ReelCounter.h"
#include "effects/parrindel/ui/RockerSwitch.h"
#include "effects/parrindel/ui/StepSelector.h"
#include "effects/parrindel/ui/VernierKnob.h"
#include "framework/ui/EditorShell.h"

#include <array>
#include <memory>

/** The limiter's window: the preset bar over a 960 x 480 maroon rack panel with three half-moon
    meters (input, attenuation, output), drum counters of the held peaks, three vernier knobs
    (threshold, release, ceiling), the word-length selectors, the link, auto-release and power
    rockers and the power lamp, all at one design size scaled as a whole.

    Every 33 ms the frame tick takes the limiter's meters (each value once, by exchange), lets the
    needles fall at 20 dB/s and holds the peaks until a click on any meter or counter. With link on,
    drags and wheel steps of the threshold and ceiling knobs go through the processor's linked-level
    operation. Message thread only. */
class ParrindelEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 960;
    static constexpr int designHeight = 510;
    static constexpr int barHeight = 30;
    static constexpr float fallDbPerSecond = 20.0f;

    /** The product's colours and titles, for the look-and-feel and the preset bar. */
    static qmfx::ui::BarTheme theme();

    explicit ParrindelEditor (ParrindelAudioProcessor& processor);
    ~ParrindelEditor() override;

    /** Opens the value entry over knob 0..2 (threshold, release, ceiling). */
    void openEntry (int knob);
    /** Clears the held peaks and the signal flag; the falling levels stay. */
    void resetPeaks();

    parrindel::ui::Faceplate& getFaceplate() noexcept { return faceplate; }
    parrindel::ui::HalfMoonMeter& getMeter (int i) { return *meters[(size_t) i]; }
    parrindel::ui::ReelCounter* getInputCounter (int i) { return inputCounters[(size_t) i].get(); }
    parrindel::ui::ReelCounter* getOutputCounter (int i) { return outputCounters[(size_t) i].get(); }
    parrindel::ui::ReelCounter& getAttenCounter() { return *attenCounter; }
    parrindel::ui::VernierKnob& getKnob (int i) { return *knobs[(size_t) i]; }
    parrindel::ui::RockerSwitch& getRocker (int i) { return *rockers[(size_t) i]; }
    parrindel::ui::StepSelector& getSelector (int i) { return *selectors[(size_t) i]; }
    parrindel::ui::AmberLamp& getLamp() noexcept { return lamp; }

private:
    /** One frame over `elapsedSeconds` (0..0.2); the first is no different. */
    void tick (float elapsedSeconds, bool first) override;
    juce::RangedAudioParameter& parameter (const char* id);
    bool redirectLinked (bool isCeiling, float value);

    ParrindelAudioProcessor& processor;
    const int channels;
    parrindel::ui::Faceplate faceplate;
    std::array<std::unique_ptr<parrindel::ui::HalfMoonMeter>, 3> meters;
    std::array<std::unique_ptr<parrindel::ui::ReelCounter>, 2> inputCounters, outputCounters;
    std::unique_ptr<parrindel::ui::ReelCounter> attenCounter;
    std::array<std::unique_ptr<parrindel::ui::VernierKnob>, 3> knobs;
    std::array<std::unique_ptr<parrindel::ui::RockerSwitch>, 3> rockers;
    std::array<std::unique_ptr<parrindel::ui::StepSelector>, 3> selectors;
    parrindel::ui::AmberLamp lamp;

    std::array<float, 2> inputLevel { -150.0f, -150.0f }, outputLevel { -150.0f, -150.0f };
    std::array<float, 2> inputHold { -150.0f, -150.0f }, outputHold { -150.0f, -150.0f };
    float attenLevel = 0.0f, attenHold = 0.0f;
    bool signalSeen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParrindelEditor)
};
