/*
 * Builds the plug-in's panel of controls and keeps its lamps, meters and response display up to
 * date. The constructor places the controls over the faceplate in panel units and ties each to a
 * processor parameter. tick then reads peaks, clip flags and settings from the processor, applies
 * the meter fall and the clip latch, and repaints the display when its inputs have changed. Double
 * clicks on knobs and faders lead to openEntry, whose index counts the four knobs first and the
 * faders after them.
 */
#include "effects/gorvath/ui/GorvathEditor.h"

#include "effects/gorvath/GorvathAudioProcessor.h"
#include "effects/gorvath/PresetFiles.h"

#include <cmath>

namespace
{
// At this rate a meter takes 2.5 seconds to fall 60 dB.
constexpr float meterFallDbPerSecond = 24.0f;

float gainToDecibels (float x)
{
    // 1e-8 is exactly -160 dB, so the floor joins the curve without a step. It also keeps zero and
    // negative input away from the logarithm. A gain of 0.5 gives about -6 dB.
    return x > 1e-8f ? 20.0f * std::log10 (x) : -160.0f;
}
} // namespace

// Called while the base class is being initialised, before the editor's own members exist, so it
// must not depend on them.
qmfx::ui::BarTheme GorvathEditor::theme()
{
    return { juce::Colour (0xffefe7cf), juce::Colour (0xffffc234), juce::Colour (0xffffeaa6),
             "GORVATH HUM REMOVER  MONO", "GORVATH HUM REMOVER  STEREO" };
}

// faceplate is built from the channelMode member, so channelMode has to be declared before it in
// the class; members are initialised in declaration order.
GorvathEditor::GorvathEditor (GorvathAudioProcessor& p)
    : EditorShell (p, { theme(), juce::Colour (0xff121411), juce::Colour (0xffffeaa6), designWidth, designHeight, barHeight,
                        &gorvath::presetStore(), p.getChannelMode() }),
      processor (p),
      channelMode (p.getChannelMode()),
      faceplate (channelMode),
      display (p),
      powerLamp (13.0f, juce::Colour (0xffffeaa6), juce::Colour (0xffffc234), juce::Colour (0xff3a2c0a)),
      clipLamp (13.0f, juce::Colour (0xffff8c72), juce::Colour (0xffff3424), juce::Colour (0xff3c0f0b))
{
    auto& panel = getStage();
    setFaceplate (faceplate);
    panel.addAndMakeVisible (display);
    display.setBounds (78, 54, 1004, 218);

    // The last argument must equal the knob's position in knobs, because openEntry uses it as an
    // index there. Reordering these calls without renumbering would open the entry box on the
    // wrong knob.
    makeKnob (gorvath::ids::humFreq, 142.0f, 386.0f, 72.0f, 0);
    makeKnob (gorvath::ids::q, 254.0f, 386.0f, 52.0f, 1);
    makeKnob (gorvath::ids::highPassFreq, 892.0f, 386.0f, 52.0f, 2);
    makeKnob (gorvath::ids::inputGain, 142.0f, 516.0f, 46.0f, 3);

    for (int i = 0; i < gorvath::numCuts; ++i)
    {
        auto fader = std::make_unique<gorvath::ui::ChromeFader> (parameter (gorvath::cutParameterId (i + 1)), bubble,
                                                                 juce::Point<float> (352.0f + 44.0f * (float) i, 513.0f));
        panel.addAndMakeVisible (*fader);
        // A width of 42 from 331 puts the centre at 352, in line with the number printed on the
        // faceplate.
        fader->setBounds (331 + 44 * i, 322, 42, 209);
        // Fader entries follow the four knobs, so the first fader opens entry 4.
        fader->onDoubleClick = [this, i] { openEntry (4 + i); };
        faders.push_back (std::move (fader));
    }

    linkSelector = std::make_unique<gorvath::ui::StepSelector> (parameter (gorvath::ids::link), bubble,
                                                                juce::Point<float> (244.0f, 466.0f), 3, 40.0f);
    panel.addAndMakeVisible (*linkSelector);
    linkSelector->setBounds (206, 478, 76, 76);

    hpLever = makeLever (gorvath::ids::highPass, 746.0f);
    slopeLever = makeLever (gorvath::ids::highPassSlope, 810.0f);
    powerLever = makeLever (gorvath::ids::power, 1070.0f);

    panel.addAndMakeVisible (powerLamp);
    powerLamp.setBounds (1050, 312, 40, 36);
    monitorButton = std::make_unique<gorvath::ui::LitButton> (
        parameter (gorvath::ids::monitor), bubble, juce::Point<float> (994.0f, 334.0f), 52.0f, 30.0f,
        juce::Colour (0xffff3424), juce::Colour (0xffff8c72), juce::Colour (0xff3c0f0b));
    panel.addAndMakeVisible (*monitorButton);
    monitorButton->setBounds (936, 339, 116, 94);
    panel.addAndMakeVisible (meterLeft);
    meterLeft.setBounds (juce::Rectangle<float> (736.0f, 501.5f, 200.0f, 11.0f).getSmallestIntegerContainer());
    // Added hidden and shown just for two channels. The mono panel still owns the meter, so tick
    // can set its level without a check.
    panel.addChildComponent (meterRight);
    meterRight.setVisible (channelMode == 2);
    meterRight.setBounds (juce::Rectangle<float> (736.0f, 519.5f, 200.0f, 11.0f).getSmallestIntegerContainer());
    panel.addAndMakeVisible (clipLamp);
    clipLamp.setBounds (944, 498, 40, 36);
    clipLamp.onClick = [this] { clearClipLatch(); };

    valueEntry.applyStyle (juce::Colour (0xff0c0d0a), juce::Colour (0xffefe7cf), juce::Colour (0xffffc234), 13.0f);

    // Comes last, when the controls are complete: tick dereferences powerLever and monitorButton
    // without testing them.
    openShell();
}

