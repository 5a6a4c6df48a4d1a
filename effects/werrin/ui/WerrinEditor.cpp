/*
 * Builds the editor's widgets over the faceplate and feeds the meter on each tick. The constructor
 * places the controls in panel coordinates and binds them to parameters by id. tick then reads the
 * power and meter choices, passes the chosen reading to the VU meter and copies the meter's lamp
 * level to the jewel.
 */
#include "effects/werrin/ui/WerrinEditor.h"

#include "effects/werrin/ParameterTable.h"
#include "framework/PlainValues.h"
#include "framework/ui/Placement.h"

namespace
{
// 140 degrees to each side for the big knobs and 135 for the small one, in radians.
constexpr float bigHalfSweep = 2.4434612f, smallHalfSweep = 2.3561945f;
// The shared centre height of the small knob, levers, meter selector and jewel.
constexpr float controlRow = 338.0f;
} // namespace

// Static because the constructor calls it to build the base class, before this object's own
// members exist; it can use only the processor passed in.
qmfx::ui::ShellSettings WerrinEditor::shellSettings (const WerrinAudioProcessor& p)
{
    const qmfx::ui::BarTheme theme { juce::Colour (0xffe9dfc6), juce::Colour (0xffffb02e), juce::Colour (0xffffe9a8), "WERRIN COMPRESSOR  MONO",
                                     "WERRIN COMPRESSOR  STEREO" };
    qmfx::ui::ShellSettings s { theme,     juce::Colour (0xff0b0c0d), juce::Colour (0xffe9dfc6), designWidth, designHeight,
                                barHeight, &werrin::presetStore(),    p.getChannelMode() };
    s.frameIntervalMs = tickMs;
    s.barRefreshFrames = barRefreshTicks;
    s.tickOnlyWhileVisible = true;
    return s;
}

WerrinEditor::WerrinEditor (WerrinAudioProcessor& p) : EditorShell (p, shellSettings (p)), processor (p)
{
    setFaceplate (faceplate);
    stage.addAndMakeVisible (vuMeter);
    vuMeter.setBounds (350, 50, 260, 180);

    using namespace werrin;
    peakKnob = makeKnob (ids::peak, 210.0f, 170.0f, 150.0f, bigHalfSweep, 1.0f, { 210.0f, 309.0f });
    gainKnob = makeKnob (ids::gain, 750.0f, 170.0f, 150.0f, bigHalfSweep, 0.5f, { 750.0f, 309.0f });
    emphasisKnob = makeKnob (ids::emphasis, 300.0f, controlRow, 56.0f, smallHalfSweep, 5.0f, { 300.0f, 384.0f });
    modeLever = makeLever (ids::mode, 120.0f, { 0.0f, 1.0f });
    // The list gives the parameter value for each lever position in turn, so the middle position
    // selects 0. The power lever likewise has 1, the on value, in its first position.
    humLever = makeLever (ids::hum, 660.0f, { 1.0f, 0.0f, 2.0f });
    powerLever = makeLever (ids::power, 800.0f, { 1.0f, 0.0f });
    meterSelector = std::make_unique<ui::MeterSelector> (parameter (ids::meter), bubble, juce::Point<float> (480.0f, 384.0f));
    stage.addAndMakeVisible (*meterSelector);
    qmfx::ui::setBoundsCentred (*meterSelector, 480.0f, controlRow, 64.0f, 64.0f);
    stage.addAndMakeVisible (jewelLamp);
    qmfx::ui::setBoundsCentred (jewelLamp, 860.0f, controlRow, 100.0f, 100.0f);

    for (auto* knob : { peakKnob.get(), gainKnob.get(), emphasisKnob.get() })
        knob->entry = &valueEntry;

    meterChoice = processor.getParameters().getRawParameterValue (ids::meter);
    powerValue = processor.getParameters().getRawParameterValue (ids::power);
    // Comes last, when the widgets are placed and both value pointers are set.
    openShell();
}

WerrinEditor::~WerrinEditor() = default;

std::unique_ptr<werrin::ui::Knob> WerrinEditor::makeKnob (const char* id, float cx, float cy, float diameter, float halfSweep, float wheelStep,
                                                          juce::Point<float> anchor)
{
    auto knob = std::make_unique<werrin::ui::Knob> (parameter (id), bubble, anchor, diameter, -halfSweep, halfSweep, wheelStep);
    stage.addAndMakeVisible (*knob);
    // Leaves 4 units around the knob's body: a diameter of 150 gets a 158 unit square.
    const float side = diameter + 8.0f;
    qmfx::ui::setBoundsCentred (*knob, cx, cy, side, side);
    return knob;
}

std::unique_ptr<werrin::ui::LeverSwitch> WerrinEditor::makeLever (const char* id, float cx, std::vector<float> positions)
{
    auto lever = werrin::ui::makeLeverSwitch (parameter (id), bubble, { cx, 384.0f }, std::move (positions));
    stage.addAndMakeVisible (*lever);
    qmfx::ui::setBoundsCentred (*lever, cx, controlRow, 64.0f, 92.0f);
    return lever;
}

// A missing value counts as off; meterReading falls back to choice 1, the reduction, in the same
// case.
bool WerrinEditor::isPowered() const noexcept { return powerValue != nullptr && powerValue->load() > 0.5f; }

float WerrinEditor::meterReading()
{
    const int index = juce::jlimit (0, 2, qmfx::roundChoiceValue (meterChoice != nullptr ? meterChoice->load() : 1.0f));
    // Every reading takes its frame's value, so a switch of the choice finds them current.
    const auto input = inputReading.next (processor.meters.input, meterStepSeconds);
    const auto output = outputReading.next (processor.meters.output, meterStepSeconds);
    const auto reduction = reductionReading.next (processor.meters.reduction, meterStepSeconds);
    if (index == 0)
        return input + 18.0f;
    if (index == 2)
        return output + 18.0f;
    // Reduction is shown as a fall from 0: 6 dB of it reads -6.
    return -reduction;
}

// Runs the meter before the jewel, because advance moves the lamp level that the jewel copies. The
// readings are taken even with the power off. The first tick sets levels directly and returns, so
// nothing sweeps or fades in on opening.
void WerrinEditor::tick (float, bool first)
{
    const bool powered = isPowered();
    vuMeter.powered = powered;
    const float reading = meterReading();
    if (first)
    {
        // The editor opens with the needle at rest on the current value.
        vuMeter.setLevel (reading, powered ? 1.0f : 0.0f);
        jewelLamp.setLevel (powered ? 1.0f : 0.0f);
        return;
    }
    vuMeter.levelDb = reading;
    vuMeter.advance (meterStepSeconds);
    jewelLamp.setLevel (vuMeter.lamp);
}
