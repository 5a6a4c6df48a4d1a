/*
 * Builds the panel's controls at fixed design coordinates, binds them to parameters and refreshes
 * them once per frame. The constructor stacks five sets of band controls in the same spot, and
 * selectBand shows the set of the current page. On the frame clock, tick advances the elapsed
 * time, update drains the engine's meters, and applyFrame turns that reading into levels and
 * lights. The LED hold and the clip mark persist across frames until resetMeterHold clears them.
 */
#include "effects/dremmet/ui/DremmetEditor.h"

#include "effects/dremmet/DremmetAudioProcessor.h"
#include "effects/dremmet/ParameterTable.h"
#include "effects/dremmet/PresetFiles.h"

#include <cmath>

using namespace dremmet::ui;

const juce::Colour DremmetEditor::background { 0xff121416 };

namespace
{
// A knob's index here is also its entry target, so mainKnobX must keep the same order.
constexpr std::array<const char*, DremmetEditor::numMainKnobs> mainKnobIds { "threshold", "reduction", "attack", "release", "transients", "knee" };
constexpr std::array<float, DremmetEditor::numMainKnobs> mainKnobX { 255, 375, 478, 572, 666, 760 };
constexpr float mainKnobY = 398.0f;
// Order matters: applyFrame blinks entries 0 and 1 and lights entry 2 steadily.
constexpr std::array<const char*, 3> profileIds { "learn", "extract", "adaptive" };
constexpr std::array<float, 3> profileX { 128, 200, 272 };
constexpr std::array<const char*, 3> bandKnobFields { "freq", "gain", "q" };
constexpr std::array<float, 3> bandKnobX { 800, 895, 990 };
constexpr float bandKnobY = 534.0f;
constexpr float bandKnobDiameter = 50.0f;
constexpr float entryMinimumWidth = 86.0f, entryHeight = 20.0f;

// Runs before the editor's own members exist, so it takes the channel mode as an argument and
// otherwise reads statics.
qmfx::ui::ShellSettings shellSettings (int channelMode)
{
    qmfx::ui::ShellSettings s;
    s.theme = DremmetEditor::theme();
    s.background = DremmetEditor::background;
    s.bubbleColour = juce::Colour (0xffffe2a0);
    s.designWidth = DremmetEditor::designWidth;
    s.designHeight = DremmetEditor::designHeight;
    s.barHeight = DremmetEditor::barHeight;
    s.presetStore = &dremmet::presetStore();
    s.channelMode = channelMode;
    return s;
}
} // namespace

qmfx::ui::BarTheme DremmetEditor::theme()
{
    qmfx::ui::BarTheme t;
    t.textColour = juce::Colour (0xffe6e2d8);
    t.accentColour = juce::Colour (0xffffb22e);
    t.highlightColour = juce::Colour (0xffffe2a0);
    t.monoTitle = "DREMMET NOISE REDUCER  MONO";
    t.stereoTitle = "DREMMET NOISE REDUCER  STEREO";
    return t;
}