GorvathEditor::~GorvathEditor() = default;

juce::RangedAudioParameter& GorvathEditor::parameter (const juce::String& id) const
{
    return processor.parameterById (id);
}

// Leaves a margin of 20 around the knob, so a diameter of 72 gives a 112 square. The bubble's
// anchor is 30 above the knob's top edge: 386 - 36 - 30 = 320 for the hum knob. openEntry repeats
// that formula.
void GorvathEditor::makeKnob (const char* id, float cx, float cy, float diameter, int entryIndex)
{
    auto knob = std::make_unique<gorvath::ui::BakeliteKnob> (parameter (id), bubble,
                                                             juce::Point<float> (cx, cy - diameter / 2.0f - 30.0f), diameter);
    knob->setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    getStage().addAndMakeVisible (*knob);
    const auto side = diameter + 40.0f;
    knob->setBounds (juce::Rectangle<float> (side, side).withCentre ({ cx, cy }).toNearestInt());
    knob->onDoubleClick = [this, entryIndex] { openEntry (entryIndex); };
    knobs.push_back (std::move (knob));
}

// The caller must keep the returned pointer, because the stage shows the lever but does not own
// it.
std::unique_ptr<gorvath::ui::ChromeLever> GorvathEditor::makeLever (const juce::String& id, float x)
{
    auto lever = std::make_unique<gorvath::ui::ChromeLever> (parameter (id), bubble, juce::Point<float> (x, 334.0f), 1.0f);
    getStage().addAndMakeVisible (*lever);
    lever->setBounds ((int) x - 28, 354, 56, 64);
    return lever;
}

// Joins the values the response display depends on into one string, so that a single comparison
// detects a change. A new setting that affects the curve must be added here, or tick will not
// repaint for it. The separator keeps neighbouring numbers from running together.
juce::String GorvathEditor::makeDisplayKey() const
{
    const auto s = processor.makeEngineSettings();
    juce::StringArray parts { juce::String (s.humFreq), juce::String (s.q), juce::String ((int) s.highPassOn),
                              juce::String ((int) s.highPassSteep), juce::String (s.highPassFreq),
                              juce::String ((int) s.inverse), juce::String (s.inputGainDb),
                              juce::String (processor.getSampleRateForDisplay()), juce::String (processor.getLinkMode()) };
    for (auto c : s.cutDb)
        parts.add (juce::String (c));
    return parts.joinIntoString ("|");
}

void GorvathEditor::tick (float dt, bool)
{
    const auto powerOn = powerLever->isBatUp();
    auto& engine = processor.getEngine();

    const auto left = gainToDecibels (engine.takePeak (0));
    // In mono the right level copies the left, and channel 1 is not read.
    const auto right = channelMode == 2 ? gainToDecibels (engine.takePeak (1)) : left;
    // A louder peak shows at once, while a quieter one lets the bar sink. From -6 dB, a silent
    // tick of 1/60 s gives -6.4 dB.
    meterDbLeft = std::max (meterDbLeft - meterFallDbPerSecond * dt, left);
    meterDbRight = std::max (meterDbRight - meterFallDbPerSecond * dt, right);

    auto clipped = engine.takeClip (0);
    // takeClip comes first in the expression on purpose: the other way round, a clip on the left
    // would short-circuit the call and the right flag would not be taken.
    if (channelMode == 2)
        clipped = engine.takeClip (1) || clipped;
    clipLatched = clipLatched || clipped;

    meterLeft.setLevel (meterDbLeft, powerOn);
    meterRight.setLevel (meterDbRight, powerOn);
    // Power off darkens the lamp but keeps the latch, so a clip that was not cleared lights it
    // again when power returns.
    clipLamp.setLit (clipLatched && powerOn ? 1.0f : 0.0f);
    powerLamp.setLit (powerOn ? 1.0f : 0.0f);

    monitorButton->setGlowEnabled (powerOn);
    for (auto& f : faders)
        f->setActive (powerOn);
    display.setActive (powerOn);

    auto key = makeDisplayKey();
    if (key != displayKey)
    {
        displayKey = std::move (key);
        ++displayRepaints;
        display.repaint();
    }
}

void GorvathEditor::openEntry (int index)
{
    // Index 6, for example, leads to faders[2], the third cut. numEntries must not exceed the
    // knobs and faders together, or the clamp would let an index past the end.
    index = juce::jlimit (0, numEntries - 1, index);
    if (index < 4)
    {
        const auto& knob = *knobs[(size_t) index];
        const auto c = knob.getBounds().toFloat().getCentre();
        const auto anchor = juce::Point<float> (c.x, c.y - knob.getDiameter() / 2.0f - 30.0f);
        valueEntry.showFor (knob.getParameter(), anchor, 72.0f, 20.0f);
    }
    else
    {
        const auto& fader = *faders[(size_t) index - 4];
        valueEntry.showFor (fader.getParameter(), fader.entryAnchor(), 46.0f, 20.0f);
    }
}

void GorvathEditor::clearClipLatch()
{
    clipLatched = false;
    // Puts the lamp out at once instead of waiting for the next tick. A new clip will latch it
    // again.
    clipLamp.setLit (0.0f);
}
