/*
 * Builds the panel's controls at fixed design coordinates, binds them to the processor's
 * parameters and refreshes them from the processor on each tick. The constructor creates the
 * controls before it opens the shell. A tick then passes the power state to the selectors and
 * meters, takes the peak readings, derives the jewel's state from the input peak and the
 * sensitivity, moves the bulbs and copies the clip flags. Clicking either meter clears the flags
 * that later ticks read.
 */
#include "effects/zendrak/ui/ZendrakEditor.h"

#include <cmath>

namespace
{
using namespace zendrak;

// Indexed by stage, in the same order as Faceplate::stageLabels; reordering one without the other
// puts a knob under the wrong label.
constexpr const char* stageKnobIds[] { ids::bass, ids::treble, ids::compress, ids::sub, ids::distortion, ids::pitch };
} // namespace

qmfx::ui::BarTheme ZendrakEditor::theme()
{
    return { juce::Colour (0xffd8b36a), juce::Colour (0xffffb22e), juce::Colour (0xfff3dc9e), "ZENDRAK BASS CHANNEL  MONO-STEREO",
             "ZENDRAK BASS CHANNEL  STEREO" };
}

// The base class is constructed before the processor member, so its arguments must use
// processorIn.
ZendrakEditor::ZendrakEditor (ZendrakAudioProcessor& processorIn)
    : EditorShell (processorIn, { theme(), juce::Colour (0xff1a0e19), juce::Colour (0xfff3dc9e), designWidth, designHeight, barHeight,
                                  &presetStore(), processorIn.channelMode() }),
      processor (processorIn),
      faceplate (processorIn.channelMode())
{
    auto& panel = getStage();
    setFaceplate (faceplate);

    inputSensKnob = makeKnob (ids::inputSens, 160.0f, 175.0f, 80.0f);
    outputKnob = makeKnob (ids::output, 810.0f, 175.0f, 80.0f);
    for (int i = 0; i < 6; ++i)
    {
        const float x = stageX (i);
        stageKnobs[(size_t) i] = makeKnob (stageKnobIds[i], x, 168.0f, 70.0f);
        auto& selector = selectors[(size_t) i];
        selector = std::make_unique<ui::LampSelector> (parameter (colourIds[(size_t) i]), bubble, juce::Point<float> (x, 282.0f), i == 3 ? 2 : 4);
        panel.addAndMakeVisible (*selector);
        // 80 px wide around the stage's centre, which leaves 6 px between neighbours at the 86 px
        // spacing.
        selector->setBounds ((int) x - 40, 234, 80, 34);
    }
    // In the other builds balanceKnob stays null, which getKnob has to allow for.
    if (processor.channelMode() == 2)
        balanceKnob = makeKnob (ids::balance, 92.0f, 330.0f, 34.0f);

    for (auto* meter : { &inputMeter, &outputMeter })
    {
        panel.addAndMakeVisible (*meter);
        meter->onClick = [this] {
            processor.inputClipped.exchange (false);
            processor.outputClipped.exchange (false);
        };
    }
    inputMeter.setBounds (62, 74, 28, 214);
    outputMeter.setBounds (872, 74, 28, 214);
    panel.addAndMakeVisible (jewel);
    jewel.setBounds (118, 46, 84, 84);
    powerButton = std::make_unique<ui::PowerButton> (parameter (ids::power), bubble, juce::Point<float> (810.0f, 382.0f));
    panel.addAndMakeVisible (*powerButton);
    powerButton->setBounds (775, 309, 70, 70);

    // Comes last because tick dereferences the selectors, the power button and other controls made
    // above.
    openShell();
}

ZendrakEditor::~ZendrakEditor() = default;

juce::RangedAudioParameter& ZendrakEditor::parameter (const char* id)
{
    return processor.parameterById (id);
}

