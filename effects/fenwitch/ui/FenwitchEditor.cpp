/*
 * Builds the controls once in the constructor and then refreshes the display from tick. The ivory,
 * pointer and lever helpers each create a control for one parameter, add it to the stage and set
 * its bounds around the centre that the faceplate uses for its artwork. tick then carries the
 * processor's readings to the meter and the fade lamp.
 */
#include "effects/fenwitch/ui/FenwitchEditor.h"

#include "effects/fenwitch/PresetFiles.h"

#include <cmath>

namespace
{
constexpr juce::uint32 backgroundColour = 0xff0b100d;
constexpr juce::uint32 creamColour = 0xffe9dfc6;
} // namespace

qmfx::ui::BarTheme FenwitchEditor::theme()
{
    return { juce::Colour (creamColour), juce::Colour (0xffffb238), juce::Colour (0xffffe9a8), "FENWITCH BUS COMPRESSOR  MONO",
             "FENWITCH BUS COMPRESSOR  STEREO" };
}

FenwitchEditor::FenwitchEditor (FenwitchAudioProcessor& processorIn)
    : EditorShell (processorIn, { theme(), juce::Colour (backgroundColour), juce::Colour (creamColour), designWidth, designHeight,
                                  barHeight, &fenwitch::presetStore(), processorIn.getChannelMode() }),
      processor (processorIn)
{
    faceplate.setBufferedToImage (true);
    setFaceplate (faceplate);
    stage.addAndMakeVisible (meter);
    meter.setBounds (132, 64, 192, 192);

    using namespace fenwitch;
    thresholdKnob = ivory (ids::threshold, 448, 140, 78, 0.5f);
    makeupKnob = ivory (ids::makeup, 736, 140, 78, 0.5f);
    fadeRateKnob = ivory (ids::fadeRate, 947, 214, 38, 1.0f);
    ratioKnob = pointer (ids::ratio, 592, 140, 3);
    attackKnob = pointer (ids::attack, 448, 292, 6);
    releaseKnob = pointer (ids::release, 592, 292, 5);
    scHpfKnob = pointer (ids::scHpf, 736, 292, 5);
    analogLever = lever (ids::analog, 918, 102);
    extScLever = lever (ids::extSc, 840, 292);

    fadeButton = std::make_unique<ui::FadeButton> (parameter (ids::autofade), bubble, juce::Point<float> (889, 184));
    // Only raises an atomic flag for the engine, so several resets before it is read merge into
    // one.
    fadeButton->onReset = [this] { processor.getEngine().fadeResetRequest.exchange (true); };
    stage.addAndMakeVisible (*fadeButton);
    fadeButton->setBounds (847, 177, 84, 74);

    powerSwitch = std::make_unique<ui::PowerSwitch> (parameter (ids::power), bubble, juce::Point<float> (920, 278));
    stage.addAndMakeVisible (*powerSwitch);
    powerSwitch->setBounds (866, 278, 108, 80);

    valueEntry.applyStyle (juce::Colour (0xf00a0d0b), juce::Colour (creamColour), juce::Colour (0xffffb238), 13.0f);
    // The three ivory knobs share one entry box by pointer. It belongs to the base class, so it
    // outlives the knobs, which are members here.
    for (auto* knob : { thresholdKnob.get(), makeupKnob.get(), fadeRateKnob.get() })
        knob->valueEntry = &valueEntry;

    // tick uses powerSwitch and fadeButton without a null check, so the shell opens only once the
    // controls exist.
    openShell();
}

FenwitchEditor::~FenwitchEditor() = default;

juce::RangedAudioParameter& FenwitchEditor::parameter (const char* id)
{
    // An unknown id yields null, and the jassert reports that only in debug builds, so callers
    // have to pass ids the processor has registered.
    auto* p = processor.getParameters().getParameter (id);
    jassert (p != nullptr);
    return *p;
}

std::unique_ptr<fenwitch::ui::IvoryKnob> FenwitchEditor::ivory (const char* id, float cx, float cy, float diameter, float wheelStep)
{
    auto knob = std::make_unique<fenwitch::ui::IvoryKnob> (parameter (id), bubble, juce::Point<float> (cx, cy), diameter, wheelStep);
    getStage().addAndMakeVisible (*knob);
    // Leaves 26 around the knob on each side, then the bounds round outward to whole units: a
    // diameter of 78 gives 130, from 383 to 513 across for a centre at 448.
    const float box = diameter + 52.0f;
    knob->setBounds (juce::Rectangle<float> (cx - box / 2, cy - box / 2, box, box).getSmallestIntegerContainer());
    return knob;
}

std::unique_ptr<fenwitch::ui::PointerKnob> FenwitchEditor::pointer (const char* id, float cx, float cy, int positions)
{
    auto knob = std::make_unique<fenwitch::ui::PointerKnob> (parameter (id), bubble, juce::Point<float> (cx, cy), positions);
    getStage().addAndMakeVisible (*knob);
    knob->setBounds (juce::Rectangle<float> (cx - 70.95f, cy - 70.95f, 141.9f, 141.9f).getSmallestIntegerContainer());
    return knob;
}

std::unique_ptr<fenwitch::ui::ChromeLever> FenwitchEditor::lever (const char* id, float cx, float cy)
{
    auto l = std::make_unique<fenwitch::ui::ChromeLever> (parameter (id), bubble, juce::Point<float> (cx, cy - 50), 1.0f, 1.1f);
    getStage().addAndMakeVisible (*l);
    l->setBounds ((int) cx - 32, (int) cy - 40, 64, 80);
    return l;
}

float FenwitchEditor::fadeLamp (double nowMs, bool fading, bool autofadeOn) noexcept
{
    // Lit for the first 0.45 s of each 0.8 s cycle: 1000 ms leaves 0.2 and gives 1, 1300 ms leaves
    // 0.5 and gives 0.12. A fade overrides the autofade state.
    if (fading)
        return std::fmod (nowMs * 0.001, 0.8) < 0.45 ? 1.0f : 0.12f;
    return autofadeOn ? 1.0f : 0.0f;
}

void FenwitchEditor::tick (float seconds, bool first)
{
    const bool on = powerSwitch->getValue() > 0.5f;
    // Set before advance, which reads it to fade the dial light.
    meter.powered = on;
    // The largest reduction since the last frame, taken whether shown or not.
    const auto reduction = reductionReading.next (processor.reductionMeter, seconds);
    meter.target = on ? reduction : 0.0f;
    if (first)
        meter.snapTo (meter.target, on ? 1.0f : 0.0f);
    else
        meter.advance (seconds);

    // Judged by level, not by movement: a level resting below -0.01 dB still blinks the lamp. The
    // small margin keeps rounding near 0 dB from doing so.
    const bool fading = processor.fadeLevelDb.load() < -0.01f;
    fadeButton->setLamp (fadeLamp (juce::Time::getMillisecondCounterHiRes(), fading, fadeButton->getValue() > 0.5f), fading);
    powerSwitch->repaint();
}