DremmetEditor::DremmetEditor (DremmetAudioProcessor& owner)
    : EditorShell (owner, shellSettings (owner.getChannelMode())),
      processor (owner),
      channelMode (owner.getChannelMode()),
      faceplate (owner.getChannelMode()),
      display (owner)
{
    setFaceplate (faceplate);
    place (display, displayBounds);
    place (ledColumn, ledColumnBounds);

    for (size_t i = 0; i < mainKnobs.size(); ++i)
    {
        // The first two knobs are larger. Each component is 40 units wider than its knob, so the
        // 64-unit knob at x 255 gets a box from 203 to 307.
        const float d = i < 2 ? 64.0f : 50.0f;
        const juce::Point<float> centre (mainKnobX[i], mainKnobY);
        mainKnobs[i] = std::make_unique<LabKnob> (parameter (mainKnobIds[i]), bubble, centre, d);
        mainKnobs[i]->onOpenEntry = [this, i] { openEntry ((int) i); };
        place (*mainKnobs[i], juce::Rectangle<float> (d + 40.0f, d + 40.0f).withCentre (centre));
    }

    optimizeSelector = std::make_unique<StepSelector> (parameter ("optimize"), bubble, juce::Point<float> (870, 348), 3, 40.0f);
    place (*optimizeSelector, { 832, 360, 76, 76 });
    monitorLever = std::make_unique<ChromeLever> (parameter ("monitor"), bubble, juce::Point<float> (975, 348), 0.0f);
    place (*monitorLever, { 947, 366, 56, 64 });
    powerLever = std::make_unique<ChromeLever> (parameter ("power"), bubble, juce::Point<float> (1062, 348), 1.0f);
    place (*powerLever, { 1034, 366, 56, 64 });
    place (powerLamp, { 1042, 334, 40, 36 });

    for (size_t i = 0; i < profileButtons.size(); ++i)
    {
        profileButtons[i] = std::make_unique<LitButton> (parameter (profileIds[i]), bubble, juce::Point<float> (profileX[i], 504), 50.0f, 28.0f);
        place (*profileButtons[i], { profileX[i] - 57.0f, 488, 114, 92 });
    }

    // Bands count from 1 in the parameter ids and from 0 in the arrays and in selectBand.
    for (int k = 1; k <= numBands; ++k)
    {
        const auto b = (size_t) (k - 1);
        bandButtons[b] = std::make_unique<BandButton> (k);
        bandButtons[b]->onClick = [this, k] { selectBand (k - 1); };
        place (*bandButtons[b], { 374.0f + 38.0f * (float) (k - 1) - 21.0f, 515, 42, 38 });

        bandOnButtons[b] = std::make_unique<LitButton> (parameter (dremmet::bandParamId (k, "on")), bubble, juce::Point<float> (578, 504), 40.0f,
                                                        26.0f);
        // Added hidden, as are the band's other controls below; selectBand decides which set is
        // visible.
        place (*bandOnButtons[b], { 526, 489, 104, 90 }, false);
        bandTypeSelectors[b] = std::make_unique<StepSelector> (parameter (dremmet::bandParamId (k, "type")), bubble,
                                                               juce::Point<float> (672, 484), 4, 40.0f);
        place (*bandTypeSelectors[b], { 634, 496, 76, 76 }, false);
        for (size_t f = 0; f < bandKnobFields.size(); ++f)
        {
            const juce::Point<float> centre (bandKnobX[f], bandKnobY);
            auto& knob = bandKnobs[f][b];
            knob = std::make_unique<LabKnob> (parameter (dremmet::bandParamId (k, bandKnobFields[f])), bubble, centre, bandKnobDiameter);
            // The target names only the field. The band comes from the current page, which is the
            // clicked knob's band because other pages' knobs are hidden.
            knob->onOpenEntry = [this, f] { openEntry (6 + (int) f); };
            place (*knob, juce::Rectangle<float> (90.0f, 90.0f).withCentre (centre), false);
        }
    }

    display.onBandPicked = [this] (int band) { selectBand (band); };
    display.onBackgroundClick = [this] { resetMeterHold(); };
    ledColumn.onClick = [this] { resetMeterHold(); };

    valueEntry.applyStyle (juce::Colour (0xff0b0c0d), juce::Colour (0xffe6e2d8), juce::Colour (0xffffb22e), 13.0f);
    // Must follow the creation of every control: it sets the visibility of all band widgets and
    // runs a frame that dereferences the power lever and the buttons.
    selectBand (0);
    openShell();
}

DremmetEditor::~DremmetEditor() = default;

// The id must exist, because the assertion acts only in debug builds and the pointer is
// dereferenced either way.
juce::RangedAudioParameter& DremmetEditor::parameter (const juce::String& id) const
{
    auto* p = processor.getParameters().getParameter (id);
    // Both builds carry every id of the table.
    jassert (p != nullptr);
    return *p;
}

// Fractional bounds grow outward to whole units, so nothing is cut off. Hidden widgets still join
// the stage, which lets a page change merely flip visibility.
template <typename Widget>
void DremmetEditor::place (Widget& widget, juce::Rectangle<float> bounds, bool visible)
{
    widget.setBounds (bounds.getSmallestIntegerContainer());
    if (visible)
        getStage().addAndMakeVisible (widget);
    else
        getStage().addChildComponent (widget);
}

void DremmetEditor::tick (float dt, bool)
{
    elapsed += dt;
    update (dt);
}

float DremmetEditor::blinkLevel() const noexcept
{
    // At 0.6 s the remainder is 0.1 and the light is full; at 0.8 s it is 0.3 and the light is
    // dim. The dim level stays above 0, which applyFrame uses for power off.
    return std::fmod (elapsed, 0.5) < 0.25 ? 1.0f : 0.15f;
}

// Repaints only on a real change, since applyFrame calls this for every lit button each frame; a
// blinking button repaints just at its flips.
void DremmetEditor::setButtonLevel (LitButton& button, float level)
{
    if (std::abs (button.level - level) > 0.001f)
    {
        button.level = level;
        button.repaint();
    }
}

void DremmetEditor::update (float dt)
{
    auto& engine = processor.getEngine();
    MeterReading meters;
    meters.removedDb = engine.takeRemovedLevelDb();
    meters.outputPeak[0] = engine.takeOutputPeak (0);
    // Reading a peak also clears it, so mono reuses the value already taken instead of taking
    // channel 0 again.
    meters.outputPeak[1] = channelMode == 2 ? engine.takeOutputPeak (1) : meters.outputPeak[0];
    applyFrame (dt, meters);
}

