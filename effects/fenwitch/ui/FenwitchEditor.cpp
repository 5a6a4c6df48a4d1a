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
    : juce::AudioProcessorEditor (processorIn),
      processor (processorIn),
      lookAndFeel (theme()),
      presetBar (processorIn, theme(), processorIn.getChannelMode()),
      valueBubble (juce::Colour (creamColour)),
      sizer (*this, processorIn.getEditorScale(), fenwitch::presetStore(), designWidth, designHeight),
      frameTick ([this] (float dt) { update (dt, false); })
{
    faceplate.setBufferedToImage (true);
    valueBubble.setInterceptsMouseClicks (false, false);
    setLookAndFeel (&lookAndFeel);

    addAndMakeVisible (content);
    content.setBounds (0, 0, designWidth, designHeight);
    content.addAndMakeVisible (presetBar);
    presetBar.setBounds (0, 0, designWidth, barHeight);
    content.addAndMakeVisible (stage);
    stage.setBounds (0, barHeight, designWidth, designHeight - barHeight);
    stage.addAndMakeVisible (faceplate);
    faceplate.setBounds (0, 0, designWidth, designHeight - barHeight);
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

    fadeButton = std::make_unique<ui::FadeButton> (parameter (ids::autofade), valueBubble, juce::Point<float> (889, 184));
    fadeButton->onReset = [this] { processor.getEngine().fadeResetRequest.exchange (true); };
    stage.addAndMakeVisible (*fadeButton);
    fadeButton->setBounds (847, 177, 84, 74);

    powerSwitch = std::make_unique<ui::PowerSwitch> (parameter (ids::power), valueBubble, juce::Point<float> (920, 278));
    stage.addAndMakeVisible (*powerSwitch);
    powerSwitch->setBounds (866, 278, 108, 80);

    stage.addAndMakeVisible (valueBubble);
    valueBubble.setBounds (0, 0, designWidth, designHeight - barHeight);
    valueEntry.applyStyle (juce::Colour (0xf00a0d0b), juce::Colour (creamColour), juce::Colour (0xffffb238), 13.0f);
    stage.addChildComponent (valueEntry);
    for (auto* knob : { thresholdKnob.get(), makeupKnob.get(), fadeRateKnob.get() })
        knob->valueEntry = &valueEntry;

    sizer.open();

    update (0.0f, true);
    frameTick.start();
}

FenwitchEditor::~FenwitchEditor()
{
    frameTick.stop();
    setLookAndFeel (nullptr);
}

juce::RangedAudioParameter& FenwitchEditor::parameter (const char* id)
{
    auto* p = processor.getParameters().getParameter (id);
    jassert (p != nullptr);
    return *p;
}

std::unique_ptr<fenwitch::ui::IvoryKnob> FenwitchEditor::ivory (const char* id, float cx, float cy, float diameter, float wheelStep)
{
    auto knob = std::make_unique<fenwitch::ui::IvoryKnob> (parameter (id), valueBubble, juce::Point<float> (cx, cy), diameter, wheelStep);
    stage.addAndMakeVisible (*knob);
    const float box = diameter + 52.0f;
    knob->setBounds (juce::Rectangle<float> (cx - box / 2, cy - box / 2, box, box).getSmallestIntegerContainer());
    return knob;
}

std::unique_ptr<fenwitch::ui::PointerKnob> FenwitchEditor::pointer (const char* id, float cx, float cy, int positions)
{
    auto knob = std::make_unique<fenwitch::ui::PointerKnob> (parameter (id), valueBubble, juce::Point<float> (cx, cy), positions);
    stage.addAndMakeVisible (*knob);
    knob->setBounds (juce::Rectangle<float> (cx - 70.95f, cy - 70.95f, 141.9f, 141.9f).getSmallestIntegerContainer());
    return knob;
}

std::unique_ptr<fenwitch::ui::ChromeLever> FenwitchEditor::lever (const char* id, float cx, float cy)
{
    auto l = std::make_unique<fenwitch::ui::ChromeLever> (parameter (id), valueBubble, juce::Point<float> (cx, cy - 50), 1.0f, 1.1f);
    stage.addAndMakeVisible (*l);
    l->setBounds ((int) cx - 32, (int) cy - 40, 64, 80);
    return l;
}

void FenwitchEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void FenwitchEditor::resized()
{
    sizer.editorResized();
    content.setTransform (juce::AffineTransform::scale ((float) getWidth() / (float) designWidth));
}

float FenwitchEditor::fadeLamp (double nowMs, bool fading, bool autofadeOn) noexcept
{
    if (fading)
        return std::fmod (nowMs * 0.001, 0.8) < 0.45 ? 1.0f : 0.12f;
    return autofadeOn ? 1.0f : 0.0f;
}

void FenwitchEditor::update (float seconds, bool first)
{
    const bool on = powerSwitch->getValue() > 0.5f;
    meter.powered = on;
    meter.target = on ? processor.getEngine().gainReductionDb.load() : 0.0f;
    if (first)
        meter.snapTo (meter.target, on ? 1.0f : 0.0f);
    else
        meter.advance (seconds);

    const bool fading = processor.fadeLevelDb.load() < -0.01f;
    fadeButton->setLamp (fadeLamp (juce::Time::getMillisecondCounterHiRes(), fading, fadeButton->getValue() > 0.5f), fading);
    powerSwitch->repaint();
    presetBar.refresh();
}
