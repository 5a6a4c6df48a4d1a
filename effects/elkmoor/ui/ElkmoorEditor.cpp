/*
 * Builds the editor's controls over the faceplate and keeps them current from a periodic tick.
 * Chart data goes from the engine's rings through the snapshot to both charts, and the lowest gain
 * of the newly arrived columns drives the flame meter and the readout. The power lever's position
 * decides on each tick whether charts, meter, readout, button and lamps look active. Sliders and
 * knobs share one value entry, opened by a double-click with the control's index. Positions are in
 * panel coordinates and have to agree with those drawn by the faceplate.
 */
#include "effects/elkmoor/ui/ElkmoorEditor.h"

#include "effects/elkmoor/ElkmoorAudioProcessor.h"
#include "effects/elkmoor/ParameterText.h"

#include <cmath>

namespace
{
// Hands over pointers into the engine, not copies, so the engine has to outlive the snapshot. The
// order is that of the fields in ChartRings.
elkmoor::ui::ChartRings ringsOf (const elkmoor::dsp::BreathEngine& engine)
{
    return { engine.chartScore.data(), engine.chartLevel.data(), engine.chartMinGain.data(), engine.chartRemoving.data(),
             &engine.chartCount };
}

// The chart's rectangle in its slider's own coordinates. The breath slider sits at (611, 69), so
// this lands on (76, 84), the origin of breathChart; the energy slider at y 263 gives 278 in the
// same way. If a chart or slider is moved alone, the two no longer line up.
const juce::Rectangle<float> trackArea { -535.0f, 15.0f, 524.0f, 140.0f };
} // namespace

qmfx::ui::BarTheme ElkmoorEditor::theme()
{
    return { juce::Colour (0xfff6ead0), juce::Colour (0xffffa82a), juce::Colour (0xffffe6a6),
             "ELKMOOR BREATH REMOVER  MONO", "ELKMOOR BREATH REMOVER  MONO" };
}

// theme() can be called while the base class is being built because it is static and touches no
// member.
ElkmoorEditor::ElkmoorEditor (ElkmoorAudioProcessor& processorIn)
    : EditorShell (processorIn, { theme(), juce::Colour (0xff1c150d), juce::Colour (0xffffe2a0), baseWidth, baseHeight, barHeight,
                                  &elkmoor::presetStore(), 1 }),
      processor (processorIn), chartSnapshot (ringsOf (processorIn.getEngine())),
      breathChart (0, processorIn.getParameters().getRawParameterValue ("breath")),
      energyChart (1, processorIn.getParameters().getRawParameterValue ("energy")),
      monitorLamp (14.0f), powerLamp (14.0f), flameMeter (66.0f, 92.0f), readout ("0.0 dB")
{
    using namespace elkmoor::ui;
    auto& panel = getStage();
    setFaceplate (faceplate);
    panel.addAndMakeVisible (breathChart);
    panel.addAndMakeVisible (energyChart);
    breathChart.setBounds (76, 84, 524, 140);
    energyChart.setBounds (76, 278, 524, 140);
    panel.addAndMakeVisible (breathWord);
    panel.addAndMakeVisible (energyWord);
    breathWord.setBounds (576, 55, 120, 20);
    energyWord.setBounds (576, 249, 120, 20);

    breathSlider = std::make_unique<ThresholdSlider> (processor.parameterById ("breath"), bubble, juce::Point<float> (636, 65), trackArea);
    energySlider = std::make_unique<ThresholdSlider> (processor.parameterById ("energy"), bubble, juce::Point<float> (636, 259), trackArea);
    panel.addAndMakeVisible (*breathSlider);
    panel.addAndMakeVisible (*energySlider);
    breathSlider->setBounds (611, 69, 52, 174);
    energySlider->setBounds (611, 263, 52, 174);
    breathSlider->onDoubleClick = [this] { openValueEntry (0); };
    energySlider->onDoubleClick = [this] { openValueEntry (1); };

    reductionKnob = std::make_unique<DomeKnob> (processor.parameterById ("reduction"), bubble, juce::Point<float> (872, 61), 90.0f);
    fadeOutKnob = std::make_unique<DomeKnob> (processor.parameterById ("fadeOut"), bubble, juce::Point<float> (728, 241), 62.0f);
    fadeInKnob = std::make_unique<DomeKnob> (processor.parameterById ("fadeIn"), bubble, juce::Point<float> (872, 241), 62.0f);
    panel.addAndMakeVisible (*reductionKnob);
    panel.addAndMakeVisible (*fadeOutKnob);
    panel.addAndMakeVisible (*fadeInKnob);
    // The bounds are centred on the scales drawn by the faceplate: 815 + 57 = 872 and 82 + 58 =
    // 140. The fade knobs are centred on (728, 300) and (872, 300) likewise.
    reductionKnob->setBounds (815, 82, 114, 116);
    fadeOutKnob->setBounds (685, 256, 86, 88);
    fadeInKnob->setBounds (829, 256, 86, 88);
    reductionKnob->onDoubleClick = [this] { openValueEntry (2); };
    fadeOutKnob->onDoubleClick = [this] { openValueEntry (3); };
    fadeInKnob->onDoubleClick = [this] { openValueEntry (4); };

    panel.addAndMakeVisible (flameMeter);
    flameMeter.setBounds (662, 54, 132, 148);
    panel.addAndMakeVisible (readout);
    readout.setBounds (676, 180, 104, 32);

    monitorLever = std::make_unique<NickelLever> (processor.parameterById ("monitor"), bubble, juce::Point<float> (712, 394), 0.0f);
    powerLever = std::make_unique<NickelLever> (processor.parameterById ("power"), bubble, juce::Point<float> (900, 394), 1.0f);
    roomToneButton = std::make_unique<LitButton> (processor.parameterById ("roomTone"), bubble, juce::Point<float> (812, 394));
    panel.addAndMakeVisible (*monitorLever);
    panel.addAndMakeVisible (*powerLever);
    panel.addAndMakeVisible (*roomToneButton);
    monitorLever->setBounds (684, 414, 56, 64);
    powerLever->setBounds (872, 414, 56, 64);
    roomToneButton->setBounds (771, 413, 82, 66);
    panel.addAndMakeVisible (monitorLamp);
    panel.addAndMakeVisible (powerLamp);
    monitorLamp.setBounds (736, 458, 40, 36);
    powerLamp.setBounds (880, 394, 40, 36);

    valueEntry.applyStyle (juce::Colour (0xff0b0906), juce::Colour (0xffffd890), juce::Colour (0xffffa82a), 14.0f);

    // Comes after every control has been made, because tick uses the pointers to them without
    // checking for null.
    openShell();
}

