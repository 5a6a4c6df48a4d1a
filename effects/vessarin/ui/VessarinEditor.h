#pragma once

#include "effects/vessarin/VessarinAudioProcessor.h"
#include "effects/vessarin/ui/Display.h"
#include "effects/vessarin/ui/Faceplate.h"
#include "effects/vessarin/ui/PanelControls.h"
#include "framework/ui/EditorShell.h"
#include "framework/ui/FrameTick.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

/** The reverb's editor: the preset bar over the faceplate with the decay display, 17 knobs, the
    type and decorrelation selectors, the power lever, lamps, VU meters with peak counters and the
    four view keys. It is drawn at one design size of 1200 x 590 and scaled as a whole through a
    transform on `root`; nothing is laid out again on a resize.

    A 33 ms timer moves the meters (a 300 ms average of the output power), holds the peaks and
    latches the clip lamps until a click on a meter, counter or clip lamp, lights the lamps and
    keys, keeps the display's analysis request current and refreshes the preset bar. Widgets are
    repainted only when what they show changed.

    Message thread only. The processor's meters are taken with atomic exchanges; the display owns
    its analysis thread and waits for it when it goes. */
class VessarinEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 1200;
    static constexpr int designHeight = 590;
    static constexpr int barHeight = 30;
    static constexpr int tickMs = qmfx::ui::FrameTick::tickMs;
    static constexpr int numKnobs = vessarin::ui::PanelControls::numKnobs;
    static constexpr int numViews = vessarin::ui::PanelControls::numViews;

    /** The reverb's colours and titles, for the look-and-feel and the preset bar. */
    static qmfx::ui::BarTheme theme();

    explicit VessarinEditor (VessarinAudioProcessor& processor);
    ~VessarinEditor() override;

    /** Seconds between two ticks from the millisecond clock: a clock that went back counts as 0,
        a stalled host at most 0.2 s. */
    static float tickSeconds (double nowMs, double lastMs) noexcept { return qmfx::ui::FrameTick::secondsBetween (nowMs, lastMs); }

    /** One tick of metering and state display over `dt` seconds (0 freezes the smoothing), on
        the meter values the processor gathered since the last tick (`first` is no different). */
    using EditorShell::update;
    /** The same on given meter values. */
    void update (float dt, const VessarinAudioProcessor::MeterReading& reading);

    /** Opens the typed value entry over knob `index` (clamped to 0..16). */
    void openEntry (int index);
    /** Chooses the display's view (clamped to 0..3) and keeps it in the processor. */
    void setView (int view);
    /** Forgets both held peaks and clip latches. */
    void resetPeaks();

    int getChannelMode() const noexcept { return channelMode; }
    float getVuDb (int channel) const { return vuDb[(size_t) channel]; }
    float getMeanSquare (int channel) const { return meanSquare[(size_t) channel]; }
    float getPeakHoldDb (int channel) const { return peakHoldDb[(size_t) channel]; }
    bool isClipLatched (int channel) const { return clipLatched[(size_t) channel]; }

    juce::Component& getRoot() noexcept { return getContent(); }
    vessarin::ui::Faceplate& getFaceplate() noexcept { return faceplate; }
    vessarin::ui::Display& getDisplay() noexcept { return display; }
    vessarin::ui::ViewKey& getViewKey (int view) { return *controls.viewKeys[(size_t) view]; }
    vessarin::ui::BakeliteKnob& getKnob (int index) { return *controls.knobs[(size_t) index]; }
    vessarin::ui::StepSelector& getTypeSelector() noexcept { return *controls.typeSelector; }
    /** Null in the mono build. */
    vessarin::ui::StepSelector* getDecorrelationSelector() noexcept { return controls.decorrelationSelector.get(); }
    vessarin::ui::ChromeLever& getPowerLever() noexcept { return *controls.powerLever; }
    vessarin::ui::Lamp& getPowerLamp() noexcept { return controls.powerLamp; }
    vessarin::ui::Lamp& getPredelayLamp() noexcept { return controls.predelayLamp; }
    vessarin::ui::Lamp& getClipLamp (int channel) { return controls.clipLamps[(size_t) channel]; }
    vessarin::ui::VuMeter& getMeter (int channel) { return controls.meters[(size_t) channel]; }
    vessarin::ui::PeakCounter& getPeakCounter (int channel) { return controls.peakCounters[(size_t) channel]; }

private:
    void tick (float dt, bool first) override;
    void showReading (float dt, const VessarinAudioProcessor::MeterReading& reading);
    void connectControls();
    static void setBrightness (vessarin::ui::Lamp& lamp, float brightness);

    VessarinAudioProcessor& processor;
    const int channelMode;
    vessarin::ui::Faceplate faceplate;
    vessarin::ui::Display display;
    vessarin::ui::PanelControls controls;

    std::array<float, 2> vuDb { -40.0f, -40.0f };
    std::array<float, 2> meanSquare { 0.0f, 0.0f };
    std::array<float, 2> peakHoldDb { -200.0f, -200.0f };
    std::array<bool, 2> clipLatched { false, false };

    std::atomic<float>* predelayValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VessarinEditor)
};