std::unique_ptr<ui::GoldKnob> ZendrakEditor::makeKnob (const char* id, float cx, float cy, float diameter)
{
    auto knob = std::make_unique<ui::GoldKnob> (parameter (id), bubble, juce::Point<float> (cx, cy - diameter / 2.0f - 30.0f), diameter);
    // The component is larger than the knob itself, 107 px for a diameter of 70, and is rounded
    // outwards to whole pixels.
    const float side = diameter * 1.3f + 16.0f;
    knob->setBounds (juce::Rectangle<float> (cx - side / 2.0f, cy - side / 2.0f, side, side).getSmallestIntegerContainer());
    if (dynamic_cast<juce::AudioParameterFloat*> (&knob->getParameter()) != nullptr)
        knob->entry = &valueEntry;
    getStage().addAndMakeVisible (*knob);
    return knob;
}

// Returns null for an unknown id, and for the balance id when that knob was not made. The editor
// keeps ownership.
ui::GoldKnob* ZendrakEditor::getKnob (const juce::String& id)
{
    for (auto* knob : { inputSensKnob.get(), outputKnob.get(), balanceKnob.get() })
        if (knob != nullptr && knob->getParameter().getParameterID() == id)
            return knob;
    for (auto& knob : stageKnobs)
        if (knob->getParameter().getParameterID() == id)
            return knob.get();
    return nullptr;
}

void ZendrakEditor::tick (float dt, bool first)
{
    const bool powered = processor.parameterById (ids::power).convertFrom0to1 (processor.parameterById (ids::power).getValue()) > 0.5f;
    for (auto& selector : selectors)
        if (selector->powered != powered)
        {
            selector->powered = powered;
            selector->repaint();
        }
    // Set before the levels below, since the bulb targets depend on lit: with the power off they
    // are all 0 and the bulbs fade out.
    inputMeter.lit = powered;
    outputMeter.lit = powered;

    // Every block's peak since the last frame, however small the host's blocks are.
    const float inL = inputReadings[0].next (processor.inputLevelLeft, dt), inR = inputReadings[1].next (processor.inputLevelRight, dt);
    const float outL = outputReadings[0].next (processor.outputLevelLeft, dt), outR = outputReadings[1].next (processor.outputLevelRight, dt);

    const auto& sens = processor.parameterById (ids::inputSens);
    const float sensDb = sens.convertFrom0to1 (sens.getValue());
    const float peak = juce::jmax (inL, inR);
    // Rises at once and decays with a 1.5 s time constant, about 5.8 dB per second. The
    // sensitivity is applied as a gain: a peak of 0.25 at +6 dB gives 0.499, or -6 dB, which is
    // state 2 below.
    jewelLevel = juce::jmax (jewelLevel * std::exp (-dt / 1.5f), peak * std::pow (10.0f, sensDb / 20.0f));
    int state = 0;
    float brightness = 0.0f;
    if (powered)
    {
        const float level = 20.0f * std::log10 (juce::jmax (jewelLevel, 1.0e-6f));
        state = level < -24.0f ? 0 : level < -12.0f ? 1 : level < -3.0f ? 2 : 3;
        brightness = 1.0f;
    }
    if (state != jewel.state || std::abs (brightness - jewel.brightness) > 0.01f)
    {
        jewel.state = state;
        jewel.brightness = brightness;
        jewel.repaint();
    }
    powerButton->repaint();

    // The first tick puts the bulbs straight on their targets instead of animating them up from
    // dark.
    if (first)
    {
        inputMeter.setLevels (inL, inR);
        outputMeter.setLevels (outL, outR);
    }
    else
    {
        inputMeter.storeLevels (inL, inR);
        outputMeter.storeLevels (outL, outR);
        inputMeter.advance (dt);
        outputMeter.advance (dt);
    }
    for (const auto& [meter, flag] : { std::pair { &inputMeter, &processor.inputClipped }, std::pair { &outputMeter, &processor.outputClipped } })
    {
        // Only read here, not cleared, so a clip between two ticks is still seen.
        const bool clip = flag->load();
        if (clip != meter->clip)
        {
            meter->clip = clip;
            meter->repaint();
        }
    }
}