ElkmoorEditor::~ElkmoorEditor() = default;

void ElkmoorEditor::tick (float dt, bool)
{
    const bool powerOn = powerLever->pointsUp();

    if (chartSnapshot.refresh())
    {
        breathChart.setColumns (&chartSnapshot.getColumns());
        energyChart.setColumns (&chartSnapshot.getColumns());
    }

    // Taken on each tick, even when no column arrived; the result is then 1, which is 0 dB, and
    // only the recovery below acts.
    const float g = chartSnapshot.takeMinimumGain();
    // Gains of 0.0001 (-80 dB) and less become -200, which also keeps zero away from the
    // logarithm.
    const float gDb = g > 0.0001f ? 20.0f * std::log10 (g) : -200.0f;
    // The lowest of the three wins. From -20 dB, a tick of 0.033 s with no reduction gives -18.68;
    // a new column at -30 dB gives -30 at once. The 0 stops the recovery from rising past no
    // reduction.
    reductionDb = std::min ({ reductionDb + recoveryDbPerSecond * dt, gDb, 0.0f });

    // The meter takes linear gain, so it is full at 0 dB, at 0.1 for -20 dB and empty from -79.95
    // dB down.
    flameMeter.setLevel (reductionDb <= -79.95f ? 0.0f : juce::jlimit (0.0f, 1.0f, std::pow (10.0f, reductionDb / 20.0f)), powerOn);
    readout.set (elkmoor::reductionText (std::max (reductionDb, -80.0f)), powerOn);

    for (auto* chart : { &breathChart, &energyChart })
    {
        chart->setActive (powerOn);
        chart->repaint(); // every tick: the threshold line follows its parameter
    }

    // Unlike the charts, the button and the words are repainted from here only when their state
    // changes.
    if (roomToneButton->isEnabledLook() != powerOn)
    {
        roomToneButton->setEnabledLook (powerOn);
        roomToneButton->repaint();
    }

    powerLamp.setLevel (powerOn ? 1.0f : 0.0f);
    // Lit when the lever points down, the side the faceplate marks BREATH, and dark whenever the
    // power is off.
    monitorLamp.setLevel (powerOn && ! monitorLever->pointsUp() ? 1.0f : 0.0f);

    // Each word is centred on the anchor point its slider was given (576 + 60 = 636, 55 + 10 =
    // 65), which is also where the value entry opens, so it gives way while the slider is in use
    // or its value is being typed.
    const auto legendHidden = [this] (const elkmoor::ui::ThresholdSlider& slider) {
        return slider.isHovered() || slider.isDragging() || (valueEntry.isVisible() && valueEntry.getTarget() == &slider.getParameter());
    };
    for (auto [word, slider] : { std::pair { &breathWord, breathSlider.get() }, std::pair { &energyWord, energySlider.get() } })
    {
        const bool hide = legendHidden (*slider);
        if (hide != word->isHidden())
        {
            word->setHidden (hide);
            word->repaint();
        }
    }
}

void ElkmoorEditor::openValueEntry (int index)
{
    index = juce::jlimit (0, 4, index);
    qmfx::ui::ParamControl* controls[] = { breathSlider.get(), energySlider.get(), reductionKnob.get(), fadeOutKnob.get(), fadeInKnob.get() };
    // The same points the constructor gives the controls, in the order of controls; a change in
    // one place has to be made in both.
    const juce::Point<float> anchors[] = { { 636, 65 }, { 636, 259 }, { 872, 61 }, { 728, 241 }, { 872, 241 } };
    auto* control = controls[index];
    // The control's bubble is hidden before the entry opens for the same control.
    bubble.hideFor (control);
    valueEntry.showFor (control->getParameter(), anchors[index], 76.0f, index < 2 ? 20.0f : 22.0f);
}
