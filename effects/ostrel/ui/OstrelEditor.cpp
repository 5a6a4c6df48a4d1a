/*
 * Builds the editor's panel and keeps it in step with the processor. The constructor places the
 * controls and then opens the shell; from there tick does the recurring work, moving queued
 * samples to the display, turning peaks into falling levels and passing them to the lamps and
 * bars. The controls reach their parameters directly, while the meters are polled. Repaints are
 * requested on change, so an idle panel costs little.
 */
#include "effects/ostrel/ui/OstrelEditor.h"

#include "effects/ostrel/OstrelAudioProcessor.h"
#include "effects/ostrel/Parameters.h"
#include "effects/ostrel/PresetFiles.h"

#include <cmath>

namespace
{
constexpr juce::uint32 backgroundColour = 0xff131416;
constexpr juce::uint32 bubbleColour = 0xffffeaa6;
// The arc spans 60 dB, so after a full-scale peak it takes three seconds to go dark.
constexpr float removedFallDbPerSecond = 20.0f;
constexpr float outputFallDbPerSecond = 24.0f;
} // namespace

namespace ostrel
{
float gainToDecibels (float x) noexcept
{
    // The limit of 1e-8 is itself -160 dB, so the result has no jump there. Zero, negative values
    // and NaN fail the comparison and get the floor instead of reaching the logarithm.
    return x > 1e-8f ? 20.0f * std::log10 (x) : -160.0f;
}
} // namespace ostrel

qmfx::ui::BarTheme OstrelEditor::theme()
{
    return { juce::Colour (0xffd9d9d6), juce::Colour (0xffffc234), juce::Colour (0xffffeaa6),
             "OSTREL CRACKLE REMOVER  MONO", "OSTREL CRACKLE REMOVER  STEREO" };
}

OstrelEditor::OstrelEditor (OstrelAudioProcessor& p)
    : EditorShell (p, { theme(), juce::Colour (backgroundColour), juce::Colour (bubbleColour), designWidth, designHeight, barHeight,
                        &ostrel::presetStore(), p.getChannelMode() }),
      processor (p),
      channelMode (p.getChannelMode()),
      faceplate (channelMode),
      display (p),
      audioScratch ((size_t) OstrelAudioProcessor::displayCapacity, 0.0f),
      removedScratch ((size_t) OstrelAudioProcessor::displayCapacity, 0.0f)
{
    auto& panel = getStage();
    faceplate.setInterceptsMouseClicks (false, false);
    setFaceplate (faceplate);
    panel.addAndMakeVisible (display);
    display.setBounds (78, 54, 1004, 254);

    thresholdKnob = makeKnob (ostrel::ids::threshold, 340.0f, 0);
    reductionKnob = makeKnob (ostrel::ids::reduction, 660.0f, 1);

    panel.addAndMakeVisible (arcLamps);
    arcLamps.setBounds (ostrel::ui::ArcLamps::panelBounds());
    monitorSquare = std::make_unique<ostrel::ui::LitSquare> (p.parameterById (ostrel::ids::monitor), bubble,
                                                             juce::Point<float> (802.0f, 416.0f), 40.0f);
    panel.addAndMakeVisible (*monitorSquare);
    monitorSquare->setBounds (750, 424, 104, 104);
    powerLever = std::make_unique<ostrel::ui::ChromeLever> (p.parameterById (ostrel::ids::power), bubble,
                                                            juce::Point<float> (892.0f, 406.0f));
    panel.addAndMakeVisible (*powerLever);
    powerLever->setBounds (864, 444, 56, 64);
    panel.addAndMakeVisible (powerLamp);
    powerLamp.setBounds (872, 394, 40, 36);
    panel.addAndMakeVisible (outputBars[0]);
    outputBars[0].setBounds (channelMode == 2 ? 964 : 992, 376, 60, 180);
    panel.addChildComponent (outputBars[1]);
    // Both bars are set up in either mode; in mono the second stays hidden at the first one's
    // position.
    outputBars[1].setVisible (channelMode == 2);
    outputBars[1].setBounds (channelMode == 2 ? 1020 : 992, 376, 60, 180);
    for (auto& bar : outputBars)
        bar.onClick = [this] { resetPeakHold(); };

    valueEntry.applyStyle (juce::Colour (0xff0b0b0c), juce::Colour (0xffd9d9d6), juce::Colour (0xffffc234), 13.0f);

    // Comes last because tick dereferences the lever and the square, which have to exist before
    // ticks can arrive.
    openShell();
}

