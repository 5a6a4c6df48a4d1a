#pragma once

#include "effects/kolvane/ui/Controls.h"
#include "effects/kolvane/ui/Display.h"
#include "effects/kolvane/ui/Faceplate.h"
#include "effects/kolvane/ui/KolvaneLookAndFeel.h"
#include "effects/kolvane/ui/Meters.h"
#include "effects/kolvane/ui/PresetBar.h"
#include "framework/MeterHandOver.h"
#include "framework/ui/BarTheme.h"
#include "framework/ui/EditorShell.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

class KolvaneAudioProcessor;

/** The dynamic equalizer's window: a 1400 x 780 design scaled as a whole (0.69 by default:
    966 x 538) between half and twice that size, the scale kept by the processor and the product's
    editor settings. The preset bar sits on top; the panel below carries the graph display, eight
    page keys (HP, 1..6, LP) and the controls of the chosen page (type or slope wheel, the stereo
    build's mode wheel, knobs with their value windows, the sidechain levers, the solo button), the
    mix and output knobs, the release-mode and power levers.

    A solo never survives a change of page. The family's editor shell owns the window, preset
    bar, bubble, value entry, sizer and the 33 ms frame clock; every tick lights the controls by
    the power switch, refreshes the value windows, keys and meters, and advances the display
    (dynamic gains, one analyzer step at 1/30 s); the shell then refreshes the preset bar. Message
    thread only. */
class KolvaneEditor : public qmfx::ui::EditorShell
{
public:
    static constexpr int designWidth = 1400;
    static constexpr int designHeight = 780;
    static constexpr int barHeight = 32;
    static constexpr float tickSeconds = 1.0f / 30.0f;
    static constexpr int numPages = 8;
    static const juce::Colour background;

    static qmfx::ui::BarTheme theme();
    /** Bands 1..6, then the high-pass and low-pass pages. */
    static juce::Colour pageColour (int page);

    explicit KolvaneEditor (KolvaneAudioProcessor& owner);
    ~KolvaneEditor() override;
    /** Shows a page (0..5 bands 1..6, 6 high-pass, 7 low-pass); switching pages clears every solo. */
    void selectBand (int page);
    /** Flips a page's "on" as one gesture. */
    void toggleBand (int page);
    /** Moves one field of all six bands: 0 gain, 1 range, 2 threshold (by `steps` dB), 3 attack,
        4 release (times 1.122 per step), each snapped and set as one gesture. */
    void nudgeAllBands (int field, int steps);
    /** The output meter's click: the falling level and the hold back to -120 dB. */
    void resetOutputHold();
    /** Opens the typed value entry over a parameter (at least 86 x 20); nothing for a missing id. */
    void openValueEntry (const juce::String& id, juce::Point<float> anchor);
    /** The centre of the id's value window, else its knob's bubble anchor, else (0, 0). */
    juce::Point<float> entryAnchorFor (const juce::String& id) const;

    int getSelectedPage() const noexcept { return selectedPage; }
    juce::Component& getPanel() noexcept { return getStage(); }
    kolvane::ui::Display& getDisplay() noexcept { return display; }
    kolvane::ui::Faceplate& getFaceplate() noexcept { return faceplate; }
    kolvane::ui::OutputMeter& getOutputMeter() noexcept { return outputMeter; }
    kolvane::ui::LampRing& getLampRing() noexcept { return lampRing; }
    kolvane::ui::Lamp& getPowerLamp() noexcept { return powerLamp; }
    kolvane::ui::KolvaneLookAndFeel& getKolvaneLookAndFeel() noexcept { return kolvaneLookAndFeel; }
    kolvane::ui::PianoKey& getPageKey (int key) noexcept { return *pageKeys[(size_t) key]; }
    kolvane::ui::Rocker& getRocker (int field) noexcept { return rockers[(size_t) field]; }
    const std::vector<juce::Component*>& getPage (int page) const noexcept { return pages[(size_t) page]; }
    const std::vector<kolvane::ui::AnoKnob*>& getKnobs() const noexcept { return knobs; }
    const std::vector<kolvane::ui::ValueWindow*>& getValueWindows() const noexcept { return valueWindows; }

protected:
    /** The frame: lights, windows, keys, meters and the display's step (always 1/30 s). */
    void tick (float dt, bool first) override;

private:

    juce::RangedAudioParameter* parameter (const juce::String& id) const;
    template <typename Control>
    Control* place (int page, std::unique_ptr<Control> control, juce::Rectangle<float> bounds);
    void addKnob (int page, const juce::String& id, float x, float y, float diameter, juce::Colour colour, float windowY, float windowX = -1.0f);
    void addWheel (int page, const juce::String& id, float x, float y, const juce::StringArray& choices);
    void addLever (int page, const juce::String& id, float x, float y, float onValue);
    void addSoloButton (int page, const juce::String& id, float x, float y);
    void buildBandPage (int band);
    void buildFilterPage (int page);

    KolvaneAudioProcessor& processor;
    const int channelMode;
    kolvane::ui::KolvaneLookAndFeel kolvaneLookAndFeel { theme() };
    juce::Component& panel;
    kolvane::ui::Faceplate faceplate;
    kolvane::ui::Display display;
    kolvane::ui::LampRing lampRing { 67.416f };
    kolvane::ui::Lamp powerLamp { 14.0f, juce::Colour (0xffffe7a2), juce::Colour (0xffffc23a), juce::Colour (0xff4a3208) };
    kolvane::ui::OutputMeter outputMeter;
    std::array<std::unique_ptr<kolvane::ui::PianoKey>, numPages> pageKeys;
    std::array<kolvane::ui::Rocker, 5> rockers;
    std::array<std::vector<juce::Component*>, numPages> pages;
    std::vector<std::unique_ptr<juce::Component>> ownedControls;
    std::vector<kolvane::ui::AnoKnob*> knobs;
    std::vector<kolvane::ui::ValueWindow*> valueWindows;
    int selectedPage = 0;
    float bandLevelDb = 0.0f, outputLevelDb = -120.0f, outputHoldDb = -120.0f;
    qmfx::PeakReading outputReading;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KolvaneEditor)
};
