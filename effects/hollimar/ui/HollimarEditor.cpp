/*
 * Builds the compressor's window on top of the shared editor shell and refreshes its meter and
 * lights on each frame. The constructor puts the faceplate on the stage, places the meter and the
 * controls over it in panel coordinates, binds each control to a processor parameter through
 * parameter(), and opens the shell last. After that tick() carries the state: the power button's
 * value decides whether the meter and its keys are lit. The value bubble handed to the controls
 * belongs to the shell.
 */
#include "effects/hollimar/ui/HollimarEditor.h"

#include "effects/hollimar/PresetFiles.h"
#include "framework/ui/DynamicsMeterFrame.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xff0c0c0d;
constexpr juce::uint32 bubbleColour = 0xffffe3a0;
} // namespace

qmfx::ui::BarTheme HollimarEditor::theme()
{
    return { juce::Colour (0xffe8c873), juce::Colour (0xffffb238), juce::Colour (0xffffe9a8), "HOLLIMAR COMPRESSOR  MONO",
             "HOLLIMAR COMPRESSOR  STEREO" };
}

HollimarEditor::HollimarEditor (HollimarAudioProcessor& processorIn)
    : EditorShell (processorIn, { theme(), juce::Colour (backgroundColour), juce::Colour (bubbleColour), designWidth, designHeight,
                                  barHeight, &hollimar::presetStore(), processorIn.getChannelMode() }),
      processor (processorIn)
{
    auto& panel = getStage();
    setFaceplate (faceplate);
    panel.addAndMakeVisible (meter);
    meter.setBounds (93, 63, 224, 174);

    static const char* const meterLabels[] { "IN", "GR", "OUT" };
    for (int i = 0; i < 3; ++i)
    {
        // The loop index is both the key's position and the choice it stands for, so the label
        // order has to match the meter parameter's choices. Keys are 55 apart: x = 133, 188 and
        // 243, with anchors at their centres 150, 205 and 260.
        auto& key = meterKeys[(size_t) i];
        key = std::make_unique<hollimar::ui::MeterButton> (parameter (hollimar::ids::meter), bubble,
                                                           juce::Point<float> (150.0f + 55.0f * (float) i, 263.0f), i, meterLabels[i]);
        panel.addAndMakeVisible (*key);
        key->setBounds (133 + 55 * i, 276, 34, 18);
    }

    peakKnob = addKnob (hollimar::ids::peak, 480.0f, 155.0f, 140.0f, 0.1f, { 384.0f, 59.0f, 192.0f, 192.0f });
    gainKnob = addKnob (hollimar::ids::gain, 700.0f, 155.0f, 140.0f, 0.1f, { 604.0f, 59.0f, 192.0f, 192.0f });
    emphasisKnob = addKnob (hollimar::ids::emphasis, 420.0f, 332.0f, 52.0f, 1.0f, { 378.0f, 290.0f, 84.0f, 84.0f });
    mixKnob = addKnob (hollimar::ids::mix, 540.0f, 332.0f, 52.0f, 1.0f, { 498.0f, 290.0f, 84.0f, 84.0f });
    trimKnob = addKnob (hollimar::ids::trim, 660.0f, 332.0f, 52.0f, 0.5f, { 618.0f, 290.0f, 84.0f, 84.0f });

    modeRocker = std::make_unique<hollimar::ui::Rocker> (parameter (hollimar::ids::mode), bubble, juce::Point<float> (855.0f, 244.0f));
    panel.addAndMakeVisible (*modeRocker);
    modeRocker->setBounds (840, 244, 30, 56);
    humSwitch = std::make_unique<hollimar::ui::SlideSwitch> (parameter (hollimar::ids::hum), bubble, juce::Point<float> (770.0f, 306.0f));
    panel.addAndMakeVisible (*humSwitch);
    humSwitch->setBounds (742, 323, 56, 18);
    powerButton = std::make_unique<hollimar::ui::PowerButton> (parameter (hollimar::ids::power), bubble, juce::Point<float> (855.0f, 198.0f));
    panel.addAndMakeVisible (*powerButton);
    powerButton->setBounds (830, 135, 50, 50);

    // Takes plain pointers, so it has to follow the creation of all five knobs.
    qmfx::ui::offerValueEntry ({ peakKnob.get(), gainKnob.get(), emphasisKnob.get(), mixKnob.get(), trimKnob.get() }, valueEntry);

    // Comes last because tick() dereferences the power button and uses the meter keys, which have
    // to exist before a frame runs.
    openShell();
}

// The controls are members and so are destroyed before the shell base, whose bubble they were
// given by reference.
HollimarEditor::~HollimarEditor() = default;

juce::RangedAudioParameter& HollimarEditor::parameter (const char* id)
{
    auto* p = processor.getParameters().getParameter (id);
    // The id has to name one of the processor's parameters, since the result is returned as a
    // reference; debug builds stop here if it does not.
    jassert (p != nullptr);
    return *p;
}

std::unique_ptr<hollimar::ui::Knob> HollimarEditor::addKnob (const char* id, float anchorX, float anchorY, float diameter, float wheelStep,
                                                             juce::Rectangle<float> bounds)
{
    // Large knobs get an anchor 26 below their centre, small ones the centre itself: the peak knob
    // (diameter 140) goes from 155 to 181, the mix knob (52) stays at 332.
    const juce::Point<float> anchor (anchorX, diameter > 100.0f ? anchorY + 26.0f : anchorY);
    auto knob = std::make_unique<hollimar::ui::Knob> (parameter (id), bubble, anchor, diameter, wheelStep);
    getStage().addAndMakeVisible (*knob);
    knob->setBounds (bounds.getSmallestIntegerContainer());
    return knob;
}

hollimar::ui::Knob& HollimarEditor::getKnob (const juce::String& id)
{
    for (auto* knob : { peakKnob.get(), gainKnob.get(), emphasisKnob.get(), mixKnob.get(), trimKnob.get() })
        if (knob->getParameter().getParameterID() == id)
            return *knob;
    // An unknown id asserts in debug builds and otherwise yields the peak knob, so the caller
    // still receives a valid reference.
    jassertfalse;
    return *peakKnob;
}

float HollimarEditor::meterLevel (float dt)
{
    return qmfx::ui::dynamicsVuLevel (meterReading, processor.meters, processor.getParameters(), hollimar::ids::meter, dt);
}

void HollimarEditor::tick (float dt, bool first)
{
    // The switch's value is read as a number; above one half counts as on.
    const bool power = powerButton->getValue() > 0.5f;
    qmfx::ui::showVuFrame (meter, power, meterLevel (dt), dt, first);
    qmfx::ui::lightAll (meterKeys, power);
    powerButton->repaint();
}
