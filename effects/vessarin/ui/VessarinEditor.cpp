/*
 * Connects the panel's widgets to the processor and keeps them showing its state. On each tick a
 * meter reading is taken from the processor and passed to `showReading`, which smooths the levels,
 * holds peaks, latches clips and updates the lamps, keys and display. Clicks travel the other way,
 * through callbacks that change the view, open a value entry or clear the held peaks. Widgets are
 * repainted from here only when what they show has changed, which keeps a quiet panel cheap.
 */
#include "effects/vessarin/ui/VessarinEditor.h"

#include "effects/vessarin/PresetFiles.h"
#include "effects/vessarin/ui/KnobLayout.h"

#include <cmath>

namespace
{
constexpr juce::uint32 backgroundColour = 0xff17120d;
constexpr juce::uint32 bubbleColour = 0xffffe2a0;

constexpr double meterSeconds = 0.3;     // time constant of the VU average
constexpr float vuOffsetDb = 18.0f;      // 0 VU sits at -18 dBFS RMS
constexpr float vuFloorDb = -60.0f;
constexpr float noPeakDb = -200.0f;
constexpr float clipDb = -0.001f;        // a peak this close to full scale counts as a clip
constexpr float lampStep = 0.001f;       // brightness change worth a repaint

// The threshold keeps zero away from the logarithm; silence, or a NaN, which fails the comparison,
// gives the "no peak" value.
float peakDbOf (float peak)
{
    return peak > 1.0e-8f ? 20.0f * std::log10 (peak) : noPeakDb;
}
} // namespace

qmfx::ui::BarTheme VessarinEditor::theme()
{
    return { juce::Colour (0xfff1e9d6), juce::Colour (0xffffb22e), juce::Colour (0xffffe2a0),
             "VESSARIN REVERB  MONO", "VESSARIN REVERB  STEREO" };
}

VessarinEditor::VessarinEditor (VessarinAudioProcessor& processorIn)
    : EditorShell (processorIn, { theme(), juce::Colour (backgroundColour), juce::Colour (bubbleColour), designWidth, designHeight,
                                  barHeight, &vessarin::presetStore(), processorIn.getChannelMode() }),
      processor (processorIn),
      channelMode (processorIn.getChannelMode()),
      faceplate (processorIn.getParameters(), channelMode),
      display (processorIn.getParameters(), bubble),
      controls (processorIn.getParameters(), channelMode, bubble)
{
    auto& panel = getStage();
    // The pointer to the live value is kept so that `showReading` need not look the id up on every
    // frame.
    predelayValue = processor.getParameters().getRawParameterValue ("predelay");
    faceplate.setInterceptsMouseClicks (false, false);
    setFaceplate (faceplate);
    panel.addAndMakeVisible (display);
    display.setBounds (74, 52, 954, 208);

    controls.addTo (panel);
    connectControls();

    valueEntry.applyStyle (juce::Colour (0xff120d09), juce::Colour (0xfff1e9d6), juce::Colour (0xffffb22e), 13.0f);

    // The clamped view is written back to the processor, so that it and the display start from the
    // same valid index.
    const int view = juce::jlimit (0, VessarinAudioProcessor::maxView, processor.getView());
    processor.setView (view);
    display.setView (view);

    // The bubble paints above every control; the value entry opens above it. Two frames settle
    // the display before the clock runs.
    openShell();
    update (0.0f, false);
}

// Both loops capture their index by value, so each callback keeps its own key or knob number after
// the loop ends.
void VessarinEditor::connectControls()
{
    for (int i = 0; i < numViews; ++i)
        controls.viewKeys[(size_t) i]->onClick = [this, i] { setView (i); };

    for (int k = 0; k < numKnobs; ++k)
        controls.knobs[(size_t) k]->onDoubleClick = [this, k] { openEntry (k); };

    // A click on a meter, a peak counter or a clip lamp forgets the held peaks.
    for (size_t ch = 0; ch < 2; ++ch)
    {
        controls.meters[ch].onClick = [this] { resetPeaks(); };
        controls.peakCounters[ch].onClick = [this] { resetPeaks(); };
        controls.clipLamps[ch].onClick = [this] { resetPeaks(); };
    }
}

VessarinEditor::~VessarinEditor() = default;

void VessarinEditor::tick (float dt, bool)
{
    showReading (dt, processor.takeMeterReading());
}

// Works like `tick` but on a reading supplied by the caller, and also refreshes the preset bar.
void VessarinEditor::update (float dt, const VessarinAudioProcessor::MeterReading& reading)
{
    showReading (dt, reading);
    presetBar.refresh();
}

