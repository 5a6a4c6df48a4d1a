#pragma once

#include "effects/bressik/BressikAudioProcessor.h"
#include "effects/bressik/ui/Faceplate.h"
#include "effects/bressik/ui/Keys.h"
#include "effects/bressik/ui/Knobs.h"
#include "effects/bressik/ui/LedDisplay.h"
#include "effects/bressik/ui/VuMeter.h"
#include "framework/ui/EditorShell.h"

#include <memory>

/** The delay's window: the preset bar over a 1160 x 400 drawn panel (faceplate, LED display, VU
    meter, tap pad, copper knobs, the time knobs, two chicken-head selectors, lit keys, the bounce
    keys and the power lever), scaled as a whole. Every 33 ms a frame feeds the display, the
    meter (output peak envelope, 300 ms decay), the tempo lamp, the powered state of the lit
    controls and the preset bar. Tap tempo and the linked cut knobs live here. The stereo-only
    controls are left out of the mono build. Message thread only. */
class BressikEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 1160;
    static constexpr int designHeight = 430;
    static constexpr int barHeight = 30;

    static qmfx::ui::BarTheme theme();

    explicit BressikEditor (BressikAudioProcessor& processor);
    ~BressikEditor() override;

    void updateReadouts();
    /** The tempo lamp's period: the engine's current left delay, else from the parameters. */
    float currentDelaySeconds() const;
    /** The meter level (VU dB) of a peak envelope: -40 when unpowered. */
    static float meterLevel (float envelope, bool powered) noexcept;

    void handleTap (double nowMs);
    static double tapNow();
    void beginLinkedCutGesture (bool draggedIsLow);
    float constrainLinkedCut (bool draggedIsLow, float value);
    void followLinkedCut (bool draggedIsLow, float oldValue, float newValue);
    void endPendingGesture();

    void setParameterAsGesture (const juce::String& id, float plain);
    float plainValue (const juce::String& id) const;

    // For tests and the render tool.
    bressik::ui::LedDisplay& getDisplay() noexcept { return display; }
    bressik::ui::VuMeter& getVuMeter() noexcept { return vuMeter; }
    bressik::ui::TapPad& getTapPad() noexcept { return tapPad; }
    bressik::ui::CopperKnob* getKnob (const juce::String& id) noexcept;
    bressik::ui::TimeKnob& getTimeKnob() noexcept { return *timeKnob; }
    bressik::ui::RightTimeKnob* getRightTimeKnob() noexcept { return rightTimeKnob.get(); }
    bressik::ui::ChickenHeadSelector& getSyncSelector() noexcept { return *syncSelector; }
    bressik::ui::ChickenHeadSelector& getAnalogSelector() noexcept { return *analogSelector; }
    bressik::ui::LitKey* getKey (const juce::String& name) noexcept;
    bressik::ui::LeftRightKeys* getLeftRightKeys() noexcept { return leftRightKeys.get(); }
    bressik::ui::PowerLever& getPowerLever() noexcept { return *powerLever; }
    float getMeterEnvelope() const noexcept { return meterEnvelope; }
    double getTapLampPhase() const noexcept { return tapLampPhase; }

private:
    /** One frame over dt seconds; snapMeter puts the needle on the level at once. */
    void tick (float elapsedSeconds, bool snapMeter) override;
    bressik::ui::CopperKnob& addCopperKnob (std::unique_ptr<bressik::ui::CopperKnob>& knob, const char* id, float x, float y, float diameter);
    void addSelector (std::unique_ptr<bressik::ui::ChickenHeadSelector>& selector, const char* id, float x, float y, float diameter,
                      juce::StringArray labels, float halfSweep);
    void placeKey (bressik::ui::LitKey& key, float x, float y);
    juce::RangedAudioParameter& parameter (const juce::String& id) const;

    BressikAudioProcessor& processor;
    const bool isStereo;
    bressik::ui::Faceplate faceplate;
    bressik::ui::LedDisplay display;
    bressik::ui::VuMeter vuMeter;
    bressik::ui::TapPad tapPad;
    std::unique_ptr<bressik::ui::TimeKnob> timeKnob;
    std::unique_ptr<bressik::ui::RightTimeKnob> rightTimeKnob;
    std::unique_ptr<bressik::ui::CopperKnob> tempoKnob, feedbackKnob, lowCutKnob, highCutKnob, modDepthKnob, modRateKnob, mixKnob, outputKnob;
    std::unique_ptr<bressik::ui::ChickenHeadSelector> syncSelector, analogSelector;
    std::unique_ptr<bressik::ui::LitKey> pingPongKey, dualKey, filterLinkKey, lofiKey, phaseLeftKey, phaseRightKey;
    std::unique_ptr<bressik::ui::LeftRightKeys> leftRightKeys;
    std::unique_ptr<bressik::ui::PowerLever> powerLever;

    double lastTapMs = -1.0;
    double tapLampPhase = 0.0;
    bool linkActive = false, linkGestureOpen = false;
    juce::String linkedCutId;
    float meterEnvelope = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BressikEditor)
};
