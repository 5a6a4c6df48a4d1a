/*
 * Connects the panel's controls to the processor's parameters and turns the engine's peaks into
 * meter movement. The constructor creates and places the children and opens the shell last; tick
 * then does one frame's work, taking the peaks, applying fall rates and holds, and pushing the
 * results to the meters, lamps and display. The power lever decides what is shown, while the fall
 * and hold values go on being updated behind a dark panel.
 */
#include "effects/rusbane/ui/RusbaneEditor.h"

#include "effects/rusbane/PresetFiles.h"

#include <cmath>

namespace
{
constexpr juce::uint32 background = 0xff17110e;
// Both arrays share one index with knobs and entryIndex: 0 is threshold, 1 is shape.
constexpr float knobCentres[2] = { 238.0f, 606.0f };
const char* const knobIds[2] = { rusbane::ids::threshold, rusbane::ids::shape };
} // namespace

qmfx::ui::BarTheme RusbaneEditor::theme()
{
    return { juce::Colour (0xfff4e7cc), juce::Colour (0xffffb22e), juce::Colour (0xffffe2a0), "RUSBANE CLICK REMOVER  MONO",
             "RUSBANE CLICK REMOVER  STEREO" };
}

// Members are initialised in declaration order, so channelMode must stay declared ahead of
// faceplate and outputBars, which read it. The base class is built earlier still and therefore
// asks the processor directly.
RusbaneEditor::RusbaneEditor (RusbaneAudioProcessor& p)
    : EditorShell (p, { theme(), juce::Colour (background), juce::Colour (0xffffe2a0), designWidth, designHeight, barHeight,
                        &rusbane::presetStore(), p.getChannelMode() }),
      processor (p),
      channelMode (p.getChannelMode()),
      faceplate (channelMode),
      display (p.getEngine()),
      monitorLamp (15.0f, juce::Colour (0xffffb27a), juce::Colour (0xffff4a18), juce::Colour (0xff3c1408)),
      powerLamp (15.0f, juce::Colour (0xffffe2a0), juce::Colour (0xffffb22e), juce::Colour (0xff3a2408)),
      clickMeter (132.0f),
      outputBars (channelMode)
{
    auto& panel = getStage();
    setFaceplate (faceplate);
    panel.addAndMakeVisible (display);
    display.setBounds (rusbane::ui::displayArea.getSmallestIntegerContainer());
    display.onClick = [this] { resetPeakHolds(); };

    for (int i = 0; i < 2; ++i)
    {
        const float x = knobCentres[i];
        auto knob = std::make_unique<rusbane::ui::RubberKnob> (parameter (knobIds[i]), bubble, juce::Point<float> (x, 318.0f), 92.0f);
        knob->onDoubleClick = [this, i] { openEntry (i); };
        panel.addAndMakeVisible (*knob);
        knob->setBounds (juce::Rectangle<float> (x - 58.0f, 339.0f, 116.0f, 118.0f).getSmallestIntegerContainer());
        knobs[(size_t) i] = std::move (knob);
    }
    monitorLever = std::make_unique<rusbane::ui::ChromeLever> (parameter (rusbane::ids::monitor), bubble, juce::Point<float> (86, 336), 0.0f);
    panel.addAndMakeVisible (*monitorLever);
    monitorLever->setBounds (58, 360, 56, 76);
    powerLever = std::make_unique<rusbane::ui::ChromeLever> (parameter (rusbane::ids::power), bubble, juce::Point<float> (716, 336), 1.0f);
    panel.addAndMakeVisible (*powerLever);
    powerLever->setBounds (688, 360, 56, 76);

    panel.addAndMakeVisible (monitorLamp);
    monitorLamp.setBounds (114, 422, 44, 40);
    panel.addAndMakeVisible (powerLamp);
    powerLamp.setBounds (694, 310, 44, 40);
    panel.addAndMakeVisible (clickMeter);
    clickMeter.setBounds (348, 318, 148, 148);
    clickMeter.onClick = [this] { resetPeakHolds(); };
    panel.addAndMakeVisible (outputBars);
    outputBars.setBounds (760, 306, 94, 152);
    outputBars.onClick = [this] { resetPeakHolds(); };

    valueEntry.applyStyle (juce::Colour (0xff0b0907), juce::Colour (0xfff4e7cc), juce::Colour (0xffffb22e), 14.0f);
    // Comes last because tick dereferences both levers, which are null until created above.
    openShell();
}

RusbaneEditor::~RusbaneEditor() = default;

juce::RangedAudioParameter& RusbaneEditor::parameter (const char* id)
{
    return processor.parameterById (id);
}

float RusbaneEditor::toDb (float peak) noexcept
{
    // The threshold of 1e-8 is itself -160 dB, so the curve meets its floor without a step and
    // log10 never sees zero. A peak of 0.5 gives about -6.02.
    return peak > 1e-8f ? 20.0f * std::log10 (peak) : -160.0f;
}

void RusbaneEditor::resetPeakHolds()
{
    // -150 is below the readout's -60 limit, so it shows "--" until a tick brings in a louder
    // peak.
    outHold = { -150.0f, -150.0f };
}

void RusbaneEditor::openEntry (int index)
{
    // Clamped before it indexes either array; a stray index opens the nearer knob's entry.
    entryIndex = juce::jlimit (0, 1, index);
    auto& knob = *knobs[(size_t) entryIndex];
    bubble.hideFor (&knob);
    valueEntry.showFor (knob.getParameter(), { knobCentres[entryIndex], 318.0f }, 70.0f, 22.0f);
}

void RusbaneEditor::tick (float seconds, bool)
{
    // A late frame counts as 0.2 s at most, so one tick lowers the needle by no more than 4.8 dB
    // and the bars by 6 dB; a negative time cannot raise them.
    const float dt = juce::jlimit (0.0f, 0.2f, seconds);
    const bool powerOn = powerLever->isUp();

    auto& engine = processor.getEngine();
    // take empties the peak it returns, so each is read once per tick and kept in a local. This
    // happens with the power off too, so no old peak waits for the next switch-on.
    const float clicksDb = toDb (engine.clickPeak.take());
    std::array<float, 2> levelDb;
    levelDb[0] = toDb (engine.outputPeak[0].take());
    // In mono slot 1 mirrors slot 0, so the code below can treat both alike.
    levelDb[1] = channelMode == 2 ? toDb (engine.outputPeak[1].take()) : levelDb[0];

    // Rises at once and falls linearly: a reading of -10 dB followed by silence stands at -10 - 24
    // x 0.033 = -10.79 one frame later.
    clicksFall = std::max (clicksFall - needleFallDbPerSecond * dt, clicksDb);
    int counts[2];
    for (size_t c = 0; c < 2; ++c)
    {
        outLevel[c] = std::max (outLevel[c] - barFallDbPerSecond * dt, levelDb[c]);
        outHold[c] = std::max (outHold[c], levelDb[c]);
        counts[c] = rusbane::ui::OutBars::segmentsFor (outLevel[c]);
    }

    clickMeter.setLevel (powerOn ? clicksFall : -100.0f, powerOn);
    outputBars.setLevels (outLevel.data(), outHold.data(), counts, powerOn);

    powerLamp.setLevel (powerOn ? 1.0f : 0.0f);
    // The monitor lamp is lit with its lever down, and only while the power is on.
    monitorLamp.setLevel (powerOn && ! monitorLever->isUp() ? 1.0f : 0.0f);

    display.setPowered (powerOn);
    display.pull();
}
