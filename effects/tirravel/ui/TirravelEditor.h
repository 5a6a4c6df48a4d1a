#pragma once

#include "effects/tirravel/TirravelAudioProcessor.h"
#include "effects/tirravel/ui/Faceplate.h"
#include "effects/tirravel/ui/Fader.h"
#include "effects/tirravel/ui/LightBeam.h"
#include "effects/tirravel/ui/LinkButton.h"
#include "effects/tirravel/ui/PowerRocker.h"
#include "effects/tirravel/ui/ValueWindow.h"
#include "framework/ui/EditorShell.h"

#include <array>
#include <memory>

/** The vocal compressor's window: the preset bar over a 700 x 430 panel with three vertical faders
    ("gate", "comp", "gain") beside amber light columns (input level, gain reduction hanging from
    the top, output level per channel), seven readouts, the link key that moves comp and gain
    together, and the power rocker; one design scaled as a whole.

    Every 33 ms the frame tick reads the engine's meters: levels fall back at 20 dB/s at most (a
    stall counts as 0.2 s at most), the first frame shows the values as they are. Readouts and
    beams repaint only on a change. Clicking a readout restarts its held value (the engine does it
    at its next block for the gain reduction and the output peaks). Message thread only. */
class TirravelEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 700;
    static constexpr int designHeight = 460;
    static constexpr int barHeight = 30;
    static constexpr float fallDbPerSecond = 20.0f;

    /** The product's colours and titles, for the look-and-feel and the preset bar. */
    static qmfx::ui::BarTheme theme();

    explicit TirravelEditor (TirravelAudioProcessor& processor);
    ~TirravelEditor() override;

    /** Opens the typed value entry over the gate (0), comp (1) or gain (2) readout. */
    void openEntry (int index);

    /** The comp and gain faders' requests: alone, or both by one common step while linked. */
    void linkedValueRequest (tirravel::ui::Fader& fader, float wanted);
    void linkedGesture (tirravel::ui::Fader& fader, bool starting);
    void toggleLink();
    void resetHeldEnergy() { heldEnergyDb = -100.0f; }
    void requestHeldGainReductionReset();
    void requestHeldOutputPeakReset();

    // For tests and the render tool.
    juce::Component& getRoot() noexcept { return getContent(); }
    juce::Component& getBody() noexcept { return getStage(); }
    tirravel::ui::Faceplate& getFaceplate() noexcept { return faceplate; }
    tirravel::ui::LightBeam& getGateBeam() noexcept { return gateBeam; }
    tirravel::ui::LightBeam& getGrBeam() noexcept { return grBeam; }
    tirravel::ui::LightBeam& getOutputBeam (int i) noexcept { return outputBeams[(size_t) i]; }
    tirravel::ui::Fader& getFader (int index) noexcept;
    tirravel::ui::ValueWindow& getParameterWindow (int index) noexcept;
    tirravel::ui::ValueWindow& getEnergyWindow() noexcept { return energyWindow; }
    tirravel::ui::ValueWindow& getPeakGrWindow() noexcept { return peakGrWindow; }
    tirravel::ui::ValueWindow& getOutputWindow (int i) noexcept { return outputWindows[(size_t) i]; }
    tirravel::ui::LinkButton& getLinkButton() noexcept { return linkButton; }
    tirravel::ui::PowerRocker& getPowerRocker() noexcept { return *powerRocker; }
    float getEnergyDb() const noexcept { return energyDb; }
    float getHeldEnergyDb() const noexcept { return heldEnergyDb; }
    float getGrDb() const noexcept { return grDb; }
    float getOutputDb (int i) const noexcept { return outputDb[(size_t) i]; }

private:
    /** One frame over elapsedSeconds; `reset` shows the meter values without fall-back. */
    void tick (float elapsedSeconds, bool reset) override;
    juce::RangedAudioParameter& parameter (const char* id);

    TirravelAudioProcessor& processor;
    const int channelMode;
    tirravel::ui::Faceplate faceplate;
    tirravel::ui::LightBeam gateBeam { false };
    tirravel::ui::LightBeam grBeam { true };
    std::array<tirravel::ui::LightBeam, 2> outputBeams { tirravel::ui::LightBeam (false), tirravel::ui::LightBeam (false) };
    std::unique_ptr<tirravel::ui::Fader> gateFader, compFader, gainFader;
    tirravel::ui::ValueWindow gateWindow { 13.0f }, compWindow { 13.0f }, gainWindow { 13.0f };
    tirravel::ui::ValueWindow energyWindow { 11.0f }, peakGrWindow { 11.0f };
    std::array<tirravel::ui::ValueWindow, 2> outputWindows { tirravel::ui::ValueWindow (11.0f), tirravel::ui::ValueWindow (11.0f) };
    tirravel::ui::LinkButton linkButton;
    std::unique_ptr<tirravel::ui::PowerRocker> powerRocker;
    float energyDb = -100.0f;
    float grDb = 0.0f;
    std::array<float, 2> outputDb { -100.0f, -100.0f };
    float heldEnergyDb = -100.0f;
    juce::RangedAudioParameter* gesturePartner = nullptr; // the linked fader's parameter in a running gesture

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TirravelEditor)
};