OstrelEditor::~OstrelEditor() = default;

std::unique_ptr<ostrel::ui::CopperKnob> OstrelEditor::makeKnob (const char* id, float centreX, int entryIndex)
{
    auto knob = std::make_unique<ostrel::ui::CopperKnob> (processor.parameterById (id), bubble,
                                                          juce::Point<float> (centreX, 406.0f), 96.0f);
    getStage().addAndMakeVisible (*knob);
    knob->setBounds ((int) centreX - 68, 408, 136, 136);
    // The index has to match the knob that openEntry picks for it.
    knob->onDoubleClick = [this, entryIndex] { openEntry (entryIndex); };
    return knob;
}

void OstrelEditor::resetPeakHold()
{
    // Only the held peaks are cleared. The bars show it at the next tick, which raises the hold
    // again to the level then measured.
    outputPeakDb.fill (-150.0f);
}

void OstrelEditor::openEntry (int index)
{
    // Out-of-range indices still land on a knob: 1 and above give reduction, anything lower gives
    // threshold.
    auto& knob = index >= 1 ? *reductionKnob : *thresholdKnob;
    valueEntry.showFor (knob.getParameter(), { knob.getBounds().toFloat().getCentreX(), 406.0f }, 72.0f, 20.0f);
}

bool OstrelEditor::drainDisplayQueues()
{
    // The scratch size is passed as the limit, so one call asks for no more than the two buffers
    // hold.
    const int n = processor.readDisplay (audioScratch.data(), removedScratch.data(), (int) audioScratch.size());
    if (n < 1)
        return false;
    display.pushSamples (audioScratch.data(), removedScratch.data(), n, processor.getSampleRateForDisplay());
    display.repaint();
    return true;
}

void OstrelEditor::tick (float dt, bool)
{
    const bool powerOn = powerLever->getValue() > 0.5f;
    drainDisplayQueues();

    // Rises at once and falls at a fixed rate: with dt at 0.033 the level drops at most 0.66 dB
    // per tick. In silence the fall ends at -160, the floor of gainToDecibels.
    removedLevelDb = juce::jmax (removedLevelDb - removedFallDbPerSecond * dt, ostrel::gainToDecibels (processor.takeRemovedPeak()));
    for (int c = 0; c < 2; ++c)
    {
        const float level = ostrel::gainToDecibels (processor.takeOutputPeak (c));
        outputLevelDb[(size_t) c] = juce::jmax (outputLevelDb[(size_t) c] - outputFallDbPerSecond * dt, level);
        outputPeakDb[(size_t) c] = juce::jmax (outputPeakDb[(size_t) c], level);
    }
    // In mono, channel 1 mirrors channel 0, overwriting what the loop above stored for it.
    if (channelMode == 1)
    {
        outputLevelDb[1] = outputLevelDb[0];
        outputPeakDb[1] = outputPeakDb[0];
    }

    // Levels and peaks keep being tracked while the power is off and are only hidden here, so
    // switching back on shows current values and the old peak hold.
    arcLamps.setLevel (removedLevelDb, powerOn);
    for (size_t c = 0; c < 2; ++c)
        outputBars[c].setLevels (outputLevelDb[c], outputPeakDb[c], powerOn);

    const float lit = powerOn ? 1.0f : 0.0f;
    if (std::abs (powerLamp.litAmount - lit) > 0.001f)
    {
        powerLamp.litAmount = lit;
        powerLamp.repaint();
    }
    if (monitorSquare->glowEnabled != powerOn)
    {
        monitorSquare->glowEnabled = powerOn;
        monitorSquare->repaint();
    }
    if (display.active != powerOn)
    {
        display.active = powerOn;
        display.repaint();
    }

    // Collects the four values whose change has to redraw the display even when no samples arrive.
    // The separators keep neighbouring numbers apart, and an ending of 01 means monitor off and
    // power on.
    const auto key = juce::String (juce::jlimit (0.0f, 100.0f, processor.rawValue (OstrelAudioProcessor::rawThreshold))) + "|"
                     + juce::String (juce::jlimit (0.0f, 100.0f, processor.rawValue (OstrelAudioProcessor::rawReduction))) + "|"
                     + (processor.rawValue (OstrelAudioProcessor::rawMonitor) > 0.5f ? "1" : "0")
                     + (processor.rawValue (OstrelAudioProcessor::rawPower) > 0.5f ? "1" : "0");
    if (key != displayKey)
    {
        displayKey = key;
        display.repaint();
    }
}