void DremmetEditor::applyFrame (float dt, const MeterReading& meters)
{
    // Power affects only what is shown: levels, hold and clip mark keep updating while it is off.
    const bool powered = powerLever->isUp();

    // Rises at once and falls by about 1 dB per 33 ms frame. The reading of -200 for no block acts
    // as the floor.
    ledLevel = std::max (ledLevel - 30.0f * dt, meters.removedDb);
    ledHold = std::max (ledHold, meters.removedDb);

    for (size_t c = 0; c < 2; ++c)
    {
        const float peak = meters.outputPeak[c];
        // The limit of 1e-8 equals -160 dB and keeps zero out of the logarithm. A peak of 0.5
        // gives about -6 dB.
        const float levelDb = peak > 1.0e-8f ? 20.0f * std::log10 (peak) : -160.0f;
        meterLevel[c] = std::max (meterLevel[c] - 30.0f * dt, levelDb);
        // Tests the fresh peak, not the falling level, so a cleared mark does not return while the
        // column is still dropping. The margin lets peaks from about 0.9999 count as full scale.
        if (levelDb >= -0.001f)
            clipMark = true;
    }

    ledColumn.setLevels (ledLevel, ledHold, powered);
    display.outputLevelDb = meterLevel;
    display.clipLit = clipMark;
    display.powerOn = powered;
    powerLamp.setLevel (powered ? 1.0f : 0.0f);

    const float blink = blinkLevel();
    setButtonLevel (*profileButtons[0], powered ? blink : 0.0f);
    setButtonLevel (*profileButtons[1], powered ? blink : 0.0f);
    setButtonLevel (*profileButtons[2], powered ? 1.0f : 0.0f);

    for (int b = 0; b < numBands; ++b)
    {
        setButtonLevel (*bandOnButtons[(size_t) b], powered ? 1.0f : 0.0f);
        // The parameter itself: a host's automation reaches the on-button's copy a message later.
        const bool on = bandOnButtons[(size_t) b]->getParameter().getValue() > 0.5f;
        bandButtons[(size_t) b]->setState (powered && on, b == page);
    }

    // Comes last so that the display's repaint uses the levels, clip state and power set above.
    display.update (dt);
}

void DremmetEditor::selectBand (int newPage)
{
    page = juce::jlimit (0, numBands - 1, newPage);
    // Targets 6 to 8 would now resolve to the new page's knobs, so such an entry closes; one on a
    // main knob stays open.
    if (entryTarget >= 6)
        closeEntry();
    for (int b = 0; b < numBands; ++b)
    {
        const bool shown = b == page;
        bandOnButtons[(size_t) b]->setVisible (shown);
        bandTypeSelectors[(size_t) b]->setVisible (shown);
        for (auto& field : bandKnobs)
            field[(size_t) b]->setVisible (shown);
    }
    if (display.selectedBand != page)
    {
        display.selectedBand = page;
        display.repaint();
    }
    // Updates the keys without waiting for the clock. With dt 0 the levels do not fall, and the
    // peaks drained here still enter them.
    update (0.0f);
}

// Depends on the current page for targets from 6 up: target 7 on page 2 gives bandKnobs[1][2], the
// third band's gain. A target of -1 clamps to the first main knob.
LabKnob* DremmetEditor::entryKnob (int target) noexcept
{
    const int t = juce::jlimit (0, 8, target);
    if (t < numMainKnobs)
        return mainKnobs[(size_t) t].get();
    return bandKnobs[(size_t) (t - numMainKnobs)][(size_t) page].get();
}

void DremmetEditor::openEntry (int target)
{
    entryTarget = juce::jlimit (0, 8, target);
    auto* knob = entryKnob (entryTarget);
    // One anchor per field serves all bands, because their knobs share the same centre.
    const juce::Point<float> anchor = entryTarget < numMainKnobs ? juce::Point<float> (mainKnobX[(size_t) entryTarget], mainKnobY)
                                                                 : juce::Point<float> (bandKnobX[(size_t) (entryTarget - numMainKnobs)], bandKnobY);
    valueEntry.showFor (knob->getParameter(), anchor, entryMinimumWidth, entryHeight);
}

void DremmetEditor::closeEntry()
{
    valueEntry.dismiss();
    // Marks that no entry is open, so selectBand has nothing to close.
    entryTarget = -1;
}

void DremmetEditor::resetMeterHold()
{
    // Equals the reading for no block, so the next frame's reading becomes the new hold.
    ledHold = -200.0f;
    clipMark = false;
}