void VessarinEditor::showReading (float dt, const VessarinAudioProcessor::MeterReading& reading)
{
    const bool poweredOn = controls.powerLever->getValue() > 0.5f;
    // The weight of the new reading depends on the elapsed time, so the meters move at the same
    // speed at any frame rate: 1/60 s gives about 0.054. A `dt` of zero gives 0 and leaves the
    // average as it was.
    const float c = dt > 0.0f ? 1.0f - (float) std::exp (-(double) dt / meterSeconds) : 0.0f;

    // The mono build meters its one channel on both sides.
    const std::array<float, 2> m { reading.meanSquare[0], channelMode == 2 ? reading.meanSquare[1] : reading.meanSquare[0] };
    const float leftPeakDb = peakDbOf (reading.peak[0]);
    const std::array<float, 2> peakDb { leftPeakDb, channelMode == 2 ? peakDbOf (reading.peak[1]) : leftPeakDb };

    for (size_t ch = 0; ch < 2; ++ch)
    {
        meanSquare[ch] += (m[ch] - meanSquare[ch]) * c;
        // Mean square is a power, hence 10 and not 20 times the logarithm: 0.01 is -20 dB, which
        // reads as -2 VU after the offset.
        vuDb[ch] = meanSquare[ch] > 1.0e-12f ? 10.0f * std::log10 (meanSquare[ch]) + vuOffsetDb : vuFloorDb;

        peakHoldDb[ch] = juce::jmax (peakHoldDb[ch], peakDb[ch]);
        // Once set, the latch stays until `resetPeaks`. A peak of 1.0 is 0 dB and sets it; 0.99 is
        // about -0.09 dB and does not.
        if (peakDb[ch] >= clipDb)
            clipLatched[ch] = true;

        controls.meters[ch].setLevel (vuDb[ch], poweredOn);

        auto& counter = controls.peakCounters[ch];
        if (! (counter.peakDb == peakHoldDb[ch]) || counter.lit != poweredOn)
        {
            counter.peakDb = peakHoldDb[ch];
            counter.lit = poweredOn;
            counter.repaint();
        }

        // With the power off the lamp goes dark but the latch is kept, so it lights again when
        // power returns.
        setBrightness (controls.clipLamps[ch], poweredOn && clipLatched[ch] ? 1.0f : 0.0f);
    }

    setBrightness (controls.powerLamp, poweredOn ? 1.0f : 0.0f);
    const float predelayMs = predelayValue != nullptr ? predelayValue->load() : 0.0f;
    // Lit only while the predelay is negative; a missing parameter counts as 0 and leaves it dark.
    setBrightness (controls.predelayLamp, poweredOn && predelayMs < 0.0f ? 1.0f : 0.0f);

    for (int i = 0; i < numViews; ++i)
    {
        auto& key = *controls.viewKeys[(size_t) i];
        const bool selected = display.getView() == i;
        if (key.selected != selected || key.powered != poweredOn)
        {
            key.selected = selected;
            key.powered = poweredOn;
            key.repaint();
        }
    }

    display.setPoweredOn (poweredOn);
    display.tick();
}

// Small differences are ignored so that a steady lamp does not repaint on every tick.
void VessarinEditor::setBrightness (vessarin::ui::Lamp& lamp, float brightness)
{
    if (std::abs (lamp.brightness - brightness) > lampStep)
    {
        lamp.brightness = brightness;
        lamp.repaint();
    }
}

// Opens the text entry at the spot where the knob's bubble appears. The index is clamped because
// it is used on both the layout table and the knob array.
void VessarinEditor::openEntry (int index)
{
    index = juce::jlimit (0, numKnobs - 1, index);
    const auto& row = vessarin::ui::knobLayout[(size_t) index];
    const juce::Point<float> anchor (row.centreX, row.centreY - row.diameter / 2.0f - 18.0f);
    valueEntry.showFor (controls.knobs[(size_t) index]->getParameter(), anchor, 86.0f, 20.0f);
}

// The processor is told as well as the display, since the constructor reads the view back from it
// when an editor is created.
void VessarinEditor::setView (int view)
{
    view = juce::jlimit (0, VessarinAudioProcessor::maxView, view);
    processor.setView (view);
    display.setView (view);
    update (0.0f, false);
}

// Clears holds and latches for both channels at once. The smoothed level is left alone, so the
// needles do not jump, and the next reading starts a new hold.
void VessarinEditor::resetPeaks()
{
    peakHoldDb = { noPeakDb, noPeakDb };
    clipLatched = { false, false };
    update (0.0f, false);
}
